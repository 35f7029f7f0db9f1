#pragma once
// The last call when the connection to the display breaks (the X server ended,
// the connection cut): Xlib then ends the process at once, with no quit and no
// end callback, so what a player would lose is saved from here.

namespace Engine {
namespace Platform {

// Sets the call; null makes none. It is made once, from inside the call to
// Xlib that found the break: it may write files, but must not draw, touch the
// window nor let a failure out.
void onLostDisplay(void (*_last)());

// Makes the call set, the first time only: from Xlib's handler of a broken
// connection (LostWindow.cpp installs it with the watch of a window).
void makeLostDisplayCall();

} // namespace Platform
} // namespace Engine
