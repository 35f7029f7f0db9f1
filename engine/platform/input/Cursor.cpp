#include "engine/platform/input/Cursor.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

void getCursorScreenPosition(Int& x, Int& y)
{
    int screenX = 0;
    int screenY = 0;
    // Without the video subsystem SDL's mouse state reaches into a device that is
    // gone (a frame run after SDL_Quit crashed there): the pointer is at the origin.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        x = 0;
        y = 0;
        return;
    }
    // Over one of our windows the pointer's own events are the freshest source:
    // SDL's global state is a cache that some X servers never renew.
    if (SDL_Window* focus = SDL_GetMouseFocus()) {
        int windowX = 0;
        int windowY = 0;
        SDL_GetWindowPosition(focus, &windowX, &windowY);
        SDL_GetMouseState(&screenX, &screenY);
        screenX += windowX;
        screenY += windowY;
    } else {
        SDL_GetGlobalMouseState(&screenX, &screenY);
    }
    x = screenX;
    y = screenY;
}

} // namespace Platform
} // namespace Engine
