#pragma once
// The PVR texture container (legacy 52-byte header) with PVRTC data: the top
// image is decoded into 32-bit pixels, bytes blue, green, red, alpha, rows top
// to bottom.

#include "engine/util/Types.h"

namespace Engine {

constexpr ULong kPvrHeaderSize = 52;
constexpr ULong kPvrTagOffset = 44;
// "PVR!" read as a little-endian word.
constexpr ULong kPvrTag = 0x21525650u;
constexpr Byte kPvrtc2 = 24;
constexpr Byte kPvrtc4 = 25;

// Sets width, height and a new[]-allocated pixel array and returns true; returns
// false and touches nothing when the data is null, shorter than its header and
// compressed image require, of another pixel type than PVRTC 2 or 4 bits per
// pixel, or of a size that is not a power of two.
Bool decodePVR(const Byte* data, ULong size, UInt& width, UInt& height, Byte*& pixels);

} // namespace Engine
