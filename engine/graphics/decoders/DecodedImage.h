#pragma once
// A decoded image: 32-bit pixels, bytes blue, green, red, alpha (the device's
// A8R8G8B8 texel), rows top to bottom without padding.

#include "engine/util/Types.h"
#include "engine/util/UninitialisedAllocator.h"

#include <vector>

namespace Engine {

// Images come from the user folder too: nothing larger is decoded, whatever
// its header claims. The game's own textures stay far below it.
constexpr ULongLong kImagePixelBudget = 4096ull * 4096ull;

inline Bool isWithinPixelBudget(ULongLong _width, ULongLong _height)
{
    return _width != 0 && _height != 0 && _width <= kImagePixelBudget && _width * _height <= kImagePixelBudget;
}

// Whether `_size` bytes could honestly describe that many pixels, when every
// byte of the format describes at most `_pixels_per_byte` of them. A few bytes
// claiming millions of pixels would make the decoder fill them from nothing.
inline Bool couldHoldPixels(ULongLong _width, ULongLong _height, ULongLong _size, ULongLong _pixels_per_byte)
{
    return _width * _height <= _size * _pixels_per_byte;
}

// A decoder writes every byte; sizing the store does not clear it first.
using PixelBytes = std::vector<Byte, UninitialisedAllocator<Byte>>;

struct sDecodedImage {
    UInt width = 0;
    UInt height = 0;
    PixelBytes pixels;
};

} // namespace Engine
