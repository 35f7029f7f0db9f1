#pragma once
// The control that plays its frame animation by itself: every frame it moves
// the animation position by the frame time (backwards when the state says so).
// Its owner may hook a function into every frame, a condition run from each
// showing until it reports done, and a function called on hiding.

#include "engine/Ui/cControl.h"

namespace Engine {

class cPicture : public cControl {
public:
    using fPictureCallback = void (*)(cPicture* _picture);

    explicit cPicture(cView* _parent);
    cPicture(const cPicture& _prototype);
    ~cPicture() noexcept(false) override;

    UInt getType() const override;
    void process() override;
    Float restFor() const override;
    void loadXML(iXML* xml_doc) override;
    void showed() override;
    void hid() override;

protected:
    // The control's rest, unless the owner's hook or the frame animation moves
    // it. A class whose `onAnimationEnd` acts past the end tells that itself.
    Float pictureRest() const;
    // A non-looping animation that has reached its end.
    Bool animationDone() const;

public:
    // Set by the owner directly.
    fPictureCallback hideCallback = nullptr;
    fCondition showCondition = nullptr;
    fPictureCallback processCallback = nullptr;
};

} // namespace Engine
