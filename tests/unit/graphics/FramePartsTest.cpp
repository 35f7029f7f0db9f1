// The measuring of a frame drawn in parts, without a renderer or a device: a
// part skips the chunks that miss it and draws of the others only the
// triangles meeting it, from indices placed after the frame's.

#include "engine/graphics/kept/cFrameParts.h"
#include "engine/graphics/kept/cKeptPicture.h"
#include "unit/graphics/BatchFrameBuilder.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace TestSupport;

namespace {

// The frame's chunks.
enum : size_t { kBackdrop, kStencil, kRow, kFar, kChunks };

// A backdrop over the screen, a stencil pass over a row of forty 16-pixel
// squares 20 pixels apart, and a square of its own far from the row.
BatchFrameBuilder rowFrame()
{
    BatchFrameBuilder b;
    b.chunk(RT_OPAQUE).quad(0, 0, 800, 600, 0xFF102030);
    b.chunk(RT_MASK_WRITE | RT_MASK_CLEAR | RT_INVISIBLE).quad(0, 200, 800, 40);
    b.chunk(RT_MASK_TEST);
    for (int i = 0; i < 40; ++i)
        b.quad(Float(20 * i), 200, 16, 16);
    b.chunk().quad(600, 450, 50, 50);
    return b;
}

// Around the row's eighteenth square, [340, 356) × [200, 216).
const sPixelRect kSquare{338, 198, 358, 218};

} // namespace

TEST(FrameParts, APartDrawsOnlyTheTrianglesMeetingItFromIndicesAfterTheFrames)
{
    const BatchFrameBuilder b = rowFrame();
    ASSERT_EQ(size_t(kChunks), b.chunks.size());
    cFrameParts parts;
    cDirtyRects dirty;
    dirty.add(kSquare);
    parts.measure(b.frame(), true, 800, 600, &cKeptPicture::listedRun, dirty);
    ASSERT_EQ(1u, dirty.size());
    const UInt base = UInt(b.indices.size());
    parts.placeIndices(base);

    sBatchChunk far = b.chunks[kFar];
    EXPECT_FALSE(parts.narrow(dirty[0], 0, kFar, far)) << "a chunk missing the part is drawn";

    sBatchChunk row = b.chunks[kRow];
    ASSERT_TRUE(parts.narrow(dirty[0], 0, kRow, row));
    ASSERT_EQ(2u, row.primitiveCount) << "the part draws other triangles than the square's";
    ASSERT_GE(row.startIndex, base) << "the part's indices overwrite the frame's";
    const std::vector<UInt16>& indices = parts.indices();
    ASSERT_LE(row.startIndex - base + 6, indices.size());
    for (UInt i = 0; i < 6; ++i) {
        const sBatchVertex& v = b.vertices[row.minVertexIndex + indices[row.startIndex - base + i]];
        EXPECT_TRUE(v.x >= 339 && v.x <= 356 && v.y >= 199 && v.y <= 216) << v.x << ", " << v.y;
    }

    // The stencil pass and the backdrop meet the part: each draws its triangles there.
    for (const size_t c : {size_t(kBackdrop), size_t(kStencil)}) {
        sBatchChunk chunk = b.chunks[c];
        EXPECT_TRUE(parts.narrow(dirty[0], 0, c, chunk)) << c;
        EXPECT_EQ(2u, chunk.primitiveCount) << c;
    }
}

TEST(FrameParts, PartsDrawnOrNotMeasuredDrawChunksWhole)
{
    // Once drawn, a part's narrowed indices are gone: a chunk meeting it is
    // drawn whole, one missing it still skipped. Not measured at all, every
    // chunk is drawn whole.
    for (const Bool measured : {true, false}) {
        SCOPED_TRACE(measured ? "parts drawn" : "cleared");
        const BatchFrameBuilder b = rowFrame();
        cFrameParts parts;
        cDirtyRects dirty;
        dirty.add(kSquare);
        parts.measure(b.frame(), true, 800, 600, &cKeptPicture::listedRun, dirty);
        parts.placeIndices(UInt(b.indices.size()));
        if (measured)
            parts.partsDrawn();
        else
            parts.clear();
        sBatchChunk row = b.chunks[kRow];
        EXPECT_TRUE(parts.narrow(dirty[0], 0, kRow, row));
        EXPECT_EQ(b.chunks[kRow].startIndex, row.startIndex);
        EXPECT_EQ(80u, row.primitiveCount);
        sBatchChunk far = b.chunks[kFar];
        EXPECT_EQ(!measured, parts.narrow(dirty[0], 0, kFar, far));
    }
}
