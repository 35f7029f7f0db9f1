// What the frame comparison reads: the frame's vertices, with every upright
// point-sampled quad of one colour replaced by the one that lights the same
// pixels with the same texels. A sprite moving by a part of a pixel changes
// its picture only when a pixel centre or a texel edge is crossed; until then
// the comparison sees no change and nothing is drawn again.

#include "engine/graphics/cGraphics.h"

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

Bool cGraphics::pointSampled(const sChunk& _chunk) const
{
    // Full screen, the fit scales and the magnification filters.
    return !fullscreen && !_chunk.unit && !_chunk.pyroData && !_chunk.shader && !_chunk.primitiveType &&
           (!_chunk.texture || !(_chunk.renderType & (RT_LINEAR | RT_ANISOTROPIC)));
}

void cGraphics::alignQuad(sBatchVertex* _v, UInt _width, UInt _height)
{
    // Upright, the texture upright with it, one colour: where it lies within a
    // pixel changes no pixel it lights, nor the texel each samples.
    if (_v[0].x != _v[2].x || _v[1].x != _v[3].x || _v[0].y != _v[1].y || _v[2].y != _v[3].y ||
        _v[0].u != _v[2].u || _v[1].u != _v[3].u || _v[0].v != _v[1].v || _v[2].v != _v[3].v ||
        _v[0].color != _v[1].color || _v[0].color != _v[2].color || _v[0].color != _v[3].color)
        return;
    Float x0 = _v[0].x, x1 = _v[1].x, u0 = _v[0].u, u1 = _v[1].u;
    Float y0 = _v[0].y, y1 = _v[2].y, t0 = _v[0].v, t1 = _v[2].v;
    if (!cQuadLook::pixelAligned(x0, x1, u0, u1, _width) || !cQuadLook::pixelAligned(y0, y1, t0, t1, _height))
        return;
    _v[0].x = _v[2].x = x0;
    _v[1].x = _v[3].x = x1;
    _v[0].u = _v[2].u = u0;
    _v[1].u = _v[3].u = u1;
    _v[0].y = _v[1].y = y0;
    _v[2].y = _v[3].y = y1;
    _v[0].v = _v[1].v = t0;
    _v[2].v = _v[3].v = t1;
}

const cGraphics::sBatchVertex* cGraphics::pixelAlignedVertices()
{
    alignedVertices.resize(m_output_vertex_counter);
    if (m_output_vertex_counter)
        std::memcpy(alignedVertices.data(), vertexOut, m_output_vertex_counter * sizeof(sBatchVertex));
    for (size_t i = 0; i < chunks.size(); ++i) {
        const sChunk& chunk = chunks[i];
        if (!pointSampled(chunk) || underCover(i) || chunk.vertexCount == 0)
            continue;
        sSurfaceDesc size;
        if (chunk.texture && chunk.texture->getLevelDesc(0, size) != DR_OK)
            continue;
        const UInt first = chunk.minVertexIndex;
        if (size_t(first) + chunk.vertexCount > m_output_vertex_counter ||
            size_t(chunk.startIndex) + size_t(chunk.primitiveCount) * 3 > indexCounter)
            continue;
        // Quads one after another, each its own four vertices; anything else
        // (a subdivided sprite, an element) ends the run's quads.
        const UInt16* index = indexOut + chunk.startIndex;
        UInt next = 0;
        for (UInt t = 0; t + 2 <= chunk.primitiveCount && next + 4 <= chunk.vertexCount; t += 2, index += 6) {
            if (!quadIndices(index, next))
                break;
            alignQuad(alignedVertices.data() + first + next, size.width, size.height);
            next += 4;
        }
    }
    return alignedVertices.data();
}

} // namespace Engine
