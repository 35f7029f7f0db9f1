#pragma once
// The frame a window manager puts around the window. It is known once the
// manager has taken the window: asked for ahead of the first showing where the
// manager answers such a request, read once the window shows otherwise. A
// window in the manager's full screen has no frame, so it is not read then.

#include <SDL.h>

namespace Engine {
namespace Platform {

// Whether a window manager runs on the window's display (X11).
bool windowManagerRuns(SDL_Window* _window);
// The frame the window manager tells for the window; false while it tells none.
bool frameExtents(SDL_Window* _window, int& _left, int& _top, int& _right, int& _bottom);
// Asks the window manager for the frame of a window it has not shown yet, when
// it answers such requests, and waits for the answer at most `_limitMs`.
bool requestFrameExtents(SDL_Window* _window, Uint32 _limitMs);
// Waits at most `_limitMs` for the frame of a window just shown.
bool waitForFrameExtents(SDL_Window* _window, Uint32 _limitMs);

} // namespace Platform
} // namespace Engine
