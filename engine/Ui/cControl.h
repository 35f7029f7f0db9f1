#pragma once
// A view with an appearance: a centre position, a size, an angle in degrees, a
// depth that orders drawing, a colour with alpha, mesh settings and a visual
// state, with a frame animation driven by the animation position.
//
// A control turns these into drawing records (sprites, a mesh unit, free
// vertices) that it caches and rebuilds only when something changed. It is in
// the draw list from its `showed` to its `hid`. Moving a control or changing
// its depth moves its children by the same amount; the children of a control
// are controls.

#include "engine/Ui/cState.h"
#include "engine/Ui/cView.h"
#include "engine/graphics/iGraphics.h"
#include "engine/util/DXColor.h"
#include "engine/util/Vector.h"
#include "engine/util/cRect.h"

#include <functional>
#include <list>
#include <vector>

namespace Engine {

class cControl : public cView, public cState {
public:
    // A per-frame condition; true removes it.
    using fCondition = Bool (*)(cControl* _control);
    using SPRITES = std::vector<iGraphics::sSprite>;

    explicit cControl(cView* _parent);
    cControl(const cControl& _prototype);
    cControl& operator=(const cControl&) = delete;
    ~cControl() noexcept(false) override;

    UInt getType() const override;
    void process() override;
    Float restFor() const override;
    void loadXML(iXML* xml_doc) override;
    void showed() override;
    void hid() override;
    void parentTransparenty() override;

    virtual const Bool& getElementRender() const;
    virtual void setElementRender(const Bool& _value);
    virtual const UInt& getPrimitiveType() const;
    virtual void setPrimitiveType(const UInt& _value);
    virtual const Float& getAngle() const;
    virtual void setAngle(const Float& _value);
    virtual const Float& getAlpha() const;
    virtual void setAlpha(const Float& _value);
    virtual const Byte& getAlphaRef() const;
    virtual void setAlphaRef(const Byte& _value);
    virtual const Vector2& getSize() const;
    virtual void setSize(const Vector2& _value);
    virtual const Float& getAnimPos() const;
    virtual void setAnimPos(const Float& _value);
    virtual const Vector2& getTile() const;
    virtual void setTile(const Vector2& _value);
    virtual const Bool& getInverceX() const;
    virtual void setInverceX(const Bool& _value);
    virtual const Bool& getInverceY() const;
    virtual void setInverceY(const Bool& _value);
    virtual const Bool& getDoubleAnimRender() const;
    virtual void setDoubleAnimRender(const Bool& _value);
    virtual const Bool& getMultiSprites() const;
    virtual void setMultiSprites(const Bool& _value);
    virtual const DXColor& getColor() const;
    virtual void setColor(const DXColor& _value);
    virtual const Vector3& getScale() const;
    virtual void setScale(const Vector3& _value);
    // Radians.
    virtual const Float& getYaw() const;
    virtual void setYaw(const Float& _value);
    virtual const Float& getPitch() const;
    virtual void setPitch(const Float& _value);
    virtual const Bool& getLightingEnable() const;
    virtual void setLightingEnable(const Bool& _value);
    virtual const Int& getLightTable() const;
    virtual void setLightTable(const Int& _value);
    virtual const DXColor& getAmbientColor() const;
    virtual void setAmbientColor(const DXColor& _value);
    virtual const DXColor& getSpecularColor() const;
    virtual void setSpecularColor(const DXColor& _value);
    virtual const DXColor& getEmissiveColor() const;
    virtual void setEmissiveColor(const DXColor& _value);
    virtual const Float& getPower() const;
    virtual void setPower(const Float& _value);
    virtual const Bool& getInDrawList() const;
    virtual void setInDrawList(const Bool& _value);
    virtual const Bool& getIsAniblend() const;
    virtual void setIsAniblend(const Bool& _value);
    virtual const Float& getAnimBlendLeft() const;
    virtual void setAnimBlendLeft(const Float& _value);
    virtual const Float& getAnimBlendTime() const;
    virtual void setAnimBlendTime(const Float& _value);
    // Children move by the same difference.
    virtual void setPosition(const Vector2& _position);
    virtual const UInt& getRenderType() const;
    virtual void setRenderType(const UInt& _value);
    // On the control and every descendant.
    virtual void addRenderType(UInt _flags);
    virtual void removeRenderType(UInt _flags);
    // The last frame once the position has reached the length.
    virtual UInt getAnimFrame();
    virtual void setAnimFrame(UInt _frame);
    // Wrapped or clamped only when the records are rebuilt.
    virtual void addAnimPos(Float _dt);
    // Children shift by the same difference.
    virtual void setDeep(const Float& v);
    // Borders included; the point is turned back by the control's angle.
    virtual Bool pointInRect(const Vector2& _point);
    // Called on every frame on which a non-looping animation is past an end.
    virtual void onAnimationEnd();

