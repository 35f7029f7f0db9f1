#pragma once
// Follows two touches from frame to frame and reports how much they moved
// together (positive) or apart (negative), at their midpoint.

#include "engine/runtime/cGestureListeners.h"
#include "engine/runtime/iTouchSource.h"

namespace Engine {

class cPinchTracker {
public:
    explicit cPinchTracker(iTouchSource* _source = nullptr) : source(_source) {}

    cGestureListeners& getListeners() { return listeners; }
    void setSource(iTouchSource* _source);

    // Once per frame.
    void update();

private:
    cGestureListeners listeners;
    Bool active = false;
    Long firstId = 0;
    Long secondId = 0;
    Float lastDistance = 0.0f;
    iTouchSource* source;
};

} // namespace Engine
