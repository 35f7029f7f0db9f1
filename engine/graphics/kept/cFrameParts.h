#pragma once
// Where each chunk of a frame drawn in parts draws, so that a part skips the
// chunks that miss it, and which of a chunk's triangles meet each part, so that
// a part draws only those. The parts' rectangles are first joined where what is
// drawn between them costs less than a pass.

#include "engine/graphics/kept/cDirtyRects.h"
#include "engine/graphics/kept/cFrameDiff.h"
#include "engine/graphics/sBatchFrame.h"

#include <functional>
#include <vector>

namespace Engine {

class cFrameParts {
public:
    // Measures the frame's chunks against `_dirty`, which it may join. `_covered`:
    // an opaque picture of the frame covers the whole screen of `_width` × `_height`.
    // The indices the parts draw are then to go after the frame's (see `indices`).
    void measure(const sBatchFrame& _frame, Bool _covered, Int _width, Int _height,
                 const std::function<sDrawRun(const sBatchChunk&)>& _run, cDirtyRects& _dirty);
    // The indices the parts draw, and where they were placed after the frame's.
    const std::vector<UInt16>& indices() const { return partIndices; }
    void placeIndices(UInt _base);
    // Nothing measured: every part draws every chunk whole.
    void clear()
    {
        chunkBounds.clear();
        chunkParts.clear();
    }
    // The parts were drawn.
    void partsDrawn() { chunkParts.clear(); }

    // Whether the chunk draws in the part `_part` (of rectangle `_rect`), its
    // triangles narrowed to those meeting the part where they were told.
    Bool narrow(const sPixelRect& _rect, size_t _part, size_t _index, sBatchChunk& _chunk) const;

    // A stencil pass reaches beyond its own pixels: a clear, and states the chunks after it test.
    static Bool stencilPass(const sBatchChunk& _chunk)
    {
        return (_chunk.renderType & (RT_MASK_CLEAR | RT_MASK_WRITE | RT_MASK_TEST)) != 0;
    }

private:
    // Per chunk, where it may draw; a pass over one rectangle draws only the chunks meeting it.
    std::vector<sPixelRect> chunkBounds;
    // Per rectangle and chunk (rectangle by rectangle), the indices a part draws
    // of the chunk; a chunk drawn whole in every part has none.
    struct sChunkPart {
        UInt startIndex = 0;
        UInt primitiveCount = 0;
        Bool whole = true;
    };
    std::vector<sChunkPart> chunkParts;
    // Where each chunk draws, where that is known.
    struct sDrawnChunk {
        sPixelRect bounds;
        Bool known = false;
    };
    std::vector<sDrawnChunk> chunkDrawn;
    // What the chunks draw over, for weighing the joining of parts.
    std::vector<sPixelRect> chunkLayers;
    std::vector<UInt16> partIndices;
};

} // namespace Engine
