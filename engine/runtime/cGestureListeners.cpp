/*
 * Holds listeners as plain pointers it does not own.
 */
#include "engine/runtime/cGestureListeners.h"

#include <algorithm>

namespace Engine {

void cGestureListeners::add(iGestureListener* _listener)
{
    listeners.push_back(_listener);
}

void cGestureListeners::remove(iGestureListener* _listener)
{
    // Every entry equal to the pointer goes, so a listener added twice needs one call; an unknown
    // one changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), _listener), listeners.end());
}

void cGestureListeners::notify(const Vector2& _point, Float _amount) const
{
    const std::vector<iGestureListener*> current = listeners;
    for (iGestureListener* listener : current)
        listener->onGesture(_point, _amount);
}

} // namespace Engine
