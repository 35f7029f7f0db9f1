#include "engine/platform/desktop/LostWindow.h"

#include "engine/platform/desktop/LostDisplay.h"
#include "engine/platform/desktop/X11Window.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

namespace Engine {
namespace Platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Read by the error handler, which may not call into Xlib or SDL.
volatile ::Window watched = 0;
volatile bool lost = false;
// The windows a window manager put the watched one in (its frames): they go
// with it, and SDL's requests about them fail then too.
constexpr int kMostFrames = 4;
volatile ::Window frames[kMostFrames] = {};
// A window lost from outside that SDL still holds: its requests fail until the
// process ends.
volatile ::Window abandoned = 0;
bool reported = false;
bool released = false;
Display* watchedDisplay = nullptr;
// The connection of the last window watched, kept after the window went.
Display* volatile watchedConnection = nullptr;
// The window watched: another window (a test's, a tool's) is never asked about,
// and once the watched one is destroyed its display may be closed with it.
SDL_Window* watchedWindow = nullptr;
XErrorHandler previousHandler = nullptr;

// Xlib's handler of a broken connection ends the process when this returns.
int onDisplayLost(Display*)
{
    makeLostDisplayCall();
    return 0;
}

unsigned long questions = 0;
// The shared-memory extension's request code on the watched connection (0: none).
volatile int shmRequest = 0;
// The server refused to put a picture in a window of ours since the last look.
volatile bool copyRefused = false;
// The shared-memory extension's number for putting an image in a drawable.
constexpr int kShmPutImage = 3;
// GLX's first error number on the watched connection (0: no GLX), and its
// errors that say a drawable is not there (any more), counted from it.
volatile int glxFirstError = 0;
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentWindow = 5;
constexpr int kGlxBadCurrentDrawable = 11;
constexpr int kGlxBadWindow = 12;

// Whether the error says that the window (or drawable) it names does not
// exist. Other errors may name a window that is still there: focus given to
// an unmapped one (BadMatch), an input another client holds (BadAccess), a
// size refused (BadValue); they are about the request, not the window's end.
bool saysGone(Display* _display, const XErrorEvent* _error)
{
    const int code = _error->error_code;
    if (code == BadWindow || code == BadDrawable)
        return true;
    if (_display != watchedConnection || glxFirstError == 0 || code < glxFirstError)
        return false;
    const int glx = code - glxFirstError;
    return glx == kGlxBadDrawable || glx == kGlxBadCurrentWindow || glx == kGlxBadCurrentDrawable
           || glx == kGlxBadWindow;
}

// A picture put in a window of ours with a rectangle past the image it comes
// from: the driver placed a copy for a window size it had not yet read, or no
// longer held (the window manager resized the window meanwhile).
bool refusedPut(Display* _display, const XErrorEvent* _error)
{
    if (_display != watchedConnection || watched == 0 || _error->error_code != BadValue)
        return false;
    return _error->request_code == X_PutImage ||
           (shmRequest != 0 && _error->request_code == shmRequest && _error->minor_code == kShmPutImage);
}

// Focus given to our window while it cannot take it (not viewable: a window
// manager's offer of the focus answered after the window was unmapped, or
// before its frame shows). The focus stays where it was, and the manager
// offers it again once the window shows.
bool refusedFocus(Display* _display, const XErrorEvent* _error)
{
    return _display == watchedConnection && watched != 0 && _error->error_code == BadMatch &&
           _error->request_code == X_SetInputFocus && _error->resourceid == watched;
}

bool aroundWatched(::Window _window)
{
    if (_window == 0)
        return false;
    if (_window == abandoned)
        return true;
    for (const volatile ::Window& frame : frames)
        if (frame == _window)
            return true;
    return false;
}

void addFrame(::Window _frame)
{
    for (volatile ::Window& frame : frames)
        if (frame == _frame || frame == 0) {
            frame = _frame;
            return;
        }
    // Full: the oldest frame, long gone, makes room.
    for (int i = 1; i < kMostFrames; ++i)
        frames[i - 1] = frames[i];
    frames[kMostFrames - 1] = _frame;
}

int onXError(Display* _display, XErrorEvent* _error)
{
    // A request for the lost window (drawing, its deletion) fails after the
    // loss; the game goes on to its end instead of being ended unsaved.
    const bool gone = saysGone(_display, _error);
    if (gone && watched != 0 && _error->resourceid == watched) {
        lost = true;
        return 0;
    }
    // Nothing was shown by that copy; the device shows the whole picture anew.
    if (refusedPut(_display, _error)) {
        copyRefused = true;
        return 0;
    }
    if (refusedFocus(_display, _error))
        return 0;
    // SDL asks about the windows around ours too (its frames), which go with
    // it, and once ours is lost it goes on asking about what it knew of them
    // on our connection: a request for a window that no longer exists did
    // nothing, and that is all it means. Any other window's error is not ours
    // to answer.
    if (gone && (aroundWatched(_error->resourceid) || (lost && _display == watchedConnection)))
        return 0;
    return previousHandler ? previousHandler(_display, _error) : 0;
}

// SDL sets a handler of its own each time its video starts and puts the one
// before back when it ends: the watch takes its place again whenever it is not current.
void installHandler()
{
    const XErrorHandler current = XSetErrorHandler(&onXError);
    if (current != &onXError)
        previousHandler = current;
}
#endif

} // namespace

