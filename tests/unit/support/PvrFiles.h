#pragma once
// The 52-byte header of a PVR file made in a test: header size, height, width,
// the pixel-type word and the "PVR!" tag, every other field zero. The image
// blocks follow it.

#include "engine/graphics/decoders/PvrDecoder.h"

#include <cstddef>
#include <string>

namespace TestSupport {

inline std::string pvrHeader(Engine::ULong typeWord, Engine::UInt width, Engine::UInt height)
{
    std::string out(52, '\0');
    auto put = [&](std::size_t at, Engine::ULong v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(0, 52);
    put(4, height);
    put(8, width);
    put(16, typeWord);
    put(44, Engine::kPvrTag);
    return out;
}

} // namespace TestSupport
