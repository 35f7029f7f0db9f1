#pragma once
// What the frame comparison reads: the frame's vertices, with every upright
// point-sampled quad of one colour replaced by the one that lights the same
// pixels with the same texels. A sprite moving by a part of a pixel changes
// its picture only when a pixel centre or a texel edge is crossed; until then
// the comparison sees no change and nothing is drawn again.
//
// The last frame's vertices, indices and alignments are kept, so that a chunk
// that did not change is not aligned again.

#include "engine/graphics/sBatchFrame.h"

#include <vector>

namespace Engine {

class cAlignedVertices {
public:
    // The frame's vertices as the comparison reads them; valid until the next call.
    const sBatchVertex* align(const sBatchFrame& _frame);
    // Whether the chunk's picture stays the same while its quads move within a pixel.
    static Bool pointSampled(const sBatchChunk& _chunk, Bool _wireframe);
    // A point-sampled quad's four vertices (top left, top right, bottom left,
    // bottom right) replaced by those that light the same pixels with the same
    // texels of a `_width` × `_height` texture; false, leaving them, where that
    // cannot be told (see cQuadLook::pixelAligned) or the quad is not upright.
    static Bool alignQuad(sBatchVertex* _quad, UInt _width, UInt _height);

private:
    // How a chunk's quads are aligned.
    struct sAlignment {
        UInt firstVertex = 0;
        UInt vertexCount = 0;
        UInt firstIndex = 0;
        UInt primitiveCount = 0;
        // Its quads are point-sampled, drawn, and within the frame's vertices and indices.
        Bool aligned = false;
        // The texture's size (0 × 0 for none).
        UInt width = 0;
        UInt height = 0;
        // Its aligned vertices were written by this frame's pass.
        Bool placed = false;
        Bool operator==(const sAlignment& _other) const
        {
            return firstVertex == _other.firstVertex && vertexCount == _other.vertexCount &&
                   firstIndex == _other.firstIndex && primitiveCount == _other.primitiveCount &&
                   aligned == _other.aligned && width == _other.width && height == _other.height;
        }
    };
    static sAlignment alignment(const sBatchFrame& _frame, size_t _chunk);
    void alignChunk(const sBatchFrame& _frame, const sAlignment& _chunk);
    // The last frame aligned the chunk the same, from the same vertices and indices.
    Bool alignedBefore(const sBatchFrame& _frame, size_t _chunk, const sAlignment& _now) const;

    std::vector<sBatchVertex> alignedVertices;
    std::vector<sBatchVertex> lastVertices;
    std::vector<UInt16> lastIndices;
    std::vector<sAlignment> lastAlignments;
    std::vector<sAlignment> frameAlignments;
};

} // namespace Engine
