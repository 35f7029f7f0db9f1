/*
 * Turns two points and a speed or time into one step of a control per frame. start() puts the
 * target on the first point and fixes direction, velocity and least pace; process() then steps
 * from the target's present position. A target must be set before start(), and a new start point,
 * speed or time counts only from the next start().
 */
#include "Common/cMoveTask.h"


#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// Far beyond any screen, and far from the largest number.
constexpr Float kFastest = 1.0e7f;

} // namespace

cMoveTask::cMoveTask(cControl* _target) : target(_target) {}

// The copy moves the same control until setTarget() gives it another.
cMoveTask::cMoveTask(const cMoveTask& _task)
    : cAnimationTask(_task),
      from(_task.from),
      to(_task.to),
      speed(_task.speed),
      time(_task.time),
      target(_task.target)
{
}

void cMoveTask::start()
{
    ENGINE_TRY
        cAnimationTask::start();
        const Vector2 distance = to - from;
        velocity = distance;
        // Cleared for a repeated start: with equal points the block below is skipped, and the last
        // run's values would stay.
        direction = Vector2();
        leastSpeed = 0.0f;
        const Float squared = distance.lengthSq();
        if (squared > 0.0f) {
            const Float length = std::sqrt(squared);
            if (time > 0.0f)
                speed = length / time;
            direction = distance / length;
            // A length of 300 gives a least pace of 30.
            leastSpeed = length / kLongestMove;
            velocity = direction * std::min(speed, kFastest);
        }
        target->setPosition(from);
    ENGINE_CATCH("void cMoveTask::start( )")
}

Bool cMoveTask::process(const Float dt)
{
    ENGINE_TRY
        const Vector2 rest = to - target->getPosition();
        // A place that is no number is never reached: the move ends where it is.
        if (!std::isfinite(rest.lengthSq()))
            return true;
        // Too slow, stopped or turned round (by the speed asked for or by an
        // acceleration): the move goes on at the pace that still arrives in time.
        const Float along = velocity.x * direction.x + velocity.y * direction.y;
        // Negated so that a velocity that is no number is replaced too.
        if (!(along >= leastSpeed))
            velocity = direction * leastSpeed;
        Vector2 step = velocity * dt;
        // With 3 left and a step of 5 the control moves 3; a full step would pass the end and fail
        // the exact comparison below.
        if (rest.lengthSq() < step.lengthSq())
            step = rest;
        target->setPosition(target->getPosition() + step);
        return target->getPosition() == to;
    ENGINE_CATCH("Engine::Bool cMoveTask::process( const Float dt )")
}

const Vector2& cMoveTask::getFrom() const { return from; }
cMoveTask* cMoveTask::setFrom(const Vector2& _from)
{
    from = _from;
    return this;
}
const Vector2& cMoveTask::getTo() const { return to; }
cMoveTask* cMoveTask::setTo(const Vector2& _to)
{
    to = _to;
    return this;
}
const Float& cMoveTask::getSpeed() const { return speed; }
cMoveTask* cMoveTask::setSpeed(const Float& _speed)
{
    speed = _speed;
    return this;
}
const Float& cMoveTask::getTime() const { return time; }
cMoveTask* cMoveTask::setTime(const Float& _time)
{
    time = _time;
    return this;
}
cControl* cMoveTask::getTarget() const { return target; }
cMoveTask* cMoveTask::setTarget(cControl* _target)
{
    target = _target;
    return this;
}

void cMoveTask::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        const iXML& xml = *xml_doc;
        fromString(xml[L"MoveFrom"], from);
        fromString(xml[L"MoveTo"], to);
        DocumentNumbers::readWithin(xml_doc, L"MoveSpeed", speed, 0.0f, kFastest, "MoveTask");
        // At the upper bound given here, start() gets a speed equal to the least pace.
        DocumentNumbers::readWithin(xml_doc, L"MoveTime", time, 0.0f, kLongestMove, "MoveTask");
    ENGINE_CATCH("void cMoveTask::loadXML( iXML * xml_doc )")
}
