#pragma once
// Adds up the pixels that the picture copies (glBlitFramebuffer) made on the
// calling thread write to, scissor aside, while a counter lives: what a copy
// costs a software renderer. The calls are taken in this program in front of
// the OpenGL library's and passed on unchanged.

#include <cstddef>

namespace TestSupport {

class BlitArea {
public:
    BlitArea();
    ~BlitArea();
    BlitArea(const BlitArea&) = delete;
    BlitArea& operator=(const BlitArea&) = delete;

    // The destination pixels of the copies since the counter was made.
    std::size_t pixels() const;

private:
    std::size_t start = 0;
    bool wasCounting = false;
};

} // namespace TestSupport
