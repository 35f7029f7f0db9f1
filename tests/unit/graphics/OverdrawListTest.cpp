// What the culling leaves out of the frame's draws: the second pass of an
// opaque stencil write, the parts of a large quad under opaque ones, quads
// that are wholly transparent. (That the picture stays the same is
// OverdrawPixelTest's.)

#include "unit/graphics/GraphicsTestFixture.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

cTexture* const kNoTexture = nullptr;

class OverdrawList : public GraphicsFixture {
public:
    void SetUp() override { make(); }

    void board()
    {
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                graphics->render(quad(190.0f + 60 * col, 70.0f + 60 * row, 60, 60), kNoTexture, RT_MASK_WRITE, 0);
    }

    // The pixels the draw's quads span (they are upright, four vertices each).
    static double quadArea(const SnapshotDevice::sDraw& _draw)
    {
        double area = 0.0;
        const size_t count = _draw.vertices.size() / sizeof(sTestVertex);
        std::vector<sTestVertex> v(count);
        std::memcpy(v.data(), _draw.vertices.data(), count * sizeof(sTestVertex));
        for (size_t i = 0; i + 3 < count; i += 4)
            area += double(v[i + 1].x - v[i].x) * double(v[i + 2].y - v[i].y);
        return area;
    }
};

} // namespace

TEST_F(OverdrawList, AnOpaqueStencilWriteDrawsItsPictureInTheSamePass)
{
    struct sCase {
        const char* name;
        Bool culling;
        ULong color;
        size_t draws;
    };
    const sCase cases[] = {
        {"without the culling: a stencil pass, then the picture", false, 0xFFFFFFFF, 3},
        {"opaque: one pass does both", true, 0xFFFFFFFF, 2},
        // Half alpha fails the stencil pass's alpha test but draws: two passes.
        {"blended: two passes", true, 0x80FFFFFF, 3},
    };
    for (const sCase& c : cases) {
        graphics->setOverdrawCulling(c.culling);
        device().draws.clear();
        graphics->beginRender();
        graphics->render(quad(100, 100, 50, 50, c.color), kNoTexture, RT_MASK_CLEAR | RT_MASK_WRITE, 0);
        graphics->render(quad(80, 80, 90, 90, 0xFF00FF00), kNoTexture, RT_MASK_TEST, 0);
        graphics->endRender();
        ASSERT_EQ(device().draws.size(), c.draws) << c.name;
        // The first draw writes the stencil: alone, writing no colour, or with the picture.
        const SnapshotDevice::sDraw& first = device().draws[0];
        EXPECT_EQ(first.renderStates[RS_STENCILENABLE], 1u) << c.name;
        EXPECT_EQ(first.renderStates[RS_STENCILPASS], ULong(STENCILOP_REPLACE)) << c.name;
        EXPECT_EQ(first.renderStates[RS_SRCBLEND], ULong(c.draws == 2 ? BLEND_SRCALPHA : BLEND_ZERO)) << c.name;
    }
}

TEST_F(OverdrawList, ALargeQuadUnderOpaqueCellsIsCutToWhatShows)
{
    for (Bool culling : {false, true}) {
        graphics->setOverdrawCulling(culling);
        device().draws.clear();
        graphics->beginRender();
        graphics->render(quad(0, 0, 800, 600, 0xFF405060), kNoTexture, 0, 0);
        board();
        graphics->endRender();
        ASSERT_FALSE(device().draws.empty());
        const double shows = culling ? 800.0 * 600.0 - 480.0 * 480.0 : 800.0 * 600.0;
        EXPECT_DOUBLE_EQ(quadArea(device().draws[0]), shows) << (culling ? "culled" : "everything drawn");
    }
    // Blended cells hide nothing.
    device().draws.clear();
    graphics->beginRender();
    graphics->render(quad(0, 0, 800, 600, 0xFF405060), kNoTexture, 0, 0);
    graphics->render(quad(190, 70, 480, 480, 0xC0FFFFFF), kNoTexture, RT_MASK_WRITE, 0);
    graphics->endRender();
    EXPECT_DOUBLE_EQ(quadArea(device().draws[0]), 800.0 * 600.0);
}

