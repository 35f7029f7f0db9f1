/*
 * Finds which pixels differ between two draw lists by comparing their runs, vertices and indices.
 * compare is the entry: it checks the frame, has differences fill the dirty list against the kept
 * copy, then stores the new frame as the copy for the next call. differences pairs runs from both
 * ends of the lists and passes each pair to addChanges, while unpaired runs go to addRun whole.
 * Helpers return false when they cannot tell what a run covers, and that ends in a redraw of the
 * whole screen. The kept copy may be read only while kept is true.
 */
#include "engine/graphics/kept/cFrameDiff.h"

#include "engine/graphics/iGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// Pixels added around a primitive's corners: a pixel whose centre lies within
// half a pixel of an edge, and what linear filtering may bleed there, are inside.
constexpr Float kTriangleMargin = 1.0f;
// Lines and points have a width of their own.
constexpr Float kThinMargin = 4.0f;

// Gathers vertex positions into a rectangle; false once one is not a number.
class cBounds {
public:
    explicit cBounds(Float _margin) : margin(_margin) {}

    Bool add(const Byte* _vertex)
    {
        Float xy[2];
        // The position is copied out because a byte pointer need not be aligned for a Float.
        std::memcpy(xy, _vertex, sizeof(xy));
        if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
            return false;
        left = std::min(left, xy[0]);
        right = std::max(right, xy[0]);
        top = std::min(top, xy[1]);
        bottom = std::max(bottom, xy[1]);
        return true;
    }

    void addTo(cDirtyRects& _dirty) const { _dirty.add(rect()); }

    sPixelRect rect() const
    {
        // The edges start crossed, so left > right means that no vertex was added; a single vertex
        // gives left == right and still counts.
        if (left > right)
            return sPixelRect();
        return sPixelRect::around(left, top, right, bottom, margin);
    }

private:
    Float margin;
    Float left = 1.0e30f;
    Float top = 1.0e30f;
    Float right = -1.0e30f;
    Float bottom = -1.0e30f;
};

} // namespace

Bool isTriangleList(ULong _primitive_type)
{
    return _primitive_type == 0 || _primitive_type == Platform::PT_TRIANGLELIST;
}

void cFrameDiff::setScreen(Int _width, Int _height)
{
    // The kept frame was drawn for the old size, so the next one must be drawn whole.
    if (_width != width || _height != height)
        kept = false;
    width = _width;
    height = _height;
}

Bool cFrameDiff::sameShape(const sDrawRun& _old, const sDrawRun& _new) const
{
    // Offsets into the vertices and indices are left out on purpose: a run that only shifted
    // within the buffers still pairs up. Textures and drawers are compared by address. Equal
    // counts let addChanges walk both runs with one index.
    return _old.texture == _new.texture && _old.renderType == _new.renderType && _old.alphaRef == _new.alphaRef &&
           _old.primitiveType == _new.primitiveType && _old.vertexCount == _new.vertexCount &&
           _old.indexCount == _new.indexCount && _old.drawer == _new.drawer;
}

// Takes in every vertex of the run's range, whether an index uses it or not, so the result may be
// larger than what is drawn. A run without vertices gives an empty rectangle and true.
Bool cFrameDiff::runBounds(const sDrawRun& _run, const Byte* _vertices, UInt _stride, UInt _vertex_count,
                           sPixelRect& _bounds)
{
    if (_run.drawer) {
        _bounds = _run.bounds;
        return _run.boundsKnown;
    }
    // Summed as size_t so that a large first vertex cannot wrap round and pass the test.
    if (size_t(_run.firstVertex) + _run.vertexCount > _vertex_count)
        return false;
    cBounds bounds(isTriangleList(_run.primitiveType) ? kTriangleMargin : kThinMargin);
    const Byte* vertex = _vertices + size_t(_run.firstVertex) * _stride;
    for (UInt i = 0; i < _run.vertexCount; ++i, vertex += _stride)
        if (!bounds.add(vertex))
            return false;
    _bounds = bounds.rect();
    return true;
}

