#pragma once
// The first joystick: button records, and the axes and hats read when asked.

#include "engine/platform/input/cSdlBufferedDevice.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlJoystick : public cSdlBufferedDevice<iJoystickDevice> {
public:
    // Takes over an opened joystick.
    cSdlJoystick(cSdlInputSystem& system, SDL_Joystick* joystick);
    ~cSdlJoystick() override;

    eInputResult setExclusive(Bool exclusive) override;
    eInputResult getState(sJoystickState& state) override;

    void handleEvent(const SDL_Event& event);

private:
    SDL_Joystick* m_joystick;
    SDL_JoystickID m_id;
};

} // namespace Platform
} // namespace Engine
