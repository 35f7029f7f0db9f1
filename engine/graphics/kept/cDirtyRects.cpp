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
    return unite(_a, _b).area() - _a.area() - _b.area();
}

} // namespace

void sPixelRect::add(const sPixelRect& _other)
{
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
        const Bool join = cheapest < list.size() && (best <= kPassCost || list.size() >= kMostRects);
        if (!join)
            break;
        rect.add(list[cheapest]);
        list.erase(list.begin() + std::ptrdiff_t(cheapest));
    }
    list.push_back(rect);
}

void cDirtyRects::add(const cDirtyRects& _other)
{
    for (const sPixelRect& rect : _other.list)
        add(rect);
}

void cDirtyRects::assign(const sPixelRect& _rect)
{
    list.clear();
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
