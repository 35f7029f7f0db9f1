#pragma once
// A picture of packed 0xAARRGGBB pixels, rows top to bottom, and its TGA file:
// uncompressed 32-bit true colour with the origin at the top left.

#include "engine/util/Types.h"

#include <vector>

namespace PyroTools {

class TgaImage {
public:
    TgaImage(Engine::UInt width, Engine::UInt height, Engine::ULong fill = 0);

    Engine::UInt getWidth() const { return width; }
    Engine::UInt getHeight() const { return height; }
    Engine::ULong& at(Engine::UInt x, Engine::UInt y) { return argb[std::size_t(y) * width + x]; }
    Engine::ULong at(Engine::UInt x, Engine::UInt y) const { return argb[std::size_t(y) * width + x]; }

    Engine::String file() const;

private:
    Engine::UInt width;
    Engine::UInt height;
    std::vector<Engine::ULong> argb;
};

} // namespace PyroTools
