/*
 * Holds a control's appearance settings and keeps them consistent with its place in the view tree,
 * the draw list and the hit testing of buttons. Many setters only store a value and raise the
 * shared changed flag; the drawing records are rebuilt later, when a getter asks for them through
 * makeTransform. Position, depth, render flags and recursive alpha also travel down to child
 * controls. Being shown or hidden enters or leaves the draw list, while process advances the
 * animation blend and reports the end of a non-looping animation. Code that writes fields
 * directly, such as loading and copying, has to raise the changed flag and note hit changes
 * itself.
 */
#include "engine/Ui/cControl.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cHitChanges.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/iMesh.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {

// Only a button's own geometry decides a hit: a moving picture beside the
// buttons (an arrow, a glow) leaves the hover pass skipped.
void noteHitChange(cControl* _control)
{
    // The cast also matches classes derived from cButtonPrototype and yields null for other
    // controls, which therefore note nothing.
    if (dynamic_cast<cButtonPrototype*>(_control))
        cHitChanges::note();
}

} // namespace

namespace {

// The child controls, taken first so that a handler may change the children.
cChildSnapshot<cControl> childControls(const cView::CHILDREN& _children)
{
    cChildSnapshot<cControl> controls;
    // A child that is not a control is left out, so callers can use control methods on the result
    // without a further check.
    for (cView* child : _children)
        if (cControl* control = dynamic_cast<cControl*>(child))
            controls.push(control);
    return controls;
}

// Degrees in the text into radians; a missing or unreadable value keeps the old one.
void readDegrees(const WString& _text, Float& _radians)
{
    // NaN marks "nothing was read". Zero could not serve as the marker, because 0 degrees is a
    // legitimate value that must overwrite the old one.
    Float degrees = std::numeric_limits<Float>::quiet_NaN();
    fromString(_text, degrees);
    if (!std::isnan(degrees))
        _radians = degrees * kDegToRad;
}

} // namespace

cControl::cControl(cView* _parent) : cView(_parent) {}

Float cControl::frameDelta()
{
    const cTimer* timer = cTimer::getInstance();
    return timer ? timer->getDelta() : 0.0f;
}

// Copies settings only. Draw list membership, pending conditions, a blend under way and the cached
// records stay at their defaults, so the copy starts outside the draw list with changed set and
// builds its own records on first use.
cControl::cControl(const cControl& _prototype)
    : cView(_prototype),
      cState(_prototype),
      angle(_prototype.angle),
      alphaRef(_prototype.alphaRef),
      position(_prototype.position),
      size(_prototype.size),
      tile(_prototype.tile),
      renderType(_prototype.renderType),
      animPos(_prototype.animPos),
      inverceX(_prototype.inverceX),
      inverceY(_prototype.inverceY),
      doubleAnimRender(_prototype.doubleAnimRender),
      multiSprites(_prototype.multiSprites),
      lightingEnable(_prototype.lightingEnable),
      scale(_prototype.scale),
      yaw(_prototype.yaw),
      pitch(_prototype.pitch),
      lightTable(_prototype.lightTable),
      ambientColor(_prototype.ambientColor),
      specularColor(_prototype.specularColor),
      emissiveColor(_prototype.emissiveColor),
      power(_prototype.power),
      color(_prototype.color),
      animBlendTime(_prototype.animBlendTime),
      isAniblend(_prototype.isAniblend),
      elementRender(_prototype.elementRender),
      primitiveType(_prototype.primitiveType),
      deep(_prototype.deep),
      tag(_prototype.tag)
{
}

