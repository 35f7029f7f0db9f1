/*
 * Drives a key from choosing a cage to opening it. Both ways of starting, to a cage or off the
 * board, first settle a matching pair of speed and time, then hand them to one shared routine that
 * sets the move, the swelling and the spin going together. From there control comes back through
 * static callbacks, which get the picture as a base pointer and cast it to the key. The target
 * pointer links the two halves: it is set when the flight is chosen and cleared just before the
 * cage opens.
 */
#include "Game/Board/Effects/cKeyEffect.h"

#include "Game/Board/Items/cLockedItem.h"
#include "Game/Board/Items/iItemHost.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/graphics/iGraphics.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

// A pace that is not above 0 would leave the key where it is for ever, and
// with it the cage it has chosen.
Float pace(Float _speed)
{
    if (_speed > 0)
        return _speed;
    sysLog("FlyKey: a flight without move time or speed takes the default speed");
    return cKeyEffect::kDefaultSpeed;
}

// A point 0 to 99 units (or 1 to 100) from the edge of the drawing area's half along one axis.
Int offBoardOffset()
{
    // The cast to Int drops the fraction towards zero: a draw of 16384 gives 0, one of 24576 gives
    // 50.
    return Int(Float(nextRandom()) / 32768.0f * 200.0f - 100.0f);
}

} // namespace

cKeyEffect::cKeyEffect(cView* _parent) : cMoveZoomEffect(_parent)
{
    ENGINE_TRY
        trail = new cPyroEffect(this, String());
    ENGINE_CATCH("cKeyEffect::cKeyEffect( cView* _parent )")
}

cKeyEffect::cKeyEffect(const cKeyEffect& _copy)
    : cMoveZoomEffect(_copy),
      flyawayTime(_copy.flyawayTime),
      flyawaySpeed(_copy.flyawaySpeed),
      rotateSpeed(_copy.rotateSpeed)
{
    // Reads the other key's trail without a null check, relying on both constructors to make one.
    // The target is left out of the list above and so starts as null.
    ENGINE_TRY
        trail = new cPyroEffect(*_copy.trail);
        trail->setParent(this);
    ENGINE_CATCH("cKeyEffect::cKeyEffect( const cKeyEffect& _copy )")
}

cKeyEffect::~cKeyEffect() noexcept(false) {}

void cKeyEffect::process()
{
    ENGINE_TRY
        cMoveZoomEffect::process();
    ENGINE_CATCH("void cKeyEffect::process()")
}

void cKeyEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cMoveZoomEffect::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"FlyawaySpeed"], flyawaySpeed);
        fromString(xml[L"RotateSpeed"], rotateSpeed);
        fromString(xml[L"FlyawayTime"], flyawayTime);
        iXML* node = nullptr;
        if (xml_doc->get("Trail", node))
            trail->loadXML(node);
    ENGINE_CATCH("void cKeyEffect::loadXML( iXML* xml_doc )")
}

void cKeyEffect::unlockNear()
{
    // Without a current host there is nobody to ask for a cage, which counts as none left. Only
    // the branch through unlock enables and shows the key and starts its trail; the plain fly-away
    // leaves those as they are.
    ENGINE_TRY
        cItem* lock = iItemHost::current ? iItemHost::current->getNearestLockedItem(getPosition()) : nullptr;
        if (lock)
            unlock(*lock);
        else
            flyAway();
    ENGINE_CATCH("void cKeyEffect::unlockNear()")
}

void cKeyEffect::unlock(cItem& _item)
{
    ENGINE_TRY
        target = &_item;
        if (cLockedItem* lock = dynamic_cast<cLockedItem*>(&_item)) {
            // Chosen before the flight, so that a second key picks another cage.
            lock->tryUnlock();
            // The key rides along when the cage moves.
            setParent(lock);
            const Vector2 path = lock->getPosition() - getPosition();
            Float speed = getMoveSpeed();
            Float time = getMoveTime();
            // A set move time wins over the set speed: 350 units in 0.5 seconds give 700 a second.
            // If the key already stands on the cage, the path and that speed are 0; the time is
            // then dropped, the default speed steps in and the flight lasts 0 seconds.
            if (time > 0)
                speed = path.length() / time;
            if (!(speed > 0))
                time = 0;
            speed = pace(speed);
            setMoveSpeed(speed);
            // Without a move time the speed decides how long the flight takes: 1400 units at 700
            // take 2 seconds. The zoom needs this figure to end together with the move.
            if (!(time > 0))
                time = path.length() / speed;
            fly(path, speed, time, &cKeyEffect::onMoveFinish, &cKeyEffect::onZoonMid);
        } else {
            flyAway();
        }
        enable();
        show();
        trail->start(false, 0.0f, nullptr, nullptr);
    ENGINE_CATCH("void cKeyEffect::unlock( cItem& _item )")
}

