#pragma once
// The desktop a window lies on changes under the game: the screen's
// resolution (RandR), or a panel that takes or gives back its place in the
// work area. SDL reads the screen once, so the window system's own notices
// are watched and the screen's size is read from it afresh.

#include <SDL.h>

namespace Engine {
namespace Platform {

// The event the window's watch pushes when the desktop changed, or when the
// window manager told a new frame: the game fits its window again.
Uint32 desktopChangedEventType();
// Asks the window system to tell of changes of the screen and its work area.
void watchDesktop(SDL_Window* _window);
// Whether `_event` tells that the screen's size or its work area changed.
bool desktopChanged(const SDL_Event& _event, SDL_Window* _window);
// The screen's size now; false where the window system does not tell it.
bool screenSize(SDL_Window* _window, int& _width, int& _height);
// Whether the window has the screen's size now, as the window system has it;
// true where it cannot tell.
bool coversScreen(SDL_Window* _window);
// The work area's place and size now (the screen less the panels); false where
// the window system does not tell it.
bool workArea(SDL_Window* _window, SDL_Rect& _area);

} // namespace Platform
} // namespace Engine
