// The device states each render type sets when the frame's chunks are drawn.

#include "unit/graphics/GraphicsTestFixture.h"

#include <algorithm>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

cTexture* const kNoTexture = nullptr;

// Draws small frames through the fixture's recording device, whose draws and calls the tests then
// compare.
class SceneStates : public GraphicsFixture {
public:
    // Draws one whole frame with a quad for each pair of render type and alpha reference. Quads
    // are 10 wide and 20 apart, so they never overlap and none can hide another.
    void drawFrame(const std::vector<std::pair<ULong, Byte>>& sprites)
    {
        graphics->beginRender();
        Float x = 0;
        for (const auto& s : sprites) {
            graphics->render(quad(x, 0, 10, 10), kNoTexture, s.first, s.second);
            x += 20;
        }
        graphics->endRender();
    }
};

// The states expected of one draw. The one address value is checked for both U and V, and
// stencilFunc counts only where stencil is not zero.
struct sExpected {
    ULong src, dest, blend, test, alphaRef, minFilter, magFilter, address, stencil, stencilFunc;
};

} // namespace

// Draws one sprite per render type and compares the states recorded with its draw. The table also
// fixes which flag wins when two compete, and that a flag such as RT_MIRROR does nothing without
// RT_TILE.
TEST_F(SceneStates, RenderTypesChooseBlendAlphaFilterAddressAndStencil)
{
    make();
    struct Case {
        const char* name;
        ULong renderType;
        Byte alphaRef;
        sExpected expected;
    };
    const ULong A = BLEND_SRCALPHA, IA = BLEND_INVSRCALPHA, DC = BLEND_DESTCOLOR;
    const ULong P = TEXF_POINT, L = TEXF_LINEAR, AN = TEXF_ANISOTROPIC;
    const ULong C = TADDRESS_CLAMP, W = TADDRESS_WRAP, M = TADDRESS_MIRROR;
    const ULong EQ = CMP_EQUAL;
    // The sprite's own alpha reference counts only with RT_ALPHA_REF: "plain" passes 0x55 and gets
    // 0, "own alpha reference" passes 0x10 and gets 0x10. RT_ALPHA_CUT sets 0xA0 whatever the
    // sprite passes.
    const Case cases[] = {
        {"plain", 0, 0x55, {A, IA, 1, 1, 0, P, P, C, 0, CMP_ALWAYS}},
        {"multiply", RT_MULTIPLY, 0, {DC, A, 1, 1, 0, P, P, C, 0, CMP_ALWAYS}},
        {"smooth multiply", RT_MULTIPLY_SMOOTH | RT_LINEAR, 0, {DC, A, 1, 1, 0, L, L, C, 0, CMP_ALWAYS}},
        {"opaque", RT_OPAQUE, 0, {A, IA, 0, 0, 0, P, P, C, 0, CMP_ALWAYS}},
        {"linear wins over anisotropic", RT_LINEAR | RT_ANISOTROPIC, 0, {A, IA, 1, 1, 0, L, L, C, 0, CMP_ALWAYS}},
        {"anisotropic", RT_ANISOTROPIC, 0, {A, IA, 1, 1, 0, AN, AN, C, 0, CMP_ALWAYS}},
        {"alpha cut", RT_ALPHA_CUT, 0x10, {A, IA, 1, 1, 0xA0, P, P, C, 0, CMP_ALWAYS}},
        {"own alpha reference", RT_ALPHA_REF, 0x10, {A, IA, 1, 1, 0x10, P, P, C, 0, CMP_ALWAYS}},
        {"cut wins over own", RT_ALPHA_CUT | RT_ALPHA_REF, 0x10, {A, IA, 1, 1, 0xA0, P, P, C, 0, CMP_ALWAYS}},
        {"tile", RT_TILE, 0, {A, IA, 1, 1, 0, P, P, W, 0, CMP_ALWAYS}},
        {"mirror", RT_TILE | RT_MIRROR, 0, {A, IA, 1, 1, 0, P, P, M, 0, CMP_ALWAYS}},
        {"mirror alone clamps", RT_MIRROR, 0, {A, IA, 1, 1, 0, P, P, C, 0, CMP_ALWAYS}},
        {"mask test", RT_MASK_TEST, 0, {A, IA, 1, 1, 0, P, P, C, 1, EQ}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws pile up in the device, so they are cleared for index 0 to be this case's own.
        device().draws.clear();
        drawFrame({{c.renderType, c.alphaRef}});
        ASSERT_EQ(device().draws.size(), 1u);
        const auto& rs = device().draws[0].renderStates;
        const auto& ts = device().draws[0].stageStates;
        const sExpected& e = c.expected;
        EXPECT_EQ(rs[RS_SRCBLEND], e.src);
        EXPECT_EQ(rs[RS_DESTBLEND], e.dest);
        EXPECT_EQ(rs[RS_ALPHABLENDENABLE], e.blend);
        EXPECT_EQ(rs[RS_ALPHATESTENABLE], e.test);
        EXPECT_EQ(rs[RS_ALPHAREF], e.alphaRef);
        // The comparison is strictly greater, so even a reference of 0 drops pixels whose alpha is
        // 0.
        EXPECT_EQ(rs[RS_ALPHAFUNC], ULong(CMP_GREATER));
        EXPECT_EQ(ts[TSS_MINFILTER], e.minFilter);
        EXPECT_EQ(ts[TSS_MAGFILTER], e.magFilter);
        EXPECT_EQ(ts[TSS_ADDRESSU], e.address);
        EXPECT_EQ(ts[TSS_ADDRESSV], e.address);
        EXPECT_EQ(rs[RS_STENCILENABLE], e.stencil);
        // With the test off the function, reference and operation have no effect, so they are left
        // unchecked. With it on, only pixels whose stencil equals 1 are drawn, and the stencil is
        // kept as it was.
        if (e.stencil) {
            EXPECT_EQ(rs[RS_STENCILFUNC], e.stencilFunc);
            EXPECT_EQ(rs[RS_STENCILREF], 1u);
            EXPECT_EQ(rs[RS_STENCILPASS], ULong(STENCILOP_KEEP));
        }
        // The frame ends with the stencil test off.
        EXPECT_EQ(device().state.renderStates[RS_STENCILENABLE], 0u);
    }
}

// Writing a mask takes a stencil pass and then, unless the sprite is invisible, the ordinary pass.
// RT_INVISIBLE alone leaves no draw at all.
TEST_F(SceneStates, MaskWriteDrawsIntoTheStencilFirstAndInvisibleDrawsNothingElse)
{
    make();
    // The two passes apart: with the culling an opaque picture writes its
    // stencil itself (OverdrawListTest).
    graphics->setOverdrawCulling(false);
    struct Case {
        ULong renderType;
        size_t draws;
    };
    // RT_MASK_CLEAR adds a clear, not a draw, so the third case still counts one.
    const Case cases[] = {
        {RT_MASK_WRITE, 2},
        {RT_MASK_WRITE | RT_INVISIBLE, 1},
        {RT_MASK_CLEAR | RT_MASK_WRITE | RT_INVISIBLE, 1},
        {RT_INVISIBLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderType);
        device().draws.clear();
        // The recorded calls are cleared too, because the clears counted below must come from this
        // frame alone.
        device().calls.clear();
        drawFrame({{c.renderType, 0}});
        ASSERT_EQ(device().draws.size(), c.draws);
        if (c.renderType & RT_MASK_WRITE) {
            const auto& rs = device().draws[0].renderStates;
            EXPECT_EQ(rs[RS_STENCILENABLE], 1u);
            EXPECT_EQ(rs[RS_STENCILFUNC], ULong(CMP_ALWAYS));
            EXPECT_EQ(rs[RS_STENCILREF], 1u);
            // Pixels that pass put the reference 1 into the stencil, the same value RT_MASK_TEST
            // compares with.
            EXPECT_EQ(rs[RS_STENCILPASS], ULong(STENCILOP_REPLACE));
            EXPECT_EQ(rs[RS_STENCILFAIL], ULong(STENCILOP_KEEP));
            EXPECT_EQ(rs[RS_ALPHAREF], 0x88u);
            // Zero times the source plus one times the target leaves the picture as it was, so
            // this pass changes only the stencil.
            EXPECT_EQ(rs[RS_SRCBLEND], ULong(BLEND_ZERO));
            EXPECT_EQ(rs[RS_DESTBLEND], ULong(BLEND_ONE));
        }
        if (c.draws == 2) {
            // The second pass draws normally, without the stencil.
            const auto& rs = device().draws[1].renderStates;
            // The mask pass's states must not leak into the visible one: stencil off, normal
            // blending, and the reference back from 0x88 to the sprite's 0.
            EXPECT_EQ(rs[RS_STENCILENABLE], 0u);
            EXPECT_EQ(rs[RS_SRCBLEND], ULong(BLEND_SRCALPHA));
            EXPECT_EQ(rs[RS_ALPHAREF], 0u);
        }
        // One clear of the frame, and one more of the stencil alone for RT_MASK_CLEAR.
        const auto clears = device().named("clear");
        ASSERT_EQ(clears.size(), (c.renderType & RT_MASK_CLEAR) ? 2u : 1u);
        if (c.renderType & RT_MASK_CLEAR) {
            // The flags equal CLEAR_STENCIL exactly, so the colours already drawn in the frame
            // survive this second clear.
            EXPECT_EQ(clears[1].args[0], ULong(CLEAR_STENCIL));
        }
    }
}

// Compares the exact list of state writes in a repeated frame, so both a needless write and a
// missing one fail the test.
TEST_F(SceneStates, UnchangedStatesAreNeverWrittenAgain)
{
    make();
    // The first two sprites have equal states and share a chunk. The third differs, so the frame
    // has two chunks and two changes of state.
    const std::vector<std::pair<ULong, Byte>> frame = {
        {RT_LINEAR | RT_TILE, 0}, {RT_LINEAR | RT_TILE, 0}, {RT_MULTIPLY, 0}};
    // The frames before the measured one bring the device to a steady state: the third starts from
    // what the second's multiply chunk left behind, not from the states set at creation.
    drawFrame(frame);
    drawFrame(frame);
    device().calls.clear();
    // Same chunks again: only the changes between the chunks are written.
    drawFrame(frame);
    // The last two arguments are the state and its value in both calls. Taking them from the end
    // leaves out the stage number that setTextureStageState has in front.
    std::vector<std::pair<ULong, ULong>> written;
    for (const auto& call : device().calls)
        if (call.name == "setRenderState" || call.name == "setTextureStageState")
            written.push_back({call.args[call.args.size() - 2], call.args.back()});
    // Chunk 1 (linear, wrap) after chunk 2 of the last frame (multiply, point, clamp), then chunk 2.
    const std::vector<std::pair<ULong, ULong>> expected = {
        {RS_SRCBLEND, BLEND_SRCALPHA}, {RS_DESTBLEND, BLEND_INVSRCALPHA},
        {TSS_MINFILTER, TEXF_LINEAR}, {TSS_MAGFILTER, TEXF_LINEAR},
        {TSS_ADDRESSU, TADDRESS_WRAP}, {TSS_ADDRESSV, TADDRESS_WRAP},
        {RS_SRCBLEND, BLEND_DESTCOLOR}, {RS_DESTBLEND, BLEND_SRCALPHA},
        {TSS_MINFILTER, TEXF_POINT}, {TSS_MAGFILTER, TEXF_POINT},
        {TSS_ADDRESSU, TADDRESS_CLAMP}, {TSS_ADDRESSV, TADDRESS_CLAMP},
    };
    // Each change writes six states, twelve in all. Alpha blending, for one, is on in both chunks
    // and so is missing from the list.
    EXPECT_EQ(written, expected);
}

// Sprites keep the filter their render type asks for in full screen: a plain one is still sampled
// by points, although the picture is scaled when shown.
TEST_F(SceneStates, FullScreenFiltersAsAWindowDoes)
{
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    // The desktop size and the setting are filled in before make(), which creates the graphics
    // from them.
    settings.bools[{"graphics", "fullscreen"}] = true;
    make();
    struct Case {
        ULong renderType;
        ULong minFilter, magFilter;
    };
    // The logical picture is drawn as in a window and scaled whole when shown.
    const Case cases[] = {
        {0, TEXF_POINT, TEXF_POINT},
        {RT_LINEAR, TEXF_LINEAR, TEXF_LINEAR},
        {RT_MULTIPLY, TEXF_POINT, TEXF_POINT},
        {RT_MULTIPLY_SMOOTH | RT_LINEAR, TEXF_LINEAR, TEXF_LINEAR},
    };
    for (const Case& c : cases) {
        device().draws.clear();
        drawFrame({{c.renderType, 0}});
        ASSERT_EQ(device().draws.size(), 1u);
        EXPECT_EQ(device().draws[0].stageStates[TSS_MINFILTER], c.minFilter) << c.renderType;
        EXPECT_EQ(device().draws[0].stageStates[TSS_MAGFILTER], c.magFilter) << c.renderType;
    }
}

// Drawing a unit turns on the 3D states and its table's lights, and after it the states for 2D
// drawing must be back, or later sprites would be lit, culled and depth tested.
TEST_F(SceneStates, AUnitSwitchesTo3DAndBackWithItsLightTable)
{
    // One table, lights0, with two lights: hence two setLight and two lightEnable calls below.
    constants.ints[{"lightConfig", "count"}] = 1;
    constants.uints[{"lights0", "count"}] = 2;
    constants.colors[{"lights0", "ambient"}] = DXColor(0xFF404040);
    make();
    // No mesh or animation is given, since only the states set around the unit matter here.
    iGraphics::sUnit unit{};
    unit.lighting = true;
    graphics->beginRender();
    graphics->render(unit, 0, 0);
    graphics->endRender();
    EXPECT_EQ(device().count("setLight"), 2u);
    EXPECT_EQ(device().count("lightEnable"), 2u);
    // Lighting, ambient, cull and depth went on for the mesh and back off after it.
    std::vector<std::pair<ULong, ULong>> written;
    for (const auto& call : device().named("setRenderState"))
        written.push_back({call.args[0], call.args[1]});
    // Tells whether a state was given this value at some point of the frame, in whatever order.
    // That suits the values that are undone again; the final ones are read from the device's
    // state.
    auto wrote = [&](ULong state, ULong value) {
        return std::find(written.begin(), written.end(), std::make_pair(state, value)) != written.end();
    };
    EXPECT_TRUE(wrote(RS_AMBIENT, 0xFF404040));
    EXPECT_TRUE(wrote(RS_LIGHTING, 1));
    EXPECT_TRUE(wrote(RS_ZFUNC, CMP_GREATER));
    EXPECT_TRUE(wrote(RS_CULLMODE, CULL_CCW));
    EXPECT_EQ(device().state.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(device().state.renderStates[RS_CULLMODE], ULong(CULL_NONE));
    EXPECT_EQ(device().state.renderStates[RS_ZENABLE], 0u);

    // A table that is not configured lights with nothing rather than failing.
    unit.lightTable = 5;
    graphics->beginRender();
    graphics->render(unit, 0, 0);
    graphics->endRender();
    // The calls were not cleared since the first frame, so a total still at 2 means that the
    // second frame set no light.
    EXPECT_EQ(device().count("setLight"), 2u);
}

// Wireframe drops the texture of each draw and switching it off brings the texture back, for
// sprites written the same way throughout.
TEST_F(SceneStates, WireframeDrawsEveryChunkUntexturedUntilSwitchedOff)
{
    make();
    iDeviceTexture* texture = nullptr;
    ASSERT_EQ(device().createTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture), DR_OK);
    const sTextureBinding binding{texture, 1.0f, 1.0f};
    // The two quads differ in RT_LINEAR, so they make separate chunks and two draws, and the mode
    // is shown to reach both.
    auto frame = [&] {
        device().draws.clear();
        graphics->beginRender();
        graphics->writeSprite(quad(0, 0, 10, 10), binding, 0, 0);
        graphics->writeSprite(quad(20, 0, 10, 10), binding, RT_LINEAR, 0);
        graphics->endRender();
    };
    struct Case {
        Bool wireframe;
        ULong fillMode;
        iDeviceTexture* drawnWith;
    };
    // Wireframe is asked for twice running, so a repeated request must keep the mode, not toggle
    // it.
    const Case cases[] = {{true, FILL_WIREFRAME, nullptr}, {true, FILL_WIREFRAME, nullptr}, {false, FILL_SOLID, texture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wireframe);
        device().calls.clear();
        graphics->showTriangles(c.wireframe);
        // The fill mode changes at once in showTriangles, before a frame is begun.
        EXPECT_EQ(device().state.renderStates[RS_FILLMODE], c.fillMode);
        frame();
        ASSERT_EQ(device().draws.size(), 2u);
        for (const auto& draw : device().draws)
            EXPECT_EQ(draw.texture, c.drawnWith);
    }
    // Asking for the mode in force writes nothing.
    device().calls.clear();
    graphics->showTriangles(false);
    EXPECT_EQ(device().count("setRenderState"), 0u);
    // The last draw left the texture bound, so it is unbound before the test gives up its
    // reference.
    device().setTexture(0, nullptr);
    texture->release();
}
