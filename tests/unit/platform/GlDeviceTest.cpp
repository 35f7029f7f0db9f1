// Pixel tests of the OpenGL drawing device: draws into a hidden 800×600 window
// and reads the back buffer. Skipped where there is no display.

#include "engine/platform/gl/GlDevice.h"
#include "unit/support/HiddenGlWindow.h"
#include "unit/support/MatrixChecks.h"
#include "unit/support/WindowGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace Engine;
using namespace Engine::Platform;
using TestSupport::translation;

namespace {

// Checks a drawing device by setting states, drawing small shapes at known pixels and comparing
// what the back buffer then holds. One window and one device serve the whole suite. Before each
// test the device is reset and given the states of 2D drawing, with fresh vertex and index
// buffers, so a test sets only what differs from those. Most tests then go through the fixture's
// helpers: fill the buffers, bind them, draw between beginScene and endScene, and read single
// pixels. Tests of other vertex layouts make their own buffer and release it themselves.
constexpr UInt kDeviceWidth = TestSupport::HiddenGlWindow::kWidth;
constexpr UInt kDeviceHeight = TestSupport::HiddenGlWindow::kHeight;

// The member order is the memory layout the device reads for kSpriteFvf, and color is packed as
// A8R8G8B8, so 0xFFFF0000 is opaque red.
struct Vertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. sizeof(Vertex) is the stride
// given to setStreamSource, so a wider ULong or any padding would shift the fields the device
// reads.
static_assert(sizeof(Vertex) == 24, "the 2D vertex is 24 bytes");

// Vertex with a normal in place of the colour, 32 bytes, for buffers made with the format 0x112.
// Having no colour of its own, it takes its brightness from the material and the light.
struct LitVertex {
    Float x, y, z;
    Float nx, ny, nz;
    Float u, v;
};

// Three weights are stored for four bone indices: the fourth bone gets what the three leave of 1.
// The four bone bytes fill one 4-byte slot, so the normal after them needs no padding.
struct SkinnedVertex {
    Float x, y, z;
    Float weights[3];
    Byte bones[4];
    Float nx, ny, nz;
    Float u, v;
};
static_assert(sizeof(SkinnedVertex) == 48, "the skinned vertex is 48 bytes");

// Used both to create the device and to reset it before a test, so the two describe the same back
// buffer. Members not set here keep the defaults of sPresentParameters.
sPresentParameters windowParameters()
{
    sPresentParameters p;
    p.backBufferWidth = kDeviceWidth;
    p.backBufferHeight = kDeviceHeight;
    p.backBufferFormat = FMT_X8R8G8B8;
    p.windowed = true;
    p.autoDepthStencilFormat = FMT_D24S8;
    return p;
}

// Left-handed orthographic projection over the back buffer, y down, z −8000..8000.
Matrix4x4 screenProjection()
{
    // The identity supplies the elements not set below. The offsets stand in row 3, so a position
    // is multiplied as a row vector: x' = x × m[0][0] + m[3][0].
    Matrix4x4 m = identityMatrix();
    // Together with the offset −1 this takes x 0 to −1, 400 to 0 and 800 to 1.
    m.m[0][0] = 2.0f / Float(kDeviceWidth);
    // The minus sign turns y downwards: 0 goes to 1, the top edge, and 600 to −1, the bottom edge.
    m.m[1][1] = -2.0f / Float(kDeviceHeight);
    // Depth is z / 16000 + 0.5, so −8000 gives 0 and 8000 gives 1. Depth thus grows with z, which
    // the depth test relies on.
    m.m[2][2] = 1.0f / 16000.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = 0.5f;
    return m;
}

using TestSupport::nearRgb;

// Shift 0 picks blue, 8 green, 16 red and 24 alpha. The result is a signed int so that it compares
// directly with plain literals.
int deviceChannel(ULong argb, int shift) { return int((argb >> shift) & 0xFF); }

// Window and device are static and outlive the single test; buffers and textures belong to one
// test object. What a test leaves set in the device is undone by the reset in the next SetUp, so
// tests need not restore their states.
class GlDeviceTest : public ::testing::Test {
protected:
    static TestSupport::HiddenGlWindow display;
    // Null when no window could be opened; SetUp and TearDown both look at it before they touch
    // the device.
    static GlDevice* device;

    // The device is made only if the window opened. Otherwise the pointer stays null and SetUp
    // skips the tests one by one instead of failing them.
    static void SetUpTestSuite()
    {
        display.open("device test");
        if (display.get())
            device = new GlDevice(display.get(), windowParameters());
    }

    // The device goes before the window it was created on. Deleting a null pointer does nothing,
    // so this also holds where no window opened.
    static void TearDownTestSuite()
    {
        delete device;
        device = nullptr;
        display.close();
    }

    // A skip or a failed ASSERT here keeps the test body from running, but GoogleTest still calls
    // TearDown.
    void SetUp() override
    {
        if (!device)
            GTEST_SKIP() << "no display";
        // This must come before the states below, since it puts the defaults back: lighting on and
        // counter-clockwise triangles culled, among others.
        ASSERT_EQ(device->reset(windowParameters()), DR_OK);
        // The states of 2D drawing.
        device->setRenderState(RS_LIGHTING, 0);
        // The default CULL_CCW would drop the triangles of drawQuad, whose corners run
        // counter-clockwise on the screen.
        device->setRenderState(RS_CULLMODE, CULL_NONE);
        // With depth neither tested nor written, a later quad at the same z simply paints over an
        // earlier one.
        device->setRenderState(RS_ZENABLE, 0);
        device->setRenderState(RS_ZWRITEENABLE, 0);
        // Texel times vertex colour: a white quad shows the texture unchanged, and a quad without
        // a texture shows its vertex colour.
        device->setTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
        device->setTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
        device->setTextureStageState(0, TSS_COLORARG2, TA_TEXTURE);
        device->setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        device->setTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
        device->setTextureStageState(0, TSS_ALPHAARG2, TA_TEXTURE);
        device->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
        device->setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
        device->setTransform(TS_PROJECTION, screenProjection());
        // The call takes a vertex format code here. It has to agree with the layout of Vertex and
        // with the stride bound before a draw.
        device->setVertexShader(kSpriteFvf);
        // Room for 64 vertices. The largest mesh drawn from it here has 8.
        ASSERT_EQ(device->createVertexBuffer(64 * sizeof(Vertex), USAGE_DYNAMIC | USAGE_WRITEONLY,
                                             kSpriteFvf, POOL_DEFAULT, vertices),
                  DR_OK);
        // 96 indices of 2 bytes. IndexedDrawRefusesIndicesOutsideItsVertexRange counts on this
        // size: a triangle starting at index 95 would need 98.
        ASSERT_EQ(device->createIndexBuffer(96 * 2, USAGE_WRITEONLY, FMT_INDEX16, POOL_DEFAULT, indices),
                  DR_OK);
        // Depth is cleared to 0, not to 1, which suits a test for greater depth: whatever lies
        // behind the near plane passes against it.
        device->clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFF000000, 0.0f, 0);
    }

    // Runs after skipped and half-finished set-ups too, so the device and both buffers may still
    // be null.
    void TearDown() override
    {
        if (!device)
            return;
        // Buffers and texture are unbound first, so the device no longer refers to them when they
        // are released below.
        device->setStreamSource(0, nullptr, 0);
        device->setIndices(nullptr, 0);
        device->setTexture(0, nullptr);
        for (iDeviceTexture* t : textures)
            t->release();
        if (vertices)
            vertices->release();
        if (indices)
            indices->release();
    }

