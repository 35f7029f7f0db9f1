#pragma once
// The keyboard: key records by set-1 scan code, state from SDL's key table.

#include "engine/platform/input/cSdlBufferedDevice.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlKeyboard : public cSdlBufferedDevice<iKeyboardDevice> {
public:
    explicit cSdlKeyboard(cSdlInputSystem& system);
    ~cSdlKeyboard() override;

    eInputResult setExclusive(Bool exclusive) override;
    eInputResult getState(Byte (&keys)[256]) override;

    void handleEvent(const SDL_Event& event);
};

} // namespace Platform
} // namespace Engine
