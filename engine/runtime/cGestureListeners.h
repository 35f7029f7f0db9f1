#pragma once
// An ordered list of gesture listeners, told in registration order. The list
// is walked from a copy, so a listener may add or remove listeners while told.

#include "engine/runtime/iGestureListener.h"

#include <vector>

namespace Engine {

class cGestureListeners {
public:
    void add(iGestureListener* _listener);
    void remove(iGestureListener* _listener);
    void notify(const Vector2& _point, Float _amount) const;

private:
    std::vector<iGestureListener*> listeners;
};

} // namespace Engine
