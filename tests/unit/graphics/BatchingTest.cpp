// How the frame's drawing calls become chunks, vertices and indices.

#include "unit/graphics/GraphicsTestFixture.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// Draws sprites, elements, particles and units through the renderer and checks how it gathers them
// into chunks, and when a finished frame is presented. Drawing calls count only between
// beginRender and endRender; after endRender the tests read back the draws the device recorded and
// the vertices and indices uploaded to it. Neighbouring calls of equal state are expected to merge
// into one indexed draw, so most expectations are pairs of vertex and primitive counts. The
// recorded draws pile up over the frames of a test, which is why tests looping over several frames
// clear them first.
cTexture* const kBatchNoTexture = nullptr;

// Each test starts from the renderer that SetUp makes, so settings changed in one test do not
// reach the next through it.
class Batching : public GraphicsFixture {
public:
    void SetUp() override { make(); }

    // Sprites from here differ only in x unless a state is passed, so by default two of them may
    // share a chunk. Each adds 4 vertices and 2 triangles.
    void sprite(Float x, ULong renderType = 0, Byte alphaRef = 0)
    {
        graphics->render(quad(x, 0, 10, 10), kBatchNoTexture, renderType, alphaRef);
    }
    // A primitive type of 0 is not the same as PT_TRIANGLELIST here: elements given 0 join a
    // neighbouring list or sprite, while a sprite following an explicit list starts a chunk of its
    // own.
    void elementOf(size_t count, ULong primitiveType, ULong renderType = 0)
    {
        graphics->render(element(count), nullptr, renderType, primitiveType, 0);
    }

    // (vertices, primitives) of every indexed draw of the frame.
    std::vector<std::pair<ULong, ULong>> drawn()
    {
        // Draws made by other paths, such as particles and units, do not show up in this list;
        // only their effect of splitting the sprites around them does.
        std::vector<std::pair<ULong, ULong>> out;
        for (const auto& d : device().draws)
            out.push_back({d.vertexCount, d.primitiveCount});
        return out;
    }
};

using Draws = std::vector<std::pair<ULong, ULong>>;

} // namespace

