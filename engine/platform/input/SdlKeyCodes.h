#pragma once
// SDL's key identities in the engine's terms: set-1 scan codes for the keyboard
// controls, Windows virtual-key codes for key handlers.

#include "engine/util/Types.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

// 0 for a key without a scan code.
Byte scanCodeFromSdl(SDL_Scancode code);
// 0 for a key without a virtual-key code.
UInt virtualKeyFromSdl(SDL_Keycode key);
// Whether the key-down switches full screen: Enter or the keypad's with Alt
// held, as SDL's modifiers tell. The one judge: the window's switch and the
// keyboard's record of the key both ask it of the same event.
Bool switchesFullscreen(const SDL_KeyboardEvent& event);

} // namespace Platform
} // namespace Engine
