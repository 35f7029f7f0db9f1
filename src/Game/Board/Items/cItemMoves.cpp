// The board item's travels: the accelerated move into a cell or to a point, the
// fall into the next free cell with its chaining and landing sound, the short
// bounce with which a piece settles, and the timed steps of a swap and of the
// wait before a swap that matched nothing goes back.

#include "Game/Board/Items/cItem.h"

#include "Common/cGameSounds.h"
#include "Game/Board/cCellTable.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

Float lengthSquared(const Vector2& _v) { return _v.x * _v.x + _v.y * _v.y; }

Vector2 unitOf(const Vector2& _v)
{
    const Float squared = lengthSquared(_v);
    if (squared <= 0.0f)
        return _v;
    const Float length = std::sqrt(squared);
    return Vector2(_v.x / length, _v.y / length);
}

cItem* pieceOf(void* _data) { return static_cast<cItem*>(_data); }

// True when no cell lies beyond the piece's own in that direction: pieces draw
// only inside the board's cells, so a swing that way would be cut off at the edge.
Bool atBoardEdge(const cCell* _own, const Vector2& _direction)
{
    return _own && !_own->getNeighborCell(cCell::getDirection(_direction));
}

// Progress after a step of a timed phase; a phase of no length is over at once.
Float advanced(Float _progress, Float _dt, Float _time)
{
    if (_time <= 0.0f)
        return 1.0f;
    return std::min(_progress + _dt / _time, 1.0f);
}

} // namespace

Vector2 cItem::cellPosition(const cCell* _cell) { return _cell->Engine::cControl::getPosition(); }

void cItem::setMovingTask(cTask::fEnd _end)
{
    setTask(new cTask(&cItem::taskMovingStart, &cItem::taskMovingProc, _end, this));
}

void cItem::move(const Vector2 _position)
{
    ENGINE_TRY
        moveTo = _position;
        setMovingTask(&cItem::taskPositionMovingEnd);
    ENGINE_CATCH("void cItem::move( const Vector2 _position )")
}

void cItem::move(cCell* _cell)
{
    ENGINE_TRY
        cBasicCell* own = cBasicItem::getCell();
        if (own && own->getItem() == this)
            own->setItem(nullptr);
        setCell(_cell);
        _cell->setItem(this);
        moveTo = cellPosition(_cell);
        setMovingTask(&cItem::taskMovingEnd);
    ENGINE_CATCH("void cItem::move( cCell* _cell )")
}

void cItem::move()
{
    ENGINE_TRY
        cCell* own = getCell();
        if (!own || !isIdle())
            return;
        moveTo = cellPosition(own);
        setMovingTask(&cItem::taskMovingEnd);
    ENGINE_CATCH("void cItem::move()")
}

void cItem::taskMovingStart(void* _data)
{
    cItem* item = pieceOf(_data);
    item->moving = true;
    item->moveFrom = item->getPosition();
    const Vector2 direction = unitOf(item->moveTo - item->moveFrom);
    item->moveVelocity = direction * item->movingSpeed;
    item->moveAcceleration = direction * item->accelerationSpeed;
    if (item->getBlock() == BLOCK_BLOCKED)
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("InformalMoving");
}

Bool cItem::taskMovingProc(void* _data)
{
    cItem* item = pieceOf(_data);
    const Float dt = frameDelta();
    if (item->fallDelay > 0.0f) {
        item->fallDelay -= dt;
        return false;
    }
    if (item->accelerationSpeed > 0.0f)
        item->moveVelocity = item->moveVelocity + item->moveAcceleration * dt;
    Vector2 step = item->moveVelocity * dt;
    const Vector2 rest = item->moveTo - item->getPosition();
    // Never beyond the target; a rounding residue closes on the next frame.
    if (lengthSquared(rest) < lengthSquared(step))
        step = rest;
    item->setPosition(item->getPosition() + step);
    return item->getPosition().x == item->moveTo.x && item->getPosition().y == item->moveTo.y;
}

void cItem::taskMovingEnd(void* _data)
{
    cItem* item = pieceOf(_data);
    item->moving = false;
    // Falling on through the next cell keeps the landing sound for the end of the chain.
    if (item->canFall() && item->fall())
        return;
    if (item->fallSound) {
        item->fallSound = false;
        playFalldownSound(cGameSounds::getInstance());
    }
    item->afterMoved();
}

void cItem::taskPositionMovingEnd(void* _data) { pieceOf(_data)->moving = false; }

void cItem::afterMoved() { startInertionMove(moveVelocity); }

