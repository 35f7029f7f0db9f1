/*
 * Draws a frame that keeps its corners while its edges and middle stretch or tile. The control's
 * rectangle, grown by the outset, and the picture's atlas frame are cut by the same slices into
 * nine pieces each, paired by index. Mirroring swaps the places on screen, and then each visible
 * piece becomes one sprite or a grid of tiles. All sprites pass through `addPiece`, which turns
 * texels into texture coordinates and places the quad.
 */
#include "engine/Ui/cBorder.h"

#include "engine/Ui/Decorations.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <utility>

namespace Engine {

namespace {

// The order is row by row, since `slice` stores each piece at row * 3 + column; `PIECES` is the
// array size.
enum ePiece { TOP_LEFT, TOP, TOP_RIGHT, LEFT, MIDDLE, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT, PIECES };

// The most tiles a piece is cut into: a screen of 8 × 8 pixel tiles.
constexpr Float kMostTiles = 8192.0f;

// The nine pieces of an outer rectangle cut by the slices `_a` (left column,
// top row) and `_c` (right column, bottom row).
void slice(const cRect& _o, const Vector2& _a, const Vector2& _c, cRect (&_pieces)[PIECES])
{
    // An outer span of 0 to 100 with slices 10 and 20 gives the edges 0, 10, 80 and 100, so the
    // middle column runs from 10 to 80.
    const Float xs[4] = {_o.left, _o.left + _a.x, _o.right - _c.x, _o.right};
    const Float ys[4] = {_o.top, _o.top + _a.y, _o.bottom - _c.y, _o.bottom};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            _pieces[row * 3 + column] = cRect(xs[column], ys[row], xs[column + 1], ys[row + 1]);
}

} // namespace

cBorder::cBorder(cView* parent) : cPicture(parent) {}

cBorder::~cBorder() noexcept(false) {}

// The rectangle is in texels of the atlas page, and the width and height are those of the whole
// page, not of the frame. On false the outputs are left untouched, so callers set them beforehand.
Bool cBorder::sourceRect(cRect& _rect, Float& _width, Float& _height)
{
    const cTexture* picture = dynamic_cast<const cTexture*>(getPicture());
    if (!picture || !picture->atlas || !picture->frameFound)
        return false;
    const sAtlasFrame& f = picture->frame;
    _rect = cRect(f.left, f.top, f.right, f.bottom);
    _width = Float(picture->atlas->getImageWidth());
    _height = Float(picture->atlas->getImageHeight());
    return true;
}

void cBorder::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        UI::buildDecorations(xml_doc, this);
        multiSprites = true;
        changed = true;
        const iXML& xml = *xml_doc;
        fromString(xml[L"textureSize"], textureSize);
        cRect source;
        Float w = 0.0f;
        Float h = 0.0f;
        // An atlas frame overrides the size read from the key. Its right and bottom name the last
        // texel, hence the added one: 10 to 41 is 32 texels.
        if (sourceRect(source, w, h))
            textureSize = Vector2(source.right - source.left + 1.0f, source.bottom - source.top + 1.0f);
        fromString(xml[L"sliceTopLeft"], sliceTopLeft);
        fromString(xml[L"sliceBottomRight"], sliceBottomRight);
        fromString(xml[L"outset"], outset);
        fromString(xml[L"tileTop"], tileTop);
        fromString(xml[L"tileLeft"], tileLeft);
        fromString(xml[L"tileRight"], tileRight);
        fromString(xml[L"tileBottom"], tileBottom);
        fromString(xml[L"tileMiddle"], tileMiddle);
    ENGINE_CATCH("void cBorder::loadXML(iXML* xml_doc)")
}

