#pragma once
// Receives gestures: a point and an amount (wheel notches, or how much two
// fingers moved together).

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {

class iGestureListener {
public:
    virtual ~iGestureListener() = default;
    virtual void onGesture(const Vector2& _point, Float _amount) = 0;
};

} // namespace Engine
