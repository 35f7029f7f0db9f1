#pragma once
// Shows a rectangle of a window's back buffer in the window, leaving the back
// buffer as it is (GLX_MESA_copy_sub_buffer). A frame that changed a few pixels
// then costs the window system a few pixels, where a swap hands over the whole
// buffer and leaves the next back buffer's pixels unknown.

#include "engine/util/Types.h"

struct SDL_Window;

namespace Engine {
namespace Platform {

class GlSubCopy {
public:
    // Looks for the copy on the window's display; later calls do nothing.
    void find(SDL_Window* _window);
    Bool available() const { return copy != nullptr; }
    // Back-buffer pixels with y up, as OpenGL counts them; false when there is no copy.
    Bool show(Int _x, Int _y, Int _width, Int _height) const;

private:
    using fCopy = void (*)(void*, unsigned long, int, int, int, int);
    Bool looked = false;
    fCopy copy = nullptr;
    void* display = nullptr;
    unsigned long drawable = 0;
};

} // namespace Platform
} // namespace Engine
