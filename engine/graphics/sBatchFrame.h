#pragma once
// A closed frame as the batch wrote it: its chunks over its vertices and
// indices, and what of it an opaque picture covering the screen undoes. The
// pointers need only last while the frame ends.

#include "engine/graphics/sBatchChunk.h"
#include "engine/graphics/sBatchVertex.h"

#include <vector>

namespace Engine {

struct sBatchFrame {
    const std::vector<sBatchChunk>* chunks = nullptr;
    const sBatchVertex* vertices = nullptr;
    UInt vertexCount = 0;
    const UInt16* indices = nullptr;
    UInt indexCount = 0;
    // Chunks before this one lie under an opaque picture that covers the whole
    // screen (0: none).
    UInt coverChunk = 0;
    // The triangles are drawn as lines, untextured.
    Bool wireframe = false;

    // Whether what the chunk does is all undone by the frame's screen-covering
    // opaque picture: it is neither compared nor drawn.
    Bool underCover(size_t _chunk) const
    {
        // An opaque picture over the whole screen, drawn later, replaces every pixel
        // such a chunk drew: whatever it does there (a particle run animating under
        // the level's backdrop) changes nothing on the screen. Meshes (which write
        // depth) and stencil writes or clears do more than colour pixels: they stay.
        // In wireframe the picture covers nothing.
        if (_chunk >= coverChunk || wireframe)
            return false;
        const sBatchChunk& chunk = (*chunks)[_chunk];
        return !chunk.unit && !(chunk.renderType & (RT_MASK_WRITE | RT_MASK_CLEAR));
    }
};

} // namespace Engine
