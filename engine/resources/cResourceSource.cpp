/*
 * Walks a borrowed buffer from front to back. Every read goes through take, which checks the
 * length and moves the offset, so a failed read leaves the position unchanged.
 */
#include "engine/resources/cResourceSource.h"

namespace Engine {

const char* cResourceSource::take(ULong _count)
{
    // Subtracting avoids the wrap that offset + _count could have; offset never passes size.
    if (_count > size - offset)
        throw "Unexpected end of source";
    const char* at = source + offset;
    offset += _count;
    return at;
}

ULong cResourceSource::readULong()
{
    const Byte* b = reinterpret_cast<const Byte*>(take(4));
    // Independent of the machine's byte order: 61 6C 65 6D gives 0x6D656C61, the tag.
    return ULong(b[0]) | (ULong(b[1]) << 8) | (ULong(b[2]) << 16) | (ULong(b[3]) << 24);
}

Long cResourceSource::readLong()
{
    return static_cast<Long>(readULong());
}

Float cResourceSource::readFloat()
{
    const ULong bits = readULong();
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void cResourceSource::checkTag()
{
    if (readULong() != kTag)
        throw "Invalid resource format";
}

void cResourceSource::readBlock(std::vector<Byte>& _block, ULong _count)
{
    const char* bytes = take(_count);
    _block.insert(_block.end(), bytes, bytes + _count);
}

} // namespace Engine