// Takes the control out of the draw list before anything is torn down, then tells it and its
// children that they are disabled and hidden. Virtual calls made here no longer reach overrides of
// a derived class, whose part is already destroyed. The noexcept(false) lets an exception from
// these calls leave the destructor.
cControl::~cControl() noexcept(false)
{
    if (inDrawList)
        UI::removeFromDrawList(this);
    if (isEnabled()) {
        disabled();
        forEachChild(&cControl::disableWalk);
    }
    // The children hear that they are hidden before they are deleted.
    forEachChild(&cControl::hideWalk);
    fadeState = 0;
    freeUnitBuffers();
    element.vertices.clear();
    conditions.clear();
    sprites.clear();
    // Checked a second time because the calls above may have changed the flag, and the list must
    // not keep a pointer to a destroyed control.
    if (inDrawList)
        UI::removeFromDrawList(this);
}

// The cursor array is owned by the unit. Resetting the pointer after the delete makes a repeated
// call harmless, since deleting null does nothing.
void cControl::freeUnitBuffers()
{
    delete[] unit.keyCursors;
    unit.keyCursors = nullptr;
    unit.previousPose.clear();
}

UInt cControl::getType() const { return 1; }

// Counts the blend time down and turns it into a weight that falls from 1 to 0. With a blend time
// of 0.15 and a step of 0.05, the time left is 0.10 and the weight about 0.67.
void cControl::process()
{
    ENGINE_TRY
        if (isAniblend) {
            if (animBlendLeft > 0.0f) {
                animBlendLeft -= frameDelta();
                if (animBlendLeft < 0.0f)
                    animBlendLeft = 0.0f;
            }
            // A zero blend time has nothing left to blend.
            unit.blend = animBlendTime > 0.0f ? animBlendLeft / animBlendTime : 0.0f;
        }
        // The comparisons are strict: once wrapAnimPos has clamped the position to exactly the
        // length or 0, the end is not reported again until the position is pushed past it. Falling
        // below zero counts as an end only for an animation with animInverse set.
        if (!animLoop && (animPos > animLength || (animPos < 0.0f && animInverse)))
            onAnimationEnd();
    ENGINE_CATCH("void cControl::process()")
}

Float cControl::restFor() const
{
    // A rest of zero means the next step is due at once, so a class that fails the restsAs test is
    // not put to rest by the base's rule, which knows nothing of that class's own work.
    return restsAs(typeid(cControl)) ? controlRest() : 0.0f;
}

Float cControl::controlRest() const
{
    // An animation's end is the class's own to tell: the base's end does nothing.
    const Bool blending = isAniblend && animBlendLeft > 0.0f;
    // Both cases need the very next frame: the blend weight changes with each step, and a
    // condition is polled and can turn true at any time.
    if (blending || !conditions.empty())
        return 0.0f;
    return viewRest();
}

void cControl::showed()
{
    // The flag guards against a second entry in the list. The control is entered before the base
    // handler runs, and hid likewise leaves the list before its base handler.
    if (!inDrawList)
        UI::addToDrawList(this);
    cView::showed();
}

void cControl::hid()
{
    if (inDrawList)
        UI::removeFromDrawList(this);
    cView::hid();
}

void cControl::parentTransparenty()
{
    // The packed colours and mesh materials have the effective transparency multiplied into them,
    // so a change in a parent makes the cached records stale.
    changed = true;
    cView::parentTransparenty();
}

