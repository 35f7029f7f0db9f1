/*
 * Tells the player when files could not be written, and takes the message away once writing works
 * again. followWrites compares the file manager's list of failed writes with what is on show,
 * makes the notice at the first failure and passes the wording to tell, which changes the screen.
 * The OK button records which failures the player has seen, so only a later one brings the notice
 * back.
 */
#include "Common/cSaveFailureNotice.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/config/cProfile.h"
#include "engine/config/Translation.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <algorithm>

using namespace Engine;

namespace {

const char* const kNoticeDocument = "UI/SaveFailed.xml";

// What a failed file holds for the player, the more telling later: the notice
// names the most telling kind that fails, so a list that can't be written does
// not say progress is lost while the player's own file is written.
enum class eKept { OTHER, SETTINGS, PLAYERS, PROGRESS };

// Expects a key in lower case, as the paths it is compared with are lowered first.
eKept keptIn(const String& _key)
{
    const String profiles = toLowerAscii(cProfile::getProfilesDir());
    // Tested before the folder, so that a player list lying inside the profiles folder is not
    // taken for progress.
    if (_key == toLowerAscii(cProfile::headersPath()))
        return eKept::PLAYERS;
    // An empty folder name would match every key as a prefix, hence the first test.
    if (!profiles.empty() && _key.compare(0, profiles.size(), profiles) == 0)
        return eKept::PROGRESS;
    if (_key.compare(0, 4, "sys/") == 0)
        return eKept::SETTINGS;
    return eKept::OTHER;
}

// Keys of "sys/strings.xml".
const wchar_t* keptText(eKept _kept)
{
    switch (_kept) {
    case eKept::PROGRESS: return L"SaveFailed";
    case eKept::PLAYERS: return L"SaveFailedPlayers";
    case eKept::SETTINGS: return L"SaveFailedSettings";
    default: return L"SaveFailedFile";
    }
}

// NONE and any reason without a text of its own get the general wording.
const wchar_t* reasonText(eWriteFailure _failure)
{
    switch (_failure) {
    case eWriteFailure::DISK_FULL: return L"SaveFailedDiskFull";
    case eWriteFailure::READ_ONLY: return L"SaveFailedReadOnly";
    case eWriteFailure::FOLDER_IN_PLACE: return L"SaveFailedFolderInPlace";
    default: return L"SaveFailedOther";
    }
}

} // namespace

cSaveFailureNotice::cSaveFailureNotice() : cBorder(nullptr)
{
    // The children must exist before the document is loaded, because loadXML fills them from its
    // "Text" and "OkButton" parts.
    ENGINE_TRY
        text = new cMultilineText(this);
        okButton = new cTextAnimButton(this);
        okButton->setUnclickHandler(&onOk);
        iXML* document = cResourceManager::getInstance()->getXML(kNoticeDocument);
        loadXML(document);
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
        // The text that tell puts in is already translated.
        text->setLocalized(false);
        hide();
        disable();
        absoluteEnable();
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

Float cSaveFailureNotice::restFor() const { return restsAs(typeid(cSaveFailureNotice)) ? pictureRest() : 0.0f; }

// Gives an empty text when nothing has failed. Otherwise the first pass finds the most telling
// kind and the second a reason among failures of that kind only. If the player list is read-only
// and a profile meets a full disk, the result speaks of progress and the full disk, and the list
// goes unmentioned.
WString cSaveFailureNotice::describeFailedWrites()
{
    ENGINE_TRY
        const cFileManager* files = cFileManager::getInstance();
        if (!files || files->getFailedWrites().empty())
            return WString();
        // The comparison relies on the order of the enumerators, so a new kind must be placed by
        // how telling it is.
        eKept most = eKept::OTHER;
        for (const auto& failed : files->getFailedWrites())
            most = std::max(most, keptIn(failed.first));
        eWriteFailure reason = eWriteFailure::NONE;
        // Several reasons for one kind are settled by the order of eWriteFailure: the last one in
        // it wins.
        for (const auto& failed : files->getFailedWrites())
            if (keptIn(failed.first) == most)
                reason = std::max(reason, failed.second.reason);
        return translated(keptText(most)) + L" " + translated(reasonText(reason));
    ENGINE_CATCH("WString cSaveFailureNotice::describeFailedWrites()")
}

// For a save known to have failed: when the file manager lists no failure, the player still gets
// the progress text with the general reason.
WString cSaveFailureNotice::describeFailedSave()
{
    ENGINE_TRY
        const WString known = describeFailedWrites();
        return known.empty() ? translated(keptText(eKept::PROGRESS)) + L" " + translated(reasonText(eWriteFailure::OTHER))
                             : known;
    ENGINE_CATCH("WString cSaveFailureNotice::describeFailedSave()")
}

// Brings the notice in line with the failed writes and returns true when what is on screen
// changed. It can be called repeatedly, as an unchanged state does nothing.
Bool cSaveFailureNotice::followWrites()
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        if (!files)
            return false;
        cSaveFailureNotice* notice = exists() ? getInstance() : nullptr;
        // While nothing has failed, no notice is built and its document is not loaded.
        if (!notice && files->getFailedWrites().empty())
            return false;
        if (!notice)
            notice = new cSaveFailureNotice();
        const WString now = describeFailedWrites();
        if (now.empty()) {
            // Both conditions are cleared below, so one recovery is logged once.
            if (notice->isVisible() || notice->dismissed)
                sysLog("Saves work again: the notice that they failed goes.");
            // Forgotten on recovery, so that the next failure is shown.
            notice->dismissed = false;
            return notice->tell(WString());
        }
        ULong latest = 0;
        for (const auto& failed : files->getFailedWrites())
            latest = std::max(latest, failed.second.since);
        // If OK was pressed with the latest failure at 7, that one stays quiet and one at 9 shows
        // the notice again.
        if (latest > notice->dismissedUpTo)
            notice->dismissed = false;
        // A dismissed notice is told an empty text, which keeps it hidden.
        return notice->tell(notice->dismissed ? WString() : now);
    ENGINE_CATCH("Bool cSaveFailureNotice::followWrites()")
}

Bool cSaveFailureNotice::tell(const WString& _text)
{
    ENGINE_TRY
        if (_text.empty()) {
            // Read before hiding, since the result says whether there was anything to take away.
            const Bool shown = isVisible();
            hide();
            disable();
            return shown;
        }
        // The same text already on show is left alone, which also keeps the log to one line per
        // change.
        if (isVisible() && text->getText() == _text)
            return false;
        text->setText(_text, true);
        show();
        enable();
        sysLog("The player is told: " + wideToNarrow(_text));
        return true;
    ENGINE_CATCH("Bool cSaveFailureNotice::tell(const WString& _text)")
}

void cSaveFailureNotice::onOk(cView*)
{
    ENGINE_TRY
        if (cSaveFailureNotice* notice = getInstance()) {
            notice->dismissed = true;
            // Takes in all failures listed at the click, including those the text did not name, so
            // none of them reopens the notice by itself.
            if (const cFileManager* files = cFileManager::getInstance())
                for (const auto& failed : files->getFailedWrites())
                    notice->dismissedUpTo = std::max(notice->dismissedUpTo, failed.second.since);
            notice->hide();
            notice->disable();
        }
    ENGINE_CATCH("void cSaveFailureNotice::onOk(cView* _button)")
}
