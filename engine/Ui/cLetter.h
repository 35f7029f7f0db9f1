#pragma once
// One glyph on screen: a picture that shows a part of its texture as an
// axis-aligned quad in a colour of its own. Angle, scale and mirroring do not
// apply; the alpha is the control's, not the packed colour's.

#include "engine/Ui/cPicture.h"

namespace Engine {

class cLetter : public cPicture {
public:
    explicit cLetter(cView* _parent);

    void makeTransform() override;

    virtual const ULong& getPackedColor() const;
    virtual void setPackedColor(const ULong& _color);
    // Left, top, right, bottom as fractions of the texture from its top-left corner.
    virtual const Float (&getTexRect() const)[4];
    virtual void setTexRect(Float _left, Float _top, Float _right, Float _bottom);

private:
    Float texRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ULong packedColor = 0xFFFFFFFF;
};

} // namespace Engine