    // Copies data to the start of the buffer and discards what it held before. The data must fit
    // the buffer. A failed ASSERT leaves only this helper; the calling test goes on.
    template <class T> void fill(iVertexBuffer* buffer, const std::vector<T>& data)
    {
        Byte* out = nullptr;
        ASSERT_EQ(buffer->lock(0, UInt(data.size() * sizeof(T)), out, LOCK_DISCARD), DR_OK);
        std::memcpy(out, data.data(), data.size() * sizeof(T));
        buffer->unlock();
    }

    // Two bytes per index, to match the FMT_INDEX16 the buffer was created with.
    void fillIndices(const std::vector<UInt16>& data)
    {
        Byte* out = nullptr;
        ASSERT_EQ(indices->lock(0, UInt(data.size() * 2), out, LOCK_DISCARD), DR_OK);
        std::memcpy(out, data.data(), data.size() * 2);
        indices->unlock();
    }

    // A quad over the pixels [x0, x1) × [y0, y1) placed as the windowed renderer
    // places it: half a pixel up and left.
    void drawQuad(Float x0, Float y0, Float x1, Float y1, ULong color, Float u0 = 0, Float v0 = 0,
                  Float u1 = 1, Float v1 = 1, Float z = 0.0f)
    {
        // Whole coordinates fall on pixel centres, so pixel 10 spans 9.5 to 10.5. A quad from 10
        // to 20 therefore needs its edges at 9.5 and 19.5 to fill pixels 10 to 19 and no others.
        const Float o = -0.5f;
        // Corners go top-left, top-right, bottom-left, bottom-right. The two triangles share the
        // diagonal from top-right to bottom-left and have the same winding, so culling keeps or
        // drops the quad as a whole.
        drawTriangles({{x0 + o, y0 + o, z, color, u0, v0},
                       {x1 + o, y0 + o, z, color, u1, v0},
                       {x0 + o, y1 + o, z, color, u0, v1},
                       {x1 + o, y1 + o, z, color, u1, v1}},
                      {0, 2, 1, 1, 2, 3});
    }

    // One indexed triangle-list draw of these vertices in its own scene.
    void drawTriangles(const std::vector<Vertex>& corners, const std::vector<UInt16>& order)
    {
        // Refilling replaces the vertices of the previous draw, so one pair of buffers serves any
        // number of draws in a test.
        fill<Vertex>(vertices, corners);
        fillIndices(order);
        device->setStreamSource(0, vertices, sizeof(Vertex));
        device->setIndices(indices, 0);
        // The device refuses a draw outside a scene with DR_INVALIDCALL.
        ASSERT_EQ(device->beginScene(), DR_OK);
        // The vertex count is a promise the device checks: an index at or beyond corners.size()
        // makes the draw fail. Three indices make one triangle, so 6 of them give 2.
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, UInt(corners.size()), 0, UInt(order.size() / 3)),
                  DR_OK);
        ASSERT_EQ(device->endScene(), DR_OK);
    }

    // Pixels in A8R8G8B8 order: argb[0] is the top-left texel.
    iDeviceTexture* makeTexture(UInt w, UInt h, const std::vector<ULong>& argb)
    {
        iDeviceTexture* texture = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // void functions.
        EXPECT_EQ(device->createTexture(w, h, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture), DR_OK);
        sLockedRect locked;
        EXPECT_EQ(texture->lockRect(0, locked, 0), DR_OK);
        // Copied row by row, because the distance between rows is locked.pitch, which need not
        // equal w × 4.
        for (UInt y = 0; y < h; ++y)
            std::memcpy(static_cast<Byte*>(locked.bits) + y * locked.pitch, &argb[y * w], w * 4);
        texture->unlockRect(0);
        // The fixture keeps the texture and releases it in TearDown; callers only bind it.
        textures.push_back(texture);
        return texture;
    }

    // Reads one pixel, counted from the top-left, and packs its bytes from B, G, R, A order into
    // A8R8G8B8. The bytes 00 00 FF FF become 0xFFFF0000, opaque red.
    ULong pixel(Int x, Int y)
    {
        std::vector<Byte> bgra;
        EXPECT_EQ(device->readBackBuffer(x, y, 1, 1, bgra), DR_OK);
        return ULong(bgra[0]) | ULong(bgra[1]) << 8 | ULong(bgra[2]) << 16 | ULong(bgra[3]) << 24;
    }

    // Also switches blending on. A test that wants factors set but blending off must write
    // RS_ALPHABLENDENABLE after this call.
    void setBlend(ULong source, ULong destination)
    {
        device->setRenderState(RS_ALPHABLENDENABLE, 1);
        device->setRenderState(RS_SRCBLEND, source);
        device->setRenderState(RS_DESTBLEND, destination);
    }

    iVertexBuffer* vertices = nullptr;
    iIndexBuffer* indices = nullptr;
    // Textures this test has to give back: those from makeTexture, and those a test creates itself
    // and adds here.
    std::vector<iDeviceTexture*> textures;
};

TestSupport::HiddenGlWindow GlDeviceTest::display;
GlDevice* GlDeviceTest::device = nullptr;

TEST_F(GlDeviceTest, UntexturedQuadCoversExactlyItsPixelsInItsVertexColour)
{
    // Fills x 10 to 19 and y 20 to 29. The checks take the first and last pixel inside, then the
    // nearest pixel beyond each of the four edges, so a shift by one pixel in any direction fails.
    drawQuad(10, 20, 20, 30, 0xFFFF0000);
    EXPECT_TRUE(nearRgb(pixel(10, 20), 0xFF0000, 0));
    EXPECT_TRUE(nearRgb(pixel(19, 29), 0xFF0000, 0));
    for (auto [x, y] : {std::pair{9, 20}, {20, 20}, {10, 19}, {10, 30}})
        EXPECT_TRUE(nearRgb(pixel(x, y), 0x000000, 0)) << x << "," << y;
}

TEST_F(GlDeviceTest, BlendFactorsMixSourceAndTarget)
{
    // The expected value is source × source factor + target × target factor per channel. Red with
    // alpha 0x80 over blue gives 255 × 128/255 = 0x80 in red and 255 × 127/255 = 0x7F in blue.
    struct Case {
        ULong source, destination, background, color, expected;
    };
    const Case cases[] = {
        // Half-transparent red over blue.
        {BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0x80007F},
        // Multiply with alpha 0: only target × source, 0xC0 × 0x80 / 255.
        {BLEND_DESTCOLOR, BLEND_SRCALPHA, 0xFFC0C0C0, 0x00808080, 0x606060},
        // The mask pass: nothing of the source reaches the target.
        {BLEND_ZERO, BLEND_ONE, 0xFF204060, 0xFFFFFFFF, 0x204060},
    };
    for (const Case& c : cases) {
        // Blending mixes with what is already there, so each case starts from its own background.
        device->clear(CLEAR_TARGET, c.background, 0.0f, 0);
        setBlend(c.source, c.destination);
        drawQuad(0, 0, 8, 8, c.color);
        EXPECT_TRUE(nearRgb(pixel(4, 4), c.expected)) << "blend " << c.source << "/" << c.destination;
    }
    // With half alpha the multiply blend adds half the target to the product.
    device->clear(CLEAR_TARGET, 0xFF808080, 0.0f, 0);
    setBlend(BLEND_DESTCOLOR, BLEND_SRCALPHA);
    // White times the target gives 0x80, and the target times its factor 0x80/255 gives 0x40:
    // together 0xC0.
    drawQuad(0, 0, 8, 8, 0x80FFFFFF);
    EXPECT_TRUE(nearRgb(pixel(4, 4), 0xC0C0C0));
}

