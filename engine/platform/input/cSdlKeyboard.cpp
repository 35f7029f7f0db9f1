/*
 * Turns SDL key events into queue records and SDL's table of held keys into a state array. Both go
 * through scanCodeFromSdl, so records and state use the same codes.
 */
#include "engine/platform/input/cSdlKeyboard.h"

#include "engine/platform/input/SdlKeyCodes.h"
#include "engine/platform/input/cSdlInputSystem.h"

namespace Engine {
namespace Platform {

cSdlKeyboard::cSdlKeyboard(cSdlInputSystem& system) : cSdlBufferedDevice(system)
{
    m_system.attach(this);
}

cSdlKeyboard::~cSdlKeyboard()
{
    m_system.attach(static_cast<cSdlKeyboard*>(nullptr));
}

eInputResult cSdlKeyboard::setExclusive(Bool)
{
    return INPUT_OK;
}

eInputResult cSdlKeyboard::getState(Byte (&keys)[256])
{
    if (!m_queue.isAcquired())
        return INPUT_NOT_ACQUIRED;
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (int i = 0; i < count; ++i) {
        // Only held keys are written; the other entries keep what the caller left in the array.
        if (!held[i])
            continue;
        const Byte code = scanCodeFromSdl(SDL_Scancode(i));
        if (code != 0)
            keys[code] = kInputPressedBit;
    }
    return INPUT_OK;
}

void cSdlKeyboard::handleEvent(const SDL_Event& event)
{
    // Held keys repeat only in key-down messages, never in the device's records.
    if (event.key.repeat)
        return;
    const Byte code = scanCodeFromSdl(event.key.keysym.scancode);
    // Zero marks a key without a code here, so it makes no record.
    if (code == 0)
        return;
    UInt data = 0;
    // A release carries 0; only a press can carry the switch bit.
    if (event.type == SDL_KEYDOWN)
        data = kInputPressedBit | (switchesFullscreen(event.key) ? kInputSwitchBit : 0u);
    m_queue.push(sInputRecord{code, data});
}

} // namespace Platform
} // namespace Engine