// Reads the view's part first, then the control's fields, then the state's. Most fields are
// written directly, without their setters.
void cControl::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cView::loadXML(xml_doc);
        const iXML& xml = *xml_doc;

        // Depth goes through setDeep, so children that already exist shift with it. Starting from
        // 0 gives a control without a readable depth the depth 0 rather than its previous one.
        Float newDeep = 0.0f;
        fromString(xml[L"deep"], newDeep);
        setDeep(newDeep);
        // Noted without comparing, because position, size and angle are written straight into
        // their fields below and skip the checks in their setters.
        noteHitChange(this);
        fromString(xml[L"position"], position);
        fromString(xml[L"size"], size);
        fromString(xml[L"angle"], angle);
        fromString(xml[L"tile"], tile);
        animPos = 0.0f;
        fromString(xml[L"anim_position"], animPos);
        fromString(xml[L"color"], color);
        // Must follow the colour, which carries an alpha of its own; a separate alpha value then
        // overrides it.
        fromString(xml[L"alpha"], color.a);
        UInt newAlphaRef = 0;
        fromString(xml[L"AlphaRef"], newAlphaRef);
        // Only the low eight bits are kept, so 300 becomes 44. The start value of 0 replaces the
        // member's default of 255 when no value is read.
        alphaRef = Byte(newAlphaRef & 0xFF);
        fromString(xml[L"RenderType"], renderType);
        // Both tile sizes have to be positive, the same test makeSprite uses before it repeats the
        // picture.
        if (tile.x > 0.0f && tile.y > 0.0f)
            renderType |= RT_TILE;
        fromString(xml[L"InverceX"], inverceX);
        fromString(xml[L"InverceY"], inverceY);
        fromString(xml[L"DoubleAnimRender"], doubleAnimRender);
        fromString(xml[L"MultiSprites"], multiSprites);
        // Pitch and yaw are stored in radians, but angle above stays in degrees and is converted
        // where it is used.
        readDegrees(xml[L"pitch"], pitch);
        readDegrees(xml[L"yaw"], yaw);
        fromString(xml[L"scale"], scale);
        fromString(xml[L"LightingEnable"], lightingEnable);
        fromString(xml[L"LightTable"], lightTable);
        fromString(xml[L"AmbientColor"], ambientColor);
        fromString(xml[L"SpecularColor"], specularColor);
        fromString(xml[L"EmissiveColor"], emissiveColor);
        fromString(xml[L"Power"], power);
        fromString(xml[L"AnimBlendTime"], animBlendTime);
        fromString(xml[L"IsAniblend"], isAniblend);

        cState::loadXML(xml_doc);
        // Needed because the direct writes above bypass setChanging; without it the old records
        // would go on being drawn.
        changed = true;
    ENGINE_CATCH("void cControl::loadXML(iXML* xml_doc)")
}

