/*
 * Runs the screen where a player is picked from a list, typed in as new, or deleted. The text in
 * the name box is the shared state: onNameChanged sets the buttons and prompt from it, process()
 * keeps OK in step with it on each frame, and onOk and onDeleteConfirm act on it. Handlers are
 * static and find the screen through getInstance(), doing nothing to it when it is gone. Picking a
 * name replaces the one cPlayer at once, and OK replaces it again with whatever the box then
 * holds. Deleting goes through a yes/no dialog, during which the screen is hidden and disabled.
 */
#include "Common/cScrollableSelectProfile.h"

#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "Common/cScrollableList.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

const eControl kEnterReleased = eControl(KEY_RETURN);
const eControl kProfilesEscape = eControl(KEY_ESCAPE);
// The prompt's text, through the string table, while no ID is left for a new player.
const wchar_t* const kNoFreeIDText = L"UserNoFreeID";

UInt profileCount()
{
    return cProfile::exists() ? UInt(cProfile::getInstance()->getProfiles().size()) : 0;
}

// The old player is deleted before the new one is made, since there is one instance at a time. The
// name is read after that deletion, so it must not refer to anything that goes or changes with the
// old player. An empty name leaves no player at all.
void replacePlayer(const WString& _name)
{
    if (cPlayer::exists())
        delete cPlayer::getInstance();
    if (!_name.empty())
        new cPlayer(_name);
}

} // namespace

cScrollableSelectProfile::cScrollableSelectProfile() : cBack(nullptr)
{
    ENGINE_TRY
        okButton = new cTextAnimButton(this);
        exitButton = new cTextAnimButton(this);
        deleteButton = new cTextAnimButton(this);
        cancelButton = new cTextAnimButton(this);
        nameEdit = new cTextBox(this);
        background = new cBorder(this);
        bigLogo = new cBorder(this);
        nameBacking = new cBorder(this);
        prompt = new cTextLine(this);
        list = new cScrollableList(this);
        okButton->setUnclickHandler(&onOk);
        exitButton->setUnclickHandler(&onCancel);
        deleteButton->setUnclickHandler(&onDelete);
        cancelButton->setUnclickHandler(&onCancelForced);
        nameEdit->setConfirmCharHandler(&OnConfirmChar);
        nameEdit->setChangeHandler(&onNameChanged);
        // Comes last because loading fills the child controls made above and builds the list's
        // rows.
        loadXML();
    ENGINE_CATCH("cScrollableSelectProfile::cScrollableSelectProfile()")
}

cScrollableSelectProfile::~cScrollableSelectProfile() noexcept
{
    UI::removeFromProcess(this);
    unbindKeys();
    // The document outlives the release; only its reference count drops.
    if (cResourceManager::exists())
        if (auto* document = dynamic_cast<iResource*>(layoutDocument))
            document->release();
}

// Must match the bindings in enabled() pair for pair. Both disabled() and the destructor call it,
// so it may run when nothing is bound.
void cScrollableSelectProfile::unbindKeys()
{
    if (cInput* input = cInput::getInstance()) {
        input->unbind(kEnterReleased, ControlHandler{&onOk, this});
        input->unbind(kProfilesEscape, ControlHandler{&onCancel, this});
    }
}

// The document is kept after loading because updateList takes the pattern for the name buttons
// from it.
void cScrollableSelectProfile::loadXML()
{
    ENGINE_TRY
        layoutDocument = cResourceManager::getInstance()->getXML("UI/SelectUser.xml");
        loadXML(layoutDocument);
    ENGINE_CATCH("void cScrollableSelectProfile::loadXML()")
}

