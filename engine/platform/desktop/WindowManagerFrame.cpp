/*
 * Asks the X server for the window's frame, place and pointer, partly through properties the
 * window manager publishes. The display and window id come from X11Window.h; without them, or in a
 * build without X11, the answer is false or nothing is sent. The frame arrives in steps:
 * askFrameExtents sends a request, a later property event makes frameExtentsChanged true, and
 * frameExtents then reads the value. The read of the manager's check window runs under a temporary
 * error handler.
 */
#include "engine/platform/desktop/WindowManagerFrame.h"

#include "engine/platform/desktop/X11Window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace Engine {
namespace Platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Up to `_max` 32-bit items of the property, of the given type.
unsigned long readProperty(Display* _display, ::Window _id, const char* _name, Atom _type, long* _out,
                           unsigned long _max)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so `_max` items are asked for. A property of another type
    // can still give Success and a buffer, hence the check of type and format before reading.
    if (XGetWindowProperty(_display, _id, XInternAtom(_display, _name, False), 0, long(_max), False, _type, &type,
                           &format, &count, &after, &data)
            != Success
        || !data)
        return 0;
    unsigned long read = 0;
    // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, so the buffer must
    // not be read as a 32-bit type.
    if (type == _type && format == 32)
        for (; read < count && read < _max; ++read)
            _out[read] = reinterpret_cast<const long*>(data)[read];
    XFree(data);
    return read;
}

int errorSeen = 0;

int noteError(Display*, XErrorEvent* _error)
{
    errorSeen = _error->error_code;
    return 0;
}

// Runs `_request` with X errors caught: false when it failed or raised one.
template <typename Request> bool trapErrors(Display* _display, Request _request)
{
    // Errors arrive asynchronously. This sync delivers those of earlier requests to the handler
    // already in place; the second brings in those of `_request` before that handler is put back.
    XSync(_display, False);
    errorSeen = 0;
    XErrorHandler previous = XSetErrorHandler(&noteError);
    const bool done = _request();
    XSync(_display, False);
    XSetErrorHandler(previous);
    return done && errorSeen == 0;
}

bool supported(Display* _display, const char* _name)
{
    // Atoms past the first 256 are not looked at, so one listed later counts as unsupported.
    long atoms[256];
    const unsigned long count =
        readProperty(_display, DefaultRootWindow(_display), "_NET_SUPPORTED", XA_ATOM, atoms, 256);
    const Atom wanted = XInternAtom(_display, _name, False);
    for (unsigned long i = 0; i < count; ++i)
        if (Atom(atoms[i]) == wanted)
            return true;
    return false;
}

} // namespace
#endif

bool windowManagerRuns(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    long check = 0;
    if (!x11Window(_window, display, id)
        || readProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) != 1
        || check == 0)
        return false;
    // The marker stays on the root window when its manager exits: a read of
    // the window it names fails then, which must not end the program.
    long self = 0;
    const bool named = trapErrors(display, [&] {
        return readProperty(display, ::Window(check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &self, 1) == 1;
    });
    // A live check window names itself, so an id since reused by some other window fails here.
    return named && self == check;
#else
    (void)_window;
    return false;
#endif
}

bool frameExtents(SDL_Window* _window, int& _left, int& _top, int& _right, int& _bottom)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    long extents[4] = {0, 0, 0, 0};
    if (!x11Window(_window, display, id)
        || readProperty(display, id, "_NET_FRAME_EXTENTS", XA_CARDINAL, extents, 4) != 4)
        return false;
    // The property lists left, right, top, bottom, unlike the parameters: 4, 4, 28, 4 gives a top
    // of 28.
    _left = int(extents[0]);
    _right = int(extents[1]);
    _top = int(extents[2]);
    _bottom = int(extents[3]);
    return true;
#else
    (void)_window;
    (void)_left;
    (void)_top;
    (void)_right;
    (void)_bottom;
    return false;
#endif
}

void askFrameExtents(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    if (!x11Window(_window, display, id) || !supported(display, "_NET_REQUEST_FRAME_EXTENTS"))
        return;
    askWindowManager(display, id, "_NET_REQUEST_FRAME_EXTENTS");
#else
    (void)_window;
#endif
}

bool frameExtentsChanged(const SDL_Event& _event, SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Removing the property raises this event as well, so true does not promise that frameExtents
    // will succeed.
    return x11PropertyChanged(_event, _window, "_NET_FRAME_EXTENTS");
#else
    (void)_event;
    (void)_window;
    return false;
#endif
}

bool windowConfigured(const SDL_Event& _event, SDL_Window* _window)
{
    int width = 0, height = 0;
    return windowConfigured(_event, _window, width, height);
}

bool windowConfigured(const SDL_Event& _event, SDL_Window* _window, int& _width, int& _height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent* x = x11Event(_event);
    Display* display = nullptr;
    ::Window id = 0;
    if (!x || x->type != ConfigureNotify || !x11Window(_window, display, id) || x->xconfigure.window != id)
        return false;
    _width = x->xconfigure.width;
    _height = x->xconfigure.height;
    return true;
#else
    (void)_event;
    (void)_window;
    (void)_width;
    (void)_height;
    return false;
#endif
}

bool clientPlace(SDL_Window* _window, int& _x, int& _y)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    ::Window child = 0;
    // Translating the window's own origin to the root gives its place on the screen, whatever
    // frames lie between.
    return x11Window(_window, display, id)
           && XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &_x, &_y, &child);
#else
    (void)_window;
    (void)_x;
    (void)_y;
    return false;
#endif
}

bool pointerNow(SDL_Window* _window, int& _x, int& _y, bool& _held)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    ::Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // False also when the pointer is on another X screen than the default one.
    if (!x11Window(_window, display, id)
        || !XQueryPointer(display, DefaultRootWindow(display), &root, &child, &_x, &_y, &windowX, &windowY, &mask))
        return false;
    _held = (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
    return true;
#else
    (void)_window;
    (void)_x;
    (void)_y;
    (void)_held;
    return false;
#endif
}

} // namespace Platform
} // namespace Engine
