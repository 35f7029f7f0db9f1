/*
 * Plays a roll in which a picture moves along a line and turns like a wheel. loadXML derives the
 * starting angle from the way and radius read into rollTask, and startRolling then runs copies of
 * that task.
 */
#include "Shop/cUnbrokenCalendar.h"

#include "Common/cRollingMoveTask.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

cShop::cUnbrokenCalendar::cUnbrokenCalendar(cView* _parent)
    : cAnimatedControl<cPicture>(_parent), rollTask(new cRollingMoveTask(this))
{
}

cShop::cUnbrokenCalendar::~cUnbrokenCalendar() noexcept(false) { delete rollTask; }

// From (0, 0) to (100, 0) with radius 50, 100.01 / 314.17 of a turn gives about 114.6 degrees. The
// added 0.01 keeps a zero radius from dividing by zero.
Float cShop::cUnbrokenCalendar::rollAngle(const Vector2& _from, const Vector2& _to, Float _radius)
{
    const Float dx = _to.x - _from.x;
    const Float dy = _to.y - _from.y;
    const Float distance = std::sqrt(dx * dx + dy * dy) + 0.01f;
    const Float circumference = _radius * 6.2831855f + 0.01f;
    const Float angle = distance / circumference * 360.0f;
    return dx > 0.0f ? angle : -angle;
}

void cShop::cUnbrokenCalendar::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimatedControl<cPicture>::loadXML(xml_doc);
        iXML* node = nullptr;
        if (xml_doc->get("RollAnimation", node) && node)
            rollTask->loadXML(node);
        // Needs both loads above: the picture's angle and the task's way.
        rollTask->setFromAngle(getAngle() + rollAngle(rollTask->getFrom(), rollTask->getTo(), rollTask->getRadius()));
    ENGINE_CATCH("void cShop::cUnbrokenCalendar::loadXML(iXML * xml_doc)")
}

void cShop::cUnbrokenCalendar::startRolling(::fCallback _callback, void* _data)
{
    // rollTask stays the pattern for later rolls and is deleted by the destructor, so a copy is
    // started.
    ENGINE_TRY
        cRollingMoveTask* roll = new cRollingMoveTask(*rollTask);
        roll->setFinishCallback(_callback, _data);
        startAnimation(roll);
    ENGINE_CATCH("void cShop::cUnbrokenCalendar::startRolling(::fCallback _callback, void* _data)")
}
