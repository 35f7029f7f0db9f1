/*
 * Puts its own glBlitFramebuffer in front of the library's, adding each copy's destination area to
 * a per-thread total that counters read as a difference.
 */
#include "unit/support/BlitArea.h"

#include "engine/platform/GlHeaders.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

thread_local bool t_counting = false;
thread_local std::size_t t_pixels = 0;

} // namespace

extern "C" {

void glBlitFramebuffer(GLint _srcX0, GLint _srcY0, GLint _srcX1, GLint _srcY1, GLint _dstX0, GLint _dstY0,
                       GLint _dstX1, GLint _dstY1, GLbitfield _mask, GLenum _filter)
{
    // Corners may come in either order when a copy mirrors, hence the absolute values: x 20 to 0
    // and y 0 to 10 give 200.
    if (t_counting)
        t_pixels += std::size_t(std::abs(_dstX1 - _dstX0)) * std::size_t(std::abs(_dstY1 - _dstY0));
    using tBlit = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    static const auto real = reinterpret_cast<tBlit>(dlsym(RTLD_NEXT, "glBlitFramebuffer"));
    real(_srcX0, _srcY0, _srcX1, _srcY1, _dstX0, _dstY0, _dstX1, _dstY1, _mask, _filter);
}

} // extern "C"

namespace TestSupport {

BlitArea::BlitArea() : start(t_pixels), wasCounting(t_counting)
{
    t_counting = true;
}

BlitArea::~BlitArea()
{
    // Restoring the former state lets an outer counter go on after a nested one ends.
    t_counting = wasCounting;
}

std::size_t BlitArea::pixels() const
{
    return t_pixels - start;
}

} // namespace TestSupport
