#include "engine/platform/LostWindow.h"

#include <SDL_syswm.h>

namespace Engine {
namespace Platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Read by the error handler, which may not call into Xlib or SDL.
volatile ::Window watched = 0;
volatile bool lost = false;
bool reported = false;
XErrorHandler previousHandler = nullptr;

int onXError(Display* _display, XErrorEvent* _error)
{
    // A request for the lost window (drawing, its deletion) fails after the
    // loss; the game goes on to its end instead of being ended unsaved.
    if (watched != 0 && _error->resourceid == watched) {
        lost = true;
        return 0;
    }
    return previousHandler ? previousHandler(_display, _error) : 0;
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
    lost = false;
    reported = false;
    static const XErrorHandler previous = XSetErrorHandler(&onXError);
    previousHandler = previous;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)_window;
#endif
}

void stopWatching()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
#endif
}

bool takeLoss(const SDL_Event& _event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (_event.type == SDL_SYSWMEVENT && _event.syswm.msg && _event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = _event.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && watched != 0 && x.xdestroywindow.window == watched)
            lost = true;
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

} // namespace Platform
} // namespace Engine