void cScrollableSelectProfile::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        const WString& ok = (*xml_doc)[L"StringOK"];
        const WString& made = (*xml_doc)[L"StringNew"];
        const WString& confirm = (*xml_doc)[L"StringConfirm"];
        // An empty string in the document leaves the default caption in place; the same goes for
        // the two below.
        if (!ok.empty())
            okCaption = ok;
        if (!made.empty())
            newCaption = made;
        if (!confirm.empty())
            confirmText = confirm;
        fromString((*xml_doc)[L"MaxProfiles"], profileLimit);
        UI::loadFromChild(xml_doc, "Background", background);
        UI::loadFromChild(xml_doc, "BigLogo", bigLogo);
        UI::loadFromChild(xml_doc, "PodlogkaPodImia", nameBacking);
        // The document's prompt is remembered because tellWhyNoNewPlayer overwrites it and has to
        // put it back later.
        if (UI::loadFromChild(xml_doc, "EnterNameText", prompt))
            promptText = prompt->getText();
        UI::loadFromChild(xml_doc, "NameEdit", nameEdit);
        UI::loadFromChild(xml_doc, "OkButton", okButton);
        UI::loadFromChild(xml_doc, "ExitButton", exitButton);
        // There is no chosen name while loading, so Delete starts disabled; onNameChanged decides
        // from then on.
        if (UI::loadFromChild(xml_doc, "DeleteButton", deleteButton))
            deleteButton->disable();
        if (UI::loadFromChild(xml_doc, "CancelButton", cancelButton))
            cancelButton->disable();
        cancelButton->show();
        deleteButton->show();
        exitButton->show();
        // The list must have its own layout and mask sizes before it is filled, as they decide
        // which rows are made at once.
        if (UI::loadFromChild(xml_doc, "List", list))
            updateList();
        loaded = true;
    ENGINE_CATCH("void cScrollableSelectProfile::loadXML(iXML* xml_doc)")
}

// Rebuilds the rows from the store's names. The old rows go first, so without a store the list
// ends up empty rather than stale.
void cScrollableSelectProfile::updateList()
{
    ENGINE_TRY
        list->clear();
        if (!cProfile::exists())
            return;
        NAME_LIST listed;
        cProfile::getInstance()->getNames(listed);
        // The maker goes on being called long after this function returns, whenever a row scrolls
        // into view, so it shares ownership of this copy of the names. Row indexes refer to the
        // copy, so a change in the store needs another updateList.
        auto names = std::make_shared<std::vector<WString>>(listed.begin(), listed.end());
        iXML* pattern = nullptr;
        // The maker keeps the pattern as a plain pointer and reads it for later rows too, one
        // reason the document is not released before the destructor.
        const Bool hasPattern = layoutDocument && layoutDocument->get("UserNamePattern", pattern);
        // A name's button is made when its row comes into view: thousands of
        // players open the screen as fast as a few.
        list->setItems(UInt(names->size()), [this, names, hasPattern, pattern](UInt _index) -> cControl* {
            // The screen is only the first parent: the list puts the button on its layout as soon
            // as the maker returns it.
            auto* button = new cTextAnimButton(this);
            if (hasPattern)
                button->loadXML(pattern);
            button->setText((*names)[_index]);
            button->setUnclickHandler(&onNameSelect);
            button->show();
            return button;
        });
    ENGINE_CATCH("void cScrollableSelectProfile::updateList()")
}

void cScrollableSelectProfile::enabled()
{
    ENGINE_TRY
        cBack::enabled();
        if (cInput* input = cInput::getInstance()) {
            input->bind(kEnterReleased, &onOk, this);
            input->bind(kProfilesEscape, &onCancel, this);
        }
        if (cProfile::exists() && loaded) {
            nameEdit->setText(cProfile::getInstance()->getCurrentUser());
            // Called directly so that buttons and prompt suit the current user as soon as the
            // screen opens.
            onNameChanged(nameEdit);
            // Has to follow onNameChanged, which disables Cancel for a listed name; on opening,
            // the player may still leave without choosing.
            cancelButton->enable();
        }
    ENGINE_CATCH("void cScrollableSelectProfile::enabled()")
}

void cScrollableSelectProfile::disabled()
{
    ENGINE_TRY
        cBack::disabled();
        unbindKeys();
    ENGINE_CATCH("void cScrollableSelectProfile::disabled()")
}

// Checks OK again on each frame, so it comes back when a new player becomes possible without the
// text changing. OK's own state is tested first, which spares fetching and searching the names
// while it is already enabled.
void cScrollableSelectProfile::process()
{
    ENGINE_TRY
        cBack::process();
        if (isBlankProfileName(nameEdit->getText())) {
            if (okButton->isEnabled())
                okButton->disable();
            return;
        }
        if (!okButton->isEnabled() && (isNameInsideList() || canMakeNewPlayer()))
            okButton->enable();
    ENGINE_CATCH("void cScrollableSelectProfile::process()")
}

