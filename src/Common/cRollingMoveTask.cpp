/*
 * Moves the target through the base task, then sets its angle from the straight distance between
 * it and the start point. The angle is worked out afresh at each step rather than added up, so
 * uneven time steps cause no drift.
 */
#include "Common/cRollingMoveTask.h"

#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cRollingMoveTask::cRollingMoveTask(cControl* _target) : cMoveTask(_target) {}

// The circumference is not copied and stays 0 in the copy, so a copy must be started before it is
// processed.
cRollingMoveTask::cRollingMoveTask(const cRollingMoveTask& _task)
    : cMoveTask(_task), clockwise(_task.clockwise), radius(_task.radius), fromAngle(_task.fromAngle)
{
}

// A radius set after this call has no effect on the turning until the next start.
void cRollingMoveTask::start()
{
    ENGINE_TRY
        cMoveTask::start();
        // The small addition keeps a radius of 0 from dividing by zero.
        circumference = radius * kTwoPi + 0.001f;
    ENGINE_CATCH("void cRollingMoveTask::start( )")
}

Bool cRollingMoveTask::process(const Float dt)
{
    ENGINE_TRY
        const Bool done = cMoveTask::process(dt);
        const Float travelled = (target->getPosition() - from).length();
        // With radius 10 the circumference is about 62.8, so 31.4 travelled is half a turn; from
        // an angle of 90 the target stands at about 270. The from angle is read at each step, so a
        // change to it shows at once.
        target->setAngle(travelled / circumference * 360.0f + fromAngle);
        return done;
    ENGINE_CATCH("Engine::Bool cRollingMoveTask::process( const Float dt )")
}

void cRollingMoveTask::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cMoveTask::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"Radius"], radius);
        fromString(xml[L"FromAngle"], fromAngle);
        fromString(xml[L"Clockwise"], clockwise);
    ENGINE_CATCH("void cRollingMoveTask::loadXML( iXML * xml_doc )")
}

const Float& cRollingMoveTask::getRadius() const { return radius; }
cRollingMoveTask* cRollingMoveTask::setRadius(const Float& _radius)
{
    radius = _radius;
    return this;
}
const Bool& cRollingMoveTask::isClockwise() const { return clockwise; }
cRollingMoveTask* cRollingMoveTask::setClockwise(const Bool& _clockwise)
{
    clockwise = _clockwise;
    return this;
}
const Float& cRollingMoveTask::getFromAngle() const { return fromAngle; }
cRollingMoveTask* cRollingMoveTask::setFromAngle(const Float& _angle)
{
    fromAngle = _angle;
    return this;
}
