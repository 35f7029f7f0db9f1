// The frame comparison against the kept picture, and the rectangles left to show.

#include "engine/graphics/kept/cKeptPicture.h"

namespace Engine {

sDrawRun cKeptPicture::listedRun(const sBatchChunk& _chunk)
{
    sDrawRun run;
    run.texture = _chunk.texture;
    run.renderType = _chunk.renderType;
    run.alphaRef = _chunk.alphaRef;
    run.primitiveType = _chunk.primitiveType;
    run.firstVertex = _chunk.minVertexIndex;
    run.vertexCount = _chunk.vertexCount;
    run.firstIndex = _chunk.startIndex;
    // A triangle list has three indices per primitive, so 2 triangles give 6; for other types the
    // vertex count stands in.
    run.indexCount = isTriangleList(_chunk.primitiveType) ? _chunk.primitiveCount * 3 : _chunk.vertexCount;
    return run;
}

sComparedFrame cKeptPicture::compare(const sClosedFrame& _frame, const sFrameKey& _key,
                                     const std::function<sDrawRun(const sBatchChunk&)>& _run)
{
    // Returns before the draw list is refilled, so the list and its key stay those of the last
    // frame compared.
    if (!kept)
        return sComparedFrame(_frame, cFrameDiff::REDRAW_ALL, frameDirty);
    const sBatchFrame& frame = _frame.batch();
    drawList.runs.clear();
    // Chunks under cover get no run, so a change in them alone causes no redraw.
    for (size_t i = 0; i < frame.chunks->size(); ++i)
        if (!frame.underCover(i))
            drawList.runs.push_back(_run((*frame.chunks)[i]));
    drawList.vertices = reinterpret_cast<const Byte*>(aligned.align(frame));
    drawList.vertexStride = UInt(sizeof(sBatchVertex));
    drawList.vertexCount = frame.vertexCount;
    drawList.indices = frame.indices;
    drawList.indexCount = frame.indexCount;
    drawList.key = _key;
    frameDiff.setScreen(_key.width, _key.height);
    const cFrameDiff::eRedraw redraw = frameDiff.compare(drawList, frameDirty);
    // Copied now because cFrameParts::measure may later join the rectangles it is given, and only
    // the changed ones are to be shown.
    frameChanged = frameDirty;
    return sComparedFrame(_frame, redraw, frameDirty);
}

void cKeptPicture::composed(Bool _part, Bool _pending)
{
    if (_part) {
        // Empty while a frame is pending means the whole picture is due; adding a rectangle then
        // would shrink what is shown to that rectangle.
        if (!_pending || !unshown.empty())
            unshown.add(frameChanged);
    } else {
        unshown.clear();
    }
}

const std::vector<Platform::sPresentRect>& cKeptPicture::takeUnshown()
{
    shownRects.clear();
    // Edges become origin and size: left 10 and right 30 give x 10, width 20.
    for (const sPixelRect& r : unshown.rects())
        shownRects.push_back(Platform::sPresentRect{UInt(r.left), UInt(r.top), UInt(r.right - r.left),
                                                   UInt(r.bottom - r.top)});
    unshown.clear();
    // The list is a member refilled by each call, so the reference holds its rectangles only until
    // the next one.
    return shownRects;
}

} // namespace Engine
