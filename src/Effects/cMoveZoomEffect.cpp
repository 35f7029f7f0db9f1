/*
 * Runs two jobs side by side on the inherited control: a straight move to the target and a size
 * change in two legs. startEffect derives the speeds from the path, the two sizes and either the
 * set time or the set speed, then starts the move and the first leg. onZoomed begins the second
 * leg from the sizes and zoomSpeed kept in the object, so these must stay unchanged during a
 * flight.
 */
#include "Effects/cMoveZoomEffect.h"

#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cMoveZoomEffect::cMoveZoomEffect(cView* _parent) : cDynamicPicture(_parent) {}

cMoveZoomEffect::cMoveZoomEffect(const cMoveZoomEffect& _copy)
    : cDynamicPicture(_copy),
      baseSize(_copy.baseSize),
      middleSize(_copy.middleSize),
      moveSpeed(_copy.moveSpeed),
      moveTime(_copy.moveTime),
      zoomSpeed(_copy.zoomSpeed)
{
}

cMoveZoomEffect::~cMoveZoomEffect() noexcept(false) {}

void cMoveZoomEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDynamicPicture::loadXML(xml_doc);
        // Must follow the base load, which supplies the size, and precede the reading of BaseSize,
        // which may replace it.
        baseSize = getSize();
        const iXML& xml = *xml_doc;
        fromString(xml[L"BaseSize"], baseSize);
        fromString(xml[L"MiddleSize"], middleSize);
        fromString(xml[L"MoveSpeed"], moveSpeed);
        fromString(xml[L"MoveTime"], moveTime);
    ENGINE_CATCH("void cMoveZoomEffect::loadXML( iXML * xml_doc )")
}

const Float& cMoveZoomEffect::getMoveTime() const { return moveTime; }
void cMoveZoomEffect::setMoveTime(const Float& _value) { moveTime = _value; }
const Float& cMoveZoomEffect::getMoveSpeed() const { return moveSpeed; }
void cMoveZoomEffect::setMoveSpeed(const Float& _value) { moveSpeed = _value; }
const Vector2& cMoveZoomEffect::getMiddleSize() const { return middleSize; }
void cMoveZoomEffect::setMiddleSize(const Vector2& _value) { middleSize = _value; }
const Vector2& cMoveZoomEffect::getBaseSize() const { return baseSize; }
void cMoveZoomEffect::setBaseSize(const Vector2& _value) { baseSize = _value; }
const Float& cMoveZoomEffect::getZoomSpeed() const { return zoomSpeed; }
void cMoveZoomEffect::setZoomSpeed(const Float& _value) { zoomSpeed = _value; }

void cMoveZoomEffect::startEffect(const Vector2& _target, fOperationEnd _onMoveEnd)
{
    ENGINE_TRY
        const Vector2 path = _target - getPosition();
        const Vector2 change = middleSize - baseSize;
        Float flightTime = 0;
        // A set time overwrites the stored speed: 600 pixels in 2 s give 300. Otherwise 1400
        // pixels at the default 700 take 2 s.
        if (moveTime > 0) {
            moveSpeed = path.length() / moveTime;
            flightTime = moveTime;
        } else {
            flightTime = path.length() / moveSpeed;
        }
        // Each leg gets half the flight: a change of length 50 in a 2 s flight needs a speed of
        // 50.
        zoomSpeed = change.length() / (flightTime * 0.5f);
        move(path, moveSpeed, 0, _onMoveEnd);
        resize(change, zoomSpeed, &cMoveZoomEffect::onZoomed);
    ENGINE_CATCH("void cMoveZoomEffect::startEffect()")
}

void cMoveZoomEffect::onZoomed(cDynamicPicture* _self)
{
    ENGINE_TRY
        cMoveZoomEffect* self = static_cast<cMoveZoomEffect*>(_self);
        self->setOnResizeEnd(nullptr);
        // The way back is as long as the way out, so the same speed fills the second half.
        self->resize(self->baseSize - self->middleSize, self->zoomSpeed, nullptr);
    ENGINE_CATCH("void cMoveZoomEffect::onZoomed( cDynamicControl<cPicture> * _self )")
}
