#pragma once
// The parts of the screen to draw again, as a short list of rectangles rather
// than the one rectangle around them: a few small changes far apart (a sprite
// that wiggles here, a flame there) cost what they cover, not the whole band
// between them. Two rectangles become one where their union costs little more
// than both; once the list is full the new rectangle joins the one it grows least.

#include "engine/util/Types.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

// A coordinate kept far outside any screen and within an Int, whatever a
// broken or far-off one (a damaged document's) holds; not a number counts as 0.
inline Float boundedCoordinate(Float _v)
{
    constexpr Float kFar = 1.0e6f;
    return std::isnan(_v) ? 0.0f : std::min(std::max(_v, -kFar), kFar);
}
// The whole numbers at or left of, and at or right of, a coordinate.
inline Int pixelFloor(Float _v) { return Int(std::floor(boundedCoordinate(_v))); }
inline Int pixelCeil(Float _v) { return Int(std::ceil(boundedCoordinate(_v))); }

// Whole pixels of the back buffer, y down, right and bottom excluded.
struct sPixelRect {
    Int left = 0;
    Int top = 0;
    Int right = 0;
    Int bottom = 0;

    Bool empty() const { return right <= left || bottom <= top; }
    Long area() const { return empty() ? 0 : Long(right - left) * Long(bottom - top); }
    Bool intersects(const sPixelRect& _other) const
    {
        return !empty() && !_other.empty() && left < _other.right && _other.left < right && top < _other.bottom &&
               _other.top < bottom;
    }
    // The smallest rectangle holding both.
    void add(const sPixelRect& _other);
    // What lies inside both.
    void clip(const sPixelRect& _other);
    // The pixels a box reaches, edges given in pixel centres, with a margin of
    // pixels around (for what a filter or a rasterizer's rounding may touch).
    static sPixelRect around(Float _left, Float _top, Float _right, Float _bottom, Float _margin)
    {
        return {pixelFloor(_left - _margin), pixelFloor(_top - _margin), pixelCeil(_right + _margin) + 1,
                pixelCeil(_bottom + _margin) + 1};
    }
};

class cDirtyRects {
public:
    // More passes than this cost more in fixed work per pass than they save in pixels.
    static constexpr size_t kMostRects = 12;
    // Pixels a join may add while what lies there is not known: rectangles
    // touching or nearly so, a sprite's old and new place.
    static constexpr Long kNearCost = 512;
    // What a separate rectangle must save to be worth a pass of its own: pixels
    // counted once for each layer drawn over them. A pass sets its states and
    // draws every chunk meeting it again (a particle effect whole), and the
    // software rasterizer sets up each triangle again: a gap over a backdrop and
    // a picture or two is cheaper drawn, one under a board's stack of cells,
    // pieces and their masks is not.
    static constexpr Long kPassCost = 16384;

    // What lies outside is never kept (off the screen); an empty limit keeps everything.
    void setLimit(const sPixelRect& _limit) { limit = _limit; }
    void add(const sPixelRect& _rect);
    void add(const cDirtyRects& _other);
    void clear() { list.clear(); }
    // One rectangle: the whole of it.
    void assign(const sPixelRect& _rect);
    // Joins rectangles while a join draws at most kPassCost more, counting the
    // pixels it adds once for each of the layers (bounds of what is drawn) over
    // them: a gap over the bare background is cheaper to draw than a pass, one
    // under a stack of pictures is not.
    void joinOver(const std::vector<sPixelRect>& _layers);

    Bool empty() const { return list.empty(); }
    size_t size() const { return list.size(); }
    const sPixelRect& operator[](size_t _i) const { return list[_i]; }
    const std::vector<sPixelRect>& rects() const { return list; }
    // What the rectangles cover, counting overlaps twice: what drawing them costs.
    Long area() const;
    sPixelRect bounds() const;
    // Whether a rectangle meets any of the list.
    Bool touches(const sPixelRect& _rect) const;

private:
    std::vector<sPixelRect> list;
    sPixelRect limit;
};

} // namespace Engine