TEST_F(OverdrawList, QuadsThatDrawNothingAreLeftOutButStencilWorkStays)
{
    // A texture whose left half is clear and right half opaque.
    iDeviceTexture* texture = nullptr;
    ASSERT_EQ(device().createTexture(16, 16, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture), DR_OK);
    std::vector<Byte> argb(16 * 16 * 4, 0);
    for (size_t y = 0; y < 16; ++y)
        for (size_t x = 8; x < 16; ++x)
            argb[(y * 16 + x) * 4 + 3] = 0xFF;
    cAlphaCoverage alpha;
    alpha.build(argb.data(), 16, 16, 16 * 4);
    sTextureBinding binding;
    binding.texture = texture;
    binding.alpha = &alpha;
    auto half = [](Float x, Float u0, Float u1) {
        iGraphics::sSprite s = quad(x, 0, 8, 16);
        s.u0 = u0;
        s.u1 = u1;
        return s;
    };
    struct sCase {
        const char* name;
        ULong renderType;
        Float u0, u1;
        ULong color;
        UInt vertices;
    };
    const sCase cases[] = {
        {"clear texels", 0, 0.0f, 0.5f, 0xFFFFFFFF, 4},
        {"clear colour", 0, 0.5f, 1.0f, 0x00FFFFFF, 4},
        {"opaque texels", 0, 0.5f, 1.0f, 0xFFFFFFFF, 8},
        // The stencil pass counts what nothing shows of.
        {"clear but writing the stencil", RT_MASK_WRITE, 0.0f, 0.5f, 0xFFFFFFFF, 8},
        // Multiplied, a clear texel still darkens.
        {"clear but multiplied", RT_MULTIPLY, 0.0f, 0.5f, 0xFFFFFFFF, 8},
        {"clear but drawn without blending", RT_OPAQUE, 0.0f, 0.5f, 0xFFFFFFFF, 8},
    };
    for (const sCase& c : cases) {
        device().draws.clear();
        graphics->beginRender();
        graphics->writeSprite(half(100, 0.5f, 1.0f), binding, c.renderType, 0);
        iGraphics::sSprite s = half(200, c.u0, c.u1);
        for (iGraphics::sCorner& corner : s.corners)
            corner.color = c.color;
        graphics->writeSprite(s, binding, c.renderType, 0);
        graphics->endRender();
        UInt vertices = 0;
        for (const SnapshotDevice::sDraw& d : device().draws)
            vertices += UInt(d.vertexCount);
        // A stencil writing chunk may be drawn twice; count its picture's draw only.
        if (c.renderType & RT_MASK_WRITE)
            vertices = UInt(device().draws.back().vertexCount);
        EXPECT_EQ(vertices, c.vertices) << c.name;
    }
    texture->release();
}

TEST_F(OverdrawList, SmallUntexturedQuadsThatDrawNothingAreLeftOutWhetherTheyOpenOrJoinAChunk)
{
    struct sCase {
        const char* name;
        ULong renderType;
        ULong color;
        // Vertices drawn with the clear quad alone, and after a visible one of its state.
        UInt alone, joining;
    };
    const sCase cases[] = {
        {"visible", 0, 0x01FFFFFF, 4, 8},
        {"clear", 0, 0x00FFFFFF, 0, 4},
        {"clear, linear", RT_LINEAR, 0x00FFFFFF, 0, 4},
        // Multiplied or drawn without blending, a clear quad still changes pixels.
        {"clear but multiplied", RT_MULTIPLY, 0x00FFFFFF, 4, 8},
        {"clear but drawn without blending", RT_OPAQUE, 0x00FFFFFF, 4, 8},
        // The stencil pass counts what nothing shows of.
        {"clear but writing the stencil", RT_MASK_WRITE, 0x00FFFFFF, 4, 8},
        // A stencil clear happens with its chunk, which must keep a quad to draw.
        {"clear with the stencil cleared", RT_MASK_CLEAR, 0x00FFFFFF, 4, 4},
    };
    const iGraphics::sSprite visible = quad(100, 100, 20, 20);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const iGraphics::sSprite clear = quad(130, 100, 20, 20, c.color);
        for (const Bool joining : {false, true}) {
            device().draws.clear();
            graphics->beginRender();
            if (joining)
                graphics->render(visible, kNoTexture, c.renderType, 0);
            graphics->render(clear, kNoTexture, c.renderType, 0);
            graphics->endRender();
            UInt vertices = 0;
            for (const SnapshotDevice::sDraw& d : device().draws)
                vertices += UInt(d.vertexCount);
            // A stencil writing chunk may be drawn twice; count its picture's draw only.
            if ((c.renderType & RT_MASK_WRITE) && !device().draws.empty())
                vertices = UInt(device().draws.back().vertexCount);
            EXPECT_EQ(vertices, joining ? c.joining : c.alone) << (joining ? "joining" : "alone");
        }
    }
}
