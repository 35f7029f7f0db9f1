#include "engine/Ui/cNewProfile.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/config/cProfile.h"
#include "engine/files/cFileManager.h"
#include "engine/util/Conversions.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/iXML.h"

namespace Engine {

namespace {

constexpr const char* kLayout = "UI/NewUser.xml";

// Opens the profile store of the name. Should that fail, the store of the
// player before is opened again, so that the game never goes on without one.
void replaceProfile(const WString& _name)
{
    Bool hadProfile = false;
    WString previous;
    if (cProfile* old = cProfile::getInstance()) {
        hadProfile = true;
        previous = old->getCurrentUser();
        delete old;
    }
    try {
        new cProfile(_name);
    } catch (...) {
        if (hadProfile && !cProfile::exists()) {
            try {
                new cProfile(previous);
            } catch (...) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
}

} // namespace

cNewProfile::cNewProfile() : cBack(nullptr)
{
    ENGINE_TRY
        okButton = new cTextAnimButton(this);
        nameEdit = new cTextBox(this);
        okButton->setUnclickHandler(&onOk);
        try {
            loadXML(cResourceManager::getInstance()->getXML(kLayout));
        } catch (...) {
            // The destructor of a half-built dialog does not run.
            unbindEnter();
            throw;
        }
        nameEdit->setConfirmCharHandler(&OnConfirmChar);
        nameEdit->setChangeHandler(&onNameChanged);
    ENGINE_CATCH("cNewProfile::cNewProfile()")
}

cNewProfile::~cNewProfile() noexcept
{
    UI::removeFromProcess(this);
    unbindEnter();
}

void cNewProfile::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "NameEdit", nameEdit);
        UI::loadFromChild(xml_doc, "OkButton", okButton);
        UI::forEachChildOf(xml_doc, "Texts", [this](iXML* _child) { (new cTextLine(this))->loadXML(_child); });
    ENGINE_CATCH("void cNewProfile::loadXML(iXML* xml_doc)")
}

void cNewProfile::enabled()
{
    cBack::enabled();
    if (cInput* input = cInput::getInstance())
        input->bind(eControl(KEY_RETURN), &onOk, this);
}

void cNewProfile::disabled()
{
    cBack::disabled();
    unbindEnter();
}

void cNewProfile::unbindEnter()
{
    if (cInput* input = cInput::getInstance())
        input->unbind(eControl(KEY_RETURN), ControlHandler{&onOk, this});
}

Bool acceptsProfileNameChar(wchar_t _c, const cTextBox* _edit)
{
    if (_c == 0x08)
        return true;
    return !isRefusedInProfileName(_c) && _edit && _edit->isCharAvail(_c);
}

WString cNewProfile::getName() const { return nameEdit->getText(); }

Bool cNewProfile::isNameEmpty() const { return isBlankProfileName(nameEdit->getText()); }

Bool cNewProfile::OnConfirmChar(wchar_t* _chr)
{
    ENGINE_TRY
        const cNewProfile* dialog = getInstance();
        return acceptsProfileNameChar(*_chr, dialog ? dialog->nameEdit : nullptr);
    ENGINE_CATCH("cNewProfile::OnConfirmChar")
}

void cNewProfile::onNameChanged(cTextBox*)
{
    cNewProfile* dialog = getInstance();
    if (!dialog)
        return;
    if (dialog->isNameEmpty())
        dialog->okButton->disable();
    else if (!dialog->okButton->isEnabled())
        dialog->okButton->enable();
}

void cNewProfile::onOk(cView*)
{
    ENGINE_TRY
        cNewProfile* dialog = getInstance();
        if (!dialog || dialog->isNameEmpty())
            return;
        replaceProfile(dialog->getName());
        dialog->discardTransparently();
        callUserOk();
    ENGINE_CATCH("void cNewProfile::onOk(cView* _parent)")
}

void cNewProfile::fitNames(std::vector<WString>& _names)
{
    cResourceManager* resources = cResourceManager::getInstance();
    if (!resources || _names.empty())
        return;
    // A box of its own, never shown a frame: the dialog need not be open for
    // the list to be read. A layout that can't be read leaves the names to the
    // character rules: the list must still read.
    try {
        iXML* layout = resources->getXML(kLayout);
        std::unique_ptr<iResource, void (*)(iResource*)> reference(dynamic_cast<iResource*>(layout),
                                                                 [](iResource* _document) {
                                                                     if (_document)
                                                                         _document->release();
                                                                 });
        iXML* node = nullptr;
        if (!layout->get("NameEdit", node))
            return;
        // Names are cut by the box the game ships, never by a copy of its
        // layout, font or letters in the user folder: whatever such a copy
        // says, the names stored stay the players' own.
        const cFileManager* files = cFileManager::getInstance();
        for (const String& path : {String(kLayout), wideToNarrow((*node)[L"Font"]), wideToNarrow((*node)[L"Texture"])})
            if (files && files->isCommonExist(path)) {
                sysLog("The name box's \"" + path + "\" is the user folder's own: names from files are held to their characters only.");
                return;
            }
        std::unique_ptr<cTextBox> box(new cTextBox(nullptr));
        box->loadXML(node);
        if (!box->hasOwnLimit()) {
            sysLog("The name box in \"UI/NewUser.xml\" has no width of its own: names from files are held to their characters only.");
            return;
        }
        box->hide();
        for (WString& name : _names)
            name = box->fittingText(name);
    } catch (...) {
        sysLog("The name box's layout \"UI/NewUser.xml\" can't be read: names from files are held to their characters only.");
    }
}

void cNewProfile::callUserOk()
{
    ENGINE_TRY
        if (cNewProfile* dialog = getInstance())
            if (dialog->userOkHandler)
                dialog->userOkHandler();
    ENGINE_CATCH("cNewProfile::callUserOk")
}

} // namespace Engine
