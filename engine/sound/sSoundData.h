#pragma once
// Samples as read from a sound file, ready for a sound buffer.

#include "engine/util/Types.h"

#include <memory>

namespace Engine {

struct sSoundData {
    std::unique_ptr<Byte[]> data;
    UInt size = 0; // bytes of samples
    UInt bits = 0;
    UInt rate = 0; // samples a second
    UInt channels = 0;

    void clear()
    {
        data.reset();
        size = 0;
    }
};

} // namespace Engine
