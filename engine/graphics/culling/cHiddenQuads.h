#pragma once
// The culling's pass over a closed frame: the quads noted while it was batched
// that later opaque ones hide are drawn as points, and a large quad drawn alone
// that shows only in parts is replaced by those parts. The frame's chunks go in
// and come out; what changes in its indices, and the parts' vertices and
// indices (to go after the frame's own), come out beside them.

#include "engine/graphics/culling/cOcclusion.h"
#include "engine/graphics/sBatchFrame.h"

#include <vector>

namespace Engine {

class cHiddenQuads {
public:
    // Where a noted quad lies in the batch, by its number among the notes.
    struct sQuadPlace {
        UInt chunk = 0;
        UInt firstIndex = 0;
        UInt firstVertex = 0;
    };
    // A quad whose six indices all become one vertex: its two triangles draw nothing.
    struct sPoints {
        UInt firstIndex = 0;
        UInt16 vertex = 0;
    };
    struct sOutput {
        std::vector<sBatchChunk> chunks;
        std::vector<sPoints> points;
        // Written after the frame's vertices and indices, in this order.
        std::vector<sBatchVertex> vertices;
        std::vector<UInt16> indices;
    };

    // Culls the frame by the quads noted in `_notes` (in drawing order) at `_places`.
    void cull(const sBatchFrame& _frame, cOcclusion& _notes, const std::vector<sQuadPlace>& _places,
              sOutput& _out);

private:
    void writeParts(const sBatchFrame& _frame, const cOcclusion::sQuad& _quad, UInt _first_vertex,
                    const cOcclusion::sPixels* _parts, UInt _count, sBatchChunk& _chunk, sOutput& _out) const;

    cOcclusion::sResult resolved;
};

} // namespace Engine
