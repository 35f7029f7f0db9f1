#pragma once
// A window taken away from outside (a window manager's kill, a client that
// destroys it): on X11 the next request for it fails with an X error, which
// Xlib's own handler answers by ending the process at once, unsaved. The
// watch turns the loss into a flag the message pump reads as a quit.

#include <SDL.h>

namespace Engine {
namespace Platform {

// Remembers the window and, on X11, answers the server's errors about it and
// asks SDL for the raw event that tells of its destruction.
void watchForLoss(SDL_Window* _window);
// Forgets the window; errors about it are still ignored, since it goes next.
void stopWatching();
// True once, after the window was destroyed from outside (seen in `_event`
// or in a refused request).
bool takeLoss(const SDL_Event& _event);

} // namespace Platform
} // namespace Engine
