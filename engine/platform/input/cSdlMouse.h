#pragma once
// The mouse: button records, and the movement and wheel summed since the last read.

#include "engine/platform/input/cSdlBufferedDevice.h"

#include <SDL.h>

#include <vector>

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
    static sInputRecord buttonRecord(const SDL_Event& event, Int button);
    void keepFocusingClick(const SDL_Event& event);
    // Motion counts from the acquisition on; a click that brought the focus is taken.
    void onAcquired() override;
    void onUnacquiring() override;

    sMouseState m_motion;
    Bool m_exclusive = false;
    // The buttons pressed on the window while it had no focus: a click on a
    // window in the background is what gives it the focus, and the window
    // system may tell of the press before it tells of the focus.
    std::vector<sInputRecord> m_focusingClick;
    Uint32 m_focusingSince = 0;
};

} // namespace Platform
} // namespace Engine
