#pragma once
// The picture of a piece's prize. It keeps one group of frames per look of its
// piece (0 vertical strip, 1 horizontal strip, 2 face) and shows the frame its
// piece passes on, so it rides on the rolling piece. The base prize does
// nothing when its piece is destroyed; the prize kinds react.

#include "Common/cAnimatedObject.h"
#include "Effects/cFramedEffect.h"

#include "engine/Ui/cPicture.h"

class cPrize : public cFramedEffect<Engine::cPicture>, public cAnimatedObject {
public:
    using cFramedPicture = cFramedEffect<Engine::cPicture>;

    explicit cPrize(Engine::cView* _parent);
    cPrize(const cPrize& _prize);
    ~cPrize() noexcept(false) override;

    void process() override;
    void setAnimFrame(Engine::UInt _frame) override;

    virtual void makeFace();
    virtual void makeVertical();
    virtual void makeHorizontal();
    // A new prize of the same class, under the same parent as this one.
    virtual cPrize* clone();
    // The reaction to the destruction of the piece.
    virtual void destroy();
    virtual void leap();
};
