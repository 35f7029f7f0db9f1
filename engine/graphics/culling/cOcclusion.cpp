#include "engine/graphics/culling/cOcclusion.h"

#include "engine/graphics/kept/cDirtyRects.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Rasterizers place vertices on a grid of sub-pixels (1/256 pixel or finer):
// edges this close to a pixel centre are taken both ways.
constexpr Float kEdgeSlack = 1.0f / 64.0f;
// Bounds on the work per quad in a frame of very many quads: a cell keeps the
// first covers filed in it, a quad tests at most so many covers, and one near
// more than so many is not cut into parts.
constexpr Int kCellShift = 6;
constexpr Int kGridSide = 32;
constexpr UInt kCellCovers = 16;
constexpr UInt kMostTests = 1024;
constexpr size_t kMostNear = 96;

Int cellIndex(Int _pixel)
{
    // Pixels off the grid count in its border cells.
    return std::clamp(_pixel >> kCellShift, 0, kGridSide - 1);
}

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
    // covered or wholly not. The scratch keeps its room from call to call.
    thread_local std::vector<Int> xs;
    thread_local std::vector<Int> ys;
    thread_local std::vector<Byte> hidden;
    xs.assign({_target.x0, _target.x1});
    ys.assign({_target.y0, _target.y1});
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
    hidden.assign(columns * rows, 0);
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

cOcclusion::sCells cOcclusion::cellsOf(const sPixels& _pixels)
{
    return {cellIndex(_pixels.x0), cellIndex(_pixels.y0), cellIndex(_pixels.x1 - 1), cellIndex(_pixels.y1 - 1)};
}

void cOcclusion::file(UInt _cover)
{
    const sCells cells = cellsOf(covers[_cover]);
    for (Int y = cells.y0; y <= cells.y1; ++y)
        for (Int x = cells.x0; x <= cells.x1; ++x) {
            const size_t cell = size_t(y) * kGridSide + size_t(x);
            if (cellCount[cell] < kCellCovers)
                cellCovers[cell * kCellCovers + cellCount[cell]++] = _cover;
        }
}

Bool cOcclusion::gather(const sPixels& _reach, UInt _quad, Bool& _bounded)
{
    near.clear();
    _bounded = true;
    UInt tested = 0;
    const sCells cells = cellsOf(_reach);
    for (Int y = cells.y0; y <= cells.y1; ++y)
        for (Int x = cells.x0; x <= cells.x1; ++x) {
            const size_t cell = size_t(y) * kGridSide + size_t(x);
            for (UInt k = 0; k < cellCount[cell]; ++k) {
                const UInt index = cellCovers[cell * kCellCovers + k];
                if (testedBy[index] == _quad + 1)
                    continue;
                testedBy[index] = _quad + 1;
                if (++tested > kMostTests) {
                    _bounded = false;
                    near.clear();
                    return false;
                }
                ++tests;
                const sPixels& c = covers[index];
                if (c.x1 <= _reach.x0 || c.x0 >= _reach.x1 || c.y1 <= _reach.y0 || c.y0 >= _reach.y1)
                    continue;
                if (c.x0 <= _reach.x0 && c.y0 <= _reach.y0 && c.x1 >= _reach.x1 && c.y1 >= _reach.y1)
                    return true;
                near.push_back(c);
            }
        }
    return false;
}

void cOcclusion::resolve(sResult& _result)
{
    _result.hidden.clear();
    _result.cuts.clear();
    _result.parts.clear();
    covers.clear();
    testedBy.clear();
    tests = 0;
    cellCovers.resize(size_t(kGridSide) * kGridSide * kCellCovers);
    cellCount.assign(size_t(kGridSide) * kGridSide, 0);
    for (UInt i = UInt(quads.size()); i-- > 0;) {
        const sQuad& q = quads[i];
        const sPixels reach = touched(q);
        Bool hidden = reach.empty();
        if (!hidden && !covers.empty()) {
            Bool bounded = true;
            hidden = gather(reach, i, bounded);
            if (!hidden && bounded && !near.empty() && near.size() <= kMostNear && (q.cuttable || near.size() > 1)) {
                uncovered(reach, near, parts);
                hidden = parts.empty();
                if (!hidden && q.cuttable && q.removable && reach.area() >= kCutArea) {
                    LongLong showing = 0;
                    for (const sPixels& p : parts)
                        showing += p.area();
                    // A cut that saves little would only add vertices.
                    if (showing * 8 < reach.area() * 7) {
                        _result.cuts.push_back({i, UInt(_result.parts.size()), UInt(parts.size())});
                        _result.parts.insert(_result.parts.end(), parts.begin(), parts.end());
                    }
                }
            }
        }
        if (hidden && q.removable) {
            _result.hidden.push_back(i);
            continue;
        }
        if (q.opaque) {
            const sPixels c = covered(q);
            if (!c.empty()) {
                covers.push_back(c);
                testedBy.push_back(0);
                file(UInt(covers.size() - 1));
            }
        }
    }
}

} // namespace Engine
