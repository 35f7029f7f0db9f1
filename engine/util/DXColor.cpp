/*
 * Converts colours between packed bytes and float channels; packing clamps and rounds, so a packed
 * colour survives the round trip unchanged.
 */
#include "engine/util/DXColor.h"

namespace Engine {

namespace {
constexpr Float kByteToUnit = 1.0f / 255.0f;

ULong packChannel(Float v)
{
    if (!(v > 0.0f)) v = 0.0f; // also catches NaN
    if (v > 1.0f) v = 1.0f;
    // 0.5 becomes 127.5 + 0.5, which is 128.
    return static_cast<ULong>(v * 255.0f + 0.5f);
}
} // namespace

DXColor::DXColor(ULong argb)
    : r(((argb >> 16) & 0xFF) * kByteToUnit),
      g(((argb >> 8) & 0xFF) * kByteToUnit),
      b((argb & 0xFF) * kByteToUnit),
      a(((argb >> 24) & 0xFF) * kByteToUnit)
{
}

ULong DXColor::toARGB() const
{
    return (packChannel(a) << 24) | (packChannel(r) << 16) | (packChannel(g) << 8) | packChannel(b);
}

} // namespace Engine
