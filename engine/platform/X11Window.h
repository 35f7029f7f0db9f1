#pragma once
// The X11 display and window behind an SDL window, for the few window-manager
// properties SDL does not read itself. Only platform sources include this.

#include <SDL.h>
#include <SDL_syswm.h>

namespace Engine {
namespace Platform {

#if defined(SDL_VIDEO_DRIVER_X11)
// False when the window is not an X11 one (another video driver).
inline bool x11Window(SDL_Window* _window, Display*& _display, ::Window& _id)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!_window || !SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    _display = info.info.x11.display;
    _id = info.info.x11.window;
    return true;
}
#endif

} // namespace Platform
} // namespace Engine
