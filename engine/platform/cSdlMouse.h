#pragma once
// The mouse: button records, and the movement and wheel summed since the last read.

#include "engine/platform/cSdlBufferedDevice.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlMouse : public cSdlBufferedDevice<iMouseDevice> {
public:
    explicit cSdlMouse(cSdlInputSystem& system);
    ~cSdlMouse() override;

    // Exclusive: the cursor is hidden and the mouse kept to the window while acquired.
    eInputResult setExclusive(Bool exclusive) override;
    eInputResult getState(sMouseState& state) override;

    void handleEvent(const SDL_Event& event);

private:
    // Motion counts from the acquisition on.
    void onAcquired() override;
    void onUnacquiring() override;

    sMouseState m_motion;
    Bool m_exclusive = false;
};

} // namespace Platform
} // namespace Engine
