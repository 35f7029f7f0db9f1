#pragma once
// A two-state switch on a frame button: every release that ends a press on it
// flips the checked flag and tells the change handler. A child picture, the
// tick, is shown while the flag is set; it catches up in `process`.

#include "engine/Ui/cAnimButton.h"

namespace Engine {

class cCheckButton : public cAnimButton {
public:
    using fChangeHandler = void (*)(cView* _button, Bool _checked);

    explicit cCheckButton(cView* _parent);
    // A copy would share the tick of the original.
    cCheckButton(const cCheckButton&) = delete;
    ~cCheckButton() noexcept(false) override;

    void process() override;
    void loadXML(iXML* xml_doc) override;
    void unclicked() override;

    virtual const fChangeHandler& getChangeHandler() const;
    virtual void setChangeHandler(const fChangeHandler& _handler);
    virtual const Bool& getChecked() const;
    // No handler is called; the tick follows in the next `process`.
    virtual void setChecked(const Bool& _checked);

    cPicture* getTick() const { return tick; }

protected:
    void syncTick();

    fChangeHandler changeHandler = nullptr;
    cPicture* tick;
    Bool checked = false;
};

} // namespace Engine
