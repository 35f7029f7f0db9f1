/*
 * Reads one opened SDL joystick in two ways: button events go into the record queue as they
 * arrive, while axes and hats are polled from SDL in getState(). It attaches itself to the input
 * system for its lifetime and closes the handle at its end.
 */
#include "engine/platform/input/cSdlJoystick.h"

#include "engine/platform/input/cSdlInputSystem.h"

namespace Engine {
namespace Platform {

namespace {

// Hundredths of a degree clockwise from up.
UInt povAngle(Uint8 hat)
{
    // Each step of 45 degrees adds 4500, so right-down, the third from up, gives 13500.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kJoystickPovCentred;
    }
}

} // namespace

cSdlJoystick::cSdlJoystick(cSdlInputSystem& system, SDL_Joystick* joystick)
    : cSdlBufferedDevice(system), m_joystick(joystick), m_id(SDL_JoystickInstanceID(joystick))
{
    m_system.attach(this);
}

cSdlJoystick::~cSdlJoystick()
{
    // The cast picks the joystick's overload of attach; a plain nullptr would fit all three.
    m_system.attach(static_cast<cSdlJoystick*>(nullptr));
    SDL_JoystickClose(m_joystick);
}

eInputResult cSdlJoystick::setExclusive(Bool)
{
    return m_queue.isAcquired() ? INPUT_FAILED : INPUT_OK;
}

eInputResult cSdlJoystick::getState(sJoystickState& state)
{
    if (!m_queue.isAcquired())
        return INPUT_NOT_ACQUIRED;
    // Axes and hats the joystick lacks keep the values of a fresh state.
    state = sJoystickState();
    const int axes = SDL_JoystickNumAxes(m_joystick);
    for (int i = 0; i < axes && i < int(kJoystickAxisCount); ++i)
        state.axes[i] = SDL_JoystickGetAxis(m_joystick, i);
    const int hats = SDL_JoystickNumHats(m_joystick);
    for (int i = 0; i < hats && i < int(kJoystickPovCount); ++i)
        state.povs[i] = povAngle(SDL_JoystickGetHat(m_joystick, i));
    return INPUT_OK;
}

void cSdlJoystick::handleEvent(const SDL_Event& event)
{
    // Events carry the instance ID, not the index the joystick was opened by.
    if (event.jbutton.which != m_id || event.jbutton.button >= kJoystickButtonCount)
        return;
    m_queue.push(sInputRecord{kJoystickButtonOffset + event.jbutton.button,
                              event.type == SDL_JOYBUTTONDOWN ? UInt(kInputPressedBit) : 0u});
}

} // namespace Platform
} // namespace Engine
