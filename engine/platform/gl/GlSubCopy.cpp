/*
 * Looks up the GLX sub-buffer copy once through SDL and keeps it with the X11 display and window
 * that show() passes to it. Any step that fails leaves the pointer null, and show() then returns
 * false.
 */
#include "engine/platform/gl/GlSubCopy.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib names a macro Bool: the engine's own type is plain bool here.

#include <cstring>

namespace Engine {
namespace Platform {

namespace {

// Whether the space-separated list names `_word` exactly.
bool listed(const char* _list, const char* _word)
{
    const size_t length = std::strlen(_word);
    for (const char* at = _list; (at = std::strstr(at, _word)) != nullptr; at += length) {
        // A longer name may contain the word, so a match counts only between spaces or the ends of
        // the list.
        const bool starts = at == _list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace

void GlSubCopy::find(SDL_Window* _window)
{
    if (looked)
        return;
    looked = true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL refuses the query unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!_window || !SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    using fQuery = const char* (*)(Display*, int);
    const auto query = reinterpret_cast<fQuery>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query)
        return;
    Display* x = info.info.x11.display;
    const char* extensions = query(x, DefaultScreen(x));
    // A function address alone does not prove support, so the extension list decides.
    if (!extensions || !listed(extensions, "GLX_MESA_copy_sub_buffer"))
        return;
    copy = reinterpret_cast<fCopy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    display = x;
    drawable = info.info.x11.window;
#else
    (void)_window;
#endif
}

bool GlSubCopy::show(Int _x, Int _y, Int _width, Int _height) const
{
    if (!copy)
        return false;
    copy(display, drawable, _x, _y, _width, _height);
    return true;
}

} // namespace Platform
} // namespace Engine