// A texture's store is filled by its first write; one drawn before any write
// (or after only reading it) shows zeros, as a new texture always did.
TEST_F(GlDeviceTest, ATextureDrawnBeforeItsFirstWriteShowsZeros)
{
    iDeviceTexture* unwritten = nullptr;
    ASSERT_EQ(device->createTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, unwritten), DR_OK);
    textures.push_back(unwritten);
    sLockedRect locked;
    // A lock for reading only must not count as the first write, so the texture still has nothing
    // written when it is drawn.
    ASSERT_EQ(unwritten->lockRect(0, locked, LOCK_READONLY), DR_OK);
    unwritten->unlockRect(0);
    const ULong written = 0xFF3060C0;
    // The written texture of the same size is the counter-check: it shows that the draw does take
    // its colour from the bound texture.
    const struct {
        iDeviceTexture* texture;
        ULong expected;
    } cases[] = {{unwritten, 0x000000}, {makeTexture(4, 4, std::vector<ULong>(16, written)), written & 0xFFFFFF}};
    for (const auto& c : cases) {
        // Green tells the two outcomes apart: a quad of zeros turns the pixel black, a quad that
        // was not drawn leaves it green. Blending is off after the reset, so the zero alpha does
        // not hide the quad.
        device->clear(CLEAR_TARGET, 0xFF00FF00, 0.0f, 0);
        device->setTexture(0, c.texture);
        drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
        EXPECT_TRUE(nearRgb(pixel(4, 4), c.expected, 0)) << std::hex << c.expected;
    }
    device->setTexture(0, nullptr);
}

// A texture given a decoded picture's pixels whole takes them over: it draws
// them, hands them out at a lock, and takes later writes like any other; pixels
// of another size are refused and left to the caller.
TEST_F(GlDeviceTest, ATextureGivenPixelsWholeDrawsThemAndTakesLaterWrites)
{
    const ULong left = 0xFF3060C0, right = 0xFFC06030;
    // 4 × 2 pixels of 4 bytes. The vector has the allocator of the type takePixels accepts, since
    // its contents are handed over and not copied in from outside.
    std::vector<Byte, UninitialisedAllocator<Byte>> pixels(4 * 2 * 4);
    for (UInt i = 0; i < 8; ++i) {
        // Columns 0 and 1 get the left colour, columns 2 and 3 the right one, in both rows.
        const ULong argb = i % 4 < 2 ? left : right;
        std::memcpy(&pixels[i * 4], &argb, 4);
    }
    // A copy made beforehand, because pixels no longer has to hold anything once the texture has
    // taken it.
    const std::vector<Byte, UninitialisedAllocator<Byte>> given = pixels;
    iDeviceTexture* texture = nullptr;
    ASSERT_EQ(device->createTexture(4, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture), DR_OK);
    textures.push_back(texture);
    // 48 bytes for a texture that needs 32. The refusal comes before the real hand-over, so it
    // also shows that a refused call leaves the texture usable.
    std::vector<Byte, UninitialisedAllocator<Byte>> wrongSize(4 * 3 * 4);
    EXPECT_EQ(texture->takePixels(wrongSize), DR_INVALIDCALL);
    EXPECT_EQ(wrongSize.size(), 4u * 3 * 4) << "refused pixels stay with the caller";
    ASSERT_EQ(texture->takePixels(pixels), DR_OK);
    sLockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, LOCK_READONLY), DR_OK);
    // Compares 32 bytes in one run, which holds only if the rows follow each other without a gap,
    // at a pitch of 16.
    EXPECT_EQ(std::memcmp(locked.bits, given.data(), given.size()), 0);
    texture->unlockRect(0);

    device->setTexture(0, texture);
    const struct {
        const char* name;
        // 0 means that this round writes nothing and draws the texture as it stands.
        ULong written;
        ULong expectedLeft;
        ULong expectedRight;
    } cases[] = {{"as given", 0, left, right}, {"after a write", 0xFF20A040, 0xFF20A040, right}};
    // The rounds share one texture and their order matters: the second writes over what the first
    // has drawn and checked.
    for (const auto& c : cases) {
        if (c.written) {
            ASSERT_EQ(texture->lockRect(0, locked, 0), DR_OK);
            // Only columns 0 and 1 are written. The right half must keep the pixels given at
            // first, so a partial write may not lose the rest.
            for (UInt y = 0; y < 2; ++y)
                for (UInt x = 0; x < 2; ++x)
                    std::memcpy(static_cast<Byte*>(locked.bits) + y * locked.pitch + x * 4, &c.written, 4);
            texture->unlockRect(0);
        }
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        // Each texel covers 2 × 2 pixels: pixel (1, 1) shows texel (0, 0) and pixel (6, 2) shows
        // texel (3, 1).
        drawQuad(0, 0, 8, 4, 0xFFFFFFFF);
        EXPECT_TRUE(nearRgb(pixel(1, 1), c.expectedLeft & 0xFFFFFF, 0)) << c.name;
        EXPECT_TRUE(nearRgb(pixel(6, 2), c.expectedRight & 0xFFFFFF, 0)) << c.name;
    }
    device->setTexture(0, nullptr);
}

// Colour and alpha of stage 0 each pick an argument or multiply both; seen
// through source-alpha blending over black, so the alpha shows in the colour.
TEST_F(GlDeviceTest, TextureStageOperationsPickOrMultiplyTheirArguments)
{
    device->setTexture(0, makeTexture(1, 1, {0x80FFFF00}));
    // Cyan with alpha 0xC0 against a yellow texel with alpha 0x80. They share only green and
    // differ in alpha, so the result tells which argument was picked or whether both were
    // multiplied.
    const ULong diffuse = 0xC000FFFF;
    struct Case {
        ULong colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, expected;
    };
    // In the first row cyan × yellow leaves green, and the alpha 0xC0 × 0x80 / 255 = 0x60 scales
    // it to 0x006000. In the fourth the colour is the vertex's cyan and the alpha the texel's
    // 0x80, giving 0x008080. The last row shows that a disabled stage passes the vertex colour and
    // alpha through, though its arguments name the texture.
    const Case cases[] = {
        {TOP_MODULATE, TA_DIFFUSE, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE, TA_TEXTURE, 0x006000},
        {TOP_SELECTARG1, TA_DIFFUSE, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE, TA_TEXTURE, 0x00C0C0},
        {TOP_SELECTARG2, TA_DIFFUSE, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE, TA_TEXTURE, 0xC0C000},
        {TOP_SELECTARG1, TA_DIFFUSE, TA_TEXTURE, TOP_SELECTARG2, TA_DIFFUSE, TA_TEXTURE, 0x008080},
        {TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE, 0xC0C000},
        {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, 0x008000},
        {TOP_DISABLE, TA_TEXTURE, TA_TEXTURE, TOP_DISABLE, TA_TEXTURE, TA_TEXTURE, 0x00C0C0},
    };
    setBlend(BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        // Without the clear the translucent quad would blend over the previous case's result.
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        device->setTextureStageState(0, TSS_COLOROP, c.colorOp);
        device->setTextureStageState(0, TSS_COLORARG1, c.colorArg1);
        device->setTextureStageState(0, TSS_COLORARG2, c.colorArg2);
        device->setTextureStageState(0, TSS_ALPHAOP, c.alphaOp);
        device->setTextureStageState(0, TSS_ALPHAARG1, c.alphaArg1);
        device->setTextureStageState(0, TSS_ALPHAARG2, c.alphaArg2);
        drawQuad(0, 0, 8, 8, diffuse);
        EXPECT_TRUE(nearRgb(pixel(4, 4), c.expected))
            << "colour " << c.colorOp << " alpha " << c.alphaOp << ": " << std::hex << pixel(4, 4);
    }
}

