#pragma once
// What the window's event pump hands to input. For every event it takes from SDL, the
// pump calls handleInputEvent first (it tracks the window's focus and fills the device
// queues), then translateKeyMessages, and gives the result to the window procedure:
// keyDown to cInput::insertKey unless it is a system key, each character to
// cInput::insertChar.

#include "engine/util/Types.h"

union SDL_Event;

namespace Engine {
namespace Platform {

void handleInputEvent(const SDL_Event& event);

struct sKeyMessages {
    // The virtual-key code of a key-down, repeats included; 0 when there is none.
    UInt keyDown = 0;
    // Alt held without Ctrl, or F10: a system key-down, which never reaches cInput.
    Bool systemKey = false;
    // Characters in order: text input, and the control characters text input omits.
    wchar_t chars[32] = {};
    UInt charCount = 0;
};

void translateKeyMessages(const SDL_Event& event, sKeyMessages& messages);

} // namespace Platform
} // namespace Engine