void watchForLoss(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!_window || !SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    watched = info.info.x11.window;
    watchedDisplay = info.info.x11.display;
    watchedConnection = watchedDisplay;
    watchedWindow = _window;
    for (volatile ::Window& frame : frames)
        frame = 0;
    lost = false;
    reported = false;
    released = false;
    copyRefused = false;
    int request = 0, firstEvent = 0, firstError = 0;
    shmRequest = XQueryExtension(watchedDisplay, "MIT-SHM", &request, &firstEvent, &firstError) ? request : 0;
    glxFirstError = XQueryExtension(watchedDisplay, "GLX", &request, &firstEvent, &firstError) ? firstError : 0;
    installHandler();
    // SDL leaves the broken connection to Xlib's own handler, which ends the
    // process unsaved.
    XSetIOErrorHandler(&onDisplayLost);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)_window;
#endif
}

bool destroyWatched(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const bool gone = windowGone(_window);
    if (_window == watchedWindow) {
        if (gone)
            abandoned = watched;
        watched = 0;
        watchedDisplay = nullptr;
        watchedWindow = nullptr;
    }
    if (gone)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display* display = nullptr;
    if (_window && SDL_GetWindowWMInfo(_window, &info) && info.subsystem == SDL_SYSWM_X11)
        display = info.info.x11.display;
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    SDL_DestroyWindow(_window);
    if (display)
        XSync(display, False);
#else
    SDL_DestroyWindow(_window);
#endif
    return true;
}

bool windowGone(SDL_Window* _window, int* _width, int* _height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (watched == 0 || !watchedDisplay || _window != watchedWindow)
        return false;
    if (!lost) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        ++questions;
        if (XGetGeometry(watchedDisplay, watched, &root, &x, &y, &width, &height, &border, &depth) && !lost
            && _width && _height) {
            *_width = int(width);
            *_height = int(height);
        }
    }
    return lossKnown(_window);
#else
    (void)_window;
    (void)_width;
    (void)_height;
    return false;
#endif
}

unsigned long windowQuestions()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return questions;
#else
    return 0;
#endif
}

bool lossKnown(SDL_Window* _window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (watched == 0 || !watchedDisplay || _window != watchedWindow)
        return false;
    if (lost && !released) {
        released = true;
        SDL_GL_MakeCurrent(_window, nullptr);
    }
    return lost;
#else
    (void)_window;
    return false;
#endif
}

bool takeRefusedCopy()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const bool refused = copyRefused;
    copyRefused = false;
    return refused;
#else
    return false;
#endif
}

bool takeLoss(const SDL_Event& _event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const XEvent* x = x11Event(_event)) {
        if (x->type == DestroyNotify && watched != 0 && x->xdestroywindow.window == watched)
            lost = true;
        if (x->type == ReparentNotify && watched != 0 && x->xreparent.window == watched)
            addFrame(x->xreparent.parent);
    }
    if (!lost || reported)
        return false;
    reported = true;
    return true;
#else
    (void)_event;
    return false;
#endif
}

bool lossWaiting()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return lost && !reported;
#else
    return false;
#endif
}

} // namespace Platform
} // namespace Engine