// Compares the whole text exactly, so a name differing only in case counts as new. The names are
// fetched from the store on each call, not taken from the list's rows.
Bool cScrollableSelectProfile::isNameInsideList()
{
    const cScrollableSelectProfile* screen = getInstance();
    if (!screen || !cProfile::exists())
        return false;
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    const WString& name = screen->nameEdit->getText();
    return std::find(names.begin(), names.end(), name) != names.end();
}

Bool cScrollableSelectProfile::canMakeNewPlayer() const
{
    // A negative limit is raised to 0 before the cast; otherwise -1 would turn into a huge
    // unsigned number and lift the limit. With a limit of 5, four profiles allow another and five
    // do not.
    return profileCount() < UInt(std::max(profileLimit, 0)) && cProfile::exists()
        && cProfile::getInstance()->hasFreeID();
}

// Passing false restores the document's prompt, so a message shown for an earlier text does not
// linger.
void cScrollableSelectProfile::tellWhyNoNewPlayer(Bool _noFreeID)
{
    if (prompt)
        prompt->setText(_noFreeID ? WString(kNoFreeIDText) : promptText);
}

Bool cScrollableSelectProfile::OnConfirmChar(wchar_t* _chr)
{
    ENGINE_TRY
        const cScrollableSelectProfile* screen = getInstance();
        return acceptsProfileNameChar(*_chr, screen ? screen->nameEdit : nullptr);
    ENGINE_CATCH("Bool cScrollableSelectProfile::OnConfirmChar(wchar_t* _chr)")
}

// Sorts the text into three cases: blank (neither OK nor Delete), a listed name (OK and Delete, no
// Cancel), and a new name (OK under the other caption, no Delete).
void cScrollableSelectProfile::onNameChanged(cTextBox*)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        if (!s)
            return;
        const Bool noFreeID = cProfile::exists() && !cProfile::getInstance()->hasFreeID();
        if (isBlankProfileName(s->nameEdit->getText())) {
            s->tellWhyNoNewPlayer(false);
            s->okButton->disable();
            s->deleteButton->disable();
            s->cancelButton->enable();
            return;
        }
        s->okButton->show();
        s->okButton->enable();
        // Running out of IDs only matters for a new name; listed players can still be chosen, so
        // they keep the normal prompt.
        s->tellWhyNoNewPlayer(noFreeID && !isNameInsideList());
        if (isNameInsideList()) {
            s->okButton->setText(s->okCaption);
            s->deleteButton->enable();
            s->cancelButton->disable();
            return;
        }
        s->okButton->setText(s->newCaption);
        s->deleteButton->disable();
        s->cancelButton->enable();
        // OK was enabled above for both kinds of name and is taken back here for a new one that
        // can't be made. This must agree with the test in process(), or OK would flip back on in
        // the next frame.
        if (cProfile::exists() && !s->canMakeNewPlayer())
            s->okButton->disable();
    ENGINE_CATCH("void cScrollableSelectProfile::onNameChanged(cTextBox* _edit)")
}

void cScrollableSelectProfile::onNameSelect(cView* _button)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        auto* button = dynamic_cast<cTextAnimButton*>(_button);
        if (!s || !button)
            return;
        // A copy, so the name stays valid while the box and the player are being replaced.
        const WString name = button->getCaption()->getText();
        s->nameEdit->setText(name);
        replacePlayer(name);
        s->deleteButton->enable();
        s->okButton->show();
        s->okButton->setText(s->okCaption);
        s->cancelButton->disable();
    ENGINE_CATCH("void cScrollableSelectProfile::onNameSelect(cView* _parent)")
}

// The callback is passed in as an argument, so calling it does not need a member of the screen
// that has just been discarded.
void cScrollableSelectProfile::leave(fClose _callback)
{
    disable();
    discardTransparently();
    if (_callback)
        _callback();
}

void cScrollableSelectProfile::onOk(cView*)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        if (!s)
            return;
        const WString name = s->nameEdit->getText();
        // Enter arrives here too: a disabled OK (a new name at the profile
        // limit) must not be passed by the keyboard.
        if (isBlankProfileName(name) || !s->okButton->isEnabled())
            return;
        // Picking a name in the list may already have made a player, but the box can have been
        // edited since, so the player is made anew from the text.
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        new cPlayer(name);
        s->leave(s->onOkCallback);
        // Waits until the new player exists and the closing callback has run.
        if (cTutorials::exists())
            cTutorials::getInstance()->updateTutorial();
    ENGINE_CATCH("void cScrollableSelectProfile::onOk(cView* _parent)")
}

