#pragma once
// One line at the top of the screen that tells the player, once a session, that
// progress can't be saved and why (a full disk, a folder that refuses writes).
// Play goes on under it: it takes no input but its own OK, which dismisses it.
// It has no parent, so its depth in "UI/SaveFailed.xml" puts it above every
// screen.

#include "engine/Ui/cBorder.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cMultilineText;
class cTextAnimButton;
}

class cSaveFailureNotice : public Engine::cSingleton<cSaveFailureNotice>, public Engine::cBorder {
public:
    // Shows the reason the file manager reports.
    cSaveFailureNotice();
    ~cSaveFailureNotice() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    // Made and shown the first time the file manager reports a failed write;
    // it stays (hidden once dismissed) until the end, so it is told once a session.
    static void tellOnce();

    static void onOk(Engine::cView* _button);

    Engine::cMultilineText* getText() const { return text; }
    Engine::cTextAnimButton* getOkButton() const { return okButton; }

private:
    Engine::cMultilineText* text = nullptr;
    Engine::cTextAnimButton* okButton = nullptr;
};
