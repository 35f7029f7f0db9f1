/*
 * Turns the movement of a piece into an advance along a looping strip of frames, and brings the
 * strip back to frame 0 when the movement ends. setPosition() chooses between plain placing and
 * setPositionRoll(), which picks the face by the larger axis and shifts the animation by that
 * distance. restoreFront() starts the way back by clearing `restored` and setting a speed;
 * process() then advances it each tick until the front shows or the piece can fall. A pending swap
 * without a match is finished only after that. Opening or closing the eyes sets `restored` and so
 * cancels a return under way.
 */
#include "Game/Board/Items/cRollingItem.h"


#include "Common/cBalance.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Prizes/cPrize.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

namespace {

constexpr Float kPi = 3.1415927f;


} // namespace

cRollingItem::cRollingItem(cView* _parent) : cItem(_parent)
{
    // A positive balance value replaces the built-in 0.2 seconds; zero or less is ignored, as the
    // restore speed divides by this time. loadXML() may still change it.
    const cBalance* balance = cBalance::getInstance();
    if (balance && balance->defaultItem.restoreFrontTime > 0.0f)
        restoreFrontTime = balance->defaultItem.restoreFrontTime;
}

cRollingItem::cRollingItem(const cRollingItem& _item)
    : cItem(_item),
      restoreFrontTime(_item.restoreFrontTime),
      restored(_item.restored),
      rollable(_item.rollable),
      diameter(_item.diameter),
      horizontalFace(_item.horizontalFace),
      verticalFace(_item.verticalFace),
      rollByFrames(_item.rollByFrames)
{
}

cRollingItem::~cRollingItem() noexcept {}

cRollingItem* cRollingItem::clone()
{
    ENGINE_TRY
        return new cRollingItem(*this);
    ENGINE_CATCH("cItem* cRollingItem::clone()")
}

void cRollingItem::loadFace(iXML* _xml_doc, const char* _tag, cStoredState& _face)
{
    iXML* child = nullptr;
    if (_xml_doc->get(_tag, child)) {
        // The state keeps at least one frame; the log says the file asked for none.
        UInt frames = 1;
        if (fromString((*child)[L"frames_count"], frames) == 0)
            sysLogf("Item: %s frames_count 0 refused, 1 kept", _tag);
        _face.loadXML(child);
    }
    // Done even when the tag is missing, so both faces have a length. A diameter of 40 gives a
    // strip of about 125.7, so with 20 frames one frame lasts about 6.3 units of travel.
    _face.state.setAnimLength(diameter * kPi);
    _face.state.setAnimLoop(true);
}

void cRollingItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cItem::loadXML(xml_doc);
        // The strip length and the restore speed divide by these; a huge one keeps
        // a piece rolling or turning for ever.
        DocumentNumbers::readWithin(xml_doc, L"diameter", diameter, 1.0f, 1000.0f, "Item");
        DocumentNumbers::readWithin(xml_doc, L"RestoreFrontTime", restoreFrontTime, 0.01f, 10.0f, "Item");
        // The faces come after the diameter, because loadFace() computes the strip length from it.
        loadFace(xml_doc, "Vertical", verticalFace);
        loadFace(xml_doc, "Horizontal", horizontalFace);
    ENGINE_CATCH("void cRollingItem::loadXML( iXML* xml_doc )")
}

void cRollingItem::setAnimPos(const Float& _value)
{
    // The front is sampled before the change, so the board is stirred only by the step that leaves
    // frame 0 and not by each later frame.
    ENGINE_TRY
        const Bool wasFront = isFront();
        cItem::setAnimPos(_value);
        if (prizeView)
            prizeView->setAnimFrame(getAnimFrame());
        stirWhenTurnedAway(wasFront);
    ENGINE_CATCH("void cRollingItem::setAnimPos( const Float& _value )")
}

void cRollingItem::setAnimFrame(UInt _frame)
{
    ENGINE_TRY
        const Bool wasFront = isFront();
        cItem::setAnimFrame(_frame);
        stirWhenTurnedAway(wasFront);
    ENGINE_CATCH("void cRollingItem::setAnimFrame( UInt _frame )")
}

// A piece turned away from its front is no longer still.
void cRollingItem::stirWhenTurnedAway(Bool _wasFront)
{
    if (_wasFront && !isFront())
        stirBoard();
}

void cRollingItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        if (!isEnabled()) {
            // A disabled piece is only placed: it does not roll, and its selection stays.
            cItem::setPosition(_position);
            return;
        }
        if (rollable && !isShaking())
            setPositionRoll(_position);
        else
            setPositionBase(_position);
        if (isSelected())
            deselect();
    ENGINE_CATCH("void cRollingItem::setPosition( const Vector2& _position )")
}

// Names the cItem version explicitly. The virtual setPosition() would come straight back here for
// a shaking or non-rollable piece and never end.
void cRollingItem::setPositionBase(const Vector2& _position) { cItem::setPosition(_position); }

void cRollingItem::setPositionRoll(const Vector2& _position)
{
    ENGINE_TRY
        const Vector2 from = getPosition();
        const Float dx = _position.x - from.x;
        const Float dy = _position.y - from.y;
        Float roll = 0.0f;
        // On an exact diagonal (or no move at all) the face stays.
        if (std::fabs(dx) != std::fabs(dy)) {
            // The larger axis decides: a move of 3 across and -10 down takes the vertical face
            // with a roll of -10. The face is switched before the animation position is read,
            // since a new face restarts the strip at 0.
            if (std::fabs(dx) < std::fabs(dy)) {
                makeVertical();
                roll = dy;
            } else {
                makeHorizontal();
                roll = dx;
            }
        }
        if (!rollByFrames) {
            setAnimPos(getAnimPos() + roll);
            cItem::setPosition(_position);
            return;
        }
        // A drag turns the piece by whole frames; a step shorter than one frame moves nothing.
        const Float length = getAnimLength();
        const Float frames = Float(getFramesCount());
        // Truncation works towards zero in both directions. With a strip of 120 and 12 frames a
        // frame is 10 long, so a roll of 27 gives 2 frames and becomes 20, and -27 becomes -20.
        const Float whole = std::trunc(roll / length * frames);
        roll = length / frames * whole;
        // The position stays too, so the next call measures from the same place and short drags
        // add up until a frame is full. An exact diagonal also ends here, as its roll is 0.
        if (roll == 0.0f)
            return;
        // Keeps the result just above a frame boundary: 20 becomes 20.01 and -20 becomes -19.99.
        roll += 0.01f;
        // The smaller axis is scaled by the same ratio to keep the direction: a move of (27, 9)
        // with a roll of 20.01 gives (20.01, 6.67). The divisor is the larger axis, which cannot
        // be 0 once the roll is not 0.
        const Vector2 step = std::fabs(dy) <= std::fabs(dx) ? Vector2(roll, dy * roll / dx)
                                                            : Vector2(dx * roll / dy, roll);
        setAnimPos(getAnimPos() + roll);
        cItem::setPosition(from + step);
    ENGINE_CATCH("void cRollingItem::setPositionRoll( const Vector2& _position )")
}

void cRollingItem::takeFace(const cStoredState& _face)
{
    // Acts only when the state reports a change, so repeated steps along the same axis do not
    // throw the strip back to 0.
    if (setState(_face)) {
        setAnimPos(0.0f);
        setEyesState(true);
    }
}

void cRollingItem::makeHorizontal()
{
    ENGINE_TRY
        takeFace(horizontalFace);
        if (prizeView)
            prizeView->makeHorizontal();
    ENGINE_CATCH("void cRollingItem::makeHorizontal()")
}

void cRollingItem::makeVertical()
{
    ENGINE_TRY
        takeFace(verticalFace);
        if (prizeView)
            prizeView->makeVertical();
    ENGINE_CATCH("void cRollingItem::makeVertical()")
}

Bool cRollingItem::isFront() { return getAnimFrame() == 0; }

void cRollingItem::restoreFront()
{
    ENGINE_TRY
        if (!isFront()) {
            restored = false;
            const Float length = getAnimLength();
            // Takes the shorter way round. With a strip of 120 and a time of 0.2 the speed is 600:
            // position 90 runs forward through the remaining 30 in 0.05 seconds, and position 30
            // runs back as fast. The full time would cover a whole strip, so a return takes at
            // most about half of it.
            const Float direction = getAnimPos() >= length * 0.5f ? 1.0f : -1.0f;
            restoreSpeed = length * direction / restoreFrontTime;
        } else if (getInterchanged() != 0) {
            // Calls the base version directly, because this class's onInterchanged() would lead
            // back to restoreFront() without end.
            cItem::onInterchanged();
        } else if (!isSelected() && getState() != BS_HOVER) {
            closeEyes();
        }
    ENGINE_CATCH("void cRollingItem::restoreFront()")
}

