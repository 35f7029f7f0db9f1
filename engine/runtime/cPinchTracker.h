#pragma once
// Follows two touches from frame to frame and reports how much they moved
// together (positive) or apart (negative), at their midpoint.

#include "engine/runtime/iGestureListener.h"
#include "engine/runtime/iTouchSource.h"

#include <vector>

namespace Engine {

class cPinchTracker {
public:
    explicit cPinchTracker(iTouchSource* _source = nullptr) : source(_source) {}

    void addListener(iGestureListener* _listener);
    void removeListener(iGestureListener* _listener);
    void setSource(iTouchSource* _source);

    // Once per frame.
    void update();

private:
    std::vector<iGestureListener*> listeners;
    Bool active = false;
    Long firstId = 0;
    Long secondId = 0;
    Float lastDistance = 0.0f;
    iTouchSource* source;
};

} // namespace Engine
