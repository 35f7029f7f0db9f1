#pragma once
// One line at the top of the screen that tells the player which of the files
// the game keeps can't be saved, and why (a full disk, a read-only folder, a
// folder where a file goes). It follows the file manager every frame: it shows
// at a failed save, its text changes with what is failing, and it goes once
// every failed file was saved since. The file manager tries those files again
// now and then, so the line goes soon after the fault does, though nothing
// else is saved; the line only reports.
// OK dismisses it until a save fails anew: a file that fails after it was
// written, or that had not failed before. Play goes on under it: it takes no
// input but its own OK. It has no parent, so its depth in "UI/SaveFailed.xml"
// puts it above every screen; its place there leaves the menu's player name,
// the level's moves ring and the shop's counters clear.

#include "engine/Ui/cBorder.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cMultilineText;
class cTextAnimButton;
}

class cSaveFailureNotice : public Engine::cSingleton<cSaveFailureNotice>, public Engine::cBorder {
public:
    cSaveFailureNotice();
    ~cSaveFailureNotice() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    Engine::Float restFor() const override;
    // Brings the notice in line with the file manager's failed writes, made
    // the first time one fails. True when what it shows changed: the frame
    // drawn before does not show it.
    static Engine::Bool followWrites();
    // What the player is told about the failed writes now ("Progress can't be
    // saved: the disk is full."), translated; empty while none fails.
    static Engine::WString describeFailedWrites();
    // The same after a save of the player that failed: never empty.
    static Engine::WString describeFailedSave();

    static void onOk(Engine::cView* _button);

    Engine::cMultilineText* getText() const { return text; }
    Engine::cTextAnimButton* getOkButton() const { return okButton; }

private:
    // Shows the text and says so in "syslog", or hides the line when the
    // text is empty; true when what shows changed.
    Engine::Bool tell(const Engine::WString& _text);

    Engine::cMultilineText* text = nullptr;
    Engine::cTextAnimButton* okButton = nullptr;

    // OK was pressed and no save has failed anew since.
    Engine::Bool dismissed = false;
    // The latest failure the player had seen when OK was pressed: one that
    // began later is new.
    Engine::ULong dismissedUpTo = 0;
};
