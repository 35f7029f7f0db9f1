#include "engine/platform/input/cSdlMouse.h"

#include "engine/platform/input/cSdlInputSystem.h"

namespace Engine {
namespace Platform {

namespace {

const Int kWheelStep = 120;
// How long a press on the window in the background may wait for the focus it
// brings; one older than that was not what gave the focus.
const Uint32 kFocusingClickMs = 500;

// SDL counts left, middle, right; the engine's buttons are left, right, middle.
Int buttonNumber(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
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
    unacquire();
    m_system.attach(static_cast<cSdlMouse*>(nullptr));
}

void cSdlMouse::onAcquired()
{
    m_motion = sMouseState();
    if (!m_focusingClick.empty() && SDL_GetTicks() - m_focusingSince <= kFocusingClickMs)
        for (const sInputRecord& record : m_focusingClick)
            m_queue.push(record);
    m_focusingClick.clear();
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

sInputRecord cSdlMouse::buttonRecord(const SDL_Event& event, Int button)
{
    sInputRecord record{kMouseButtonOffset + UInt(button),
                        event.type == SDL_MOUSEBUTTONDOWN ? UInt(kInputPressedBit) : 0u};
    // The press is answered where it was made: by the frame that reads it, the
    // pointer may be over another piece (a busy machine runs its frames late).
    if (SDL_Window* window = SDL_GetWindowFromID(event.button.windowID)) {
        int windowX = 0;
        int windowY = 0;
        SDL_GetWindowPosition(window, &windowX, &windowY);
        record.placed = true;
        record.x = windowX + event.button.x;
        record.y = windowY + event.button.y;
    }
    return record;
}

void cSdlMouse::keepFocusingClick(const SDL_Event& event)
{
    const Int button = buttonNumber(event.button.button);
    if (button < 0 || button >= Int(kMouseButtonCount))
        return;
    // A new press starts a new click; a release belongs to the press kept.
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        m_focusingClick.clear();
        m_focusingSince = event.button.timestamp;
    } else if (m_focusingClick.empty()) {
        return;
    }
    m_focusingClick.push_back(buttonRecord(event, button));
}

void cSdlMouse::handleEvent(const SDL_Event& event)
{
    const Bool isButton = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    if (!m_queue.isAcquired()) {
        if (isButton)
            keepFocusingClick(event);
        return;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const Int button = buttonNumber(event.button.button);
        if (button < 0 || button >= Int(kMouseButtonCount))
            return;
        m_queue.push(buttonRecord(event, button));
        return;
    }
    case SDL_MOUSEMOTION:
        m_motion.x += event.motion.xrel;
        m_motion.y += event.motion.yrel;
        return;
    case SDL_MOUSEWHEEL: {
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
