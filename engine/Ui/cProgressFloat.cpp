/*
 * Draws a bar by cropping a picture's quad and its texture coordinates by the same shares.
 * `makeTransform` first reduces the full rectangle to the atlas frame's untrimmed part, then
 * limits the values and cuts both ends along the chosen side's axis. `progressChanged` forces that
 * rebuild and places the lid from the resulting corners, so it has to follow any direct write to
 * the value fields.
 */
#include "engine/Ui/cProgressFloat.h"

#include "engine/Ui/FrameRect.h"
#include "engine/Ui/XmlChild.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

namespace Engine {

cProgressFloat::cProgressFloat(cView* _parent) : cPicture(_parent) {}

cProgressFloat::~cProgressFloat() noexcept(false) {}

const UInt& cProgressFloat::getSide() const { return side; }
void cProgressFloat::setSide(const UInt& _side) { side = _side; }

void cProgressFloat::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        fromString((*xml_doc)[L"ProgressMaxValue"], progressMaxValue);
        fromString((*xml_doc)[L"ProgressCurrentValue"], progressCurrentValue);
        // Starts from SIDE_LEFT and not from the current side, so a side set before loading is not
        // the fallback.
        UInt newSide = SIDE_LEFT;
        fromString((*xml_doc)[L"Side"], newSide);
        setSide(newSide);
        // A second load makes a second lid; the first stays a child.
        if (cPicture* made = UI::newFromChild<cPicture>(xml_doc, "Lid", this))
            lid = made;
        // Comes after the lid is made, so that the lid is placed by the loaded values at once.
        progressChanged();
    ENGINE_CATCH("void cProgressFloat::loadXML(iXML* xml_doc)")
}

void cProgressFloat::makeTransform()
{
    if (!changed)
        return;
    ENGINE_TRY
        wrapAnimPos();
        const UI::sFrameRect rect = UI::frameRect(*this);
        Float left = -size.x / 2.0f;
        Float top = -size.y / 2.0f;
        Float right = size.x / 2.0f;
        Float bottom = size.y / 2.0f;
        if (rect.frame) {
            const sAtlasFrame& f = rect.frame->frame;
            // A frame without a source size is its own untrimmed picture.
            if (f.sourceWidth > 0.0f && f.sourceHeight > 0.0f) {
                // Trimmed margins are measured in source pixels and scaled to the control's size.
                // With a width of 200 and a source width of 100, an offset of 10 moves the left
                // edge from -100 to -80, and a right pad of 5 moves the right edge from 100 to 90.
                const Float kx = size.x / f.sourceWidth;
                const Float ky = size.y / f.sourceHeight;
                left += f.offsetX * kx;
                top += f.offsetY * ky;
                right -= f.padRight * kx;
                bottom -= f.padBottom * ky;
            }
        }
        changed = false;

        // The limited value is written back to the field, so callers read it limited after a
        // rebuild. The upper limit goes first: with a negative maximum the value still ends at 0.
        if (progressMaxValue < progressCurrentValue)
            progressCurrentValue = progressMaxValue;
        if (progressCurrentValue < 0.0f)
            progressCurrentValue = 0.0f;
        // An empty range shows an empty bar.
        const Float fraction = progressMaxValue > 0.0f ? progressCurrentValue / progressMaxValue : 0.0f;
        const Float rest = 1.0f - std::min(1.0f, std::max(0.0f, fraction));
        // A start past the value leaves an empty bar, never a turned-over one.
        const Float start = progressMaxValue > 0.0f ? std::clamp(progressStartValue / progressMaxValue, 0.0f, 1.0f - rest)
                                                    : 0.0f;
        const Float w = right - left;
        const Float h = bottom - top;
        // Signed spans: a mirrored frame is cropped toward its own inside too.
        const Float du = rect.uRight - rect.uLeft;
        const Float dv = rect.vBottom - rect.vTop;
        sprite.u0 = rect.uLeft;
        sprite.u1 = rect.uRight;
        sprite.v0 = rect.vTop;
        sprite.v1 = rect.vBottom;
        // `rest` is cut at the moving edge and `start` at the fixed one; cutting texture and quad
        // alike keeps the picture from stretching. For SIDE_LEFT with a maximum of 100, a value of
        // 75 and a start of 25, both shares are 0.25: a quad from -100 to 100 shrinks to -50 to
        // 50.
        switch (side) {
        case SIDE_LEFT:
            sprite.u0 += rest * du;
            sprite.u1 -= start * du;
            left += rest * w;
            right -= start * w;
            break;
        case SIDE_RIGHT:
            sprite.u1 -= rest * du;
            sprite.u0 += start * du;
            right -= rest * w;
            left += start * w;
            break;
        case SIDE_TOP:
            sprite.v0 += rest * dv;
            sprite.v1 -= start * dv;
            top += rest * h;
            bottom -= start * h;
            break;
        case SIDE_BOTTOM:
            sprite.v1 -= rest * dv;
            sprite.v0 += start * dv;
            bottom -= rest * h;
            top += start * h;
            break;
        default: break;
        }
        placeQuad(sprite, left, top, right, bottom, 1.0f);
    ENGINE_CATCH("void cProgressFloat::makeTransform()")
}

void cProgressFloat::progressChanged()
{
    ENGINE_TRY
        changed = true;
        // Must run before the lid is placed, since the corners read below are rebuilt here;
        // without the flag set above it would return at once and leave the old ones.
        makeTransform();
        if (!lid)
            return;
        const iGraphics::sCorner* c = sprite.corners;   // top-left, top-right, bottom-left, bottom-right
        // The lid goes to the middle of the moving edge. For SIDE_LEFT, corners at (40, 10) and
        // (40, 30) put it at (40, 20). With any other side value it stays where it is.
        switch (side) {
        case SIDE_LEFT: lid->setPosition(Vector2(c[0].x, (c[0].y + c[2].y) / 2.0f)); break;
        case SIDE_RIGHT: lid->setPosition(Vector2(c[1].x, (c[1].y + c[3].y) / 2.0f)); break;
        case SIDE_TOP: lid->setPosition(Vector2((c[0].x + c[1].x) / 2.0f, c[0].y)); break;
        case SIDE_BOTTOM: lid->setPosition(Vector2((c[2].x + c[3].x) / 2.0f, c[2].y)); break;
        default: break;
        }
    ENGINE_CATCH("void cProgressFloat::progressChanged()")
}

} // namespace Engine
