/*
 * Tracks the window manager's full-screen state through the window's _NET_WM_STATE property. A
 * property event only says that the list changed, so shownFullscreen reads it anew to learn the
 * present state. Leaving is a request to the manager: nothing changes here until it acts, and the
 * change then shows as another property event.
 */
#include "engine/platform/desktop/WindowManagerFullscreen.h"

#include "engine/platform/desktop/X11Window.h"

// Xlib names a macro Bool: the engine's own type is plain bool here.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace Engine {
namespace Platform {

Uint32 windowManagerFullscreenEventType()
{
    // Registered on the first call and kept, so later calls return the same number.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

bool windowStateChanged(const SDL_Event& _event, SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return x11PropertyChanged(_event, _window, "_NET_WM_STATE");
#else
    (void)_event;
    (void)_window;
    return false;
#endif
}

bool shownFullscreen(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    if (!x11Window(_window, display, id))
        return false;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, id, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
            != Success
        || !data)
        return false;
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        // Xlib delivers format 32 items as longs, and Atom is an unsigned long, so the list can be
        // read in place.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == fullscreen;
    }
    XFree(data);
    return found;
#else
    (void)_window;
    return false;
#endif
}

void askToLeaveFullscreen(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    if (!x11Window(_window, display, id))
        return;
    constexpr long kRemove = 0;
    constexpr long kFromApplication = 1;
    // The items are action, first state, second state (0 for none) and who asks.
    askWindowManager(display, id, "_NET_WM_STATE",
                     {kRemove, long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)), 0, kFromApplication});
#else
    (void)_window;
#endif
}

} // namespace Platform
} // namespace Engine