// Serves both the exit button and Escape. It follows the state of the Cancel button, so the key
// can't close the screen while Cancel is disabled, and an empty list keeps the screen open.
void cScrollableSelectProfile::onCancel(cView*)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        if (s && s->list->getItemCount() > 0 && s->cancelButton->isEnabled() && s->cancelButton->isVisible())
            s->leave(s->onCancelCallback);
    ENGINE_CATCH("void cScrollableSelectProfile::onCancel(cView* _parent)")
}

// Bound to the Cancel button itself, so it leaves out the tests of that button's state and only
// asks for at least one listed player. Rows not made yet count too.
void cScrollableSelectProfile::onCancelForced(cView*)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        if (s && s->list->getItemCount() > 0)
            s->leave(s->onCancelCallback);
    ENGINE_CATCH("void cScrollableSelectProfile::onCancelForced(cView* _parent)")
}

void cScrollableSelectProfile::onDelete(cView*)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        if (!s)
            return;
        // The screen steps aside for the dialog; both of the dialog's handlers must enable and
        // show it again, or nothing would be left to use.
        s->disable();
        s->hide();
        auto* dialog = new cYesNo(nullptr, "Ui/YesNoDelete.xml");
        dialog->setOnYes(&onDeleteConfirm);
        dialog->setOnNo(&onDeleteCancel);
        dialog->getText()->setText(s->confirmText, true);
        dialog->hide();
        dialog->showTransparently();
        dialog->enable();
    ENGINE_CATCH("void cScrollableSelectProfile::onDelete(cView* _parent)")
}

void cScrollableSelectProfile::onDeleteConfirm(cView* _yesno)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        if (!s)
            return;
        const WString name = s->nameEdit->getText();
        if (!name.empty() && cProfile::exists()) {
            // The save below is skipped when the current user is the one being deleted, as that
            // progress goes with the profile.
            cProfile* store = cProfile::getInstance();
            // Once the store has deleted a profile it no longer saves on
            // closing: the player's progress is written now or lost.
            if (store->getCurrentUser() != name)
                saveUserFiles(SAVE_PLAYER, "void cScrollableSelectProfile::onDeleteConfirm(cView* _yesno)");
            // On a full or read-only disk nothing is deleted and the screen stays
            // as it was; the failure goes to "syslog".
            Bool deleted = false;
            sysLogFailuresOf([store, &name, &deleted] {
                ENGINE_TRY
                    store->deleteProfile(name);
                    // Reached only when deleteProfile returns normally; after an exception the
                    // flag stays false and the list, box and player are left as they were.
                    deleted = true;
                ENGINE_CATCH("void cScrollableSelectProfile::onDeleteConfirm(cView* _yesno)")
            });
            if (deleted) {
                s->updateList();
                s->deleteButton->disable();
                // The deleted name must not stay in the box, where OK would offer to make it
                // again.
                s->nameEdit->setText(WString());
                s->exitButton->disable();
                // After the deletion the store names the current user; the text is copied because
                // replacePlayer reads it after deleting the old player. If it is empty, no player
                // is made.
                replacePlayer(WString(store->getCurrentUser()));
            }
        }
        // The dialog goes and the screen returns whether or not the deletion worked.
        if (_yesno)
            _yesno->discardTransparently();
        s->enable();
        s->show();
        // Comes after enable(), since enabled() fills the box with the current user and turns
        // Cancel on; with a name there Cancel goes off again.
        if (!s->nameEdit->getText().empty())
            s->cancelButton->disable();
        // With no player left there is nobody to go back to, so Cancel ends up disabled, in line
        // with the count test in onCancel.
        if (s->list->getItemCount() == 0) {
            s->deleteButton->disable();
            s->cancelButton->enable();
            s->cancelButton->disable();
        }
    ENGINE_CATCH("void cScrollableSelectProfile::onDeleteConfirm(cView* _yesno)")
}

void cScrollableSelectProfile::onDeleteCancel(cView* _yesno)
{
    ENGINE_TRY
        cScrollableSelectProfile* s = getInstance();
        // The dialog is discarded even when the screen no longer exists, so it can't be left open
        // on its own.
        if (_yesno)
            _yesno->discardTransparently();
        if (s) {
            s->enable();
            s->show();
        }
    ENGINE_CATCH("void cScrollableSelectProfile::onDeleteCancel(cView* _yesno)")
}