TEST_F(Batching, TwoEqualSpritesShareOneChunk)
{
    graphics->beginRender();
    sprite(0);
    sprite(20);
    graphics->endRender();
    ASSERT_EQ(device().draws.size(), 1u);
    const auto& d = device().draws[0];
    EXPECT_EQ(d.primitiveType, ULong(PT_TRIANGLELIST));
    EXPECT_EQ(d.vertexCount, 8u);
    EXPECT_EQ(d.primitiveCount, 4u);
    EXPECT_EQ(d.startIndex, 0u);
    // The second quad repeats the first one's pattern with 4 added, since its vertices follow the
    // first four in the same chunk.
    EXPECT_EQ(uploadedIndices(12), (std::vector<UInt16>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
    EXPECT_EQ(graphics->getTriangles(), 0u); // counted for the frame, then emptied
}

// Strips and fans of n vertices give n - 2 triangles, so 5 vertices make {5, 3}; lists give n / 3.
// A sprite of {4, 2} joined by a three-vertex list gives {7, 3}, and a strip of 2 vertices has no
// triangle and so leaves no draw.
TEST_F(Batching, ChunksAreCutWhereTheStateChanges)
{
    struct Case {
        const char* name;
        std::function<void(Batching&)> calls;
        Draws draws;
    };
    // The particle case captures this by reference, so it has to outlive the loop that runs the
    // cases.
    sPyroData particles;
    const Case cases[] = {
        {"render types differ", [](Batching& t) { t.sprite(0, 0); t.sprite(20, RT_LINEAR); }, {{4, 2}, {4, 2}}},
        {"alpha references differ", [](Batching& t) { t.sprite(0, 0, 1); t.sprite(20, 0, 2); }, {{4, 2}, {4, 2}}},
        {"sprite after particles",
         [&](Batching& t) {
             t.sprite(0);
             t.graphics->render(particles, 0);
             t.sprite(20);
         },
         // The particle chunk draws through the particle kit, not as indexed geometry.
         {{4, 2}, {4, 2}}},
        {"sprite after a fan", [](Batching& t) { t.elementOf(5, PT_TRIANGLEFAN); t.sprite(20); }, {{5, 3}, {4, 2}}},
        {"sprite after an explicit list", [](Batching& t) { t.elementOf(3, PT_TRIANGLELIST); t.sprite(20); },
         {{3, 1}, {4, 2}}},
        {"lists join", [](Batching& t) { t.elementOf(6, 0); t.elementOf(3, 0); }, {{9, 3}}},
        {"strips never join", [](Batching& t) { t.elementOf(4, PT_TRIANGLESTRIP); t.elementOf(5, PT_TRIANGLESTRIP); },
         {{4, 2}, {5, 3}}},
        {"fans never join", [](Batching& t) { t.elementOf(6, PT_TRIANGLEFAN); t.elementOf(3, PT_TRIANGLEFAN); },
         {{6, 4}, {3, 1}}},
        {"short strips draw nothing", [](Batching& t) { t.elementOf(2, PT_TRIANGLESTRIP); }, {}},
        {"list element after sprite", [](Batching& t) { t.sprite(0); t.elementOf(3, 0); }, {{7, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the draws of earlier cases would be compared along with this one's.
        device().draws.clear();
        graphics->beginRender();
        c.calls(*this);
        graphics->endRender();
        EXPECT_EQ(drawn(), c.draws);
    }
}

TEST_F(Batching, AGridSpriteWritesItsCellsWithMixedColours)
{
    iGraphics::sSprite s = quad(0, 0, 30, 30);
    // Three cells a side need 4 × 4 = 16 vertices and 9 × 2 = 18 triangles, hence 54 indices.
    // Vertices run row by row, so row 1, column 2 is number 1 × 4 + 2 = 6.
    s.subdivisions = 3;
    s.corners[0].color = 0xFF000000;
    s.corners[1].color = 0xFFFF0000;
    s.corners[2].color = 0xFF0000FF;
    s.corners[3].color = 0xFFFFFFFF;
    graphics->beginRender();
    graphics->render(s, kBatchNoTexture, 0, 0);
    graphics->endRender();
    ASSERT_EQ(device().draws.size(), 1u);
    EXPECT_EQ(device().draws[0].vertexCount, 16u);
    EXPECT_EQ(device().draws[0].primitiveCount, 18u);
    const auto v = uploadedVertices(16);
    // Row 1, column 2: s = 2/3, t = 1/3; windowed positions sit half a pixel up-left.
    EXPECT_FLOAT_EQ(v[6].x, 19.5f);
    EXPECT_FLOAT_EQ(v[6].y, 9.5f);
    // Weights 2/9, 4/9, 1/9, 2/9 of black, red, blue and white.
    EXPECT_EQ(v[6].color, 0xFFAA3955u);
    EXPECT_FLOAT_EQ(v[6].u, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(v[6].v, 1.0f / 3.0f);
    const auto i = uploadedIndices(54);
    // The last cell: g = 10, h = 14.
    EXPECT_EQ(std::vector<UInt16>(i.end() - 6, i.end()), (std::vector<UInt16>{10, 14, 11, 11, 14, 15}));
}

TEST_F(Batching, ElementVerticesKeepTheirColoursAndCoordinates)
{
    iGraphics::sElement e;
    e.vertices = {{10, 20, 0x80112233, 0.25f, 0.75f}, {30, 20, 0x80112233, 1, 0}, {10, 40, 0x80112233, 0, 1}};
    graphics->beginRender();
    graphics->render(e, nullptr, 0, 0, 0);
    graphics->endRender();
    const auto v = uploadedVertices(3);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_EQ(v[0].z, 0.0f);
    EXPECT_EQ(v[0].color, 0x80112233u);
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 0.75f);
    // A list element is indexed in plain order, without the corner pattern that quads use.
    EXPECT_EQ(uploadedIndices(3), (std::vector<UInt16>{0, 1, 2}));
}

TEST_F(Batching, CallsOutsideTheFrameAreDropped)
{
    // Had any of these calls been kept for the coming frame, its draws would hold more than the
    // single sprite's {4, 2}.
    sprite(0);
    elementOf(3, 0);
    iGraphics::sUnit unit{};
    graphics->render(unit, 0, 0);
    sPyroData particles;
    graphics->render(particles, 0);
    graphics->beginRender();
    sprite(0);
    graphics->endRender();
    EXPECT_EQ(drawn(), (Draws{{4, 2}}));
    // After the frame's end, too.
    sprite(0);
    // An endRender with no beginRender before it must do nothing: the clear count and the draws
    // stay as the one real frame left them.
    graphics->endRender();
    EXPECT_EQ(device().count("clear"), 1u);
    EXPECT_EQ(device().draws.size(), 1u);
}

TEST_F(Batching, AFrameWithoutDrawingStillClearsAndPresentsAtTheNextStart)
{
    graphics->beginRender();
    graphics->endRender();
    EXPECT_EQ(device().count("clear"), 1u);
    EXPECT_EQ(device().count("beginScene"), 1u);
    EXPECT_EQ(device().count("endScene"), 1u);
    // The finished frame waits here; the next beginRender is what presents it.
    EXPECT_EQ(device().count("present"), 0u);
    EXPECT_TRUE(device().draws.empty());
    graphics->beginRender();
    EXPECT_EQ(device().count("present"), 1u);
    graphics->endRender();
}

TEST_F(Batching, TheProgramsFirstFrameIsPresentedWhenItEndsAndLaterOnesAtTheNextStart)
{
    // The old renderer is destroyed first, because a plain assignment would construct the new one
    // while the old still lived. A new one is needed since the option is handed over in the
    // context at construction.
    graphics.reset();
    sGraphicsContext context;
    context.window = &window;
    context.settings = &settings;
    context.constants = &constants;
    context.presentFirstFrameAtOnce = true;
    graphics = std::make_unique<TestGraphics>(context);
    graphics->beginRender();
    graphics->endRender();
    EXPECT_EQ(device().count("present"), 1u);
    graphics->beginRender();
    EXPECT_EQ(device().count("present"), 1u) << "the first frame is not presented twice";
    graphics->endRender();
    EXPECT_EQ(device().count("present"), 1u);
    graphics->beginRender();
    EXPECT_EQ(device().count("present"), 2u);
    graphics->endRender();

    // A first present that reports a lost device leaves it to the next start.
    graphics.reset();
    graphics = std::make_unique<TestGraphics>(context);
    device().presentResult = DR_DEVICELOST;
    graphics->beginRender();
    graphics->endRender();
    // The device has to answer normally again before the next start repeats the present. The 2
    // expected below are the failed attempt at endRender and that repeat.
    device().presentResult = DR_OK;
    graphics->beginRender();
    EXPECT_EQ(device().count("present"), 2u);
    graphics->endRender();
}

TEST_F(Batching, TheBatchGrowsPastTheReservedCount)
{
    // Ten sprites against a reserve of 4 force the buffers to grow in mid-frame. Growth must not
    // cut the chunk, so one draw of 40 vertices is expected, and the last sprite, at x = 108, must
    // still end at 118 - 0.5 = 117.5.
    graphics->setReserveSpriteCount(4);
    graphics->beginRender();
    for (int i = 0; i < 10; ++i)
        sprite(Float(i * 12));
    graphics->endRender();
    EXPECT_EQ(drawn(), (Draws{{40, 20}}));
    EXPECT_GE(graphics->getReserveSpriteCount(), 10u);
    const auto v = uploadedVertices(40);
    EXPECT_FLOAT_EQ(v[39].x, 9 * 12 + 10 - 0.5f);
    const auto i = uploadedIndices(60);
    EXPECT_EQ(i[59], 39);
}

TEST_F(Batching, ThousandsOfQuadsNeverOverflowSixteenBitIndices)
{
    // A 16-bit index reaches 65536 vertices, or 16384 quads, so 20000 quads of equal state cannot
    // fit one chunk and must be split in two.
    const int quads = 20000; // 80000 vertices
    graphics->beginRender();
    for (int i = 0; i < quads; ++i)
        sprite(Float(i % 700));
    graphics->endRender();
    ULong vertices = 0, primitives = 0;
    const auto indices = uploadedIndices(size_t(quads) * 6);
    for (const auto& d : device().draws) {
        EXPECT_LE(d.vertexCount, 65536u);
        // Every index of the chunk reaches one of the chunk's own vertices.
        for (UInt k = 0; k < d.primitiveCount * 3; ++k)
            ASSERT_LT(indices[d.startIndex + k], d.vertexCount);
        // Indices count from the chunk's first vertex, so each draw's base must equal the vertices
        // of all draws before it; a gap or overlap would show the wrong quads.
        EXPECT_EQ(d.baseVertexIndex, vertices);
        vertices += d.vertexCount;
        primitives += d.primitiveCount;
    }
    EXPECT_EQ(device().draws.size(), 2u);
    EXPECT_EQ(vertices, ULong(quads) * 4);
    EXPECT_EQ(primitives, ULong(quads) * 2);
}

TEST_F(Batching, AUnitAlwaysGetsAChunkOfItsOwn)
{
    iGraphics::sUnit unit{};
    graphics->beginRender();
    sprite(0);
    graphics->render(unit, 0, 0);
    sprite(20);
    graphics->endRender();
    // The unit's chunk is drawn by the mesh path; both sprites still draw.
    EXPECT_EQ(drawn(), (Draws{{4, 2}, {4, 2}}));
    // The second sprite starts right after the first one's 4 vertices, so the unit put none of its
    // own into the shared vertex buffer.
    EXPECT_EQ(device().draws[1].baseVertexIndex, 4u);
}

TEST_F(Batching, ATextureChangeCutsTheChunk)
{
    iDeviceTexture* first = nullptr;
    iDeviceTexture* second = nullptr;
    ASSERT_EQ(device().createTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, first), DR_OK);
    ASSERT_EQ(device().createTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, second), DR_OK);
    sTextureBinding a{first, 1.0f, 1.0f};
    // The last two values scale u and v: the third quad's far corner, at 1 and 1, has to arrive as
    // 0.5 and 0.25.
    sTextureBinding b{second, 0.5f, 0.25f};
    graphics->beginRender();
    graphics->writeSprite(quad(0, 0, 1, 1), a, 0, 0);
    graphics->writeSprite(quad(0, 0, 1, 1), a, 0, 0);
    graphics->writeSprite(quad(0, 0, 1, 1), b, 0, 0);
    graphics->endRender();
    ASSERT_EQ(drawn(), (Draws{{8, 4}, {4, 2}}));
    EXPECT_EQ(device().draws[0].texture, first);
    EXPECT_EQ(device().draws[1].texture, second);
    // The atlas's scale applies to the texture coordinates.
    EXPECT_FLOAT_EQ(uploadedVertices(12)[11].u, 0.5f);
    EXPECT_FLOAT_EQ(uploadedVertices(12)[11].v, 0.25f);
    // Unbound before the releases, so the device is not left holding a texture that is gone.
    device().setTexture(0, nullptr);
    first->release();
    second->release();
}

TEST_F(Batching, AQuadJoiningItsChunkIsWrittenAsTheOneThatOpenedIt)
{
    // Off whole pixels, its last corner off the parallelogram of the other three.
    iGraphics::sSprite s = quad(10.3f, 7.7f, 33.1f, 21.9f, 0xFF808080);
    // Moving this corner keeps it from being the sum of the other three, so a writer that derived
    // the fourth corner instead of reading it would fail.
    s.corners[3].x += 0.37f;
    s.corners[3].y -= 0.61f;
    // These coordinates are exact in binary, which lets the checks below compare them with
    // EXPECT_EQ.
    s.u0 = 0.125f;
    s.v0 = 0.25f;
    s.u1 = 0.875f;
    s.v1 = 0.625f;
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    for (const Bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        device().draws.clear();
        if (fullscreen) {
            settings.bools[{"graphics", "fullscreen"}] = true;
            // The changed setting takes effect through this reset; the check after beginRender
            // makes sure the second pass really runs in full screen.
            graphics->requestReset(true);
        }
        graphics->beginRender();
        ASSERT_EQ(graphics->isFullscreen(), fullscreen);
        graphics->render(s, kBatchNoTexture, 0, 0);
        graphics->render(s, kBatchNoTexture, 0, 0);
        graphics->endRender();
        ASSERT_EQ(drawn(), (Draws{{8, 4}}));
        const auto v = uploadedVertices(8);
        // Full screen, the logical picture is drawn as in a window and shown fitted.
        for (int k = 0; k < 4; ++k) {
            const iGraphics::sCorner& c = s.corners[k];
            EXPECT_FLOAT_EQ(v[k].x, c.x - 0.5f) << k;
            EXPECT_FLOAT_EQ(v[k].y, c.y - 0.5f) << k;
            EXPECT_EQ(v[k].color, 0xFF808080u);
            // Bit 0 of k picks the right side and bit 1 the bottom, so corner 2 takes u0 and v1.
            EXPECT_EQ(v[k].u, (k & 1) ? s.u1 : s.u0) << k;
            EXPECT_EQ(v[k].v, (k & 2) ? s.v1 : s.v0) << k;
            // The same sprite again: the same vertices to the last bit.
            EXPECT_EQ(std::memcmp(&v[k], &v[k + 4], sizeof(sTestVertex)), 0) << k;
        }
        EXPECT_EQ(uploadedIndices(12), (std::vector<UInt16>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
    }
}