// A draw whose vertex colours are all white may skip the multiplication by
// them; a colour anywhere in the draw's range, or lighting, must still count.
TEST_F(GlDeviceTest, ModulationByVertexColoursHoldsForEveryVertexOfTheDraw)
{
    device->setTexture(0, makeTexture(1, 1, {0x80FFFF00}));
    setBlend(BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    const ULong white = 0xFFFFFFFF;
    const ULong cyan = 0xFF00FFFF;
    // The yellow texel at alpha 0x80 gives 0x808000 under white. Under cyan only its green is
    // left, 0x008000.
    struct Case {
        const char* what;
        ULong first, second;
        ULong expectedFirst, expectedSecond;
    };
    // The colour is put once in the second quad and once in the first, so looking at only one end
    // of the vertex range fails a case. The last row repeats the first, to show that a skipped
    // multiplication comes back correctly after coloured draws.
    const Case cases[] = {
        {"both white", white, white, 0x808000, 0x808000},
        {"the second quad cyan", white, cyan, 0x808000, 0x008000},
        {"the first quad cyan", cyan, white, 0x008000, 0x808000},
        {"white again after colours", white, white, 0x808000, 0x808000},
    };
    for (const Case& c : cases) {
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        // Two quads in one draw: pixels [0, 8) and [16, 24) across, [0, 8) down.
        std::vector<Vertex> quads;
        for (int q = 0; q < 2; ++q) {
            // The first quad runs from −0.5 to 7.5 and the second from 15.5 to 23.5, which leaves
            // pixels 8 to 15 between them empty.
            const Float x0 = Float(q * 16) - 0.5f;
            const Float x1 = x0 + 8.0f;
            const ULong color = q == 0 ? c.first : c.second;
            quads.push_back({x0, -0.5f, 0.0f, color, 0, 0});
            quads.push_back({x1, -0.5f, 0.0f, color, 1, 0});
            quads.push_back({x0, 7.5f, 0.0f, color, 0, 1});
            quads.push_back({x1, 7.5f, 0.0f, color, 1, 1});
        }
        // The second quad's indices are the first's plus 4.
        drawTriangles(quads, {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7});
        EXPECT_TRUE(nearRgb(pixel(4, 4), c.expectedFirst)) << c.what << ": " << std::hex << pixel(4, 4);
        EXPECT_TRUE(nearRgb(pixel(20, 4), c.expectedSecond)) << c.what << ": " << std::hex << pixel(20, 4);
    }
    // Lit, the stage reads the lit colour: with no light and a black ambient,
    // white vertex colours give black.
    device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
    // With blending off the pixel takes the colour of the stage itself, not scaled by an alpha.
    device->setRenderState(RS_ALPHABLENDENABLE, 0);
    device->setRenderState(RS_LIGHTING, 1);
    device->setRenderState(RS_AMBIENT, 0);
    drawQuad(0, 0, 8, 8, white);
    device->setRenderState(RS_LIGHTING, 0);
    EXPECT_TRUE(nearRgb(pixel(4, 4), 0x000000)) << std::hex << pixel(4, 4);
}

TEST_F(GlDeviceTest, AlphaTestGreaterPassesOnlyAlphasAboveTheReference)
{
    // For the references 0x88 and 0xA0 the list holds the value itself and the one just above it,
    // and 0x00 and 0x01 do the same for 0. This is where GREATER and GREATEREQUAL part.
    const ULong alphas[] = {0x00, 0x01, 0x88, 0x89, 0xA0, 0xA1};
    std::vector<ULong> texels;
    for (ULong a : alphas)
        texels.push_back(a << 24 | 0xFFFFFF);
    device->setTexture(0, makeTexture(6, 1, texels));
    device->setRenderState(RS_ALPHATESTENABLE, 1);
    device->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
    struct Case {
        ULong ref;
        bool visible[6];
    };
    // At reference 0x88 the texel with alpha 0x88 fails, being equal and not greater, while 0x89
    // passes.
    const Case cases[] = {
        {0x00, {false, true, true, true, true, true}},
        {0x88, {false, false, false, true, true, true}},
        {0xA0, {false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        device->setRenderState(RS_ALPHAREF, c.ref);
        // Six pixels for six texels, so pixel x shows alphas[x]. Blending is off, so a texel that
        // passes is full white even with alpha 0x01.
        drawQuad(0, 0, 6, 1, 0xFFFFFFFF);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(nearRgb(pixel(x, 0), 0xFFFFFF, 0), c.visible[x])
                << "ref 0x" << std::hex << c.ref << " alpha 0x" << alphas[x];
    }
}

TEST_F(GlDeviceTest, TransparentFragmentsDroppedByTheAlphaTestLeaveEveryBufferAlone)
{
    // A fully transparent quad over grey with the test "alpha greater than 0": what
    // it leaves must not depend on whether the device sends the test to OpenGL.
    struct Case {
        const char* what;
        ULong srcBlend, destBlend;
        Bool blending;
        Bool stencil;
    };
    // In the first case blending alone would keep the grey, as the source counts for 0. In the
    // next two a fragment that got through would show: multiplying gives 0x800000 and no blending
    // gives 0xFF0000. In the last the colour would stay right and only the stencil would betray
    // it.
    const Case cases[] = {
        {"blend by source alpha", BLEND_SRCALPHA, BLEND_INVSRCALPHA, true, false},
        {"multiply", BLEND_DESTCOLOR, BLEND_SRCALPHA, true, false},
        {"no blending", BLEND_ONE, BLEND_ZERO, false, false},
        {"blend by source alpha, writing the stencil", BLEND_SRCALPHA, BLEND_INVSRCALPHA, true, true},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to any failure reported in this round.
        SCOPED_TRACE(c.what);
        device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xFF808080, 0.0f, 0);
        device->setRenderState(RS_ALPHATESTENABLE, 1);
        device->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
        device->setRenderState(RS_ALPHAREF, 0);
        setBlend(c.srcBlend, c.destBlend);
        // Must follow setBlend, which has just switched blending on.
        device->setRenderState(RS_ALPHABLENDENABLE, c.blending);
        device->setRenderState(RS_STENCILENABLE, c.stencil);
        device->setRenderState(RS_STENCILFUNC, CMP_ALWAYS);
        device->setRenderState(RS_STENCILREF, 1);
        device->setRenderState(RS_STENCILPASS, STENCILOP_REPLACE);
        // Red with alpha 0: 0 is not greater than the reference 0, so no fragment passes.
        drawQuad(0, 0, 10, 10, 0x00FF0000);
        EXPECT_TRUE(nearRgb(pixel(5, 5), 0x808080, 0));
        // Where the stencil was written, a test for 1 would let green through.
        device->setRenderState(RS_STENCILENABLE, 1);
        // The reference is still 1 and the stencil was cleared to 0, so a dropped first quad
        // leaves nothing equal. Green has alpha 0xFF and passes the alpha test, so the stencil
        // alone decides.
        device->setRenderState(RS_STENCILFUNC, CMP_EQUAL);
        device->setRenderState(RS_STENCILPASS, STENCILOP_KEEP);
        device->setRenderState(RS_ALPHABLENDENABLE, 0);
        drawQuad(0, 0, 10, 10, 0xFF00FF00);
        EXPECT_TRUE(nearRgb(pixel(5, 5), 0x808080, 0)) << "the stencil was written";
        device->setRenderState(RS_STENCILENABLE, 0);
    }
}

TEST_F(GlDeviceTest, StencilClearsReachLaterTestsWithTheirOwnValueAndRectangle)
{
    // Sets the whole stencil to 0, so pixels outside the later, smaller clears have a known value.
    device->clear(CLEAR_STENCIL, 0, 0.0f, 0);
    sViewport small;
    small.x = 10;
    small.y = 0;
    small.width = 10;
    small.height = 10;
    // A clear reaches only the viewport, here x 10 to 19 and y 0 to 9.
    device->setViewport(small);
    device->clear(CLEAR_STENCIL, 0, 0.0f, 7);
    device->clear(CLEAR_STENCIL | CLEAR_ZBUFFER, 0, 1.0f, 1); // the later value counts
    sViewport full;
    full.width = 800;
    full.height = 600;
    // Back to the full size before drawing, because the projection is laid out for 800 × 600 and
    // would otherwise be squeezed into the small rectangle.
    device->setViewport(full);
    device->clear(CLEAR_ZBUFFER, 0, 0.5f, 0); // depth alone leaves the stencil as it is
    // A draw that tests nothing in between, then one that tests the stencil.
    drawQuad(0, 20, 40, 30, 0xFFFF0000);
    device->setRenderState(RS_STENCILENABLE, 1);
    device->setRenderState(RS_STENCILFUNC, CMP_EQUAL);
    device->setRenderState(RS_STENCILREF, 1);
    // 40 pixels wide, but only x 10 to 19 holds the value 1. Had the 7 remained, or the 0 of the
    // depth clear been written, no pixel would turn green.
    drawQuad(0, 0, 40, 10, 0xFF00FF00);
    device->setRenderState(RS_STENCILENABLE, 0);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0x000000, 0)) << "outside the small viewport";
    EXPECT_TRUE(nearRgb(pixel(15, 5), 0x00FF00, 0));
    EXPECT_TRUE(nearRgb(pixel(25, 5), 0x000000, 0));
    EXPECT_TRUE(nearRgb(pixel(5, 25), 0xFF0000, 0));
}