const Bool& cControl::getElementRender() const { return elementRender; }
void cControl::setElementRender(const Bool& _value) { setChanging(elementRender, _value); }
const UInt& cControl::getPrimitiveType() const { return primitiveType; }
void cControl::setPrimitiveType(const UInt& _value) { setChanging(primitiveType, _value); }
const Float& cControl::getAngle() const { return angle; }
void cControl::setAngle(const Float& _value)
{
    // The comparison has to come before setChanging, which overwrites the old value. An equal
    // value notes nothing.
    if (angle != _value)
        noteHitChange(this);
    setChanging(angle, _value);
}
const Float& cControl::getAlpha() const { return color.a; }
// Alpha has no field of its own: it is the fourth component of the colour, so setColor replaces it
// too.
void cControl::setAlpha(const Float& _value) { setChanging(color.a, _value); }
const Byte& cControl::getAlphaRef() const { return alphaRef; }
void cControl::setAlphaRef(const Byte& _value) { setChanging(alphaRef, _value); }
const Vector2& cControl::getSize() const { return size; }
void cControl::setSize(const Vector2& _value)
{
    if (size != _value)
        noteHitChange(this);
    setChanging(size, _value);
}
const Float& cControl::getAnimPos() const { return animPos; }
// The value is stored as given, even outside the animation's range; wrapAnimPos brings it back
// when the records are rebuilt.
void cControl::setAnimPos(const Float& _value) { setChanging(animPos, _value); }
const Vector2& cControl::getTile() const { return tile; }
void cControl::setTile(const Vector2& _value) { setChanging(tile, _value); }
const Bool& cControl::getInverceX() const { return inverceX; }
void cControl::setInverceX(const Bool& _value) { setChanging(inverceX, _value); }
const Bool& cControl::getInverceY() const { return inverceY; }
void cControl::setInverceY(const Bool& _value) { setChanging(inverceY, _value); }
const Bool& cControl::getDoubleAnimRender() const { return doubleAnimRender; }
void cControl::setDoubleAnimRender(const Bool& _value) { setChanging(doubleAnimRender, _value); }
const Bool& cControl::getMultiSprites() const { return multiSprites; }
void cControl::setMultiSprites(const Bool& _value) { setChanging(multiSprites, _value); }
const DXColor& cControl::getColor() const { return color; }
void cControl::setColor(const DXColor& _value) { setChanging(color, _value); }
const Vector3& cControl::getScale() const { return scale; }
void cControl::setScale(const Vector3& _value) { setChanging(scale, _value); }
const Float& cControl::getYaw() const { return yaw; }
void cControl::setYaw(const Float& _value) { setChanging(yaw, _value); }
const Float& cControl::getPitch() const { return pitch; }
void cControl::setPitch(const Float& _value) { setChanging(pitch, _value); }
const Bool& cControl::getLightingEnable() const { return lightingEnable; }
void cControl::setLightingEnable(const Bool& _value) { setChanging(lightingEnable, _value); }
const Int& cControl::getLightTable() const { return lightTable; }
void cControl::setLightTable(const Int& _value) { setChanging(lightTable, _value); }
const DXColor& cControl::getAmbientColor() const { return ambientColor; }
void cControl::setAmbientColor(const DXColor& _value) { setChanging(ambientColor, _value); }
const DXColor& cControl::getSpecularColor() const { return specularColor; }
void cControl::setSpecularColor(const DXColor& _value) { setChanging(specularColor, _value); }
const DXColor& cControl::getEmissiveColor() const { return emissiveColor; }
void cControl::setEmissiveColor(const DXColor& _value) { setChanging(emissiveColor, _value); }
const Float& cControl::getPower() const { return power; }
void cControl::setPower(const Float& _value) { setChanging(power, _value); }
const Bool& cControl::getInDrawList() const { return inDrawList; }
void cControl::setInDrawList(const Bool& _value) { inDrawList = _value; }
const Bool& cControl::getIsAniblend() const { return isAniblend; }
// A plain store that does not mark the control changed, as with the blend times and the render
// type below. A caller that needs a rebuild has to call setChanged.
void cControl::setIsAniblend(const Bool& _value) { isAniblend = _value; }
const Float& cControl::getAnimBlendLeft() const { return animBlendLeft; }
void cControl::setAnimBlendLeft(const Float& _value) { animBlendLeft = _value; }
const Float& cControl::getAnimBlendTime() const { return animBlendTime; }
void cControl::setAnimBlendTime(const Float& _value) { animBlendTime = _value; }
const UInt& cControl::getRenderType() const { return renderType; }
void cControl::setRenderType(const UInt& _value) { renderType = _value; }

template <class V>
void cControl::shiftChildren(void (cControl::*_setter)(const V&), V cControl::*_field, const V& _shift)
{
    // The setter is called through a pointer to a virtual member, so a child's override runs. Each
    // child's setter in turn shifts its own children, which carries the difference down the whole
    // branch.
    for (cControl* child : childControls(children)) {
        (child->*_setter)(child->*_field + _shift);
        child->changed = true;
    }
}

// The children are shifted first, while the old position is still there to give the difference.
// Moving from (10, 10) to (15, 10) adds (5, 0) to each child control, so their offsets from this
// control stay the same.
void cControl::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        shiftChildren(&cControl::setPosition, &cControl::position, _position - position);
        if (position != _position)
            noteHitChange(this);
        position = _position;
        changed = true;
    ENGINE_CATCH("void cControl::setPosition(const Vector2& _position)")
}

// Works like setPosition: the difference is taken before the store, so going from depth 2 to 5
// adds 3 to each child control and keeps their order relative to this one.
void cControl::setDeep(const Float& v)
{
    ENGINE_TRY
        shiftChildren(&cControl::setDeep, &cControl::deep, v - deep);
        if (deep != v)
            noteHitChange(this);
        deep = v;
        changed = true;
    ENGINE_CATCH("void cControl::setDeep(const Float& v)")
}

