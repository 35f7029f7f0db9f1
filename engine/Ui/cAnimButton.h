#pragma once
// The frame button: one frame of the control's animation per button state, so
// that one sheet of frames serves all four looks. It never plays the animation.

#include "engine/Ui/cButtonPrototype.h"

namespace Engine {

class cAnimButton : public cButtonPrototype {
public:
    Float restFor() const override { return restsAs(typeid(cAnimButton)) ? pictureRest() : 0.0f; }
    explicit cAnimButton(cView* _parent);
    cAnimButton(const cAnimButton& _prototype);
    ~cAnimButton() noexcept(false) override;

    void loadXML(iXML* xml_doc) override;
    void setStatePicture(eButtonState _state) override;

    UInt getFrameNormal() const { return frameNormal; }
    UInt getFramePressed() const { return framePressed; }
    UInt getFrameHover() const { return frameHover; }
    UInt getFrameDisabled() const { return frameDisabled; }

protected:
    UInt frameNormal = 0;
    UInt framePressed = 0;
    UInt frameHover = 0;
    UInt frameDisabled = 0;
};

} // namespace Engine