TEST_F(GlDeviceTest, StencilMaskFromAlphaLimitsALaterDraw)
{
    // Left half opaque, right half clear.
    device->setTexture(0, makeTexture(2, 1, {0xFFFFFFFF, 0x00FFFFFF}));
    device->clear(CLEAR_STENCIL, 0, 0.0f, 0);
    device->setRenderState(RS_ALPHATESTENABLE, 1);
    device->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
    // The opaque texel's 0xFF is above 0x88 and the clear one's 0 is not, so only fragments of the
    // left half go on to the stencil.
    device->setRenderState(RS_ALPHAREF, 0x88);
    device->setRenderState(RS_STENCILENABLE, 1);
    device->setRenderState(RS_STENCILFUNC, CMP_ALWAYS);
    device->setRenderState(RS_STENCILREF, 1);
    // Writes the reference 1 where a fragment passes; dropped fragments leave the 0 of the clear.
    device->setRenderState(RS_STENCILPASS, STENCILOP_REPLACE);
    // Source × 0 + target × 1: the quad marks the stencil and leaves the picture as it was.
    setBlend(BLEND_ZERO, BLEND_ONE);
    drawQuad(0, 0, 20, 10, 0xFFFFFFFF);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0x000000, 0)) << "the mask pass leaves the colour alone";

    device->setTexture(0, nullptr);
    device->setRenderState(RS_ALPHAREF, 0);
    device->setRenderState(RS_STENCILFUNC, CMP_EQUAL);
    // The second draw only reads the mask; REPLACE would write to it again.
    device->setRenderState(RS_STENCILPASS, STENCILOP_KEEP);
    setBlend(BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    // Wider than the mask quad on purpose. Pixels 0 to 9 are marked, 10 to 19 were covered by the
    // clear half, and those from 20 on were not covered at all; the three checks take one of each.
    drawQuad(0, 0, 40, 10, 0xFF00FF00);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0x00FF00, 0));
    EXPECT_TRUE(nearRgb(pixel(15, 5), 0x000000, 0));
    EXPECT_TRUE(nearRgb(pixel(30, 5), 0x000000, 0));
}

TEST_F(GlDeviceTest, AddressModesRepeatMirrorOrClampTheTexture)
{
    const ULong a = 0xFFFF0000;
    const ULong b = 0xFF0000FF;
    device->setTexture(0, makeTexture(2, 1, {a, b}));
    struct Case {
        ULong mode;
        ULong expected[4];
    };
    const Case cases[] = {
        {TADDRESS_WRAP, {a, b, a, b}},
        {TADDRESS_MIRROR, {a, b, b, a}},
        {TADDRESS_CLAMP, {a, b, b, b}},
    };
    for (const Case& c : cases) {
        device->setTextureStageState(0, TSS_ADDRESSU, c.mode);
        // u runs from 0 to 2 over four pixels, so the centres read 0.25, 0.75, 1.25 and 1.75.
        // Wrapping reads the last two as 0.25 and 0.75, mirroring as 0.75 and 0.25, and clamping
        // stays on the second texel for both.
        drawQuad(0, 0, 4, 1, 0xFFFFFFFF, 0, 0, 2, 1);
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(nearRgb(pixel(x, 0), c.expected[x], 0)) << "mode " << c.mode << " x " << x;
    }
}

TEST_F(GlDeviceTest, PointFilterKeepsTexelsLinearFilterBlendsThem)
{
    // Black beside white over 16 pixels: the texels meet between pixels 7 and 8, so pixels 6 and 9
    // lie just on either side of the border.
    device->setTexture(0, makeTexture(2, 1, {0xFF000000, 0xFFFFFFFF}));
    struct Case {
        ULong filter;
        bool blended;
    };
    for (const Case& c : {Case{TEXF_POINT, false}, Case{TEXF_LINEAR, true}, Case{TEXF_ANISOTROPIC, true}}) {
        device->setTextureStageState(0, TSS_MAGFILTER, c.filter);
        device->setTextureStageState(0, TSS_MINFILTER, c.filter);
        drawQuad(0, 0, 16, 1, 0xFFFFFFFF);
        // The texels are grey, so one channel is enough.
        const int left = deviceChannel(pixel(6, 0), 0);
        const int right = deviceChannel(pixel(9, 0), 0);
        if (c.blended) {
            // Interpolating gives about 0x50 at pixel 6 and 0xAF at pixel 9. The limits are wide,
            // so they ask for visible blending and not for exact weights.
            EXPECT_GT(left, 0x10) << "filter " << c.filter;
            EXPECT_LT(right, 0xF0) << "filter " << c.filter;
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_EQ(right, 0xFF);
        }
    }
}

