#pragma once
// The labelled button of menus, panels and dialogs: a frame button with a
// caption that also takes the colour, size multiplier and offset of each
// button state.

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextButtonT.h"

namespace Engine {

class cTextAnimButton : public cTextButtonT<cAnimButton, cTextLine> {
public:
    Float restFor() const override { return restsAs(typeid(cTextAnimButton)) ? pictureRest() : 0.0f; }
    explicit cTextAnimButton(cView* _parent);
    ~cTextAnimButton() noexcept(false) override;

    // The caption takes the look of the state the button loaded in: a button
    // that starts disabled shows a disabled caption from the start.
    void loadXML(iXML* xml_doc) override;
    // Restyles the caption on every call, also without a change of state.
    void setState(eButtonState _state) override;
};

} // namespace Engine
