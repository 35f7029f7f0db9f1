/*
 * Turns SDL mouse events into button records in a queue and into summed motion. Events count only
 * while the device is acquired; getState() hands over the sums and starts them again from zero, so
 * each movement is reported once. Exclusive use is SDL's relative mouse mode, switched on at
 * acquisition and off on release.
 */
#include "engine/platform/cSdlMouse.h"

#include "engine/platform/cSdlInputSystem.h"

namespace Engine {
namespace Platform {

namespace {

const Int kWheelStep = 120;

// SDL counts left, middle, right; the engine's buttons are left, right, middle.
Int buttonNumber(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // The side buttons follow on: SDL's 4 becomes 3 and 5 becomes 4. A 0 would become -1, which
    // handleEvent() drops.
    default: return Int(sdlButton) - 1;
    }
}

} // namespace

cSdlMouse::cSdlMouse(cSdlInputSystem& system) : cSdlBufferedDevice(system)
{
    m_system.attach(this);
}

cSdlMouse::~cSdlMouse()
{
    // Released here, while virtual calls still reach this class's overrides; in the base
    // destructor they no longer would.
    unacquire();
    m_system.attach(static_cast<cSdlMouse*>(nullptr));
}

void cSdlMouse::onAcquired()
{
    m_motion = sMouseState();
    if (m_exclusive)
        SDL_SetRelativeMouseMode(SDL_TRUE);
}

void cSdlMouse::onUnacquiring()
{
    if (m_exclusive)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    m_motion = sMouseState();
}

eInputResult cSdlMouse::setExclusive(Bool exclusive)
{
    // The mode can change only while released, so that onUnacquiring() undoes just what
    // onAcquired() did.
    if (m_queue.isAcquired())
        return INPUT_FAILED;
    m_exclusive = exclusive;
    return INPUT_OK;
}

eInputResult cSdlMouse::getState(sMouseState& state)
{
    if (!m_queue.isAcquired())
        return INPUT_NOT_ACQUIRED;
    state = m_motion;
    m_motion = sMouseState();
    return INPUT_OK;
}

void cSdlMouse::handleEvent(const SDL_Event& event)
{
    if (!m_queue.isAcquired())
        return;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const Int button = buttonNumber(event.button.button);
        if (button < 0 || button >= Int(kMouseButtonCount))
            return;
        m_queue.push(sInputRecord{kMouseButtonOffset + UInt(button),
                                  event.type == SDL_MOUSEBUTTONDOWN ? UInt(kInputPressedBit) : 0u});
        return;
    }
    case SDL_MOUSEMOTION:
        m_motion.x += event.motion.xrel;
        m_motion.y += event.motion.yrel;
        return;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, so it is turned back: y of -2 gives 2 steps,
        // which add 240.
        const Int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        m_motion.wheel += steps * kWheelStep;
        return;
    }
    default:
        return;
    }
}

} // namespace Platform
} // namespace Engine