TEST_F(GlDeviceTest, HalfPixelPlacementMapsTexelsOneToOneEvenWhenLinear)
{
    std::vector<ULong> texels;
    // Red rises, green falls and blue rises from texel to texel, so no two are alike and a
    // neighbour mixed in would change the value read.
    for (ULong i = 0; i < 16; ++i)
        texels.push_back(0xFF000000 | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7));
    device->setTexture(0, makeTexture(4, 4, texels));
    device->setTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
    device->setTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
    // Pixel 101 has its centre half a pixel inside the edge at 100.5, which is the centre of texel
    // 0. There linear filtering gives the whole weight to one texel. Without the half-pixel shift
    // it would average neighbours.
    drawQuad(101, 57, 105, 61, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(nearRgb(pixel(101 + x, 57 + y), texels[y * 4 + x], 0)) << x << "," << y;
}

TEST_F(GlDeviceTest, ListStripAndFanFillTheSameSquare)
{
    // The same two triangles in three notations. The strip 0, 2, 1, 3 makes (0, 2, 1) and one from
    // 2, 1 and 3; the fan 0, 1, 3, 2 makes (0, 1, 3) and (0, 3, 2).
    struct Case {
        ULong type;
        std::vector<UInt16> order;
        UInt primitives;
    };
    // Vertices 1..4 are the square's corners (top-left, top-right, bottom-left,
    // bottom-right), drawn with base vertex 1 past a dummy vertex 0.
    const Case cases[] = {
        {PT_TRIANGLELIST, {0, 2, 1, 1, 2, 3}, 2},
        {PT_TRIANGLESTRIP, {0, 2, 1, 3}, 2},
        {PT_TRIANGLEFAN, {0, 1, 3, 2}, 2},
    };
    for (const Case& c : cases) {
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        // The dummy is red and far off at (500, 500). If the base vertex were ignored, index 0
        // would name it and the square would be pulled out of shape.
        fill<Vertex>(vertices, {{500, 500, 0, 0xFFFF0000, 0, 0},
                                {39.5f, 39.5f, 0, 0xFF00FF00, 0, 0},
                                {49.5f, 39.5f, 0, 0xFF00FF00, 0, 0},
                                {39.5f, 49.5f, 0, 0xFF00FF00, 0, 0},
                                {49.5f, 49.5f, 0, 0xFF00FF00, 0, 0}});
        fillIndices(c.order);
        device->setStreamSource(0, vertices, sizeof(Vertex));
        // The base 1 is added to each index, so index 0 reads the square's top-left corner.
        device->setIndices(indices, 1);
        device->beginScene();
        // The range of 4 vertices from 0 is counted after the base as well, so the highest index
        // allowed is 3.
        EXPECT_EQ(device->drawIndexedPrimitive(c.type, 0, 4, 0, c.primitives), DR_OK);
        device->endScene();
        // The four corner pixels and one in the middle, so a missing triangle of the pair is
        // noticed.
        for (auto [x, y] : {std::pair{40, 40}, {49, 40}, {40, 49}, {49, 49}, {44, 45}})
            EXPECT_TRUE(nearRgb(pixel(x, y), 0x00FF00, 0)) << "type " << c.type << " at " << x << "," << y;
        EXPECT_TRUE(nearRgb(pixel(50, 45), 0x000000, 0)) << "type " << c.type;
    }
}

TEST_F(GlDeviceTest, IndexedDrawRefusesIndicesOutsideItsVertexRange)
{
    fill<Vertex>(vertices, {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {9, 0, 0, 0xFFFFFFFF, 0, 0}, {0, 9, 0, 0xFFFFFFFF, 0, 0}});
    // Index 7 lies inside the buffer's 64 vertices but outside the 3 the draw announces; it is the
    // announced range that counts.
    fillIndices({0, 1, 7});
    device->setStreamSource(0, vertices, sizeof(Vertex));
    device->setIndices(indices, 0);
    device->beginScene();
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 1), DR_INVALIDCALL);
    // More indices than the buffer holds.
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 95, 1), DR_INVALIDCALL);
    device->endScene();
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 1), DR_INVALIDCALL)
        << "outside the scene";
}

// A buffer starts as zeros, also where the memory it takes was written before
// (a buffer of the same size released first): a draw from a buffer no lock wrote
// reads index 0 and the zero vertex, and lights no pixel.
TEST_F(GlDeviceTest, ABufferReadBeforeItsFirstWriteHoldsZeros)
{
    const UInt bytes = 1 << 20;
    // The first round meets new memory; the second may be given the memory that the first filled
    // with 0x5A and released.
    for (int round = 0; round < 2; ++round) {
        iVertexBuffer* fresh = nullptr;
        iIndexBuffer* freshIndices = nullptr;
        ASSERT_EQ(device->createVertexBuffer(bytes, USAGE_WRITEONLY, kSpriteFvf, POOL_MANAGED, fresh), DR_OK);
        ASSERT_EQ(device->createIndexBuffer(bytes, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, freshIndices), DR_OK);
        Byte* seen = nullptr;
        // Offset 0 and size 0 ask for the whole buffer, which the scan over its full length needs.
        ASSERT_EQ(fresh->lock(0, 0, seen, LOCK_READONLY), DR_OK);
        EXPECT_TRUE(std::all_of(seen, seen + bytes, [](Byte b) { return b == 0; })) << "round " << round;
        fresh->unlock();
        ASSERT_EQ(freshIndices->lock(0, 0, seen, LOCK_READONLY), DR_OK);
        EXPECT_TRUE(std::all_of(seen, seen + bytes, [](Byte b) { return b == 0; })) << "round " << round;
        freshIndices->unlock();
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        device->setStreamSource(0, fresh, sizeof(Vertex));
        device->setIndices(freshIndices, 0);
        device->beginScene();
        // All six indices are 0, so both triangles collapse into the point of the zero vertex at
        // (0, 0), the pixel checked next.
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), DR_OK);
        device->endScene();
        EXPECT_TRUE(nearRgb(pixel(0, 0), 0x000000, 0)) << "round " << round;
        // Unbound here and not left to TearDown, because both buffers are released at the end of
        // this round.
        device->setStreamSource(0, nullptr, 0);
        device->setIndices(nullptr, 0);
        // Dirty the memory before it is released, for the next round to take.
        ASSERT_EQ(fresh->lock(0, 0, seen, 0), DR_OK);
        std::memset(seen, 0x5A, bytes);
        fresh->unlock();
        ASSERT_EQ(freshIndices->lock(0, 0, seen, 0), DR_OK);
        std::memset(seen, 0x5A, bytes);
        freshIndices->unlock();
        fresh->release();
        freshIndices->release();
    }
}

