#pragma once
// Reads the engine's own binary resource files (meshes, animations): little-endian
// fields and blocks separated by the tag "alem". Every read checks that the bytes
// are there first.

#include "engine/util/Types.h"

#include <cstring>
#include <vector>

namespace Engine {

class cResourceSource {
public:
    // The bytes stay the caller's and must outlive the reader.
    cResourceSource(const char* _source, ULong _size) : source(_source), size(_size) {}

    // Throws "Unexpected end of source" when fewer than `_count` bytes are left.
    const char* take(ULong _count);
    void read(void* _out, ULong _count) { std::memcpy(_out, take(_count), _count); }
    ULong readULong();
    Long readLong();
    Float readFloat();
    // Throws "Invalid resource format" for anything but "alem".
    void checkTag();
    // Appends `_count` bytes to the block.
    void readBlock(std::vector<Byte>& _block, ULong _count);

    ULong position() const { return offset; }

    static constexpr ULong kTag = 0x6d656c61;

private:
    const char* source;
    ULong size;
    ULong offset = 0;
};

} // namespace Engine
