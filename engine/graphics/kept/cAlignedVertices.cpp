// Aligns the frame's point-sampled quads to the pixels they light, for the
// frame comparison.

#include "engine/graphics/kept/cAlignedVertices.h"

#include "engine/graphics/culling/cQuadLook.h"
#include "engine/platform/gl/iGraphicsDevice.h"

#include <algorithm>
#include <cstring>

namespace Engine {

using namespace Platform;

namespace {

// Indices of a quad as a sprite writes it: top left, bottom left, top right; top right, bottom left, bottom right.
Bool quadIndices(const UInt16* _index, UInt _first)
{
    return _index[0] == _first && _index[1] == _first + 2 && _index[2] == _first + 1 && _index[3] == _first + 1 &&
           _index[4] == _first + 2 && _index[5] == _first + 3;
}

} // namespace

Bool cAlignedVertices::pointSampled(const sBatchChunk& _chunk, Bool _wireframe)
{
    // In wireframe every triangle's edges are drawn where its vertices lie, untextured.
    return !_wireframe && !_chunk.unit && !_chunk.pyroData && !_chunk.shader && !_chunk.primitiveType &&
           (!_chunk.texture || !(_chunk.renderType & (RT_LINEAR | RT_ANISOTROPIC)));
}

Bool cAlignedVertices::alignQuad(sBatchVertex* _v, UInt _width, UInt _height)
{
    // Upright, the texture upright with it, one colour: where it lies within a
    // pixel changes no pixel it lights, nor the texel each samples.
    if (_v[0].x != _v[2].x || _v[1].x != _v[3].x || _v[0].y != _v[1].y || _v[2].y != _v[3].y ||
        _v[0].u != _v[2].u || _v[1].u != _v[3].u || _v[0].v != _v[1].v || _v[2].v != _v[3].v ||
        _v[0].color != _v[1].color || _v[0].color != _v[2].color || _v[0].color != _v[3].color)
        return false;
    Float x0 = _v[0].x, x1 = _v[1].x, u0 = _v[0].u, u1 = _v[1].u;
    Float y0 = _v[0].y, y1 = _v[2].y, t0 = _v[0].v, t1 = _v[2].v;
    if (!cQuadLook::pixelAligned(x0, x1, u0, u1, _width) || !cQuadLook::pixelAligned(y0, y1, t0, t1, _height))
        return false;
    _v[0].x = _v[2].x = x0;
    _v[1].x = _v[3].x = x1;
    _v[0].u = _v[2].u = u0;
    _v[1].u = _v[3].u = u1;
    _v[0].y = _v[1].y = y0;
    _v[2].y = _v[3].y = y1;
    _v[0].v = _v[1].v = t0;
    _v[2].v = _v[3].v = t1;
    return true;
}

cAlignedVertices::sAlignment cAlignedVertices::alignment(const sBatchFrame& _frame, size_t _chunk)
{
    const sBatchChunk& chunk = (*_frame.chunks)[_chunk];
    sAlignment a;
    a.firstVertex = chunk.minVertexIndex;
    a.vertexCount = chunk.vertexCount;
    a.firstIndex = chunk.startIndex;
    a.primitiveCount = chunk.primitiveCount;
    a.aligned = pointSampled(chunk, _frame.wireframe) && !_frame.underCover(_chunk) && chunk.vertexCount != 0 &&
                size_t(a.firstVertex) + a.vertexCount <= _frame.vertexCount &&
                size_t(a.firstIndex) + size_t(a.primitiveCount) * 3 <= _frame.indexCount;
    sSurfaceDesc size;
    if (a.aligned && chunk.texture) {
        a.aligned = chunk.texture->getLevelDesc(0, size) == DR_OK;
        a.width = size.width;
        a.height = size.height;
    }
    return a;
}

void cAlignedVertices::alignChunk(const sBatchFrame& _frame, const sAlignment& _chunk)
{
    // Quads one after another, each its own four vertices; anything else
    // (a subdivided sprite, an element) ends the run's quads.
    const UInt16* index = _frame.indices + _chunk.firstIndex;
    UInt next = 0;
    for (UInt t = 0; t + 2 <= _chunk.primitiveCount && next + 4 <= _chunk.vertexCount; t += 2, index += 6) {
        if (!quadIndices(index, next))
            break;
        alignQuad(alignedVertices.data() + _chunk.firstVertex + next, _chunk.width, _chunk.height);
        next += 4;
    }
}

Bool cAlignedVertices::alignedBefore(const sBatchFrame& _frame, size_t _chunk, const sAlignment& _now) const
{
    // The same chunk in the same place, its vertices and indices as they were:
    // the last frame left its aligned vertices where they are.
    if (_chunk >= lastAlignments.size() || !lastAlignments[_chunk].placed || !(lastAlignments[_chunk] == _now) ||
        size_t(_now.firstVertex) + _now.vertexCount > lastVertices.size() ||
        size_t(_now.firstIndex) + size_t(_now.primitiveCount) * 3 > lastIndices.size())
        return false;
    return std::memcmp(_frame.vertices + _now.firstVertex, lastVertices.data() + _now.firstVertex,
                       _now.vertexCount * sizeof(sBatchVertex)) == 0 &&
           std::memcmp(_frame.indices + _now.firstIndex, lastIndices.data() + _now.firstIndex,
                       size_t(_now.primitiveCount) * 3 * sizeof(UInt16)) == 0;
}

const sBatchVertex* cAlignedVertices::align(const sBatchFrame& _frame)
{
    const UInt count = _frame.vertexCount;
    const sBatchVertex* vertexOut = _frame.vertices;
    alignedVertices.resize(count);
    frameAlignments.clear();
    // Vertices are taken as written, but for the chunks whose quads are
    // aligned; a chunk that was aligned the same last frame is left as it is.
    UInt copied = 0;
    auto copyUpTo = [&](UInt _end) {
        if (_end > copied)
            std::memcpy(alignedVertices.data() + copied, vertexOut + copied, (_end - copied) * sizeof(sBatchVertex));
        copied = std::max(copied, _end);
    };
    for (size_t i = 0; i < _frame.chunks->size(); ++i) {
        frameAlignments.push_back(alignment(_frame, i));
        sAlignment& a = frameAlignments.back();
        if (!a.aligned || a.firstVertex < copied)
            continue;
        copyUpTo(a.firstVertex);
        copied = a.firstVertex + a.vertexCount;
        a.placed = true;
        if (alignedBefore(_frame, i, a))
            continue;
        std::memcpy(alignedVertices.data() + a.firstVertex, vertexOut + a.firstVertex,
                    a.vertexCount * sizeof(sBatchVertex));
        alignChunk(_frame, a);
    }
    copyUpTo(count);
    lastAlignments.swap(frameAlignments);
    lastVertices.assign(vertexOut, vertexOut + count);
    lastIndices.assign(_frame.indices, _frame.indices + _frame.indexCount);
    return alignedVertices.data();
}

} // namespace Engine
