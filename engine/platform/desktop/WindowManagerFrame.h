#pragma once
// The frame a window manager puts around the window. It is known once the
// manager has taken the window: asked for ahead of the first showing where the
// manager answers such a request, and told by a change of the window's
// property whenever the manager sets it. Nothing here waits for the answer: a
// manager that never tells, or that has exited, would hold the first picture.
// A window in the manager's full screen has no frame, so it is not read then.

#include <SDL.h>

namespace Engine {
namespace Platform {

// Whether a window manager runs on the window's display (X11): the root
// window names the manager's check window, and that window still exists and
// names itself. A manager that exited leaves the name of a window now gone.
bool windowManagerRuns(SDL_Window* _window);
// The frame the window manager tells for the window; false while it tells none.
bool frameExtents(SDL_Window* _window, int& _left, int& _top, int& _right, int& _bottom);
// Asks the window manager for the frame of a window it has not shown yet, when
// it answers such requests; the answer comes as a change of the frame.
void askFrameExtents(SDL_Window* _window);
// On X11, true when `_event` tells that the frame of `_window` was set (the
// game asks for the raw window-system events).
bool frameExtentsChanged(const SDL_Event& _event, SDL_Window* _window);
// On X11, true when `_event` tells that `_window` was moved or sized.
bool windowConfigured(const SDL_Event& _event, SDL_Window* _window);
// The same, with the size the window has from then on.
bool windowConfigured(const SDL_Event& _event, SDL_Window* _window, int& _width, int& _height);
// Where the window system has the client area of `_window` now, asked of it
// (SDL tells the place it last heard of).
bool clientPlace(SDL_Window* _window, int& _x, int& _y);
// Where the pointer is on the screen now and whether one of its buttons is
// held; false where the window system does not tell.
bool pointerNow(SDL_Window* _window, int& _x, int& _y, bool& _held);

} // namespace Platform
} // namespace Engine
