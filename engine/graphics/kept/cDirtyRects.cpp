/*
 * Keeps a short list of rectangles to draw again and decides when two of them are better drawn as
 * one. A new rectangle is clipped to the limit, then swallows listed ones while that is cheap or
 * the list is full, so the list never grows past kMostRects. joinOver is a separate pass for when
 * the drawn layers are known: it prices a join by how many layers lie over the pixels it adds.
 */
#include "engine/graphics/kept/cDirtyRects.h"

#include <algorithm>

namespace Engine {

namespace {

sPixelRect unite(sPixelRect _a, const sPixelRect& _b)
{
    _a.add(_b);
    return _a;
}

// What drawing the union costs beyond drawing both apart.
Long mergeCost(const sPixelRect& _a, const sPixelRect& _b)
{
    // Can be negative where the two overlap: the same 10 × 10 rectangle twice gives 100 - 100 -
    // 100 = -100, so duplicates join.
    return unite(_a, _b).area() - _a.area() - _b.area();
}

Long overlap(sPixelRect _a, const sPixelRect& _b)
{
    _a.clip(_b);
    return _a.area();
}

// The same, each pixel counted once for every layer over it.
Long layeredMergeCost(const sPixelRect& _a, const sPixelRect& _b, const std::vector<sPixelRect>& _layers)
{
    const sPixelRect both = unite(_a, _b);
    sPixelRect shared = _a;
    shared.clip(_b);
    Long cost = 0;
    // Within each layer the part shared by both rectangles is taken off twice, so it is added back
    // once.
    for (const sPixelRect& layer : _layers)
        if (layer.intersects(both))
            cost += overlap(both, layer) - overlap(_a, layer) - overlap(_b, layer) + overlap(shared, layer);
    return cost;
}

} // namespace

void sPixelRect::add(const sPixelRect& _other)
{
    // An empty rectangle's edges mean nothing and must not stretch this one.
    if (_other.empty())
        return;
    if (empty()) {
        *this = _other;
        return;
    }
    left = std::min(left, _other.left);
    top = std::min(top, _other.top);
    right = std::max(right, _other.right);
    bottom = std::max(bottom, _other.bottom);
}

void sPixelRect::clip(const sPixelRect& _other)
{
    left = std::max(left, _other.left);
    top = std::max(top, _other.top);
    right = std::min(right, _other.right);
    bottom = std::min(bottom, _other.bottom);
    // Rectangles that do not meet leave crossed edges; these become the all-zero empty rectangle.
    if (empty())
        *this = sPixelRect();
}

void cDirtyRects::add(const sPixelRect& _rect)
{
    sPixelRect rect = _rect;
    if (!limit.empty())
        rect.clip(limit);
    if (rect.empty())
        return;
    // A union may now be cheap to join with another one: go on until none is.
    for (;;) {
        size_t cheapest = list.size();
        Long best = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const Long cost = mergeCost(list[i], rect);
            if (cheapest == list.size() || cost < best) {
                cheapest = i;
                best = cost;
            }
        }
        // A full list forces the cheapest join whatever it costs. Each join takes one rectangle
        // off the list, so the loop ends, with room for the push below.
        const Bool join = cheapest < list.size() && (best <= kNearCost || list.size() >= kMostRects);
        if (!join)
            break;
        rect.add(list[cheapest]);
        list.erase(list.begin() + std::ptrdiff_t(cheapest));
    }
    list.push_back(rect);
}

void cDirtyRects::joinOver(const std::vector<sPixelRect>& _layers)
{
    while (list.size() > 1) {
        size_t first = 0;
        size_t second = 0;
        Long best = 0;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const Long cost = layeredMergeCost(list[i], list[j], _layers);
                // j starts at 1, so second == 0 means that no pair has been priced yet.
                if (second == 0 || cost < best) {
                    first = i;
                    second = j;
                    best = cost;
                }
            }
        if (best > kPassCost)
            return;
        list[first].add(list[second]);
        // second is greater than first, so erasing it does not shift the united rectangle.
        list.erase(list.begin() + std::ptrdiff_t(second));
    }
}

void cDirtyRects::add(const cDirtyRects& _other)
{
    for (const sPixelRect& rect : _other.list)
        add(rect);
}

void cDirtyRects::assign(const sPixelRect& _rect)
{
    list.clear();
    // Going through add applies the limit: a rectangle wholly outside it leaves the list empty.
    add(_rect);
}

Long cDirtyRects::area() const
{
    Long total = 0;
    for (const sPixelRect& rect : list)
        total += rect.area();
    return total;
}

sPixelRect cDirtyRects::bounds() const
{
    sPixelRect all;
    for (const sPixelRect& rect : list)
        all.add(rect);
    return all;
}

Bool cDirtyRects::touches(const sPixelRect& _rect) const
{
    for (const sPixelRect& rect : list)
        if (rect.intersects(_rect))
            return true;
    return false;
}

} // namespace Engine
