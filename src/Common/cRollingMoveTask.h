#pragma once
// A move that turns its target like a wheel of the given radius rolling along
// the path: one full turn per circumference travelled, added to the from
// angle, whatever the direction. The clockwise flag is kept and loaded but
// does not change the turning.

#include "Common/cMoveTask.h"

class cRollingMoveTask : public cMoveTask {
public:
    explicit cRollingMoveTask(Engine::cControl* _target);
    cRollingMoveTask(const cRollingMoveTask& _task);

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;
    // The move keys, then "Radius", "FromAngle", "Clockwise".
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Float& getRadius() const;
    virtual cRollingMoveTask* setRadius(const Engine::Float& _radius);
    virtual const Engine::Bool& isClockwise() const;
    virtual cRollingMoveTask* setClockwise(const Engine::Bool& _clockwise);
    // Degrees.
    virtual const Engine::Float& getFromAngle() const;
    virtual cRollingMoveTask* setFromAngle(const Engine::Float& _angle);

protected:
    Engine::Bool clockwise = false;
    Engine::Float radius = 1.0f;
    Engine::Float fromAngle = 0.0f;
    Engine::Float circumference = 0.0f;
};
