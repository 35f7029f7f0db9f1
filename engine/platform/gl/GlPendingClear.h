#pragma once
// A depth and stencil clear not sent yet. Depth and stencil are cleared when a
// draw first tests them: they are seen by nothing else, most 2D frames never
// test them, and a software renderer pays for every pixel it clears.

#include "engine/platform/gl/DeviceTypes.h"

namespace Engine {
namespace Platform {

class GlPendingClear {
public:
    struct sClear {
        // CLEAR_ZBUFFER, CLEAR_STENCIL, or both; 0: nothing waits.
        ULong flags = 0;
        Float z = 0.0f;
        ULong stencil = 0;
        // The rectangle it covers (y down).
        sViewport area;
    };

    Bool waiting() const { return clear.flags != 0; }
    // Whether a clear of `_flags` over `_area` can take the place of the one
    // waiting: it covers the same rectangle (the two merge), or covers it whole
    // and clears all it clears. Else the waiting one is sent first.
    Bool absorbs(ULong _flags, const sViewport& _area) const;
    // Adds a clear that absorbs the waiting one (or with none waiting).
    void add(ULong _flags, Float _z, ULong _stencil, const sViewport& _area);
    // The waiting clear, which waits no more.
    sClear take();

private:
    sClear clear;
};

} // namespace Platform
} // namespace Engine