// The caller must make sure that the run's index range lies within _indices; only the vertex range
// is checked here. The indices appended still count from the run's first vertex.
Bool cFrameDiff::trianglesMeeting(const sDrawRun& _run, const Byte* _vertices, UInt _stride, UInt _vertex_count,
                                  const UInt16* _indices, const sPixelRect& _rect, std::vector<UInt16>& _out)
{
    if (!isTriangleList(_run.primitiveType) || _run.drawer ||
        size_t(_run.firstVertex) + _run.vertexCount > _vertex_count)
        return false;
    // _out may already hold triangles of earlier runs; a failure cuts it back to this length and
    // leaves those alone.
    const size_t start = _out.size();
    const Byte* first = _vertices + size_t(_run.firstVertex) * _stride;
    const UInt16* index = _indices + _run.firstIndex;
    // A leftover of one or two indices is ignored: with 7 indices the loop takes t = 0 and t = 3,
    // then stops since 6 + 3 > 7.
    for (UInt t = 0; t + 3 <= _run.indexCount; t += 3, index += 3) {
        if (index[0] == index[1] && index[1] == index[2])
            continue;
        cBounds bounds(kTriangleMargin);
        for (UInt k = 0; k < 3; ++k) {
            if (index[k] >= _run.vertexCount || !bounds.add(first + size_t(index[k]) * _stride)) {
                _out.resize(start);
                return false;
            }
        }
        // Tests the triangle's box with its margin, not its exact shape, so a triangle near the
        // rectangle may be appended without lighting a pixel in it.
        if (bounds.rect().intersects(_rect))
            _out.insert(_out.end(), index, index + 3);
    }
    return true;
}

Bool cFrameDiff::addRun(const sDrawRun& _run, const Byte* _vertices, UInt _vertex_count, cDirtyRects& _dirty) const
{
    sPixelRect bounds;
    if (!runBounds(_run, _vertices, stride, _vertex_count, bounds))
        return false;
    _dirty.add(bounds);
    return true;
}

Bool cFrameDiff::addChanges(const sDrawRun& _old, const sDrawRun& _new, const sDrawFrame& _frame,
                            cDirtyRects& _dirty) const
{
    // sameShape has found the drawers equal, so the new run's drawer speaks for both.
    if (_new.drawer) {
        if (!_old.boundsKnown || !_new.boundsKnown)
            return false;
        // A changing run is marked even when its bounds are equal, since its picture may differ
        // inside them.
        if (_old.changing || _new.changing || std::memcmp(&_old.bounds, &_new.bounds, sizeof(sPixelRect)) != 0) {
            _dirty.add(_old.bounds);
            _dirty.add(_new.bounds);
        }
        return true;
    }
    // The old run is checked against the kept buffers and the new one against the frame's. The
    // kept stride is never zero here, as compare keeps only frames whose stride has room for two
    // floats.
    if (size_t(_old.firstVertex) + _old.vertexCount > vertices.size() / stride ||
        size_t(_new.firstVertex) + _new.vertexCount > _frame.vertexCount ||
        size_t(_old.firstIndex) + _old.indexCount > indices.size() ||
        size_t(_new.firstIndex) + _new.indexCount > _frame.indexCount)
        return false;
    const Byte* oldVertices = vertices.data() + size_t(_old.firstVertex) * stride;
    const Byte* newVertices = _frame.vertices + size_t(_new.firstVertex) * stride;
    const UInt16* oldIndices = indices.data() + _old.firstIndex;
    const UInt16* newIndices = _frame.indices + _new.firstIndex;
    const size_t vertexBytes = size_t(_new.vertexCount) * stride;
    // The quick way out for a run that did not change. Whole vertices are compared, so a new
    // colour or texture coordinate counts as a change just as a move does.
    if (std::memcmp(oldVertices, newVertices, vertexBytes) == 0 &&
        std::memcmp(oldIndices, newIndices, size_t(_new.indexCount) * sizeof(UInt16)) == 0)
        return true;
    // Other primitives do not split into groups of three indices, so the whole run is marked, old
    // and new.
    if (!isTriangleList(_new.primitiveType)) {
        return addRun(_old, vertices.data(), UInt(vertices.size() / stride), _dirty) &&
               addRun(_new, _frame.vertices, _frame.vertexCount, _dirty);
    }
    // Triangle by triangle: a sprite that moved marks where it was and where it is.
    for (UInt t = 0; t + 3 <= _new.indexCount; t += 3) {
        Bool same = true;
        for (UInt k = 0; k < 3 && same; ++k) {
            const UInt a = oldIndices[t + k];
            const UInt b = newIndices[t + k];
            if (a >= _old.vertexCount || b >= _new.vertexCount)
                return false;
            same = a == b && std::memcmp(oldVertices + size_t(a) * stride, newVertices + size_t(b) * stride,
                                         stride) == 0;
        }
        if (same)
            continue;
        cBounds was(kTriangleMargin);
        cBounds is(kTriangleMargin);
        for (UInt k = 0; k < 3; ++k)
            if (!was.add(oldVertices + size_t(oldIndices[t + k]) * stride) ||
                !is.add(newVertices + size_t(newIndices[t + k]) * stride))
                return false;
        // Added as two rectangles, so a sprite that jumps far does not drag in the pixels between;
        // the dirty list joins them when they are near.
        was.addTo(_dirty);
        is.addTo(_dirty);
    }
    return true;
}

