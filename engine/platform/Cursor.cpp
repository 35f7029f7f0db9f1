/*
 * Asks SDL for the mouse position in desktop coordinates, not relative to any window.
 */
#include "engine/platform/Cursor.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

void getCursorScreenPosition(Int& x, Int& y)
{
    int screenX = 0;
    int screenY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    x = screenX;
    y = screenY;
}

} // namespace Platform
} // namespace Engine
