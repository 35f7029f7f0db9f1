#pragma once
// Turns the mouse wheel and two-finger pinches into one kind of event and hands
// it to the registered listeners.

#include "engine/runtime/cGestureListeners.h"
#include "engine/runtime/cPinchTracker.h"
#include "engine/runtime/iGestureListener.h"
#include "engine/runtime/iTouchSource.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class cGestureManager : public cSingleton<cGestureManager> {
public:
    cGestureManager();
    // Deletes the touch source; the listeners belong to whoever added them.
    ~cGestureManager() override;

    virtual iTouchSource* getTouchSource() const;

    void addListener(iGestureListener* _listener);
    void removeListener(iGestureListener* _listener);
    // Takes the source over; it also feeds the pinch tracker from then on.
    void setTouchSource(iTouchSource* _source);

    // The cursor in client coordinates and the wheel amount, +1 per notch forward.
    void onMouseWheel(const Vector2& _point, Float _amount);
    // Once per frame.
    void update();

private:
    class cForwarder : public iGestureListener {
    public:
        explicit cForwarder(cGestureManager& _owner) : owner(_owner) {}
        void onGesture(const Vector2& _point, Float _amount) override;

    private:
        cGestureManager& owner;
    };

    cGestureListeners listeners;
    cForwarder forwarder;
    iTouchSource* touchSource = nullptr;
    cPinchTracker pinch;
};

} // namespace Engine
