// The measuring of a frame drawn in parts.

#include "engine/graphics/kept/cFrameParts.h"

namespace Engine {

void cFrameParts::measure(const sBatchFrame& _frame, Bool _covered, Int _width, Int _height,
                          const std::function<sDrawRun(const sBatchChunk&)>& _run, cDirtyRects& _dirty)
{
    const std::vector<sBatchChunk>& chunks = *_frame.chunks;
    const Bool wireframe = _frame.wireframe;
    const sPixelRect screen{0, 0, _width, _height};
    chunkBounds.resize(chunks.size());
    chunkDrawn.resize(chunks.size());
    chunkLayers.clear();
    // Each part clears what it draws over, which costs what a layer does.
    if (!_covered || wireframe)
        chunkLayers.push_back(screen);
    const Byte* vertices = reinterpret_cast<const Byte*>(_frame.vertices);
    const UInt stride = UInt(sizeof(sBatchVertex));
    for (size_t i = 0; i < chunks.size(); ++i) {
        const sBatchChunk& chunk = chunks[i];
        sPixelRect& bounds = chunkBounds[i];
        sPixelRect& drawn = chunkDrawn[i].bounds;
        bounds = screen;
        drawn = sPixelRect();
        const sDrawRun run = _run(chunk);
        chunkDrawn[i].known =
            !run.opaque && cFrameDiff::runBounds(run, vertices, stride, _frame.vertexCount, drawn);
        if (!chunkDrawn[i].known) {
            chunkLayers.push_back(screen);
            continue;
        }
        if (!_frame.underCover(i) && !(chunk.renderType & RT_INVISIBLE))
            chunkLayers.push_back(drawn);
        // A stencil pass reaches beyond its own pixels (a clear, states the next
        // chunks test with): such a chunk meets every part, though it may draw nothing there.
        if (!stencilPass(chunk))
            bounds = drawn;
    }
    _dirty.joinOver(chunkLayers);

    chunkParts.assign(chunks.size() * _dirty.size(), sChunkPart());
    partIndices.clear();
    for (size_t i = 0; i < chunks.size(); ++i) {
        const sBatchChunk& chunk = chunks[i];
        const sPixelRect& drawn = chunkDrawn[i].bounds;
        // A part draws only the triangles meeting it: the rest would be scissored
        // away whole, yet each costs the rasterizer its setup. Lines keep their width.
        if (!chunkDrawn[i].known || wireframe || !isTriangleList(chunk.primitiveType))
            continue;
        const sDrawRun run = _run(chunk);
        for (size_t r = 0; r < _dirty.size(); ++r) {
            const size_t start = partIndices.size();
            if (drawn.intersects(_dirty[r]) &&
                !cFrameDiff::trianglesMeeting(run, vertices, stride, _frame.vertexCount, _frame.indices, _dirty[r],
                                              partIndices))
                break;
            sChunkPart& part = chunkParts[r * chunks.size() + i];
            part.whole = false;
            part.startIndex = UInt(start);
            part.primitiveCount = UInt((partIndices.size() - start) / 3);
        }
    }
}

void cFrameParts::placeIndices(UInt _base)
{
    for (sChunkPart& part : chunkParts)
        if (!part.whole)
            part.startIndex += _base;
}

Bool cFrameParts::narrow(const sPixelRect& _rect, size_t _part, size_t _index, sBatchChunk& _chunk) const
{
    // Scissored away whole: every chunk sets the states it draws with, so
    // skipping one leaves the next as it would have been. Of a chunk meeting
    // the part only its triangles there are drawn, where they were told; a
    // stencil pass drawing none there still sets what the next chunks test.
    if (_index >= chunkBounds.size())
        return true;
    if (!chunkBounds[_index].intersects(_rect))
        return false;
    const size_t part = _part * chunkBounds.size() + _index;
    if (part < chunkParts.size() && !chunkParts[part].whole) {
        if (!chunkParts[part].primitiveCount && !stencilPass(_chunk))
            return false;
        _chunk.startIndex = chunkParts[part].startIndex;
        _chunk.primitiveCount = chunkParts[part].primitiveCount;
    }
    return true;
}

} // namespace Engine
