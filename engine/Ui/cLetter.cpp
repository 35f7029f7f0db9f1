/*
 * Builds the textured, coloured quad of one glyph. The setters store the texture part and the
 * colour and raise `changed`; `makeTransform` copies them with the position and size into `sprite`
 * and lowers the flag, so it does nothing until something changes again.
 */
#include "engine/Ui/cLetter.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

cLetter::cLetter(cView* _parent) : cPicture(_parent) {}

const ULong& cLetter::getPackedColor() const { return packedColor; }

void cLetter::setPackedColor(const ULong& _color)
{
    // An equal value leaves the flag alone, so repeating a colour costs no rebuild.
    if (_color == packedColor)
        return;
    packedColor = _color;
    changed = true;
}

const Float (&cLetter::getTexRect() const)[4] { return texRect; }

void cLetter::setTexRect(Float _left, Float _top, Float _right, Float _bottom)
{
    if (texRect[0] == _left && texRect[1] == _top && texRect[2] == _right && texRect[3] == _bottom)
        return;
    texRect[0] = _left;
    texRect[1] = _top;
    texRect[2] = _right;
    texRect[3] = _bottom;
    changed = true;
}

void cLetter::makeTransform()
{
    if (!changed)
        return;
    ENGINE_TRY
        sprite.u0 = texRect[0];
        sprite.v0 = texRect[1];
        sprite.u1 = texRect[2];
        sprite.v1 = texRect[3];
        // The position is the quad's centre, and the corners run top-left, top-right, bottom-left,
        // bottom-right. Position (100, 50) with size (20, 10) gives x of 90 and 110, y of 45 and
        // 55.
        const Float xs[4] = {position.x - size.x / 2.0f, position.x + size.x / 2.0f, position.x - size.x / 2.0f,
                             position.x + size.x / 2.0f};
        const Float ys[4] = {position.y - size.y / 2.0f, position.y - size.y / 2.0f, position.y + size.y / 2.0f,
                             position.y + size.y / 2.0f};
        // The colour's own alpha byte is ignored: the letter fades with the control.
        DXColor shown(packedColor);
        shown.a = color.a * getAbsoluteTransparency();
        const ULong packed = shown.toARGB();
        for (int i = 0; i < 4; ++i) {
            sprite.corners[i].x = xs[i];
            sprite.corners[i].y = ys[i];
            sprite.corners[i].color = packed;
        }
        // Lowered last, so an exception above leaves the quad due for rebuilding.
        changed = false;
    ENGINE_CATCH("void cLetter::makeTransform()")
}

} // namespace Engine
