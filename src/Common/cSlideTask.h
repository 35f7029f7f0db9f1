#pragma once
// Slides a control between two points with a slight overshoot: for progress p
// the height runs from + (to − from) × sin(2p) / sin 2, passing `to` near
// p = 0.57, about 10% of the way beyond it at p = π/4, and settling on it at 1.
// x is not interpolated: every step sets it to to.x. A backward slide starts
// at `to`, swings beyond it first and then runs to `from`.

#include "Common/cAnimationTask.h"

#include "engine/util/Vector.h"

namespace Engine {
class cControl;
} // namespace Engine

class cSlideTask : public cAnimationTask {
public:
    explicit cSlideTask(Engine::cControl* _target);

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;

    virtual const Engine::Bool& isForward() const;
    virtual cSlideTask* setForward(const Engine::Bool& _forward);
    virtual const Engine::Float& getTime() const;
    virtual cSlideTask* setTime(const Engine::Float& _time);
    virtual const Engine::Vector2& getFrom() const;
    virtual cSlideTask* setFrom(const Engine::Vector2& _from);
    virtual const Engine::Vector2& getTo() const;
    virtual cSlideTask* setTo(const Engine::Vector2& _to);

protected:
    // The creator sets the direction and the time before the task starts.
    Engine::Bool forward = true;
    Engine::Float progress = 0.0f;
    Engine::Float time = 0.0f;
    Engine::Vector2 from;
    Engine::Vector2 to;
    Engine::cControl* target;
};
