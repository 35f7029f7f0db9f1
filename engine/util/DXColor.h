#pragma once
// A colour of four floats (0..1) with the packed 32-bit ARGB form used for drawing.

#include "engine/util/Types.h"

namespace Engine {

struct DXColor {
    Float r = 0.0f;
    Float g = 0.0f;
    Float b = 0.0f;
    Float a = 0.0f;

    constexpr DXColor() = default;
    constexpr DXColor(Float _r, Float _g, Float _b, Float _a) : r(_r), g(_g), b(_b), a(_a) {}
    // From packed AARRGGBB.
    explicit DXColor(ULong argb);

    // To packed AARRGGBB: each channel clamped to 0..1, times 255, plus 0.5, truncated.
    ULong toARGB() const;
    explicit operator ULong() const { return toARGB(); }

    bool operator==(const DXColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const DXColor& o) const { return !(*this == o); }
};

} // namespace Engine
