// The drawing records of a control: sprites cut from a frame grid or an atlas
// frame, the mesh unit and the free vertices, rebuilt only after a change.

#include "engine/Ui/cControl.h"

#include "engine/Ui/FrameRect.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"
#include "engine/resources/iMesh.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

// A null or a resource of another kind gives null, so callers test the result instead of the
// resource's type.
iMesh* cControl::asMesh(iResource* _resource)
{
    return dynamic_cast<iMesh*>(_resource);
}

cAnimation* cControl::asAnimation(iResource* _resource)
{
    return dynamic_cast<cAnimation*>(_resource);
}

UInt cControl::trackCount(const cAnimation* _animation)
{
    return _animation ? UInt(_animation->nodes.size()) : 0u;
}

namespace {

Matrix4x4 diagonal(Float _x, Float _y, Float _z)
{
    Matrix4x4 m = identityMatrix();
    m.m[0][0] = _x;
    m.m[1][1] = _y;
    m.m[2][2] = _z;
    return m;
}

// Takes the colour by value, so the control's own colour keeps its unmultiplied alpha and repeated
// rebuilds do not fade it further.
DXColor timesAlpha(DXColor _color, Float _factor)
{
    _color.a *= _factor;
    return _color;
}

} // namespace

cTexture* cControl::firstTexture()
{
    return textureOf(getPicture());
}

// The transparency is baked into the packed value, which is why parentTransparenty has to mark the
// control changed.
ULong cControl::packedColor(Float _alpha) const
{
    return timesAlpha(color, getAbsoluteTransparency() * _alpha).toARGB();
}

void cControl::wrapAnimPos()
{
    const Float length = animLength;
    if (animPos > length)
        animPos = animLoop ? animPos - length * std::trunc(animPos / length) : length;
    if (animPos < 0.0f)
        animPos = animLoop ? animPos - length * (std::trunc(animPos / length) - 1.0f) : 0.0f;
}

// Rebuilds just the record that fits the current settings, tried in a fixed order: a mesh wins
// over an element, then a double sprite, several sprites, and a single one. Records of the other
// kinds keep their earlier content.
void cControl::makeTransform()
{
    if (!changed)
        return;
    ENGINE_TRY
        wrapAnimPos();
        if (mesh) {
            makeUnit(unit);
        } else {
            // The frame counts from the start of the animation; the offset then moves it to the
            // animation's place within the picture's frames.
            const UInt frame = getAnimFrame();
            const UInt offset = framesOffset;
            if (elementRender) {
                makeElement(element, frame + offset, 1.0f);
            } else if (doubleAnimRender) {
                const Float frameTime = animLength / Float(framesCount);
                // The share of the current frame already played, from 0 to 1. With 0.25 per frame
                // and position 0.2, t is 0.8: the current frame is drawn at 2 * 0.2 = 0.4 and the
                // next at full strength. At t = 0.5 both are at full strength, so the picture does
                // not dim midway.
                const Float t = (animPos - Float(frame) * frameTime) / frameTime;
                makeSprite(sprite, frame + offset, std::min(1.0f, 2.0f * (1.0f - t)));
                UInt next = frame + 1;
                // After the last frame a loop continues with the first, while other animations
                // repeat the last. At the very end t is 1, so the current sprite has faded out and
                // the next one alone shows that last frame.
                if (next >= framesCount)
                    next = animLoop ? next % framesCount : framesCount - 1;
                makeSprite(nextSprite, next + offset, std::min(1.0f, 2.0f * t));
            } else if (multiSprites) {
                makeSprites(sprites, frame + offset, 1.0f);
            } else {
                makeSprite(sprite, frame + offset, 1.0f);
            }
        }
        // Cleared only after the record is complete: an exception on the way skips this line, and
        // the next getter tries again.
        changed = false;
    ENGINE_CATCH("void cControl::makeTransform()")
}

