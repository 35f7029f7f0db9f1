/*
 * Adds a constant acceleration to the base move: start fixes it as a vector along the line, and
 * process feeds it into the velocity at each step.
 */
#include "Common/cAccelerationMoveTask.h"


#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

constexpr Float kMostAcceleration = 1.0e7f;

} // namespace

cAccelerationMoveTask::cAccelerationMoveTask(cControl* _target) : cMoveTask(_target) {}

cAccelerationMoveTask::cAccelerationMoveTask(const cAccelerationMoveTask& _task)
    : cMoveTask(_task), acceleration(_task.acceleration)
{
}

void cAccelerationMoveTask::start()
{
    ENGINE_TRY
        cMoveTask::start();
        // The setter checks no range, so it is checked here. A NaN fails both comparisons and,
        // like a value out of range, gives a move without acceleration.
        const Bool sound = acceleration >= -kMostAcceleration && acceleration <= kMostAcceleration;
        accelerationVector = direction * (sound ? acceleration : 0.0f);
    ENGINE_CATCH("void cAccelerationMoveTask::start( )")
}

// Velocity changes before the base step: speed 100 with acceleration 50 and dt 0.1 enters it as
// 105.
Bool cAccelerationMoveTask::process(const Float dt)
{
    ENGINE_TRY
        velocity += accelerationVector * dt;
        return cMoveTask::process(dt);
    ENGINE_CATCH("Engine::Bool cAccelerationMoveTask::process( const Float dt )")
}

void cAccelerationMoveTask::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cMoveTask::loadXML(xml_doc);
        DocumentNumbers::readWithin(xml_doc, L"MoveAcceleration", acceleration, -kMostAcceleration, kMostAcceleration,
                                    "AccelerationMoveTask");
    ENGINE_CATCH("void cAccelerationMoveTask::loadXML( iXML * xml_doc )")
}

const Float& cAccelerationMoveTask::getAcceleration() const { return acceleration; }
cAccelerationMoveTask* cAccelerationMoveTask::setAcceleration(const Float& _acceleration)
{
    // Takes effect at the next start; a running move keeps its vector.
    acceleration = _acceleration;
    return this;
}
