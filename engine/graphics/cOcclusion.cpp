#include "engine/graphics/cOcclusion.h"

#include "engine/graphics/cDirtyRects.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Rasterizers place vertices on a grid of sub-pixels (1/256 pixel or finer):
// edges this close to a pixel centre are taken both ways.
constexpr Float kEdgeSlack = 1.0f / 64.0f;
// Bounds on the work of a frame of very many quads: past this many covers no
// more are kept, and a quad near more than this many is left as it is.
constexpr size_t kMostCovers = 512;
constexpr size_t kMostNear = 96;

// The first whole number at or right of `_edge`: the first pixel centre an edge admits.
Int firstCentre(Float _edge)
{
    return pixelCeil(_edge);
}

} // namespace

UInt cOcclusion::add(const sQuad& _quad)
{
    quads.push_back(_quad);
    return UInt(quads.size() - 1);
}

cOcclusion::sPixels cOcclusion::touched(const sQuad& _quad)
{
    return {firstCentre(_quad.left - kEdgeSlack), firstCentre(_quad.top - kEdgeSlack),
            firstCentre(_quad.right + kEdgeSlack), firstCentre(_quad.bottom + kEdgeSlack)};
}

cOcclusion::sPixels cOcclusion::covered(const sQuad& _quad)
{
    return {firstCentre(_quad.left + kEdgeSlack), firstCentre(_quad.top + kEdgeSlack),
            firstCentre(_quad.right - kEdgeSlack), firstCentre(_quad.bottom - kEdgeSlack)};
}

void cOcclusion::uncovered(const sPixels& _target, const std::vector<sPixels>& _covers, std::vector<sPixels>& _parts)
{
    _parts.clear();
    if (_target.empty())
        return;
    // The covers' edges cut the target into a grid whose cells are each wholly
    // covered or wholly not.
    std::vector<Int> xs{_target.x0, _target.x1};
    std::vector<Int> ys{_target.y0, _target.y1};
    for (const sPixels& c : _covers) {
        xs.push_back(std::clamp(c.x0, _target.x0, _target.x1));
        xs.push_back(std::clamp(c.x1, _target.x0, _target.x1));
        ys.push_back(std::clamp(c.y0, _target.y0, _target.y1));
        ys.push_back(std::clamp(c.y1, _target.y0, _target.y1));
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const size_t columns = xs.size() - 1;
    const size_t rows = ys.size() - 1;
    std::vector<Byte> hidden(columns * rows, 0);
    for (const sPixels& c : _covers) {
        const size_t i0 = size_t(std::lower_bound(xs.begin(), xs.end(), std::max(c.x0, _target.x0)) - xs.begin());
        const size_t i1 = size_t(std::lower_bound(xs.begin(), xs.end(), std::min(c.x1, _target.x1)) - xs.begin());
        const size_t j0 = size_t(std::lower_bound(ys.begin(), ys.end(), std::max(c.y0, _target.y0)) - ys.begin());
        const size_t j1 = size_t(std::lower_bound(ys.begin(), ys.end(), std::min(c.y1, _target.y1)) - ys.begin());
        for (size_t j = j0; j < j1; ++j)
            std::fill(hidden.begin() + Int(j * columns + i0), hidden.begin() + Int(j * columns + std::max(i0, i1)), 1);
    }
    // Runs of showing cells row by row; a run that continues one of the row
    // above, edge for edge, lengthens it.
    for (size_t j = 0; j < rows; ++j) {
        const size_t rowFirst = _parts.size();
        for (size_t i = 0; i < columns;) {
            if (hidden[j * columns + i]) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < columns && !hidden[j * columns + end])
                ++end;
            const sPixels run{xs[i], ys[j], xs[end], ys[j + 1]};
            Bool joined = false;
            for (size_t k = 0; k < rowFirst; ++k) {
                sPixels& above = _parts[k];
                if (above.x0 == run.x0 && above.x1 == run.x1 && above.y1 == run.y0) {
                    above.y1 = run.y1;
                    joined = true;
                    break;
                }
            }
            if (!joined)
                _parts.push_back(run);
            i = end;
        }
    }
}

void cOcclusion::resolve(sResult& _result)
{
    _result.hidden.clear();
    _result.cuts.clear();
    covers.clear();
    for (UInt i = UInt(quads.size()); i-- > 0;) {
        const sQuad& q = quads[i];
        const sPixels reach = touched(q);
        Bool hidden = reach.empty();
        if (!hidden && !covers.empty()) {
            near.clear();
            for (const sPixels& c : covers) {
                if (c.x1 <= reach.x0 || c.x0 >= reach.x1 || c.y1 <= reach.y0 || c.y0 >= reach.y1)
                    continue;
                near.push_back(c);
                if (c.x0 <= reach.x0 && c.y0 <= reach.y0 && c.x1 >= reach.x1 && c.y1 >= reach.y1)
                    hidden = true;
            }
            if (!hidden && !near.empty() && near.size() <= kMostNear && (q.cuttable || near.size() > 1)) {
                uncovered(reach, near, parts);
                hidden = parts.empty();
                if (!hidden && q.cuttable && q.removable && reach.area() >= kCutArea) {
                    LongLong showing = 0;
                    for (const sPixels& p : parts)
                        showing += p.area();
                    // A cut that saves little would only add vertices.
                    if (showing * 8 < reach.area() * 7)
                        _result.cuts.push_back({i, parts});
                }
            }
        }
        if (hidden && q.removable) {
            _result.hidden.push_back(i);
            continue;
        }
        if (q.opaque) {
            const sPixels c = covered(q);
            if (!c.empty() && covers.size() < kMostCovers)
                covers.push_back(c);
        }
    }
}

} // namespace Engine
