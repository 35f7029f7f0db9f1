#pragma once
// The keyboard: key records by set-1 scan code, state from SDL's key table.

#include "engine/input/iInputSystem.h"
#include "engine/platform/cInputRecordQueue.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlInputSystem;

class cSdlKeyboard : public iKeyboardDevice {
public:
    explicit cSdlKeyboard(cSdlInputSystem& system);
    ~cSdlKeyboard() override;

    eInputResult acquire() override;
    eInputResult unacquire() override;
    eInputResult setExclusive(Bool exclusive) override;
    eInputResult getDeviceData(sInputRecord* records, UInt& count) override;
    eInputResult getState(Byte (&keys)[256]) override;

    void handleEvent(const SDL_Event& event);

private:
    cSdlInputSystem& m_system;
    cInputRecordQueue m_queue;
};

} // namespace Platform
} // namespace Engine
