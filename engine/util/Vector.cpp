/*
 * Computes 2D vector lengths and rescales vectors in place.
 */
#include "engine/util/Vector.h"

#include <cmath>

namespace Engine {

void Vector2::normalize()
{
    const Float squared = x * x + y * y;
    // Written as a negation so that NaN returns here too.
    if (!(squared > 0.0f))
        return;
    const Float r = 1.0f / std::sqrt(squared);
    x *= r;
    y *= r;
}

Float Vector2::length() const
{
    return std::sqrt(x * x + y * y);
}

} // namespace Engine
