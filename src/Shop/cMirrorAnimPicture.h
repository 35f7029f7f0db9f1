#pragma once
// A picture whose frame animation, at each end, flips the picture sideways
// and runs the other way: forwards, then backwards flipped, then it rests;
// with "anim_inverce" it swings between its ends for good.

#include "Shop/cShop.h"
#include "engine/Ui/cPicture.h"

class cShop::cMirrorAnimPicture : public Engine::cPicture {
public:
    // Not looping, unless its node says so.
    explicit cMirrorAnimPicture(Engine::cView* _parent);
    cMirrorAnimPicture(const cMirrorAnimPicture& _prototype) = default;
    ~cMirrorAnimPicture() noexcept(false) override;

    // Runs backwards while flipped.
    void addAnimPos(Engine::Float _dt) override;
    void onAnimationEnd() override;
};