void cItem::startInertionMove(const Vector2& _direction)
{
    ENGINE_TRY
        if (!isIdle() || isLocked())
            return;
        inertionWaves = 1.0f;
        inertionDirection = _direction;
        if (lengthSquared(_direction) > 0.0f) {
            const Vector2 u = unitOf(_direction);
            inertionDirection = u;
            inertionPeriod = inertionDuration / inertionWaves;
            // At the board's edge the piece rebounds from it rather than swinging past it.
            const Float swing = atBoardEdge(getCell(), u) ? -1.0f : 1.0f;
            const Float rows[3][3] = {
                {-u.y, u.x, 0.0f}, {swing * u.x, swing * u.y, 0.0f}, {getPosition().x, getPosition().y, 1.0f}};
            std::copy(&rows[0][0], &rows[0][0] + 9, &inertionTransform[0][0]);
            inertMoving = true;
            inertionTime = 0.0f;
        } else {
            inertMoving = false;
        }
        setTask(new cTask(nullptr, &cItem::taskInertionMoveProc, &cItem::taskInertionMoveEnd, this));
    ENGINE_CATCH("void cItem::startInertionMove( const Vector2& _direction )")
}

Bool cItem::taskInertionMoveProc(void* _data)
{
    cItem* item = pieceOf(_data);
    if (item->canFall())
        return true;
    item->inertionTime += frameDelta();
    if (!item->inertMoving || !(item->inertionDuration > item->inertionTime))
        return true;
    const Float t = item->inertionTime / item->inertionDuration;
    const Float amplitude = (1.0f - t) * item->inertionAmplitude;
    const Float phase = (item->inertionWaves * item->inertionTime / item->inertionDuration) / item->inertionPeriod
                      + item->inertionPhase;
    const Float s = amplitude * std::sin(phase);
    const Float(&m)[3][3] = item->inertionTransform;
    item->setPosition(Vector2(s * m[1][0] + m[2][0], s * m[1][1] + m[2][1]));
    return false;
}

void cItem::taskInertionMoveEnd(void* _data)
{
    cItem* item = pieceOf(_data);
    item->inertMoving = false;
    if (cCell* own = item->getCell())
        item->setPositionBase(cellPosition(own));
    item->afterInertionMove();
}

void cItem::afterInertionMove()
{
    ENGINE_TRY
        if (canFall())
            fall();
    ENGINE_CATCH("void cItem::afterInertionMove()")
}

void cItem::stopMoving()
{
    moving = false;
    inertMoving = false;
    shaking = false;
    incorrectMoveProgress = 1.0f;
}

Bool cItem::canFall() const
{
    ENGINE_TRY
        if (interchanged != 0 || isInterchanging() || isMatching() || isMatched() || shaking || destroyed)
            return false;
        return cBasicItem::canFall();
    ENGINE_CATCH("const Bool cItem::canFall() const")
}

Bool cItem::fall()
{
    ENGINE_TRY
        if (interchanged != 0 || isInterchanging() || isMatching() || isMatched() || busy || shaking || destroyed
            || moving || !canFall())
            return false;
        if (fallDelay > 0.0f) {
            // Every call counts: the board's pass may ask several times a frame.
            fallDelay -= frameDelta();
            return false;
        }
        cBasicCell* target = cBasicItem::getCell()->getFallCell();
        if (!target)
            return false;
        fallSound = true;
        stopMoving();
        move(static_cast<cCell*>(target));
        return true;
    ENGINE_CATCH("const Bool cItem::fall()")
}

Bool cItem::taskInterchangeProc(void* _data)
{
    cItem* item = pieceOf(_data);
    const Bool forward = item->interchangeCell && item->interchangeItem;
    const Float p = advanced(item->interchangeProgress, frameDelta(),
                             forward ? item->interchangeTime : item->interchangeBackTime);
    item->interchangeProgress = p;
    const Float k = (1.0f - std::cos(3.1415927f * p)) / 2.0f;
    item->setPosition(item->interchangeFrom + item->interchangeDelta * k);
    return p == 1.0f;
}

void cItem::taskInterchangeEnd(void* _data)
{
    cItem* item = pieceOf(_data);
    item->interchangeProgress = 1.0f;
    item->onInterchanged();
}

Bool cItem::taskIncorrectProc(void* _data)
{
    cItem* item = pieceOf(_data);
    item->incorrectMoveProgress = advanced(item->incorrectMoveProgress, frameDelta(), item->incorrectMoveTime);
    return item->incorrectMoveProgress == 1.0f;
}

void cItem::taskIncorrectEnd(void* _data) { pieceOf(_data)->onIncorrectMoved(); }

void cItem::playMoveSound(cGameSounds* _sounds)
{
    if (_sounds)
        _sounds->playIfNotPlaying("ElementMove", 3, 2);
}

void cItem::playFalldownSound(cGameSounds* _sounds)
{
    if (_sounds)
        _sounds->playIfNotPlaying("ElementFalldown", 3, 2);
}
