#include "engine/Ui/cFont.h"

#include "engine/files/cFileManager.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>
#include <memory>

namespace Engine {

namespace {

constexpr ULong kMagic = 0x666F6E74;
constexpr size_t kRangeSize = 6;
constexpr size_t kCoordSize = 20;

// Little-endian readers over a buffer whose length the caller has checked.
ULong readULong(const Byte* _p)
{
    return ULong(_p[0]) | (ULong(_p[1]) << 8) | (ULong(_p[2]) << 16) | (ULong(_p[3]) << 24);
}

UInt16 readUInt16(const Byte* _p) { return UInt16(_p[0] | (_p[1] << 8)); }

Float readFloat(const Byte* _p)
{
    const ULong bits = readULong(_p);
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

cFont::cFont(const String& res_name) : cResource(res_name)
{
    ENGINE_TRY
        std::vector<Byte> bytes;
        {
            std::unique_ptr<iFile> file(cFileManager::getInstance()->open(res_name));
            bytes.resize(file->getSize());
            bytes.resize(file->read(bytes.data(), ULong(bytes.size())));
            file->close();
        }
        const String notFont = "Specified resourse (" + res_name + ") is not font.";
        if (bytes.size() < 4 || readULong(bytes.data()) != kMagic)
            throw notFont;
        // The counts come from the file: every table must lie inside it.
        const size_t size = bytes.size();
        if (size < 8)
            throw notFont;
        const size_t rangeCount = readULong(&bytes[4]);
        if (rangeCount > (size - 8) / kRangeSize || size - 8 - rangeCount * kRangeSize < 4)
            throw notFont;
        const Byte* p = &bytes[8];
        for (size_t i = 0; i < rangeCount; ++i, p += kRangeSize) {
            const RANGE range{readUInt16(p), readUInt16(p + 2), readUInt16(p + 4)};
            ranges[range.last] = range;
        }
        const size_t coordCount = readULong(p);
        p += 4;
        if (coordCount > size_t(&bytes[0] + size - p) / kCoordSize)
            throw notFont;
        coords.resize(coordCount);
        for (COORD& coord : coords) {
            coord = COORD{readFloat(p), readFloat(p + 4), readFloat(p + 8), readFloat(p + 12), readFloat(p + 16)};
            p += kCoordSize;
        }
    ENGINE_CATCH("cFont::cFont(const String& res_name)")
}

Long cFont::glyphIndex(const wchar_t chr) const
{
    // The table holds 16-bit characters only.
    if (ranges.empty() || ULong(chr) > 0xFFFF)
        return -1;
    const auto found = ranges.lower_bound(UInt16(chr));
    if (found == ranges.end() || UInt16(chr) < found->second.first)
        return -1;
    const RANGE& range = found->second;
    const ULong index = ULong(range.firstCoord) + (ULong(chr) - range.first);
    return index < coords.size() ? Long(index) : -1;
}

const cFont::COORD* cFont::getCharCoord(const wchar_t chr) const
{
    const Long index = glyphIndex(chr);
    return index < 0 ? nullptr : &coords[size_t(index)];
}

Bool cFont::isCharAvail(const wchar_t chr) const { return glyphIndex(chr) >= 0; }

} // namespace Engine
