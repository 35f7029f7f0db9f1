/*
 * Holds at most one clear. Ask absorbs() before add(), because add() replaces the rectangle
 * without looking at the old one.
 */
#include "engine/platform/gl/GlPendingClear.h"

namespace Engine {
namespace Platform {

Bool GlPendingClear::absorbs(ULong _flags, const sViewport& _area) const
{
    if (!clear.flags)
        return true;
    const sViewport& r = _area;
    const sViewport& p = clear.area;
    const Bool same = r.x == p.x && r.y == p.y && r.width == p.width && r.height == p.height;
    // A waiting depth clear from 10 to 30 is covered by a depth clear from 0 to 40, but not by a
    // stencil clear there.
    const Bool covered = r.x <= p.x && r.y <= p.y && r.x + r.width >= p.x + p.width &&
                         r.y + r.height >= p.y + p.height && (clear.flags & ~_flags) == 0;
    return same || covered;
}

void GlPendingClear::add(ULong _flags, Float _z, ULong _stencil, const sViewport& _area)
{
    clear.area = _area;
    clear.flags |= _flags;
    if (_flags & CLEAR_ZBUFFER)
        clear.z = _z;
    if (_flags & CLEAR_STENCIL)
        clear.stencil = _stencil;
}

GlPendingClear::sClear GlPendingClear::take()
{
    const sClear taken = clear;
    clear.flags = 0;
    return taken;
}

} // namespace Platform
} // namespace Engine
