#pragma once
// A fixed-size block of bytes that starts as zeros. A large block comes as the
// system's fresh zero pages instead of being cleared byte by byte: a picture's
// store that is written whole right after costs one pass over its memory
// instead of two, and one never written costs nothing.

#include "engine/util/Types.h"

#include <cstddef>

namespace Engine {

class ZeroedBytes {
public:
    explicit ZeroedBytes(size_t _size);
    ~ZeroedBytes();
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;

    Byte* data() { return bytes; }
    const Byte* data() const { return bytes; }
    size_t size() const { return length; }

private:
    Byte* bytes;
    size_t length;
    bool ownPages;
};

} // namespace Engine
