/*
 * Answers questions about the desktop around a window: whether it changed, how large the screen
 * is, whether the window covers it and which part is free for windows. On X11 the answers come
 * from the root window, and watchDesktop() has to select its events before desktopChanged() can
 * recognise them. Elsewhere only SDL's display events tell of a change, and the size queries
 * return false, leaving their outputs untouched.
 */
#include "engine/platform/desktop/DesktopWatch.h"

#include "engine/platform/desktop/X11Window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace Engine {
namespace Platform {

Uint32 desktopChangedEventType()
{
    // Registered at the first call only; later calls return the same number, so sender and
    // receiver agree on it.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void watchDesktop(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    if (!x11Window(_window, display, id))
        return;
    // Other parts of SDL may listen on the root window too: their events stay.
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes))
        return;
    // XSelectInput replaces this client's whole mask for the window, so the new bits are added to
    // those already selected.
    XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask | PropertyChangeMask);
    // Sends the request now instead of leaving it in Xlib's buffer until some later call.
    XFlush(display);
#else
    (void)_window;
#endif
}

bool desktopChanged(const SDL_Event& _event, SDL_Window* _window)
{
    if (_event.type == SDL_DISPLAYEVENT)
        return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent* x = x11Event(_event);
    Display* display = nullptr;
    ::Window id = 0;
    if (!x || !x11Window(_window, display, id))
        return false;
    const ::Window root = DefaultRootWindow(display);
    // The type alone is not enough, since ordinary windows send ConfigureNotify too; only the root
    // window's means that the screen changed size.
    if (x->type == ConfigureNotify)
        return x->xconfigure.window == root;
    // Other root properties change often, for instance with the active window, and are ignored.
    return x->type == PropertyNotify && x->xproperty.window == root
           && x->xproperty.atom == XInternAtom(display, "_NET_WORKAREA", False);
#else
    (void)_window;
    return false;
#endif
}

bool screenSize(SDL_Window* _window, int& _width, int& _height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    XWindowAttributes attributes;
    // The outputs are written only once a positive size is known, so callers may keep defaults in
    // them.
    if (!x11Window(_window, display, id) || !XGetWindowAttributes(display, DefaultRootWindow(display), &attributes)
        || attributes.width <= 0 || attributes.height <= 0)
        return false;
    _width = attributes.width;
    _height = attributes.height;
    return true;
#else
    (void)_window;
    (void)_width;
    (void)_height;
    return false;
#endif
}

// Compares sizes only, not positions. When the sizes cannot be read the answer is true, so a
// caller sees a mismatch only where one was measured.
bool coversScreen(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    int width = 0, height = 0;
    XWindowAttributes attributes;
    if (!x11Window(_window, display, id) || !screenSize(_window, width, height)
        || !XGetWindowAttributes(display, id, &attributes))
        return true;
    return attributes.width == width && attributes.height == height;
#else
    (void)_window;
    return true;
#endif
}

bool workArea(SDL_Window* _window, SDL_Rect& _area)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    int width = 0, height = 0;
    if (!x11Window(_window, display, id) || !screenSize(_window, width, height))
        return false;
    // The whole screen is the answer when the window manager tells no usable area.
    SDL_Rect area{0, 0, width, height};
    // The first desktop's area, as the window manager tells it, within the screen.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data) {
        // Four values are needed: left, top, width and height. A missing property comes back with
        // another type and is passed over.
        if (type == XA_CARDINAL && format == 32 && count >= 4) {
            // Xlib delivers 32-bit property items as an array of long, even where long has 64
            // bits.
            const long* values = reinterpret_cast<const long*>(data);
            const SDL_Rect told{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
            SDL_Rect within;
            // A told area of 2560x1400 on a screen that is now 1920x1080 is cut to 1920x1080; one
            // wholly outside the screen is ignored.
            if (SDL_IntersectRect(&told, &area, &within))
                area = within;
        }
        // Xlib allocated the data, so it is freed whether or not its type was the expected one.
        XFree(data);
    }
    _area = area;
    return true;
#else
    (void)_window;
    (void)_area;
    return false;
#endif
}

} // namespace Platform
} // namespace Engine
