#include "Common/cSaveFailureNotice.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

using namespace Engine;

namespace {

const char* const kNoticeDocument = "UI/SaveFailed.xml";

// The key of the text in "sys/strings.xml" for the reason.
const wchar_t* reasonText(eWriteFailure _failure)
{
    switch (_failure) {
    case eWriteFailure::DISK_FULL: return L"SaveFailedDiskFull";
    case eWriteFailure::READ_ONLY: return L"SaveFailedReadOnly";
    default: return L"SaveFailed";
    }
}

} // namespace

cSaveFailureNotice::cSaveFailureNotice() : cBorder(nullptr)
{
    ENGINE_TRY
        text = new cMultilineText(this);
        okButton = new cTextAnimButton(this);
        okButton->setUnclickHandler(&onOk);
        iXML* document = cResourceManager::getInstance()->getXML(kNoticeDocument);
        loadXML(document);
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
        const cFileManager* files = cFileManager::getInstance();
        text->setText(reasonText(files ? files->getWriteFailure() : eWriteFailure::OTHER), true);
        show();
        enable();
    ENGINE_CATCH("cSaveFailureNotice::cSaveFailureNotice()")
}

cSaveFailureNotice::~cSaveFailureNotice() noexcept {}

void cSaveFailureNotice::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Text", text);
        UI::loadFromChild(xml_doc, "OkButton", okButton);
    ENGINE_CATCH("void cSaveFailureNotice::loadXML(iXML* xml_doc)")
}

void cSaveFailureNotice::tellOnce()
{
    ENGINE_TRY
        const cFileManager* files = cFileManager::getInstance();
        if (exists() || !files || files->getWriteFailure() == eWriteFailure::NONE)
            return;
        new cSaveFailureNotice();
        sysLog("The player is told that progress can't be saved.");
    ENGINE_CATCH("void cSaveFailureNotice::tellOnce()")
}

void cSaveFailureNotice::onOk(cView*)
{
    ENGINE_TRY
        if (cSaveFailureNotice* notice = getInstance()) {
            notice->hide();
            notice->disable();
        }
    ENGINE_CATCH("void cSaveFailureNotice::onOk(cView* _button)")
}
