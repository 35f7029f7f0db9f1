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
// Destroys the window and takes the server's answers while the watch still
// listens: SDL puts Xlib's own handler back when video ends, and an error
// about a window already gone would then end the process. A window lost
// from outside is left alone (SDL would wait for ever for its unmapping),
// and so is video: false then, and the process's end closes the connection.
bool destroyWatched(SDL_Window* _window);
// Asks the server whether the window is still there (a round trip) and, the
// first time it is not, releases the drawing context: a software renderer
// that asked a vanished window for its size would draw with garbage and
// crash. Drawing after that does nothing. Called before a frame touches the window.
// The same answer tells the window's size as the server has it now, written
// to `_width` and `_height` when given and known.
bool windowGone(SDL_Window* _window, int* _width = nullptr, int* _height = nullptr);
// How many times windowGone asked the server, since the process started.
unsigned long windowQuestions();
// What is known of the loss without asking the server: a destroy notice taken
// from the events, or an error the server raised about the window (a copy to a
// window already gone). Releases the drawing context the first time, as
// windowGone does.
bool lossKnown(SDL_Window* _window);
// True once after the server refused to put a picture in the watched window
// (a copy placed for a size its back buffer no longer had): that present
// showed nothing, and the process goes on.
bool takeRefusedCopy();
// True once, after the window was destroyed from outside (seen in `_event`
// or in a refused request).
bool takeLoss(const SDL_Event& _event);
// Whether a loss is known and not taken yet: the message pump's next look
// turns it into a quit. Asks nothing and takes nothing.
bool lossWaiting();

} // namespace Platform
} // namespace Engine