    // Rebuild the records when something changed.
    virtual void makeUnit(iGraphics::sUnit& _unit);
    virtual void makeTransform();
    virtual void makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha);
    virtual void makeSprites(SPRITES& _sprites, UInt _frame, Float _alpha);
    virtual void makeElement(iGraphics::sElement& _element, UInt _frame, Float _alpha);

    void setMesh(iResource* _resource) override;
    void setAnimation(iResource* _resource) override;

    const Vector2& getPosition() const { return position; }
    const Float& getDeep() const { return deep; }
    // On every descendant, then on the control.
    void setAlphaRecursive(Float _alpha);
    cRect getRect() const;
    static void fitToRect(const cRect& _rect, cControl* _control);
    // Takes over the other's look; its position without moving the children,
    // its depth moving them.
    void copyAppearance(cControl* _other);

    const iGraphics::sSprite& getSprite();
    const SPRITES& getSprites();
    const iGraphics::sSprite& getNextSprite();
    const iGraphics::sUnit& getUnit();
    const iGraphics::sElement& getElement();

    // Game seconds, up to `_horizon`, for which the picture shows nothing new
    // while moved by `_shiftAt(t)` from where it is now (t game seconds on):
    // a move within a pixel lights the same pixels with the same texels. Zero
    // where that cannot be judged ahead (a turned or filtered picture, one on
    // a pixel centre now): any move may show.
    Float restWhileShifted(const std::function<Vector2(Float)>& _shiftAt, Float _horizon);

    void addCondition(fCondition _condition);
    void runConditions();

    Bool isChanged() const { return changed; }
    void setChanged() { changed = true; }

    // The owner's own number for telling controls apart; never read from XML.
    UInt getTag() const { return tag; }
    void setTag(UInt _tag) { tag = _tag; }

protected:
    // What the control's own step waits for: an animation blend under way, a
    // pending condition or a slider move now; else nothing until something
    // else changes it. A class with an animation end of its own tells that itself.
    Float controlRest() const;
    // The frame's time step; 0 without a timer.
    static Float frameDelta();
    // Packs (r, g, b, a × the effective transparency × _alpha).
    ULong packedColor(Float _alpha) const;
    void wrapAnimPos();
    // Stores a setting, marking the control changed when it differs.
    template <class T>
    void setChanging(T& _field, const T& _value)
    {
        if (_field != _value) {
            _field = _value;
            changed = true;
        }
    }
    // The corners of the local rectangle, turned by the angle and placed at the
    // position, with the packed colour times `_alpha`.
    void placeQuad(iGraphics::sSprite& _sprite, Float _x0, Float _y0, Float _x1, Float _y1, Float _alpha) const;
    // The point relative to the centre, turned back by the control's angle.
    Vector2 unturnedOffset(const Vector2& _point) const;
    void freeUnitBuffers();
    // Sets every child control's value to its own plus the shift, and marks it changed.
    template <class V>
    void shiftChildren(void (cControl::*_setter)(const V&), V cControl::*_field, const V& _shift);
    // The first picture as the texture it is, or null.
    cTexture* firstTexture();
    // The held resource as the kind it claims to be, or null.
    static iMesh* asMesh(iResource* _resource);
    static cAnimation* asAnimation(iResource* _resource);
    // One key cursor per node; 0 without an animation.
    static UInt trackCount(const cAnimation* _animation);

    Float angle = 0.0f;
    Byte alphaRef = 255;
    Vector2 position;
    Vector2 size{1.0f, 1.0f};
    Vector2 tile;
    Bool inDrawList = false;
    UInt renderType = 0;
    iGraphics::sSprite sprite;
    SPRITES sprites;
    iGraphics::sSprite nextSprite;
    iGraphics::sUnit unit;
    iGraphics::sElement element;
    Float animPos = 0.0f;
    std::list<fCondition> conditions;
    Bool inverceX = false;
    Bool inverceY = false;
    Bool doubleAnimRender = false;
    Bool multiSprites = false;
    Bool changed = true;
    Bool lightingEnable = false;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Float yaw = 0.0f;
    Float pitch = 0.0f;
    Int lightTable = 0;
    DXColor ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor emissiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    Float power = 0.0f;
    DXColor color{1.0f, 1.0f, 1.0f, 1.0f};
    Float animBlendLeft = 0.0f;
    Float animBlendTime = 0.15f;
    Bool isAniblend = false;
    Bool elementRender = false;
    UInt primitiveType = 0;
    Float deep = 0.0f;
    UInt tag = 0;
};

} // namespace Engine
