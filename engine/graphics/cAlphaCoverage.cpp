/*
 * Answers whether a rectangle of an image has any pixel that is not fully transparent, and whether
 * all its pixels are fully opaque. Building reduces the picture to one byte of flags per pixel;
 * summarize combines the flags over the rectangle and keeps the answer for the next identical
 * request.
 */
#include "engine/graphics/cAlphaCoverage.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr Byte kVisible = 1;
constexpr Byte kOpaque = 2;
// Quads that move or stretch sample ever new rectangles: past this many the
// kept results start again rather than grow without end.
constexpr size_t kKeptRectangles = 4096;

} // namespace

void cAlphaCoverage::build(const Byte* _argb, UInt _width, UInt _height, Int _pitch)
{
    // Kept answers are keyed by coordinates alone, so those of the previous image must go first.
    clear();
    width = _width;
    height = _height;
    classes.resize(size_t(width) * height);
    Bool opaque = true;
    for (UInt y = 0; y < height; ++y) {
        const Byte* row = _argb + size_t(y) * size_t(_pitch);
        Byte* out = classes.data() + size_t(y) * width;
        for (UInt x = 0; x < width; ++x) {
            // Little-endian packed ARGB: alpha is the fourth byte.
            const Byte alpha = row[4 * x + 3];
            out[x] = Byte((alpha ? kVisible : 0) | (alpha == 0xFF ? kOpaque : 0));
            opaque = opaque && alpha == 0xFF;
        }
    }
    // A wholly opaque image needs no table: every rectangle is opaque.
    if (opaque) {
        allOpaqueImage = true;
        classes.clear();
        classes.shrink_to_fit();
    }
}

void cAlphaCoverage::buildOpaque(UInt _width, UInt _height)
{
    clear();
    width = _width;
    height = _height;
    allOpaqueImage = true;
}

void cAlphaCoverage::clear()
{
    width = 0;
    height = 0;
    allOpaqueImage = false;
    classes.clear();
    cache.clear();
}

cAlphaCoverage::sSummary cAlphaCoverage::summarize(UInt _x0, UInt _y0, UInt _x1, UInt _y1) const
{
    sSummary summary;
    // Both corners are inclusive, so _x1 equal to the width is already outside and gets the
    // default summary.
    if (!known() || _x0 > _x1 || _y0 > _y1 || _x1 >= width || _y1 >= height)
        return summary;
    if (allOpaqueImage) {
        summary.allOpaque = true;
        return summary;
    }
    // Sixteen bits per coordinate: (1, 2)-(3, 4) becomes 0x0001000200030004. Keys are distinct
    // only for coordinates below 65536.
    const unsigned long long key = (static_cast<unsigned long long>(_x0) << 48) |
                                   (static_cast<unsigned long long>(_y0) << 32) | (_x1 << 16) | _y1;
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Byte any = 0;
    // The AND needs every bit set at the start, the OR none: alphas 0 and 255 together give any =
    // 3 and all = 0, visible but not opaque.
    Byte all = kVisible | kOpaque;
    for (UInt y = _y0; y <= _y1; ++y) {
        const Byte* row = classes.data() + size_t(y) * width;
        for (UInt x = _x0; x <= _x1; ++x) {
            any |= row[x];
            all &= row[x];
        }
    }
    summary.anyVisible = (any & kVisible) != 0;
    summary.allOpaque = (all & kOpaque) != 0;
    if (cache.size() >= kKeptRectangles)
        cache.clear();
    cache.emplace(key, summary);
    return summary;
}

} // namespace Engine
