#pragma once
// A decoded image: 32-bit pixels, bytes blue, green, red, alpha (the device's
// A8R8G8B8 texel), rows top to bottom without padding.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

// Images larger than this are refused before their pixels are allocated.
constexpr ULongLong kImagePixelBudget = 4096ull * 4096ull;

struct sDecodedImage {
    UInt width = 0;
    UInt height = 0;
    std::vector<Byte> pixels;
};

} // namespace Engine