cFrameDiff::eRedraw cFrameDiff::compare(const sDrawFrame& _frame, cDirtyRects& _dirty)
{
    const sPixelRect screen{0, 0, width, height};
    // Changes off the screen change no pixel.
    _dirty.clear();
    // The limit acts only on rectangles added later, so it must be set before differences runs.
    _dirty.setLimit(screen);
    const Bool usable = _frame.vertexStride >= 2 * sizeof(Float) && (!_frame.vertexCount || _frame.vertices) &&
                        (!_frame.indexCount || _frame.indices);
    const eRedraw redraw = (kept && usable) ? differences(_frame, _dirty) : REDRAW_ALL;
    // differences may have added some rectangles before it gave up; assign drops them and leaves
    // the whole screen.
    if (redraw == REDRAW_ALL)
        _dirty.assign(screen);
    // Must come after differences, which still reads the previous frame from the members that keep
    // overwrites. A frame that cannot be used leaves nothing to compare with, so the next one is
    // drawn whole.
    if (usable)
        keep(_frame);
    else
        kept = false;
    return redraw;
}

cFrameDiff::eRedraw cFrameDiff::differences(const sDrawFrame& _frame, cDirtyRects& _dirty) const
{
    if (_frame.key != key || _frame.vertexStride != stride)
        return REDRAW_ALL;
    const std::vector<sDrawRun>& before = runs;
    const std::vector<sDrawRun>& after = _frame.runs;
    // The old list counts too: an opaque run that is gone has left pixels whose place is unknown.
    for (const std::vector<sDrawRun>* list : {&before, &after})
        for (const sDrawRun& run : *list)
            if (run.opaque)
                return REDRAW_ALL;

    size_t head = 0;
    const size_t shorter = std::min(before.size(), after.size());
    while (head < shorter && sameShape(before[head], after[head]))
        ++head;
    // Stops at shorter - head so that no run is paired from both ends. With A B C before and A C
    // after, head is 1 and tail is 1, which leaves only B in between; with A before and A A after,
    // head is 1, tail stays 0 and the second A is marked whole.
    size_t tail = 0;
    while (tail < shorter - head && sameShape(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;

    for (size_t i = 0; i < head; ++i)
        if (!addChanges(before[i], after[i], _frame, _dirty))
            return REDRAW_ALL;
    // Counted from the back, because the lists may differ in length and the same run then has a
    // different index in each.
    for (size_t i = 1; i <= tail; ++i)
        if (!addChanges(before[before.size() - i], after[after.size() - i], _frame, _dirty))
            return REDRAW_ALL;
    // Runs in between: all they covered and cover. A stencil clear reaches the
    // whole screen, so one there changes what any later masked run shows.
    for (size_t i = head; i < before.size() - tail; ++i)
        if ((before[i].renderType & RT_MASK_CLEAR) ||
            !addRun(before[i], vertices.data(), UInt(vertices.size() / stride), _dirty))
            return REDRAW_ALL;
    for (size_t i = head; i < after.size() - tail; ++i)
        if ((after[i].renderType & RT_MASK_CLEAR) || !addRun(after[i], _frame.vertices, _frame.vertexCount, _dirty))
            return REDRAW_ALL;
    // Tested before the overlay below, so a frame with text over it and no change is still not
    // drawn again.
    if (_dirty.empty())
        return REDRAW_NONE;
    // Text over the frame is drawn over the whole of it, which a part would cut.
    if (Float(_dirty.area()) > largeShare * Float(Long(width) * height) || _frame.key.overlaid())
        return REDRAW_ALL;
    // With the default share of 0.5, a screen of 800 × 600 has 480000 pixels, so a dirty area of
    // up to 240000, overlaps counted twice, is still drawn as a part.
    return REDRAW_PART;
}

void cFrameDiff::keep(const sDrawFrame& _frame)
{
    // assign reuses the vectors' room: a frame allocates nothing once they are grown.
    runs.assign(_frame.runs.begin(), _frame.runs.end());
    vertices.assign(_frame.vertices, _frame.vertices + size_t(_frame.vertexCount) * _frame.vertexStride);
    indices.assign(_frame.indices, _frame.indices + _frame.indexCount);
    // The vertices are kept as plain bytes, so their number can be told only with the stride they
    // were stored with.
    stride = _frame.vertexStride;
    key = _frame.key;
    kept = true;
}

} // namespace Engine
