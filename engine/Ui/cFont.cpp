/*
 * Loads a font's character ranges and glyph records from a binary file and answers lookups by
 * character. The constructor holds the whole file in memory, tests each count against the bytes
 * left and then fills `ranges` and `coords`, which the lookups only read. Both public lookups go
 * through `glyphIndex`, so they agree on which characters exist.
 */
#include "engine/Ui/cFont.h"

#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceSource.h"
#include "engine/util/ErrorCallStack.h"

#include <memory>

namespace Engine {

namespace {

constexpr ULong kMagic = 0x666F6E74;
constexpr size_t kRangeSize = 6;
constexpr size_t kCoordSize = 20;

// Joins two bytes, low one first, so neither the alignment of the data nor the byte order of the
// machine matters.
UInt16 readUInt16(const Byte* _p) { return UInt16(_p[0] | (_p[1] << 8)); }

} // namespace

cFont::cFont(const String& res_name) : cResource(res_name)
{
    ENGINE_TRY
        std::vector<Byte> bytes;
        {
            std::unique_ptr<iFile> file(cFileManager::getInstance()->open(res_name));
            bytes.resize(file->getSize());
            // The second resize takes the count that the read returned, so the size checks below
            // measure what was read.
            bytes.resize(file->read(bytes.data(), ULong(bytes.size())));
            file->close();
        }
        const String notFont = "Specified resourse (" + res_name + ") is not font.";
        // Every read below is checked against the size first, so the source never runs out.
        cResourceSource source(reinterpret_cast<const char*>(bytes.data()), ULong(bytes.size()));
        if (bytes.size() < 4 || source.readULong() != kMagic)
            throw notFont;
        // The counts come from the file: every table must lie inside it.
        const size_t size = bytes.size();
        if (size < 8)
            throw notFont;
        const size_t rangeCount = source.readULong();
        // Dividing the remaining size avoids a product that could overflow, and 4 bytes must stay
        // for the glyph count. With 30 bytes, 3 ranges fit: 22 - 18 leaves 4; with 29 they are
        // refused.
        if (rangeCount > (size - 8) / kRangeSize || size - 8 - rangeCount * kRangeSize < 4)
            throw notFont;
        for (size_t i = 0; i < rangeCount; ++i) {
            const Byte* p = reinterpret_cast<const Byte*>(source.take(kRangeSize));
            const RANGE range{readUInt16(p), readUInt16(p + 2), readUInt16(p + 4)};
            // A later range with the same last character replaces the earlier one.
            ranges[range.last] = range;
        }
        const size_t coordCount = source.readULong();
        if (coordCount > (size - source.position()) / kCoordSize)
            throw notFont;
        coords.resize(coordCount);
        // The braces guarantee left-to-right evaluation, which keeps the five reads in file order.
        for (COORD& coord : coords)
            coord = COORD{source.readFloat(), source.readFloat(), source.readFloat(), source.readFloat(),
                          source.readFloat()};
    ENGINE_CATCH("cFont::cFont(const String& res_name)")
}

Long cFont::glyphIndex(const wchar_t chr) const
{
    // The table holds 16-bit characters only.
    if (ranges.empty() || ULong(chr) > 0xFFFF)
        return -1;
    // Finds the first range that ends at or after the character; the test of its start then
    // rejects gaps. With ranges 32..126 and 1040..1103, character 65 finds the first and has
    // offset 33, while 200 finds the second and is refused.
    const auto found = ranges.lower_bound(UInt16(chr));
    if (found == ranges.end() || UInt16(chr) < found->second.first)
        return -1;
    const RANGE& range = found->second;
    const ULong index = ULong(range.firstCoord) + (ULong(chr) - range.first);
    // Loading does not compare a range's `firstCoord` with the glyph count, so the bound is tested
    // here.
    return index < coords.size() ? Long(index) : -1;
}

const cFont::COORD* cFont::getCharCoord(const wchar_t chr) const
{
    const Long index = glyphIndex(chr);
    return index < 0 ? nullptr : &coords[size_t(index)];
}

Bool cFont::isCharAvail(const wchar_t chr) const { return glyphIndex(chr) >= 0; }

} // namespace Engine
