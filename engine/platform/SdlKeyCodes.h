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

} // namespace Platform
} // namespace Engine
