#pragma once
// The first joystick: button records, and the axes and hats read when asked.

#include "engine/input/iInputSystem.h"
#include "engine/platform/cInputRecordQueue.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlInputSystem;

class cSdlJoystick : public iJoystickDevice {
public:
    // Takes over an opened joystick.
    cSdlJoystick(cSdlInputSystem& system, SDL_Joystick* joystick);
    ~cSdlJoystick() override;

    eInputResult acquire() override;
    eInputResult unacquire() override;
    eInputResult setExclusive(Bool exclusive) override;
    eInputResult getDeviceData(sInputRecord* records, UInt& count) override;
    eInputResult getState(sJoystickState& state) override;

    void handleEvent(const SDL_Event& event);

private:
    cSdlInputSystem& m_system;
    SDL_Joystick* m_joystick;
    SDL_JoystickID m_id;
    cInputRecordQueue m_queue;
};

} // namespace Platform
} // namespace Engine
