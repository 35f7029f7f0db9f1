/*
 * Reads one chunk per call, starting at the caller's offset, which moves on only after the length
 * and checksum have passed, so a caller can loop until its closing chunk.
 */
#include "engine/graphics/decoders/PngChunk.h"

#include <zlib.h>

namespace Engine {

namespace {

// Chunks larger than this are taken for damage rather than allocated.
constexpr ULong kChunkLimit = 0x40000000u;

} // namespace

ULong bigEndian32(const Byte* p)
{
    return (ULong(p[0]) << 24) | (ULong(p[1]) << 16) | (ULong(p[2]) << 8) | ULong(p[3]);
}

Bool readPngChunk(const Byte* data, ULong size, ULong& at, sPngChunk& chunk, const char* format,
                  const char* endTag, String& error)
{
    // The framing alone takes 12 bytes; testing `at` first keeps the unsigned subtraction from
    // wrapping.
    if (at > size || size - at < 12) {
        error = String(format) + " data ends before its " + endTag + " chunk.";
        return false;
    }
    const ULong length = bigEndian32(data + at);
    if (length > kChunkLimit || length > size - at - 12) {
        error = String(format) + " chunk runs past the end of the data.";
        return false;
    }
    const Byte* type = data + at + 4;
    const Byte* body = type + 4;
    // The CRC skips the length field, so an empty body still checks the four type bytes.
    if (crc32(crc32(0, nullptr, 0), type, uInt(length + 4)) != bigEndian32(body + length)) {
        error = String(format) + " chunk with a wrong checksum.";
        return false;
    }
    chunk.tag.assign(reinterpret_cast<const char*>(type), 4);
    // Points into the caller's data, which must outlive the chunk.
    chunk.body = body;
    chunk.length = length;
    chunk.at = at;
    at += length + 12;
    return true;
}

} // namespace Engine