void cControl::addRenderType(UInt _flags)
{
    renderType |= _flags;
    for (cControl* child : childControls(children))
        child->addRenderType(_flags);
}

void cControl::removeRenderType(UInt _flags)
{
    // Clears only the given bits and leaves the others. Like addRenderType, it does not mark the
    // control changed.
    renderType &= ~_flags;
    for (cControl* child : childControls(children))
        child->removeRenderType(_flags);
}

void cControl::setAlphaRecursive(Float _alpha)
{
    for (cControl* child : childControls(children))
        child->setAlphaRecursive(_alpha);
    setAlpha(_alpha);
}

// Maps the position linearly onto the frames: with a length of 2 and 8 frames, position 0.5 gives
// 0.5 / 2 * 8 = frame 2. The early return also covers a length of 0 with a position of 0, which
// would otherwise divide by zero.
UInt cControl::getAnimFrame()
{
    if (animLength <= animPos)
        return framesCount - 1;
    // A position below the start (reverse play before the rebuild) shows the first frame.
    const Float frame = animPos / animLength * Float(framesCount);
    return frame > 0.0f ? UInt(frame) : 0;
}

void cControl::setAnimFrame(UInt _frame)
{
    // Asking for the frame already shown leaves the position alone, so progress within that frame
    // is not lost.
    ENGINE_TRY
        if (getAnimFrame() == _frame)
            return;
        // The start of the wanted frame: frame 3 of 8 over a length of 2 gives 0.75. A frame
        // number past the count is clamped to the length, which shows the last frame.
        Float newPos = animLength * Float(_frame) / Float(framesCount);
        if (newPos < 0.0f)
            newPos = 0.0f;
        if (newPos > animLength)
            newPos = animLength;
        animPos = newPos;
        changed = true;
    ENGINE_CATCH("void cControl::setAnimFrame(UInt _frame)")
}

void cControl::addAnimPos(Float _dt)
{
    animPos += _dt;
    changed = true;
}

// The inverse of the turn in placeQuad; the signs in the two must stay opposite or hits would no
// longer match the drawn picture.
Vector2 cControl::unturnedOffset(const Vector2& _point) const
{
    const Vector2 d = _point - position;
    if (angle == 0.0f)
        return d;
    const Float a = angle * kDegToRad;
    const Float c = std::cos(a);
    const Float s = std::sin(a);
    return Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
}

// Tests in the control's own unturned axes. For a size of 100 by 20 at the origin, turned by 90
// degrees, the point (0, 40) turns back to (-40, 0) and is inside, as 40 <= 50 and 0 <= 10.
Bool cControl::pointInRect(const Vector2& _point)
{
    const Vector2 d = unturnedOffset(_point);
    return std::fabs(d.x) <= size.x / 2.0f && std::fabs(d.y) <= size.y / 2.0f;
}

void cControl::onAnimationEnd() {}

// The rectangle of the unturned control; the angle is not taken into account.
cRect cControl::getRect() const
{
    const Vector2 topLeft = position - size / 2.0f;
    return cRect(topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y);
}

// The position is a centre, so the edges 10 and 30 give a width of 20 and a position of 20.
// Setting the position moves the children along, but the new size does not resize them.
void cControl::fitToRect(const cRect& _rect, cControl* _control)
{
    _control->setSize(Vector2(_rect.right - _rect.left, _rect.bottom - _rect.top));
    _control->setPosition(Vector2((_rect.left + _rect.right) / 2.0f, (_rect.top + _rect.bottom) / 2.0f));
}

