#pragma once
// The chunk framing that PNG, JNG and MNG streams share: a big-endian length,
// a four-letter type, the body and a CRC over type and body.

#include "engine/util/Types.h"

namespace Engine {

struct sPngChunk {
    String tag;
    const Byte* body = nullptr;
    ULong length = 0;
    // Where the chunk starts; with its framing it takes length + 12 bytes.
    ULong at = 0;
};

ULong bigEndian32(const Byte* p);

// Reads the chunk at `at` into `chunk` and moves `at` past it. False with a reason
// in `error` when the data ends first (`format` names the stream and `endTag`
// its closing chunk), the chunk runs past the data, or its CRC is wrong.
Bool readPngChunk(const Byte* data, ULong size, ULong& at, sPngChunk& chunk, const char* format,
                  const char* endTag, String& error);

} // namespace Engine
