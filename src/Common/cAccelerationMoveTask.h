#pragma once
// A move whose speed changes at a constant rate along its line. A positive
// acceleration ends it before its time; a negative one slows it down to the
// pace that still arrives within the longest move, never further: a velocity
// turned round would carry the target away for ever.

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
