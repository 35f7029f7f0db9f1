#pragma once
// The mouse: button records, and the movement and wheel summed since the last read.

#include "engine/input/iInputSystem.h"
#include "engine/platform/cInputRecordQueue.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlInputSystem;

class cSdlMouse : public iMouseDevice {
public:
    explicit cSdlMouse(cSdlInputSystem& system);
    ~cSdlMouse() override;

    eInputResult acquire() override;
    eInputResult unacquire() override;
    // Exclusive: the cursor is hidden and the mouse kept to the window while acquired.
    eInputResult setExclusive(Bool exclusive) override;
    eInputResult getDeviceData(sInputRecord* records, UInt& count) override;
    eInputResult getState(sMouseState& state) override;

    void handleEvent(const SDL_Event& event);

private:
    cSdlInputSystem& m_system;
    cInputRecordQueue m_queue;
    sMouseState m_motion;
    Bool m_exclusive = false;
};

} // namespace Platform
} // namespace Engine
