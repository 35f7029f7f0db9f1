#pragma once
// A rectangle of four floats: left, top, right, bottom. All four zero means
// no rectangle.

#include "engine/util/Types.h"

namespace Engine {

struct cRect {
    Float left = 0.0f;
    Float top = 0.0f;
    Float right = 0.0f;
    Float bottom = 0.0f;

    constexpr cRect() = default;
    constexpr cRect(Float _left, Float _top, Float _right, Float _bottom)
        : left(_left), top(_top), right(_right), bottom(_bottom) {}

    bool operator==(const cRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const cRect& o) const { return !(*this == o); }
};

} // namespace Engine
