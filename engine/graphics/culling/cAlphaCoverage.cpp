/*
 * Answers whether a rectangle of an image has any visible pixel and whether all its pixels are
 * opaque. Building turns the alpha channel into two bit rows per image row, one for alpha above 0
 * and one for alpha 255. Queries then test up to 64 pixels at once, and their answers are kept in
 * a small table that clear empties.
 */
#include "engine/graphics/culling/cAlphaCoverage.h"

#include <algorithm>

namespace Engine {

namespace {

using Word = std::uint64_t;

// The bits of a word from bit `_first` to bit `_last`, both inclusive.
Word span(UInt _first, UInt _last)
{
    // A shift by 64 is undefined, so bit 63 is handled apart. For bits 2 to 5, 0x3F without 0x03
    // gives 0x3C.
    const Word upTo = _last >= 63 ? ~Word(0) : (Word(1) << (_last + 1)) - 1;
    return upTo & ~((Word(1) << _first) - 1);
}

} // namespace

void cAlphaCoverage::build(const Byte* _argb, UInt _width, UInt _height, Int _pitch)
{
    clear();
    width = _width;
    height = _height;
    // Each row starts on a new word: 65 pixels take two.
    rowWords = (width + 63) / 64;
    visible.assign(size_t(rowWords) * height, 0);
    opaque.assign(size_t(rowWords) * height, 0);
    Bool allFull = true;
    for (UInt y = 0; y < height; ++y) {
        const Byte* row = _argb + size_t(y) * size_t(_pitch);
        Word* seen = visible.data() + size_t(y) * rowWords;
        Word* full = opaque.data() + size_t(y) * rowWords;
        for (UInt x = 0; x < width; ++x) {
            // Little-endian packed ARGB: alpha is the fourth byte.
            const Byte alpha = row[4 * x + 3];
            const Word bit = Word(1) << (x & 63);
            if (alpha)
                seen[x >> 6] |= bit;
            if (alpha == 0xFF)
                full[x >> 6] |= bit;
            allFull = allFull && alpha == 0xFF;
        }
    }
    // A wholly opaque image needs no bits: every rectangle is opaque.
    if (allFull) {
        allOpaqueImage = true;
        visible = std::vector<Word>();
        opaque = std::vector<Word>();
    }
}

void cAlphaCoverage::buildOpaque(UInt _width, UInt _height)
{
    clear();
    width = _width;
    height = _height;
    allOpaqueImage = true;
}

std::uint64_t cAlphaCoverage::nextFilling()
{
    // One counter serves all objects, so each filling gets its own number, starting at 1.
    static std::uint64_t fillings = 0;
    return ++fillings;
}

void cAlphaCoverage::clear()
{
    filling = nextFilling();
    width = 0;
    height = 0;
    rowWords = 0;
    allOpaqueImage = false;
    // Assigning new vectors gives the memory back, which clearing them would not do.
    visible = std::vector<Word>();
    opaque = std::vector<Word>();
    // Kept answers describe the old pixels and must go with them.
    kept.fill(sKept());
}

size_t cAlphaCoverage::memoryUsed() const
{
    return sizeof(*this) + (visible.capacity() + opaque.capacity()) * sizeof(Word);
}

cAlphaCoverage::sSummary cAlphaCoverage::count(UInt _x0, UInt _y0, UInt _x1, UInt _y1) const
{
    sSummary summary;
    summary.anyVisible = false;
    summary.allOpaque = true;
    const UInt firstWord = _x0 >> 6;
    const UInt lastWord = _x1 >> 6;
    for (UInt y = _y0; y <= _y1; ++y) {
        const Word* seen = visible.data() + size_t(y) * rowWords;
        const Word* full = opaque.data() + size_t(y) * rowWords;
        for (UInt w = firstWord; w <= lastWord; ++w) {
            // Only the end words are cut: columns 60 to 70 take bits 60 to 63 of word 0 and bits 0
            // to 6 of word 1.
            const Word mask = span(w == firstWord ? (_x0 & 63) : 0, w == lastWord ? (_x1 & 63) : 63);
            summary.anyVisible = summary.anyVisible || (seen[w] & mask) != 0;
            summary.allOpaque = summary.allOpaque && (full[w] & mask) == mask;
        }
        // Seen, and not all opaque: nothing more can change the answer.
        if (summary.anyVisible && !summary.allOpaque)
            break;
    }
    return summary;
}

cAlphaCoverage::sSummary cAlphaCoverage::summarize(UInt _x0, UInt _y0, UInt _x1, UInt _y1) const
{
    sSummary summary;
    if (!known() || _x0 > _x1 || _y0 > _y1 || _x1 >= width || _y1 >= height)
        return summary;
    // This must come before count, since a wholly opaque image has no bits to read.
    if (allOpaqueImage) {
        summary.allOpaque = true;
        return summary;
    }
    // Sides past 16 bits would not fit the key.
    if (width > 0xFFFF || height > 0xFFFF)
        return count(_x0, _y0, _x1, _y1);
    const std::uint64_t key = (std::uint64_t(_x0) << 48) | (std::uint64_t(_y0) << 32) | (std::uint64_t(_x1) << 16) |
                              std::uint64_t(_y1);
    // The top 8 bits of the product pick one of 256 slots. The whole key is compared, so
    // rectangles sharing a slot merely replace each other and cost a recount.
    sKept& slot = kept[size_t((key * 0x9E3779B97F4A7C15ull) >> 56)];
    if (slot.key == key)
        return slot.summary;
    summary = count(_x0, _y0, _x1, _y1);
    slot.key = key;
    slot.summary = summary;
    return summary;
}

} // namespace Engine