void cBorder::makeSprites(SPRITES& _sprites, UInt, Float _alpha)
{
    ENGINE_TRY
        _sprites.clear();
        const cRect r = getRect();
        const cRect outer(r.left - outset.x, r.top - outset.y, r.right + outset.x, r.bottom + outset.y);
        cRect source;
        Float w = 0.0f;
        Float h = 0.0f;
        // The result can be ignored: without an atlas frame `addPiece` finds that out itself and
        // does not use the texels.
        sourceRect(source, w, h);

        cRect screen[PIECES];
        cRect texels[PIECES];
        slice(outer, sliceTopLeft, sliceBottomRight, screen);
        slice(source, sliceTopLeft, sliceBottomRight, texels);
        // Each piece's texture lands at its mirrored place.
        if (inverceX) {
            std::swap(screen[LEFT], screen[RIGHT]);
            std::swap(screen[TOP_LEFT], screen[TOP_RIGHT]);
            std::swap(screen[BOTTOM_LEFT], screen[BOTTOM_RIGHT]);
        }
        if (inverceY) {
            // With both mirrorings the swaps add up: the top left piece goes first to the top
            // right place and from there to the bottom right.
            std::swap(screen[TOP], screen[BOTTOM]);
            std::swap(screen[TOP_LEFT], screen[BOTTOM_LEFT]);
            std::swap(screen[TOP_RIGHT], screen[BOTTOM_RIGHT]);
        }

        const Vector2& a = sliceTopLeft;
        const Vector2& c = sliceBottomRight;
        struct sEmit {
            ePiece piece;
            Bool shown;
            Bool tiled;
        };
        // Corners are left out only when both of their slices are zero, edges when their own slice
        // is, and the middle stays in. With all slices zero the middle alone covers the outer
        // rectangle. The flags belong to the texture piece, so under mirroring `tileLeft` follows
        // the left texels to the right side.
        const sEmit order[] = {
            {TOP_LEFT, a.x > 0.0f || a.y > 0.0f, false},     {TOP_RIGHT, c.x > 0.0f || a.y > 0.0f, false},
            {TOP, a.y > 0.0f, tileTop},                      {BOTTOM_LEFT, a.x > 0.0f || c.y > 0.0f, false},
            {LEFT, a.x > 0.0f, tileLeft},                    {BOTTOM_RIGHT, c.x > 0.0f || c.y > 0.0f, false},
            {RIGHT, c.x > 0.0f, tileRight},                  {BOTTOM, c.y > 0.0f, tileBottom},
            {MIDDLE, true, tileMiddle},
        };
        for (const sEmit& e : order) {
            if (!e.shown)
                continue;
            if (e.tiled)
                addTiledPiece(_sprites, texels[e.piece], screen[e.piece], _alpha);
            else
                addPiece(_sprites, texels[e.piece], screen[e.piece], _alpha);
        }
    ENGINE_CATCH("void cBorder::makeSprites( std::vector<iGraphics::sSprite >& _sprites, UInt _frame, Float _alpha )")
}

void cBorder::addTiledPiece(SPRITES& _sprites, const cRect& _texels, const cRect& _screen, Float _alpha)
{
    cRect source;
    Float textureWidth = 0.0f;
    Float textureHeight = 0.0f;
    // A tile spans its piece and no more, one pixel to a texel: a texel more
    // would show the neighbouring piece's edge in every tile.
    const Float w = _texels.right - _texels.left;
    const Float h = _texels.bottom - _texels.top;
    // A piece without extent cannot be repeated and would divide by zero below, so it goes out as
    // one stretched sprite.
    if (!sourceRect(source, textureWidth, textureHeight) || w <= 0.0f || h <= 0.0f) {
        addPiece(_sprites, _texels, _screen, _alpha);
        return;
    }
    const Float nx = (_screen.right - _screen.left) / w;
    const Float ny = (_screen.bottom - _screen.top) / h;
    // A piece far larger than its tile (a damaged size or slice) would make a
    // sprite per tile without end: it is stretched instead.
    if (!(nx * ny <= kMostTiles)) {
        // The negated comparison also brings a count that is not a number here, rather than into
        // the loops.
        addPiece(_sprites, _texels, _screen, _alpha);
        return;
    }
    // The last column and row are cut to what is left. A piece 100 wide with a tile of 32 gives
    // 3.125, so four columns; the last starts at 96 and shows only 4 texels on 4 pixels. A piece
    // with no width or height on screen makes no tiles.
    for (Float i = 0.0f; i < nx; i += 1.0f) {
        for (Float j = 0.0f; j < ny; j += 1.0f) {
            const Float left = _screen.left + i * w;
            const Float top = _screen.top + j * h;
            const Float right = std::min(left + w, _screen.right);
            const Float bottom = std::min(top + h, _screen.bottom);
            const cRect texels(_texels.left, _texels.top, _texels.left + (right - left), _texels.top + (bottom - top));
            addPiece(_sprites, texels, cRect(left, top, right, bottom), _alpha);
        }
    }
}

void cBorder::addPiece(SPRITES& _sprites, const cRect& _texels, const cRect& _screen, Float _alpha)
{
    iGraphics::sSprite sprite;
    cRect source;
    Float w = 0.0f;
    Float h = 0.0f;
    if (sourceRect(source, w, h)) {
        // A texture one texel wide or high has its only texel at coordinate 0.
        const Float du = w > 1.0f ? w - 1.0f : 1.0f;
        const Float dv = h > 1.0f ? h - 1.0f : 1.0f;
        // Dividing by the size less one puts the last texel exactly at 1: on a page 256 wide,
        // texel 255 gives 255 / 255.
        sprite.u0 = _texels.left / du;
        sprite.u1 = _texels.right / du;
        sprite.v0 = _texels.top / dv;
        sprite.v1 = _texels.bottom / dv;
        // `makeSprites` has only moved the pieces to their mirrored places; swapping the
        // coordinates flips the picture inside each of them.
        if (inverceX)
            std::swap(sprite.u0, sprite.u1);
        if (inverceY)
            std::swap(sprite.v0, sprite.v1);
    } else {
        // Without an atlas frame the quad is still added, with all its corners at texture
        // coordinate 0.
        sprite.u0 = sprite.u1 = sprite.v0 = sprite.v1 = 0.0f;
    }
    // Turned about the control's position, like every other control.
    placeQuad(sprite, _screen.left - position.x, _screen.top - position.y, _screen.right - position.x,
              _screen.bottom - position.y, _alpha);
    _sprites.push_back(sprite);
}

} // namespace Engine
