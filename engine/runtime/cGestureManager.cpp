/*
 * Wheel turns go straight to the listeners; pinches arrive through the forwarder registered with
 * the pinch tracker, so both end in the same notify call.
 */
#include "engine/runtime/cGestureManager.h"

namespace Engine {

void cGestureManager::cForwarder::onGesture(const Vector2& _point, Float _amount)
{
    owner.listeners.notify(_point, _amount);
}

cGestureManager::cGestureManager() : forwarder(*this), pinch(touchSource)
{
    pinch.getListeners().add(&forwarder);
}

cGestureManager::~cGestureManager()
{
    delete touchSource;
    pinch.getListeners().remove(&forwarder);
}

iTouchSource* cGestureManager::getTouchSource() const { return touchSource; }

void cGestureManager::addListener(iGestureListener* _listener)
{
    listeners.add(_listener);
}

void cGestureManager::removeListener(iGestureListener* _listener)
{
    listeners.remove(_listener);
}

void cGestureManager::setTouchSource(iTouchSource* _source)
{
    // Setting the current source again has to stop here: going on would delete the very object
    // that is to be kept.
    if (_source == touchSource)
        return;
    delete touchSource;
    touchSource = _source;
    pinch.setSource(_source);
}

void cGestureManager::onMouseWheel(const Vector2& _point, Float _amount)
{
    listeners.notify(_point, _amount);
}

void cGestureManager::update()
{
    pinch.update();
}

} // namespace Engine