// Works out a rectangle around the centre and its texture coordinates, from an atlas frame or from
// a regular grid of frames, and leaves turning and placing to placeQuad.
void cControl::makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha)
{
    ENGINE_TRY
        Float x0 = -size.x / 2.0f;
        Float x1 = size.x / 2.0f;
        Float y0 = -size.y / 2.0f;
        Float y1 = size.y / 2.0f;

        if (const cTexture* picture = UI::shownAtlasFrame(*this, _frame)) {
            const sAtlasFrame& f = picture->frame;
            const Float w = Float(picture->atlas->getImageWidth());
            const Float h = Float(picture->atlas->getImageHeight());
            // A frame without a source size is its own untrimmed picture.
            const Bool sized = f.sourceWidth > 0.0f && f.sourceHeight > 0.0f;
            const Float sourceWidth = sized ? f.sourceWidth : f.right - f.left;
            const Float sourceHeight = sized ? f.sourceHeight : f.bottom - f.top;
            // Screen units per source pixel. The guard gives 0 for an empty frame instead of
            // dividing by zero.
            const Float kx = sourceWidth > 0.0f ? size.x / sourceWidth : 0.0f;
            const Float ky = sourceHeight > 0.0f ? size.y / sourceHeight : 0.0f;
            _sprite.u0 = f.left / w;
            _sprite.u1 = f.right / w;
            _sprite.v0 = f.top / h;
            _sprite.v1 = f.bottom / h;
            Float left = sized ? f.offsetX : 0.0f;
            Float right = sized ? f.padRight : 0.0f;
            Float top = sized ? f.offsetY : 0.0f;
            Float bottom = sized ? f.padBottom : 0.0f;
            // Mirroring swaps the trimmed margins as well as the coordinates; otherwise a picture
            // trimmed unevenly would jump sideways when flipped.
            if (inverceX) {
                std::swap(_sprite.u0, _sprite.u1);
                std::swap(left, right);
            }
            if (inverceY) {
                std::swap(_sprite.v0, _sprite.v1);
                std::swap(top, bottom);
            }
            // Shrinks the quad to the part of the source the atlas holds. A size of 100 for a
            // source of 200 gives a factor of 0.5, so margins of 20 and 40 turn the edges -50 and
            // 50 into -40 and 30.
            x0 += left * kx;
            x1 -= right * kx;
            y0 += top * ky;
            y1 -= bottom * ky;
        } else {
            const Bool tiled = tile.x > 0.0f && tile.y > 0.0f;
            // Tiling stretches the coordinates past 1 so that the texture repeats: a size of 256
            // with a tile of 64 gives 4 repeats.
            const Float rx = tiled ? size.x / tile.x : 1.0f;
            const Float ry = tiled ? size.y / tile.y : 1.0f;
            // Zero columns or rows count as one, since the remainder and divisions below need a
            // divisor other than zero.
            const UInt columns = animColumns ? animColumns : 1;
            const UInt rows = animRows ? animRows : 1;
            const Float du = rx / Float(columns);
            const Float dv = ry / Float(rows);
            // Frames run left to right, then down. In a grid of 4 by 2, frame 6 is column 2 of row
            // 1, which gives u from 0.5 to 0.75 and v from 0.5 to 1.
            const Float column = Float(_frame % columns);
            const Float row = Float(_frame / columns);
            _sprite.u0 = du * column;
            _sprite.u1 = du * column + du;
            _sprite.v0 = dv * row;
            _sprite.v1 = dv * row + dv;
            if (inverceX)
                std::swap(_sprite.u0, _sprite.u1);
            if (inverceY)
                std::swap(_sprite.v0, _sprite.v1);
        }

        placeQuad(_sprite, x0, y0, x1, y1, _alpha);
    ENGINE_CATCH("void cControl::makeSprite(iGraphics::sSprite& _sprite, UInt _frame)")
}

void cControl::placeQuad(iGraphics::sSprite& _sprite, Float _x0, Float _y0, Float _x1, Float _y1, Float _alpha) const
{
    const Float a = angle * kDegToRad;
    const Float c = std::cos(a);
    const Float s = std::sin(a);
    // The corner order is top left, top right, bottom left, bottom right. The texture coordinates
    // carry no order of their own, so changing this one would twist the picture.
    const Float xs[4] = {_x0, _x1, _x0, _x1};
    const Float ys[4] = {_y0, _y0, _y1, _y1};
    const ULong packed = packedColor(_alpha);
    for (int i = 0; i < 4; ++i) {
        // With y pointing down, a positive angle turns counterclockwise on the screen: at 90
        // degrees the local point (50, 0) lands 50 above the position. unturnedOffset undoes
        // exactly this turn.
        _sprite.corners[i].x = position.x + xs[i] * c + ys[i] * s;
        _sprite.corners[i].y = position.y - xs[i] * s + ys[i] * c;
        _sprite.corners[i].color = packed;
    }
}

// The base makes a single sprite; an override can fill in more. Resizing to one first drops what
// an earlier build left behind.
void cControl::makeSprites(SPRITES& _sprites, UInt _frame, Float _alpha)
{
    ENGINE_TRY
        _sprites.resize(1);
        makeSprite(_sprites.front(), _frame, _alpha);
    ENGINE_CATCH("void cControl::makeSprites( std::vector<iGraphics::sSprite >& _sprites, UInt _frame, Float _alpha )")
}

// The base control has no vertices of its own; a class that switches element rendering on supplies
// them by overriding this.
void cControl::makeElement(iGraphics::sElement&, UInt, Float) {}

