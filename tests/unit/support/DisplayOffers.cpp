/*
 * Asks the X server's GLX extension list directly whether sub-buffer copies are offered; builds
 * without SDL's X11 driver answer false.
 */
#include "unit/support/DisplayOffers.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace TestSupport {

bool offersSubBufferCopy(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the structure's layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    using fQuery = const char* (*)(Display*, int);
    const auto query = reinterpret_cast<fQuery>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query)
        return false;
    Display* display = info.info.x11.display;
    const char* extensions = query(display, DefaultScreen(display));
    // The added spaces make only a whole name match, also at either end of the list.
    return extensions &&
           (" " + std::string(extensions) + " ").find(" GLX_MESA_copy_sub_buffer ") != std::string::npos;
#else
    (void)window;
    return false;
#endif
}

} // namespace TestSupport
