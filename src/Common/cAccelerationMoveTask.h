#pragma once
// A move whose speed changes at a constant rate along its line. A positive
// acceleration ends it before its time; once a negative one has turned the
// velocity round, the target moves back and the task never ends by itself.

#include "Common/cMoveTask.h"

class cAccelerationMoveTask : public cMoveTask {
public:
    explicit cAccelerationMoveTask(Engine::cControl* _target);
    cAccelerationMoveTask(const cAccelerationMoveTask& _task);

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;
    // The move keys, then "MoveAcceleration".
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Float& getAcceleration() const;
    virtual cAccelerationMoveTask* setAcceleration(const Engine::Float& _acceleration);

protected:
    Engine::Float acceleration = 0.0f;
    Engine::Vector2 accelerationVector;
};
