/*
 * Moves a control through a single hop computed from the time since the start, not by adding up
 * small moves. The start records the base position, process derives the height and compares it
 * with the previous one to tell rising from falling, and finish restores the base. Both the start
 * and the steps place the control through lift.
 */
#include "Common/cUpDownTask.h"


#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

// The longest hop any screen waits for; one that would last longer lands then.
constexpr Float kLongestHop = 10.0f;
// Heights and speeds a document may give, far beyond any screen.
constexpr Float kReach = 10000.0f;

} // namespace

cUpDownTask::cUpDownTask(cControl* _target) : target(_target) {}

// The offset is taken from the recorded base, so repeated calls do not add up.
void cUpDownTask::lift(Float _height) { target->setPosition(Vector2(basePosition.x, basePosition.y - _height)); }

void cUpDownTask::start()
{
    ENGINE_TRY
        cAnimationTask::start();
        // Must be recorded before the first lift, which works from it and moves the target.
        basePosition = target->getPosition();
        lift(from);
        lastHeight = from;
        elapsed = 0.0f;
    ENGINE_CATCH("void cUpDownTask::start( )")
}

Bool cUpDownTask::process(const Float dt)
{
    ENGINE_TRY
        elapsed += dt;
        // With speed 100, gravity 200 and both levels 0, the height is 18.75 after 0.25 seconds,
        // 25 at the top after 0.5, and 0 again after 1, where the hop ends.
        const Float height = startSpeed * elapsed + from - gravity * elapsed * elapsed / 2.0f;
        // Without a pull down (none, upwards or no number) the hop would never come back.
        const Bool flying = lastHeight < height || earthLevel < height;
        // Rising counts as flying even below the earth level, so a hop may start underneath it. It
        // ends once the control is no longer rising and is at or below that level.
        if (flying && gravity > 0.0f && elapsed < kLongestHop) {
            lastHeight = height;
            lift(height);
            return false;
        }
        // The last step usually falls past the ground, so the control is put exactly on the earth
        // level instead of the computed height.
        lift(earthLevel);
        return true;
    ENGINE_CATCH("Engine::Bool cUpDownTask::process( const Float dt )")
}

void cUpDownTask::finish()
{
    ENGINE_TRY
        target->setPosition(basePosition);
        cAnimationTask::finish();
    ENGINE_CATCH("void cUpDownTask::finish( )")
}

const Float& cUpDownTask::getFrom() const { return from; }
cUpDownTask* cUpDownTask::setFrom(const Float& _from)
{
    from = _from;
    return this;
}
const Float& cUpDownTask::getStartSpeed() const { return startSpeed; }
cUpDownTask* cUpDownTask::setStartSpeed(const Float& _speed)
{
    startSpeed = _speed;
    return this;
}
const Float& cUpDownTask::getGravity() const { return gravity; }
cUpDownTask* cUpDownTask::setGravity(const Float& _gravity)
{
    gravity = _gravity;
    return this;
}
const Float& cUpDownTask::getEarthLevel() const { return earthLevel; }
cUpDownTask* cUpDownTask::setEarthLevel(const Float& _level)
{
    earthLevel = _level;
    return this;
}
cControl* cUpDownTask::getTarget() const { return target; }
cUpDownTask* cUpDownTask::setTarget(cControl* _target)
{
    target = _target;
    return this;
}

void cUpDownTask::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        DocumentNumbers::readWithin(xml_doc, L"From", from, -kReach, kReach, "UpDownTask");
        // The range begins at 1 because process lands at once when gravity is not positive, which
        // is also what happens while the field keeps its default 0.
        DocumentNumbers::readWithin(xml_doc, L"Gravity", gravity, 1.0f, 100.0f * kReach, "UpDownTask");
        DocumentNumbers::readWithin(xml_doc, L"StartSpeed", startSpeed, -kReach, kReach, "UpDownTask");
        DocumentNumbers::readWithin(xml_doc, L"EarthLevel", earthLevel, -kReach, kReach, "UpDownTask");
    ENGINE_CATCH("void cUpDownTask::loadXML( iXML * xml_doc )")
}
