/*
 * Moves a control along a sine curve that overshoots its goal. Progress runs from 0 to 1 forward
 * and from 1 to 0 backward over the same curve, and process turns it into a height. The direction
 * is read again at every step, so changing it midway turns the slide round from where it is.
 */
#include "Common/cSlideTask.h"

#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

cSlideTask::cSlideTask(cControl* _target) : target(_target) {}

void cSlideTask::start()
{
    ENGINE_TRY
        cAnimationTask::start();
        progress = forward ? 0.0f : 1.0f;
        target->setPosition(forward ? from : to);
    ENGINE_CATCH("void cSlideTask::start()")
}

Bool cSlideTask::process(const Float dt)
{
    ENGINE_TRY
        static const Float k = 1.0f / std::sin(2.0f);
        const Float end = forward ? 1.0f : 0.0f;
        // A slide without duration is at its end at once (dt / 0 could be 0 / 0).
        if (time > 0.0f)
            progress = std::clamp(progress + (forward ? dt : -dt) / time, 0.0f, 1.0f);
        else
            progress = end;
        // g is the share of the way still to go, 1 at `from` and 0 at `to`, negative during the
        // overshoot. With from.y 100, to.y 300 and progress 0.25, g is about 0.47 and y about 205.
        const Float g = 1.0f - std::sin(2.0f * progress) * k;
        target->setPosition(Vector2(to.x, to.y - (to.y - from.y) * g));
        // Exact comparison works because clamp returns the bound itself once progress passes it.
        return progress == end;
    ENGINE_CATCH("Engine::Bool cSlideTask::process( const Float dt )")
}

const Bool& cSlideTask::isForward() const { return forward; }
cSlideTask* cSlideTask::setForward(const Bool& _forward)
{
    forward = _forward;
    return this;
}
const Float& cSlideTask::getTime() const { return time; }
cSlideTask* cSlideTask::setTime(const Float& _time)
{
    time = _time;
    return this;
}
const Vector2& cSlideTask::getFrom() const { return from; }
cSlideTask* cSlideTask::setFrom(const Vector2& _from)
{
    from = _from;
    return this;
}
const Vector2& cSlideTask::getTo() const { return to; }
cSlideTask* cSlideTask::setTo(const Vector2& _to)
{
    to = _to;
    return this;
}
