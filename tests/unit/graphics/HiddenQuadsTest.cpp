// The culling's pass alone, on frames written by hand: which quads come out as
// points, which chunks come out pointing at the parts of their quad that show,
// and what the parts are.

#include "engine/graphics/culling/cHiddenQuads.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

// A quad over whole pixels [x0, x1) × [y0, y1), noted for the culling.
struct sQuadIn {
    Int x0, y0, x1, y1;
    Bool opaque = false;
    Bool cuttable = false;
};

// What a chunk comes out as.
struct sChunkOut {
    UInt minVertexIndex, vertexCount, startIndex, primitiveCount;
};

// A frame of chunks of quads, each quad written as the batch writes a sprite
// (top left, top right, bottom left, bottom right) and noted in drawing order.
class HandFrame {
public:
    explicit HandFrame(const std::vector<std::vector<sQuadIn>>& _chunks)
    {
        for (const std::vector<sQuadIn>& quads : _chunks) {
            sBatchChunk chunk;
            chunk.minVertexIndex = UInt(vertices.size());
            chunk.startIndex = UInt(indices.size());
            for (const sQuadIn& q : quads) {
                places.push_back({UInt(chunks.size()), UInt(indices.size()), UInt(vertices.size())});
                cOcclusion::sQuad noted;
                noted.left = Float(q.x0) - 0.5f;
                noted.top = Float(q.y0) - 0.5f;
                noted.right = Float(q.x1) - 0.5f;
                noted.bottom = Float(q.y1) - 0.5f;
                noted.opaque = q.opaque;
                noted.removable = true;
                noted.cuttable = q.cuttable;
                notes.add(noted);
                const UInt16 g = UInt16(vertices.size() - chunk.minVertexIndex);
                for (UInt16 k : {g, UInt16(g + 2), UInt16(g + 1), UInt16(g + 1), UInt16(g + 2), UInt16(g + 3)})
                    indices.push_back(k);
                vertices.push_back({noted.left, noted.top, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f});
                vertices.push_back({noted.right, noted.top, 0.0f, 0xFFFFFFFF, 1.0f, 0.0f});
                vertices.push_back({noted.left, noted.bottom, 0.0f, 0xFFFFFFFF, 0.0f, 1.0f});
                vertices.push_back({noted.right, noted.bottom, 0.0f, 0xFFFFFFFF, 1.0f, 1.0f});
                chunk.vertexCount += 4;
                chunk.primitiveCount += 2;
            }
            chunks.push_back(chunk);
        }
    }

    sBatchFrame frame() const
    {
        sBatchFrame f;
        f.chunks = &chunks;
        f.vertices = vertices.data();
        f.vertexCount = UInt(vertices.size());
        f.indices = indices.data();
        f.indexCount = UInt(indices.size());
        return f;
    }

    std::vector<sBatchChunk> chunks;
    std::vector<sBatchVertex> vertices;
    std::vector<UInt16> indices;
    cOcclusion notes;
    std::vector<cHiddenQuads::sQuadPlace> places;
};

} // namespace