// The batch locks its buffers whole for a frame and unlocks them with only the
// part it wrote: that part is what draws, and a lock that wrote nothing leaves
// OpenGL nothing undefined to read (the memory's contents are sent before a draw).
TEST_F(GlDeviceTest, BuffersUnlockedWithOnlyTheirWrittenPartDrawIt)
{
    const std::vector<Vertex> quad = {{9.5f, 9.5f, 0, 0xFF00FF00, 0, 0},
                                      {19.5f, 9.5f, 0, 0xFF00FF00, 0, 0},
                                      {9.5f, 19.5f, 0, 0xFF00FF00, 0, 0},
                                      {19.5f, 19.5f, 0, 0xFF00FF00, 0, 0}};
    const std::vector<UInt16> order = {0, 2, 1, 1, 2, 3};
    // Bound once for both rounds: locking with LOCK_DISCARD and unlocking again must not break the
    // binding.
    device->setStreamSource(0, vertices, sizeof(Vertex));
    device->setIndices(indices, 0);
    struct Case {
        const char* name;
        UInt vertexBytes;
        UInt indexBytes;
    };
    // The first round names just what it wrote, 4 × 24 = 96 bytes of vertices and 6 × 2 = 12 of
    // indices. The second names 0 bytes although it wrote the same data.
    for (const Case& c : {Case{"the written part sent", UInt(4 * sizeof(Vertex)), 12},
                          Case{"nothing sent, the memory's contents drawn", 0, 0}}) {
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        Byte* out = nullptr;
        ASSERT_EQ(vertices->lock(0, 0, out, LOCK_DISCARD), DR_OK);
        std::memcpy(out, quad.data(), quad.size() * sizeof(Vertex));
        // The argument is the number of bytes written from the start of the buffer, not the size
        // that was locked.
        EXPECT_EQ(vertices->unlockWritten(c.vertexBytes), DR_OK);
        ASSERT_EQ(indices->lock(0, 0, out, LOCK_DISCARD), DR_OK);
        std::memcpy(out, order.data(), order.size() * 2);
        EXPECT_EQ(indices->unlockWritten(c.indexBytes), DR_OK);
        // The buffer was unlocked a few lines above, so a second unlock is refused; the draw that
        // follows shows that the refusal did no harm.
        EXPECT_EQ(vertices->unlockWritten(0), DR_INVALIDCALL) << "not locked";
        device->beginScene();
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), DR_OK) << c.name;
        device->endScene();
        EXPECT_TRUE(nearRgb(pixel(15, 15), 0x00FF00, 0)) << c.name;
        EXPECT_TRUE(nearRgb(pixel(5, 5), 0x000000, 0)) << c.name;
    }
}

TEST_F(GlDeviceTest, DepthTestGreaterAgainstDepthClearedToZero)
{
    device->clear(CLEAR_ZBUFFER, 0, 0.0f, 0);
    device->setRenderState(RS_ZENABLE, 1);
    device->setRenderState(RS_ZWRITEENABLE, 1);
    // With GREATER the larger depth wins, so the cleared value 0 is the one that everything behind
    // the near plane beats.
    device->setRenderState(RS_ZFUNC, CMP_GREATER);
    // z 0 is depth 0.5 under the projection; larger z lies deeper (larger depth).
    drawQuad(0, 0, 10, 10, 0xFFFF0000, 0, 0, 1, 1, 0.0f);
    // −100 / 16000 + 0.5 = 0.49375 is less than the 0.5 red has written, so green fails.
    drawQuad(0, 0, 10, 10, 0xFF00FF00, 0, 0, 1, 1, -100.0f);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0xFF0000, 0)) << "nearer depth fails GREATER";
    // 100 / 16000 + 0.5 = 0.50625 is greater than 0.5, so blue passes.
    drawQuad(0, 0, 10, 10, 0xFF0000FF, 0, 0, 1, 1, 100.0f);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0x0000FF, 0));
    // In front of the near plane (depth below 0) nothing is drawn, whatever the test says.
    device->setRenderState(RS_ZENABLE, 0);
    // −12000 / 16000 + 0.5 = −0.25, in front of the near plane. Switching the depth test off does
    // not switch this clipping off.
    drawQuad(0, 0, 10, 10, 0xFFFFFFFF, 0, 0, 1, 1, -12000.0f);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0x0000FF, 0)) << "clipped at depth 0";
}

TEST_F(GlDeviceTest, CullModeDropsTheWindingSeenOnScreen)
{
    // Top-left, bottom-left, top-right: counter-clockwise on the screen.
    struct Case {
        ULong cull;
        bool drawn;
    };
    // The mode names the winding that is dropped, so the counter-clockwise triangle vanishes under
    // CULL_CCW and stays under CULL_CW.
    for (const Case& c : {Case{CULL_NONE, true}, Case{CULL_CCW, false}, Case{CULL_CW, true}}) {
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        device->setRenderState(RS_CULLMODE, c.cull);
        fill<Vertex>(vertices, {{-0.5f, -0.5f, 0, 0xFFFFFFFF, 0, 0},
                                {-0.5f, 19.5f, 0, 0xFFFFFFFF, 0, 0},
                                {19.5f, -0.5f, 0, 0xFFFFFFFF, 0, 0}});
        device->setStreamSource(0, vertices, sizeof(Vertex));
        device->beginScene();
        // Takes the three vertices in buffer order, without indices, so the winding is just the
        // order they were filled in.
        EXPECT_EQ(device->drawPrimitive(PT_TRIANGLELIST, 0, 1), DR_OK);
        device->endScene();
        EXPECT_EQ(nearRgb(pixel(3, 3), 0xFFFFFF, 0), c.drawn) << "cull " << c.cull;
    }
}

TEST_F(GlDeviceTest, LightingFollowsTheDirectionTheLightTravels)
{
    iVertexBuffer* lit = nullptr;
    // The buffer belongs to this test alone, which has to release it; the fixture knows only its
    // own two.
    ASSERT_EQ(device->createVertexBuffer(4 * sizeof(LitVertex), 0, 0x112, POOL_MANAGED, lit), DR_OK);
    // A quad facing the viewer: its normal points out of the screen (−z).
    fill<LitVertex>(lit, {{-0.5f, -0.5f, 0, 0, 0, -1, 0, 0},
                          {9.5f, -0.5f, 0, 0, 0, -1, 1, 0},
                          {-0.5f, 9.5f, 0, 0, 0, -1, 0, 1},
                          {9.5f, 9.5f, 0, 0, 0, -1, 1, 1}});
    fillIndices({0, 2, 1, 1, 2, 3});
    sMaterial material;
    // A white material hands the light's colour on unchanged, so the expected value is the light's
    // own green.
    material.diffuse = DXColor(1.0f, 1.0f, 1.0f, 1.0f);
    device->setMaterial(material);
    device->setRenderState(RS_LIGHTING, 1);
    // Format, buffer and stride change together. The next SetUp puts kSpriteFvf back.
    device->setVertexShader(0x112);
    device->setStreamSource(0, lit, sizeof(LitVertex));
    device->setIndices(indices, 0);
    sLight light;
    light.type = LIGHT_DIRECTIONAL;
    light.diffuse = DXColor(0.0f, 1.0f, 0.0f, 1.0f);
    struct Case {
        Float dz;
        ULong expected;
    };
    // The strength is the normal times the reversed direction. For z 1 it is (−1) × (−1) = 1, full
    // green; for z −1 it is −1, which counts as 0 and leaves black.
    for (const Case& c : {Case{1.0f, 0x00FF00}, Case{-1.0f, 0x000000}}) {
        device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
        light.direction = Vector3(0.0f, 0.0f, c.dz);
        // Set again in each round, as the direction has changed since the last one.
        device->setLight(0, light);
        device->lightEnable(0, true);
        device->beginScene();
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), DR_OK);
        device->endScene();
        EXPECT_TRUE(nearRgb(pixel(5, 5), c.expected)) << "direction z " << c.dz;
    }
    device->setStreamSource(0, nullptr, 0);
    lit->release();
}

