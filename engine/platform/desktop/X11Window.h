#pragma once
// The X11 display and window behind an SDL window, for the few window-manager
// properties SDL does not read itself. Only platform sources include this.

#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>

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

// The X11 event a raw window-system event carries; null for any other event.
inline const XEvent* x11Event(const SDL_Event& _event)
{
    if (_event.type != SDL_SYSWMEVENT || !_event.syswm.msg || _event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return nullptr;
    return &_event.syswm.msg->msg.x11.event;
}

// Whether the raw window-system event `_event` tells that the property `_name`
// of the window `_window` changed.
inline bool x11PropertyChanged(const SDL_Event& _event, SDL_Window* _window, const char* _name)
{
    const XEvent* x = x11Event(_event);
    Display* display = nullptr;
    ::Window id = 0;
    return x && x->type == PropertyNotify && x11Window(_window, display, id) && x->xproperty.window == id
           && x->xproperty.atom == XInternAtom(display, _name, False);
}

// Sends the window manager the request `_message` about the window `_id`, with
// up to five 32-bit items (the rest zero), as a program asks it of a mapped window.
inline void askWindowManager(Display* _display, ::Window _id, const char* _message,
                             std::initializer_list<long> _items = {})
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = _id;
    event.xclient.message_type = XInternAtom(_display, _message, False);
    event.xclient.format = 32;
    int i = 0;
    for (const long item : _items)
        if (i < 5)
            event.xclient.data.l[i++] = item;
    XSendEvent(_display, DefaultRootWindow(_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(_display);
}
#endif

} // namespace Platform
} // namespace Engine
