/*
 * Each update compares the distance between two touches with the one kept from the last update and
 * passes the difference and their midpoint to the listeners.
 */
#include "engine/runtime/cPinchTracker.h"

namespace Engine {

void cPinchTracker::setSource(iTouchSource* _source)
{
    source = _source;
    active = false;
}

void cPinchTracker::update()
{
    if (!source)
        return;
    if (source->getTouchCount() != 2) {
        active = false;
        return;
    }
    const Long a = source->getTouchId(0);
    const Long b = source->getTouchId(1);
    Vector2 pa;
    Vector2 pb;
    source->getTouchPosition(a, pa.x, pa.y);
    source->getTouchPosition(b, pb.x, pb.y);
    const Float distance = (pb - pa).length();

    // A new or reordered pair only sets the baseline; for the same pair, 100 then 80 apart reports
    // 20, and 100 then 130 reports -30.
    if (active && a == firstId && b == secondId) {
        const Vector2 centre = (pa + pb) * 0.5f;
        const Float amount = lastDistance - distance;
        listeners.notify(centre, amount);
        lastDistance = distance;
        return;
    }
    firstId = a;
    secondId = b;
    lastDistance = distance;
    active = true;
}

} // namespace Engine