TEST_F(GlDeviceTest, IndexedVertexBlendingMovesVerticesByTheirBones)
{
    iVertexBuffer* skinned = nullptr;
    ASSERT_EQ(device->createVertexBuffer(4 * sizeof(SkinnedVertex), 0, 0x111C, POOL_MANAGED, skinned), DR_OK);
    // Every vertex belongs wholly to bone 2 (weights 0, 0, 0 leave 1 for the fourth slot).
    auto v = [](Float x, Float y) {
        // Only the fourth bone slot names matrix 2. The others name matrix 0 with weight 0, so if
        // the remaining weight were not worked out, the square would not reach its new place.
        return SkinnedVertex{x, y, 0, {0, 0, 0}, {0, 0, 0, 2}, 0, 0, -1, 0, 0};
    };
    fill<SkinnedVertex>(skinned, {v(-0.5f, -0.5f), v(9.5f, -0.5f), v(-0.5f, 9.5f), v(9.5f, 9.5f)});
    fillIndices({0, 2, 1, 1, 2, 3});
    device->setVertexShader(0x111C);
    device->setStreamSource(0, skinned, sizeof(SkinnedVertex));
    device->setIndices(indices, 0);
    // Lets the bone bytes of a vertex choose its matrices; the next state tells how many weights
    // are stored with it.
    device->setRenderState(RS_INDEXEDVERTEXBLENDENABLE, 1);
    device->setRenderState(RS_VERTEXBLEND, VBF_3WEIGHTS);
    // Moves the square from pixels 0 to 9 in both directions to x 200 to 209 and y 100 to 109. The
    // check at (5, 5) would find it had matrix 0 been used.
    device->setTransform(worldMatrix(2), translation(200, 100, 0));
    device->beginScene();
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), DR_OK);
    device->endScene();
    EXPECT_TRUE(nearRgb(pixel(205, 105), 0xFFFFFF, 0));
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0x000000, 0));
    device->setStreamSource(0, nullptr, 0);
    skinned->release();
}

TEST_F(GlDeviceTest, UnchangedStatesAreNotSentAgain)
{
    // Made before the counting starts, so the calls for creating and filling it do not count as a
    // state change.
    iDeviceTexture* texture = makeTexture(1, 1, {0xFFFFFFFF});
    struct Case {
        const char* what;
        // Run twice per case: the first run must raise the count of OpenGL state calls, the second
        // must leave it alone.
        std::function<void()> change;
    };
    // Each value has to differ from what SetUp and the cases before it have left, or the first run
    // would have nothing to send.
    const Case cases[] = {
        {"alpha blend", [&] { device->setRenderState(RS_ALPHABLENDENABLE, 1); }},
        {"source blend", [&] { device->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA); }},
        {"alpha reference", [&] { device->setRenderState(RS_ALPHAREF, 0x88); }},
        {"stencil function", [&] { device->setRenderState(RS_STENCILFUNC, CMP_EQUAL); }},
        {"fill mode", [&] { device->setRenderState(RS_FILLMODE, FILL_WIREFRAME); }},
        {"colour operation", [&] { device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1); }},
        {"texture", [&] { device->setTexture(0, texture); }},
        {"material", [&] {
             sMaterial m;
             m.power = 7.0f;
             device->setMaterial(m);
         }},
    };
    for (const Case& c : cases) {
        const ULong before = device->glStateCalls();
        c.change();
        const ULong afterFirst = device->glStateCalls();
        EXPECT_GT(afterFirst, before) << c.what;
        c.change();
        EXPECT_EQ(device->glStateCalls(), afterFirst) << c.what << " sent again";
    }
    // The texture's addressing and filters go to OpenGL with the first draw only.
    device->setRenderState(RS_FILLMODE, FILL_SOLID);
    // Changed after the counted cases, so a sampler state is still waiting when the first of the
    // two draws comes.
    device->setTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
    drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    // Taken after the draw that sends the waiting states. The second draw fills and binds the same
    // buffers again, and that must not add a state call either.
    const ULong afterDraw = device->glStateCalls();
    drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(device->glStateCalls(), afterDraw);
}

TEST_F(GlDeviceTest, StateBlockPutsBackWhatWasCapturedAndResetRestoresDefaults)
{
    device->setRenderState(RS_ALPHABLENDENABLE, 1);
    device->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    ULong token = 0;
    // Captures the states as they are now; the three changes below must all be gone after applying
    // the block.
    ASSERT_EQ(device->createStateBlock(SBT_ALL, token), DR_OK);
    device->setRenderState(RS_SRCBLEND, BLEND_ZERO);
    device->setRenderState(RS_FILLMODE, FILL_WIREFRAME);
    device->setTransform(TS_PROJECTION, identityMatrix());
    ASSERT_EQ(device->applyStateBlock(token), DR_OK);
    EXPECT_EQ(device->deleteStateBlock(token), DR_OK);
    // A deleted token is refused, so a block can be applied only between its creation and its
    // deletion.
    EXPECT_EQ(device->applyStateBlock(token), DR_INVALIDCALL);
    ULong value = 0;
    device->getRenderState(RS_SRCBLEND, value);
    EXPECT_EQ(value, BLEND_SRCALPHA);
    device->getRenderState(RS_FILLMODE, value);
    EXPECT_EQ(value, FILL_SOLID);
    // Under the identity projection the quad would begin at about x 200 and miss pixel (5, 5), so
    // white there shows that the captured projection is in use.
    drawQuad(0, 0, 10, 10, 0xFFFFFFFF);
    EXPECT_TRUE(nearRgb(pixel(5, 5), 0xFFFFFF, 0)) << "projection and fill mode are back";

    ASSERT_EQ(device->reset(windowParameters()), DR_OK);
    struct Case {
        ULong state, value;
    };
    // Lighting and culling were set otherwise by SetUp and blending by this test, so these values
    // can only come from the reset.
    for (const Case& c : {Case{RS_ALPHABLENDENABLE, 0}, Case{RS_SRCBLEND, BLEND_ONE}, Case{RS_LIGHTING, 1},
                          Case{RS_CULLMODE, CULL_CCW}, Case{RS_ZFUNC, CMP_LESSEQUAL},
                          Case{RS_ALPHAFUNC, CMP_ALWAYS}, Case{RS_STENCILMASK, 0xFFFFFFFF}}) {
        device->getRenderState(c.state, value);
        EXPECT_EQ(value, c.value) << "state " << c.state;
    }
}

TEST_F(GlDeviceTest, StencilBufferHasEightBits)
{
    EXPECT_TRUE(device->checkDepthStencilFormat(FMT_D24S8));
    EXPECT_TRUE(device->checkMultiSampleType(MULTISAMPLE_NONE, true));
    std::vector<Byte> out;
    // 790 + 20 = 810 runs past the width of 800. The read is refused as a whole and not cut to the
    // part inside.
    EXPECT_EQ(device->readBackBuffer(790, 0, 20, 1, out), DR_INVALIDCALL);
}

} // namespace
