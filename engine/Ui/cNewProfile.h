#pragma once
// The dialog in which the player names a new player profile: a screen with a
// text box for the name, an OK button and static texts. It admits only the
// characters that its filter accepts and the font can draw, keeps OK disabled
// while the name is empty, and on OK (the button or Enter) opens the profile
// of that name, fades itself out and tells its user. One at a time.

#include "engine/Ui/cBack.h"
#include "engine/config/ProfileNameRules.h"
#include "engine/util/cSingleton.h"

#include <memory>
#include <vector>

namespace Engine {

class cTextAnimButton;
class cTextBox;

class cTextBox;
// Whether a player's name box takes the character: Backspace always, refused
// characters never, the rest as the box allows (none without a box).
Bool acceptsProfileNameChar(wchar_t _c, const cTextBox* _edit);

class cNewProfile : public cSingleton<cNewProfile>, public cBack {
public:
    using fUserOk = void (*)();

    // Fails with "Object already exist." while another dialog exists.
    cNewProfile();
    // Cannot throw: the single-instance base says so.
    ~cNewProfile() noexcept override;

    // Stored for the menu; nothing in the dialog reads it.
    virtual void setOption(Bool _value) { option = _value; }

    void loadXML(iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    // The name filter of the text box: backspace, letters and digits the font
    // has, the space and the hyphen-minus; no other punctuation.
    static Bool OnConfirmChar(wchar_t* _chr);
    static void onNameChanged(cTextBox* _box);
    static void onOk(cView* _parent);
    static void callUserOk();
    // Holds each name to what the dialog's name box takes typed key by key
    // (cTextBox::fittingText), so a name read from a file is one a player could
    // have typed; the engine gives it to the profile list at its start.
    // Without the dialog's layout, or with a copy of the layout, its font or
    // its letters in the user folder, the names stay as they are.
    static void fitNames(std::vector<WString>& _names);

    WString getName() const;
    Bool isNameEmpty() const;
    Bool getOption() const { return option; }
    cTextAnimButton* getOkButton() const { return okButton; }
    cTextBox* getNameEdit() const { return nameEdit; }

    // Called after the profile was opened and the dialog began to fade out.
    fUserOk userOkHandler = nullptr;

protected:
    cTextAnimButton* okButton = nullptr;
    cTextBox* nameEdit = nullptr;
    Bool option = true;

private:
    void unbindEnter();
};

} // namespace Engine
