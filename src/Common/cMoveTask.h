#pragma once
// Moves a control in a straight line from one point to another at a constant
// speed, given directly or as the time the whole move takes. The direction is
// fixed when the task starts; the move ends in the frame in which the target
// reaches the end point exactly (the last step is cut short to land on it).

#include "Common/cAnimationTask.h"

#include "engine/util/Vector.h"

namespace Engine {
class cControl;
class iXML;
} // namespace Engine

class cMoveTask : public cAnimationTask {
public:
    // The longest move any screen waits for: a slower one (no speed, one
    // backwards, no number) goes at the pace that arrives then.
    static constexpr Engine::Float kLongestMove = 10.0f;

    explicit cMoveTask(Engine::cControl* _target);
    // Callbacks, delay and settings; the velocity is worked out again at start.
    cMoveTask(const cMoveTask& _task);

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;

    virtual const Engine::Vector2& getFrom() const;
    virtual cMoveTask* setFrom(const Engine::Vector2& _from);
    virtual const Engine::Vector2& getTo() const;
    virtual cMoveTask* setTo(const Engine::Vector2& _to);
    // Replaced at start when a time is given.
    virtual const Engine::Float& getSpeed() const;
    virtual cMoveTask* setSpeed(const Engine::Float& _speed);
    virtual const Engine::Float& getTime() const;
    virtual cMoveTask* setTime(const Engine::Float& _time);
    virtual Engine::cControl* getTarget() const;
    virtual cMoveTask* setTarget(Engine::cControl* _target);
    // "MoveFrom", "MoveTo", "MoveSpeed", "MoveTime"; missing ones keep their value.
    virtual void loadXML(Engine::iXML* xml_doc);

protected:
    Engine::Vector2 from;
    Engine::Vector2 to;
    Engine::Float speed = 0.0f;
    Engine::Float time = 0.0f;
    Engine::Vector2 velocity;
    // Along the way; no direction when there is no way to go.
    Engine::Vector2 direction;
    // The pace that arrives within the longest move.
    Engine::Float leastSpeed = 0.0f;
    Engine::cControl* target;
};