// The red, green and blue of the colour, the tile, the alpha reference and the double and multiple
// sprite switches are not taken over.
void cControl::copyAppearance(cControl* _other)
{
    cState::operator=(*_other);
    // Noted without comparing, since angle, position and size are assigned below without their
    // setters.
    noteHitChange(this);
    angle = _other->angle;
    color.a = _other->color.a;
    position = _other->position;
    size = _other->size;
    renderType = _other->renderType;
    animPos = _other->animPos;
    inverceX = _other->inverceX;
    inverceY = _other->inverceY;
    pitch = _other->pitch;
    yaw = _other->yaw;
    scale = _other->scale;
    lightingEnable = _other->lightingEnable;
    lightTable = _other->lightTable;
    ambientColor = _other->ambientColor;
    specularColor = _other->specularColor;
    emissiveColor = _other->emissiveColor;
    power = _other->power;
    setDeep(_other->deep);
    changed = true;
}

void cControl::addCondition(fCondition _condition)
{
    // A null condition is dropped here because runConditions calls each entry without a check.
    if (_condition)
        conditions.push_back(_condition);
}

// Erasing yields the next entry, so the loop steps forward itself only when an entry stays. In a
// list, an entry appended by a running condition leaves the iterator valid and is reached in the
// same pass.
void cControl::runConditions()
{
    for (auto it = conditions.begin(); it != conditions.end();) {
        if ((*it)(this))
            it = conditions.erase(it);
        else
            ++it;
    }
}

void cControl::setMesh(iResource* _resource)
{
    // A blend starts from a pose made for the old mesh's bones, so another mesh ends it. Setting
    // the same mesh again lets it run on.
    if (_resource != mesh) {
        animBlendLeft = 0.0f;
        unit.blend = 0.0f;
    }
    cState::setMesh(_resource);
}

// Switches the animation and, where possible, starts a blend from the pose of the old one. The old
// animation has to be evaluated before the base class replaces it.
void cControl::setAnimation(iResource* _resource)
{
    ENGINE_TRY
        delete[] unit.keyCursors;
        unit.keyCursors = nullptr;
        if (_resource)
            unit.keyCursors = new UInt[trackCount(asAnimation(_resource))]();

        // Nothing to blend from: blending is off, no animation is held, or makeUnit has not yet
        // put a mesh into the unit. The new animation then starts at full weight.
        if (!isAniblend || !animation || !unit.mesh) {
            cState::setAnimation(_resource);
            unit.blend = 0.0f;
            return;
        }
        // A control that is not visible, itself or through its parent, switches at once, as nobody
        // would see the blend.
        if (!visibleFlag || !parentVisibleFlag) {
            animBlendLeft = 0.0f;
            unit.blend = 0.0f;
        } else {
            const iMesh* heldMesh = asMesh(mesh);
            const std::vector<Matrix4x4>* bones = heldMesh ? heldMesh->getBones() : nullptr;
            cAnimation* old = asAnimation(animation);
            const UInt tracks = trackCount(old);
            // The pose holds one matrix per track, so it fits the mesh only when the bone count
            // equals the old track count. With 20 bones and 18 tracks the change is made without a
            // blend.
            if ((bones ? UInt(bones->size()) : 0u) == tracks) {
                animBlendLeft = animBlendTime;
                unit.blend = 1.0f;
            } else {
                animBlendLeft = 0.0f;
                unit.blend = 0.0f;
            }
            // The pose to blend from is the old animation's: its own track count,
            // not the new one's, sizes the cursors it is evaluated with.
            if (old) {
                std::vector<UInt> cursors(tracks, 0);
                // Evaluates the old animation slightly past its current time, using local cursors
                // that start at zero. The resulting matrices are copied into the unit, so the
                // blend does not depend on the old animation afterwards.
                old->setTime(old->currentTime + 0.01f, bones, cursors.data());
                unit.previousPose = old->matrices;
            }
        }
        cState::setAnimation(_resource);
    ENGINE_CATCH("void cControl::setAnimation(iResource* _resource)")
}

} // namespace Engine