// Fills in the mesh, texture, pose time, placement and material. The blend weight and previous
// pose are left untouched, so a blend begun in setAnimation survives the rebuilds made while it
// runs.
void cControl::makeUnit(iGraphics::sUnit& _unit)
{
    ENGINE_TRY
        _unit.mesh = asMesh(mesh);
        _unit.animation = asAnimation(animation);
        _unit.texture = firstTexture();

        // The unit owns its cursors, so the old array is freed before a new one is made. The
        // pointer passed in must be null or come from new[].
        delete[] _unit.keyCursors;
        _unit.keyCursors = nullptr;
        if (animation) {
            _unit.keyCursors = new UInt[trackCount(_unit.animation)]();
            const Float ownLength = _unit.animation ? _unit.animation->duration : 0.0f;
            // Converts from the control's animation length to the animation's own duration:
            // position 0.5 of 2 in an animation lasting 4 gives a time of 1. A zero length gives
            // time 0 instead of a division by zero.
            _unit.time = animLength != 0.0f ? ownLength * animPos / animLength : 0.0f;
        }

        // Row vectors: flip the mesh's y-up, z-forward space into the screen's,
        // scale, turn by yaw and pitch, then place at the position and depth.
        Matrix4x4 world = diagonal(1.0f, -1.0f, -1.0f);
        multiplyMatrix(world, world, diagonal(scale.x, scale.y, scale.z));
        Matrix4x4 turn;
        makeRotationMatrix(turn, Vector3(0.0f, 1.0f, 0.0f), -yaw);
        multiplyMatrix(world, world, turn);
        makeRotationMatrix(turn, Vector3(1.0f, 0.0f, 0.0f), -pitch);
        multiplyMatrix(world, world, turn);
        // The translation sits in the last row and is multiplied in last, so the position and
        // depth are neither scaled nor turned.
        Matrix4x4 place = identityMatrix();
        place.m[3][0] = position.x;
        place.m[3][1] = position.y;
        place.m[3][2] = deep;
        multiplyMatrix(world, world, place);
        _unit.world = world;

        _unit.lighting = lightingEnable;
        _unit.lightTable = lightTable;
        const Float transparency = getAbsoluteTransparency();
        _unit.material.diffuse = timesAlpha(color, transparency);
        _unit.material.ambient = timesAlpha(ambientColor, transparency);
        _unit.material.specular = timesAlpha(specularColor, transparency);
        _unit.material.emissive = timesAlpha(emissiveColor, transparency);
        _unit.material.power = power;
        _unit.color = packedColor(1.0f);
    ENGINE_CATCH("void cControl::makeUnit(iGraphics::sUnit& _unit)")
}

// Returns a reference to the cached record, not a copy; a later rebuild overwrites what it refers
// to.
const iGraphics::sSprite& cControl::getSprite()
{
    ENGINE_TRY
        makeTransform();
        if (multiSprites && !sprites.empty())
            return sprites.front();
        return sprite;
    ENGINE_CATCH("const iGraphics::sSprite& cControl::getSprite()")
}

Float cControl::restWhileShifted(const std::function<Vector2(Float)>& _shiftAt, Float _horizon)
{
    ENGINE_TRY
        iGraphics* graphics = iGraphics::getInstance();
        // Only a picture drawn as one quad is judged: not a particle control
        // (type 5), a mesh, an element or several sprites.
        if (!graphics || getType() == 5 || getMesh() || getElementRender() || getMultiSprites() ||
            getDoubleAnimRender())
            return 0.0f;
        // getSprite brings the quad up to date first, so the shift is judged from where the
        // control is now and not from a stale record.
        return graphics->restWhileShifted(getSprite(), textureOf(getPicture()), getRenderType(), _shiftAt, _horizon);
    ENGINE_CATCH("Float cControl::restWhileShifted(...)")
}

// Filled only while several sprites are switched on and neither a mesh nor an element takes
// precedence; until such a build it is empty.
const cControl::SPRITES& cControl::getSprites()
{
    ENGINE_TRY
        makeTransform();
        return sprites;
    ENGINE_CATCH("const std::vector<iGraphics::sSprite>& cControl::getSprites()")
}

// Meaningful only with double rendering, where it is the frame fading in over the one from
// getSprite.
const iGraphics::sSprite& cControl::getNextSprite()
{
    ENGINE_TRY
        makeTransform();
        return nextSprite;
    ENGINE_CATCH("const iGraphics::sSprite& cControl::getNextSprite()")
}

// The unit is refreshed only while a mesh is held; without one, makeTransform builds a different
// record and this returns the earlier content.
const iGraphics::sUnit& cControl::getUnit()
{
    ENGINE_TRY
        makeTransform();
        return unit;
    ENGINE_CATCH("const iGraphics::sUnit& cControl::getUnit()")
}

const iGraphics::sElement& cControl::getElement()
{
    ENGINE_TRY
        makeTransform();
        return element;
    ENGINE_CATCH("const iGraphics::sElement& Engine::cControl::getElement()")
}

} // namespace Engine