TEST(HiddenQuads, ChunksInChunksOut)
{
    struct sCase {
        const char* name;
        std::vector<std::vector<sQuadIn>> in;
        std::vector<sChunkOut> out;
        // First index of each quad drawn as points, and the vertex it points at.
        std::vector<std::pair<UInt, UInt16>> points;
        // The parts written after the frame, as pixel rectangles.
        std::vector<cOcclusion::sPixels> parts;
    };
    const std::vector<sCase> cases = {
        {"nothing opaque drawn later: the frame is left as it is",
         {{{0, 0, 100, 100, true}}, {{50, 50, 150, 150}}},
         {{0, 4, 0, 2}, {4, 4, 6, 2}},
         {},
         {}},
        {"a quad under a later opaque one draws points",
         {{{10, 10, 90, 90}}, {{0, 0, 100, 100, true}}},
         {{0, 4, 0, 2}, {4, 4, 6, 2}},
         {{0, 0}},
         {}},
        {"a hidden quad in a chunk of several keeps the chunk's counts and points at its own first vertex",
         {{{200, 0, 300, 100}, {10, 10, 90, 90}}, {{0, 0, 100, 100, true}}},
         {{0, 8, 0, 4}, {8, 4, 12, 2}},
         {{6, 4}},
         {}},
        {"a large quad drawn alone and half covered is cut to the half that shows",
         {{{0, 0, 200, 200, false, true}}, {{0, 0, 200, 100, true}}},
         {{8, 4, 12, 2}, {4, 4, 6, 2}},
         {},
         {{0, 100, 200, 200}}},
        {"a large quad sharing its chunk is never cut",
         {{{0, 0, 200, 200, false, true}, {300, 300, 340, 340}}, {{0, 0, 200, 100, true}}},
         {{0, 8, 0, 4}, {8, 4, 12, 2}},
         {},
         {}},
        {"a large quad covered whole draws points rather than parts",
         {{{0, 0, 200, 200, false, true}}, {{0, 0, 200, 200, true}}},
         {{0, 4, 0, 2}, {4, 4, 6, 2}},
         {{0, 0}},
         {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        HandFrame hand(c.in);
        cHiddenQuads pass;
        cHiddenQuads::sOutput out;
        pass.cull(hand.frame(), hand.notes, hand.places, out);

        ASSERT_EQ(c.out.size(), out.chunks.size());
        for (size_t i = 0; i < c.out.size(); ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i));
            EXPECT_EQ(c.out[i].minVertexIndex, out.chunks[i].minVertexIndex);
            EXPECT_EQ(c.out[i].vertexCount, out.chunks[i].vertexCount);
            EXPECT_EQ(c.out[i].startIndex, out.chunks[i].startIndex);
            EXPECT_EQ(c.out[i].primitiveCount, out.chunks[i].primitiveCount);
        }
        ASSERT_EQ(c.points.size(), out.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(c.points[i].first, out.points[i].firstIndex);
            EXPECT_EQ(c.points[i].second, out.points[i].vertex);
        }
        // Each part is a quad of its own with the sprite's indices, its edges half
        // a pixel before its pixels, its texture coordinates the whole quad's there.
        ASSERT_EQ(4 * c.parts.size(), out.vertices.size());
        ASSERT_EQ(6 * c.parts.size(), out.indices.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const sBatchVertex* v = out.vertices.data() + 4 * i;
            const cOcclusion::sPixels& p = c.parts[i];
            EXPECT_FLOAT_EQ(Float(p.x0) - 0.5f, v[0].x);
            EXPECT_FLOAT_EQ(Float(p.y0) - 0.5f, v[0].y);
            EXPECT_FLOAT_EQ(Float(p.x1) - 0.5f, v[3].x);
            EXPECT_FLOAT_EQ(Float(p.y1) - 0.5f, v[3].y);
            const sBatchChunk& whole = hand.chunks[0];
            const sBatchVertex* w = hand.vertices.data() + whole.minVertexIndex;
            const Float along = (v[0].y - w[0].y) / (w[2].y - w[0].y);
            EXPECT_FLOAT_EQ(along, v[0].v);
            const UInt16 g = UInt16(4 * i);
            const std::vector<UInt16> expected = {g, UInt16(g + 2), UInt16(g + 1), UInt16(g + 1), UInt16(g + 2),
                                                  UInt16(g + 3)};
            EXPECT_EQ(expected, std::vector<UInt16>(out.indices.begin() + 6 * i, out.indices.begin() + 6 * i + 6));
        }
    }
}

TEST(HiddenQuads, APassLeavesNothingOfTheLastFrameBehind)
{
    // The output is reused from frame to frame: a frame with nothing hidden
    // after one with hidden and cut quads comes out as it went in.
    HandFrame busy({{{0, 0, 200, 200, false, true}}, {{10, 10, 90, 90}}, {{0, 0, 200, 100, true}}});
    HandFrame calm({{{0, 0, 100, 100}}});
    cHiddenQuads pass;
    cHiddenQuads::sOutput out;
    pass.cull(busy.frame(), busy.notes, busy.places, out);
    ASSERT_FALSE(out.points.empty());
    ASSERT_FALSE(out.vertices.empty());
    pass.cull(calm.frame(), calm.notes, calm.places, out);
    ASSERT_EQ(1u, out.chunks.size());
    EXPECT_EQ(0u, out.chunks[0].minVertexIndex);
    EXPECT_EQ(2u, out.chunks[0].primitiveCount);
    EXPECT_TRUE(out.points.empty());
    EXPECT_TRUE(out.vertices.empty());
    EXPECT_TRUE(out.indices.empty());
}