void cRollingItem::process()
{
    ENGINE_TRY
        cItem::process();
        if (restored)
            return;
        // A step may overshoot the end: from 115 on a strip of 120, a speed of 600 over 1/60
        // second gives 125, which the range check below turns into the front.
        addAnimPos(restoreSpeed * frameDelta());
        const Float position = getAnimPos();
        UInt frame = 0;
        if (position >= 0.0f && position <= getAnimLength()) {
            setAnimPos(position);
            frame = getAnimFrame();
        } else {
            // Off the strip the front starts at 0. A position left below 0 reads as
            // frame 0 (so the frame setter below would keep it), but the drawing wraps
            // it into the strip, and the piece would rest showing a late frame.
            setAnimPos(0.0f);
        }
        setAnimFrame(frame);
        // Falling goes before the front: the return is dropped at whatever frame it has reached,
        // and a pending swap is not finished here.
        if (canFall()) {
            restored = true;
            fall();
            return;
        }
        if (!isFront())
            return;
        // Marked done before the swap is finished or the eyes are closed, so the next tick does
        // not advance the strip again.
        restored = true;
        if (getInterchanged() != 0)
            cItem::onInterchanged();
        else if (!isSelected() && getState() != BS_HOVER)
            delayCloseEyes(0.1f);
    ENGINE_CATCH("void cRollingItem::process()")
}

Float cRollingItem::restFor() const
{
    // A rest is reported only when restsAs() accepts this class; otherwise the answer is 0, the
    // same as for a piece that is moving.
    return restsAs(typeid(cRollingItem)) ? rollingRest() : 0.0f;
}

void cRollingItem::afterInertionMove()
{
    ENGINE_TRY
        if (canFall())
            fall();
        else
            restoreFront();
    ENGINE_CATCH("void cRollingItem::afterInertionMove()")
}

// An unmatched swap still ends in cItem::onInterchanged(), reached from restoreFront() if the
// front already shows, or from process() once it does.
void cRollingItem::onInterchanged()
{
    ENGINE_TRY
        // A swap that matched finishes at once; any other first turns the front up.
        if (getInterchanged() != 0 && isMatched())
            cItem::onInterchanged();
        else
            restoreFront();
    ENGINE_CATCH("void cRollingItem::onInterchanged()")
}

void cRollingItem::shake(const Vector2& _offset, const Float& _time, const Float& _delay)
{
    cItem::shake(_offset, _time, _delay);
}

void cRollingItem::shakeEnd() { cItem::shakeEnd(); }

void cRollingItem::openEyes()
{
    // Stops a return under way; otherwise process() would go on shifting the strip beneath the new
    // look.
    restored = true;
    cItem::openEyes();
}

void cRollingItem::closeEyes()
{
    restored = true;
    cItem::closeEyes();
}

void cRollingItem::afterEyes(const Bool& _opened)
{
    ENGINE_TRY
        if (_opened) {
            // The face and frame are set before the base handler runs, so it finds the opened
            // piece at its front.
            makeHorizontal();
            setAnimFrame(0);
        }
        cItem::afterEyes(_opened);
    ENGINE_CATCH("void cRollingItem::afterEyes( const Bool& _opened )")
}

Bool cRollingItem::canShowTutorial() { return cItem::canShowTutorial() && isFront(); }

Bool cRollingItem::turnFrontUp()
{
    // Asks the cItem version of canShowTutorial(), because this class's own also requires the
    // front to show and would refuse each piece that needs turning. A piece being dragged, running
    // a task or waiting on a swap is left alone.
    ENGINE_TRY
        if (!restored || task || rollByFrames || getInterchanged() != 0 || isFront() || !cItem::canShowTutorial())
            return false;
        restoreFront();
        return true;
    ENGINE_CATCH("Bool cRollingItem::turnFrontUp()")
}

Bool cRollingItem::isIdle() const { return cItem::isIdle(); }

Bool cRollingItem::isStill() const
{
    // The cast is needed only because isFront() is not declared const; here it just compares the
    // current frame with 0.
    return cItem::isStill() && restored && const_cast<cRollingItem*>(this)->isFront();
}

const Bool& cRollingItem::isRollable() const { return rollable; }
void cRollingItem::setRollable(Bool _value) { rollable = _value; }
const Bool& cRollingItem::isRollByFrames() const { return rollByFrames; }
void cRollingItem::setRollByFrames(Bool _value) { rollByFrames = _value; }
const Bool& cRollingItem::isRestored() const { return restored; }
