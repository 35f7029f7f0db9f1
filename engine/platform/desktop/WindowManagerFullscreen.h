#pragma once
// The window manager's own full-screen state (a key of its own, a tool): the
// window then covers the display, or is put back, without the game asking.
// The game follows it as it follows maximising: the state the window manager
// shows becomes the game's full-screen setting, so the picture is laid out for
// the window's real size.

#include <SDL.h>

namespace Engine {
namespace Platform {

// The event the watch pushes when the window manager changed the state without
// being asked: its `user.code` is 1 for full screen, 0 for a window.
Uint32 windowManagerFullscreenEventType();
// On X11, true when `_event` tells that the window manager's state list of
// `_window` changed (the game asks for the raw window-system events).
bool windowStateChanged(const SDL_Event& _event, SDL_Window* _window);
// Whether the window manager shows `_window` in its full-screen state now.
bool shownFullscreen(SDL_Window* _window);
// Asks the window manager to take `_window` out of its full-screen state, as
// a program does for a state it did not ask for itself.
void askToLeaveFullscreen(SDL_Window* _window);

} // namespace Platform
} // namespace Engine
