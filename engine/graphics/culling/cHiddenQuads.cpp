// Quads hidden under later opaque ones are left out when the frame ends, and a
// large quad that shows only in parts is cut to them: on a software rasterizer
// the frame's time goes to its pixels, so every pixel not drawn is time saved.

#include "engine/graphics/culling/cHiddenQuads.h"

namespace Engine {

void cHiddenQuads::cull(const sBatchFrame& _frame, cOcclusion& _notes, const std::vector<sQuadPlace>& _places,
                        sOutput& _out)
{
    _out.chunks.assign(_frame.chunks->begin(), _frame.chunks->end());
    _out.points.clear();
    _out.vertices.clear();
    _out.indices.clear();
    if (_notes.empty())
        return;
    _notes.resolve(resolved);
    for (UInt q : resolved.hidden) {
        const sQuadPlace& place = _places[q];
        // Its two triangles become points: nothing is drawn, the chunk's counts stay.
        _out.points.push_back(
            sPoints{place.firstIndex, UInt16(place.firstVertex - _out.chunks[place.chunk].minVertexIndex)});
    }
    for (const cOcclusion::sResult::sCut& cut : resolved.cuts) {
        const sQuadPlace& place = _places[cut.quad];
        sBatchChunk& chunk = _out.chunks[place.chunk];
        // Only a quad drawn alone may be replaced by its parts in its place.
        if (chunk.primitiveCount == 2 && chunk.startIndex == place.firstIndex && cut.partCount * 4 <= 65536)
            writeParts(_frame, _notes.quad(cut.quad), place.firstVertex, resolved.parts.data() + cut.firstPart,
                       cut.partCount, chunk, _out);
    }
}

void cHiddenQuads::writeParts(const sBatchFrame& _frame, const cOcclusion::sQuad& _quad, UInt _first_vertex,
                              const cOcclusion::sPixels* _parts, UInt _count, sBatchChunk& _chunk,
                              sOutput& _out) const
{
    // The quad as written: top left, top right, bottom left, bottom right.
    const sBatchVertex* v = _frame.vertices + _first_vertex;
    const cOcclusion::sPixels whole = cOcclusion::touched(_quad);
    const UInt first = _frame.vertexCount + UInt(_out.vertices.size());
    const UInt startIndex = _frame.indexCount + UInt(_out.indices.size());
    // Outer edges stay where they were; inner ones fall between pixel centres,
    // where no pixel can go either way. Coordinates between are the whole
    // quad's, interpolated as the rasterizer would.
    auto along = [](Float _p0, Float _p1, Float _q0, Float _q1, Int _pixel, Int _outer, Bool _low, Float& _p,
                    Float& _q) {
        const Bool first = (_p0 <= _p1) == _low;
        if (_pixel == _outer) {
            _p = first ? _p0 : _p1;
            _q = first ? _q0 : _q1;
            return;
        }
        _p = Float(_pixel) - 0.5f;
        _q = Float(double(_q0) + (double(_p) - double(_p0)) * (double(_q1) - double(_q0)) / (double(_p1) - double(_p0)));
    };
    for (UInt i = 0; i < _count; ++i) {
        const cOcclusion::sPixels& part = _parts[i];
        Float x0, x1, y0, y1, u0, u1, t0, t1;
        along(v[0].x, v[1].x, v[0].u, v[1].u, part.x0, whole.x0, true, x0, u0);
        along(v[0].x, v[1].x, v[0].u, v[1].u, part.x1, whole.x1, false, x1, u1);
        along(v[0].y, v[2].y, v[0].v, v[2].v, part.y0, whole.y0, true, y0, t0);
        along(v[0].y, v[2].y, v[0].v, v[2].v, part.y1, whole.y1, false, y1, t1);
        const ULong color = v[0].color;
        _out.vertices.push_back({x0, y0, 0.0f, color, u0, t0});
        _out.vertices.push_back({x1, y0, 0.0f, color, u1, t0});
        _out.vertices.push_back({x0, y1, 0.0f, color, u0, t1});
        _out.vertices.push_back({x1, y1, 0.0f, color, u1, t1});
        const UInt16 g = UInt16(4 * i);
        for (UInt16 k : {g, UInt16(g + 2), UInt16(g + 1), UInt16(g + 1), UInt16(g + 2), UInt16(g + 3)})
            _out.indices.push_back(k);
    }
    _chunk.minVertexIndex = first;
    _chunk.startIndex = startIndex;
    _chunk.vertexCount = 4 * _count;
    _chunk.primitiveCount = 2 * _count;
}

} // namespace Engine
