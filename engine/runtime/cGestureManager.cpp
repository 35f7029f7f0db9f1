#include "engine/runtime/cGestureManager.h"

#include <algorithm>

namespace Engine {

void cGestureManager::cForwarder::onGesture(const Vector2& _point, Float _amount)
{
    owner.notify(_point, _amount);
}

cGestureManager::cGestureManager() : forwarder(*this), pinch(touchSource)
{
    pinch.addListener(&forwarder);
}

cGestureManager::~cGestureManager()
{
    delete touchSource;
    pinch.removeListener(&forwarder);
}

iTouchSource* cGestureManager::getTouchSource() const { return touchSource; }

void cGestureManager::addListener(iGestureListener* _listener)
{
    listeners.push_back(_listener);
}

void cGestureManager::removeListener(iGestureListener* _listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), _listener), listeners.end());
}

void cGestureManager::setTouchSource(iTouchSource* _source)
{
    if (_source == touchSource)
        return;
    delete touchSource;
    touchSource = _source;
    pinch.setSource(_source);
}

void cGestureManager::onMouseWheel(const Vector2& _point, Float _amount)
{
    notify(_point, _amount);
}

void cGestureManager::update()
{
    pinch.update();
}

void cGestureManager::notify(const Vector2& _point, Float _amount)
{
    // A copy, so that a listener may remove itself while being told.
    const std::vector<iGestureListener*> current = listeners;
    for (iGestureListener* listener : current)
        listener->onGesture(_point, _amount);
}

} // namespace Engine