void cKeyEffect::flyAway()
{
    ENGINE_TRY
        const Int rx = offBoardOffset();
        const Int ry = offBoardOffset();
        Int width = 800;
        Int height = 600;
        if (iGraphics* graphics = iGraphics::getInstance()) {
            width = graphics->getWidth();
            height = graphics->getHeight();
        }
        // The offset is pushed outwards by half the picture on its own side, with coordinate 0
        // taken as the middle, so the point never falls inside: at a width of 800 an offset of 40
        // gives 440, -30 gives -430 and 0 gives -400.
        const Vector2 point(Float(rx + (rx > 0 ? 1 : -1) * (width / 2)), Float(ry + (ry > 0 ? 1 : -1) * (height / 2)));
        const Vector2 path = point - getPosition();
        Float time = flyawayTime;
        // As in the flight to a cage, a set time replaces the speed. The result goes into the
        // member, so the getter tells the pace in use.
        if (time > 0)
            flyawaySpeed = path.length() / time;
        if (!(flyawaySpeed > 0))
            time = 0;
        flyawaySpeed = pace(flyawaySpeed);
        if (!(time > 0))
            time = path.length() / flyawaySpeed;
        fly(path, flyawaySpeed, time, &cKeyEffect::onFlyoutFinish, &cMoveZoomEffect::onZoomed);
    ENGINE_CATCH("void cKeyEffect::flyAway()")
}

void cKeyEffect::fly(const Vector2& _path, Float _speed, Float _time, fOperationEnd _onArrival,
                     fOperationEnd _onZoomMid)
{
    const Vector2 swell = getMiddleSize() - getBaseSize();
    // A swell from 100 by 100 to 130 by 140 is 50 long; in a flight of 1 second it has 0.5
    // seconds, hence a speed of 100. A flight of no time gets speed 0 instead of a division by
    // zero.
    setZoomSpeed(_time > 0 ? swell.length() / (_time * 0.5f) : 0.0f);
    move(_path, _speed, 0.0f, _onArrival);
    resize(swell, getZoomSpeed(), _onZoomMid);
    // So large an angle stands for a spin without an end, and so no end callback is given.
    rotate(999999.0f, rotateSpeed, nullptr);
}

void cKeyEffect::onZoonMid(cDynamicPicture* _self)
{
    ENGINE_TRY
        cKeyEffect* self = static_cast<cKeyEffect*>(_self);
        // Goes back over the same distance at the same speed, which fills the second half of the
        // flight. Whichever of this and the move ends first opens the cage.
        self->resize(self->getBaseSize() - self->getMiddleSize(), self->getZoomSpeed(), &cKeyEffect::onMoveFinish);
    ENGINE_CATCH("void cKeyEffect::onZoonMid( cDynamicControl<cPicture>* _self )")
}

void cKeyEffect::onMoveFinish(cDynamicPicture* _self)
{
    ENGINE_TRY
        cKeyEffect* self = static_cast<cKeyEffect*>(_self);
        // The move and the zoom back both end here, possibly in one frame: the
        // target goes first, so the second call finds nothing to open.
        if (cLockedItem* lock = dynamic_cast<cLockedItem*>(self->target)) {
            self->target = nullptr;
            lock->unlock();
        }
        discard(self);
    ENGINE_CATCH("void cKeyEffect::onMoveFinish( cDynamicControl<cPicture>* _self )")
}

void cKeyEffect::onFlyoutFinish(cDynamicPicture* _self)
{
    ENGINE_TRY
        discard(static_cast<cKeyEffect*>(_self));
    ENGINE_CATCH("void cKeyEffect::onFlyoutFinish( cDynamicControl<cPicture>* _self )")
}
