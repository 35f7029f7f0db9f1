#pragma once
// Throws a control up from a start height with a start speed and lets it fall
// under gravity until it comes down to the earth level: one hop. Heights are
// measured upwards from the position the target had at the start (y grows
// downwards on screen); the task puts the target back there when it finishes
// (a task that is stopped instead leaves it where it was).

#include "Common/cAnimationTask.h"

#include "engine/util/Vector.h"

namespace Engine {
class cControl;
class iXML;
} // namespace Engine

class cUpDownTask : public cAnimationTask {
public:
    explicit cUpDownTask(Engine::cControl* _target);
    // Callbacks, delay and every field, the target too.
    cUpDownTask(const cUpDownTask& _task) = default;

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;
    void finish() override;

    virtual const Engine::Float& getFrom() const;
    virtual cUpDownTask* setFrom(const Engine::Float& _from);
    virtual const Engine::Float& getStartSpeed() const;
    virtual cUpDownTask* setStartSpeed(const Engine::Float& _speed);
    virtual const Engine::Float& getGravity() const;
    virtual cUpDownTask* setGravity(const Engine::Float& _gravity);
    virtual const Engine::Float& getEarthLevel() const;
    virtual cUpDownTask* setEarthLevel(const Engine::Float& _level);
    virtual Engine::cControl* getTarget() const;
    virtual cUpDownTask* setTarget(Engine::cControl* _target);
    // "From", "Gravity", "StartSpeed", "EarthLevel"; missing ones keep their value.
    virtual void loadXML(Engine::iXML* xml_doc);

protected:
    // The target's position lifted by _height.
    void lift(Engine::Float _height);

    Engine::Vector2 basePosition;
    Engine::Float from = 0.0f;
    Engine::Float startSpeed = 0.0f;
    Engine::Float gravity = 0.0f;
    Engine::Float earthLevel = 0.0f;
    Engine::Float lastHeight = 0.0f;
    Engine::Float elapsed = 0.0f;
    Engine::cControl* target;
};
