#pragma once
// The engine's question dialog: a nine-slice frame with a question text and a
// Yes and a No button, answered by mouse or keyboard (Enter and Space for Yes,
// Escape for No). While it is enabled it keeps its owner view disabled, so the
// screen behind takes no input, and it can hold the Yes button back for a
// while after each showing, so that a click meant for the screen below cannot
// confirm it. It is a root view of its own, whatever its owner.

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cViewRef.h"

namespace Engine {

class cMultilineText;
class cTextAnimButton;

class cYesNo : public cBorder {
public:
    // Receives the dialog.
    using onSelect = void (*)(cView* _dialog);

    // `_parent` is the owner (may be null); a null file name is "UI/YesNo.xml".
    explicit cYesNo(cView* _parent, const char* _xml_file = nullptr);
    ~cYesNo() noexcept(false) override;

    void process() override;
    void loadXML(iXML* xml_doc) override;
    void showed() override;
    void enabled() override;
    void disabled() override;

    void setOnYes(onSelect _fun) { yesHandler = _fun; }
    void setOnNo(onSelect _fun) { noHandler = _fun; }

    // The buttons' release handlers and the key handlers; `_self` is the button.
    static void onYes(cView* _self);
    static void onNo(cView* _self);
    // Both answers until replaced: the dialog is deleted at the end of the frame.
    static void discardDialog(cView* _dialog);

    cTextAnimButton* getYesButton() const { return yesButton; }
    cTextAnimButton* getNoButton() const { return noButton; }
    cMultilineText* getText() const { return text; }
    // The owner while it lives; null once deleted.
    cView* getOwner() const { return owner.get(); }
    Float getPauseYes() const { return pauseYes; }

    // Cleared by callers before the dialog is enabled: Enter then does not answer Yes.
    Bool confirmByEnter = true;
    // Enter and Space answer Yes even while a click on it is held back. A
    // question whose words must be read before Yes lets its keys wait out
    // the hold too.
    void holdKeysWithYes();

protected:
    cTextAnimButton* yesButton = nullptr;
    cTextAnimButton* noButton = nullptr;
    cMultilineText* text = nullptr;
    onSelect yesHandler = &discardDialog;
    onSelect noHandler = &discardDialog;
    cViewRef<cView> owner;
    Float pauseYes = 0.0f;
    Float pauseLeft = 0.0f;
    Bool keysHeedYes = false;

private:
    // Calls the dialog's handler of that answer; the button's parent is the dialog.
    static void answer(cView* _button, onSelect cYesNo::*_handler);
    void bindKeys();
    void unbindKeys();
    // Disables an enabled dialog (its owner gets its input back) and drops the keys.
    void shutDown();
};

} // namespace Engine
