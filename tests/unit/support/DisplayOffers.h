#pragma once
// What the display a window is on offers, asked of it directly rather than
// through the device, so that a device that misses an offer shows in a test.

struct SDL_Window;

namespace TestSupport {

// Whether the window's display can show a rectangle of a back buffer in its
// window (GLX_MESA_copy_sub_buffer).
bool offersSubBufferCopy(SDL_Window* window);

} // namespace TestSupport
