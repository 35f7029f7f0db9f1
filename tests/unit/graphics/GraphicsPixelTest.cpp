// The renderer drawing into a real 800×600 window, checked by reading the back
// buffer after the frame. Skipped where there is no display.

#include "unit/support/WindowPixelTest.h"

#include "engine/platform/gl/GlDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// Draws flat coloured quads through the renderer and compares single pixels with values worked out
// by hand. Each test brackets its sprites between beginRender and endRender and reads pixels only
// afterwards, when the frame is finished. The background reads as black, so a pixel of 0 stands
// for "nothing drawn here". Sprites take effect in the order they are issued: blending needs its
// destination first, and a mask must precede the sprites it limits. Colours are 0xAARRGGBB, while
// the expected values leave alpha out.
cTexture* const kNoTexture = nullptr;

class GraphicsPixels : public WindowPixelTest<> {
public:
    // Runs once the renderer exists. The tests start from a window, which gives the full-screen
    // test a real change of mode to check.
    void afterGraphics() override { ASSERT_FALSE(graphics->isFullscreen()); }

    // Corners are pixel edges, with x1 and y1 exclusive: 100 to 200 covers pixels 100 to 199. The
    // default render type 0 is plain alpha blending.
    void sprite(Float x0, Float y0, Float x1, Float y1, ULong color, ULong renderType = 0, Byte alphaRef = 0)
    {
        graphics->render(solidQuad(x0, y0, x1, y1, color), kNoTexture, renderType, alphaRef);
    }
};

} // namespace

TEST_F(GraphicsPixels, SpritesBlendByAlphaAndMultiply)
{
    graphics->beginRender();
    sprite(100, 100, 200, 200, 0xFFFFFFFF);
    // Alpha 0x80 is 128/255, so over white the green and blue fall to 255 × 127/255 = 127 (0x7F)
    // while red stays at 255.
    sprite(100, 100, 150, 200, 0x80FF0000);
    // Source × destination + destination × source alpha.
    sprite(150, 100, 200, 200, 0x33808080, RT_MULTIPLY);
    // The same multiply over the black background: both terms of the sum contain the destination,
    // so the result is 0.
    sprite(300, 100, 400, 200, 0x33808080, RT_MULTIPLY);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(120, 150), 0xFF7F7F));
    // White times 0x80 gives 128, and white times the source alpha 0x33 (51/255) adds 51: 179 is
    // 0xB3.
    EXPECT_TRUE(nearRgb(pixel(170, 150), 0xB3B3B3));
    EXPECT_TRUE(nearRgb(pixel(350, 150), 0x000000));
    // Quads cover exactly their pixels.
    EXPECT_TRUE(nearRgb(pixel(99, 150), 0x000000));
    // First and last covered pixels, then the first ones past the right and bottom edges. A shift
    // of one pixel in the rasterising would break one of these.
    EXPECT_TRUE(nearRgb(pixel(100, 100), 0xFF7F7F));
    EXPECT_TRUE(nearRgb(pixel(199, 199), 0xB3B3B3));
    EXPECT_TRUE(nearRgb(pixel(200, 150), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(150, 200), 0x000000));
}

TEST_F(GraphicsPixels, AlphaTestThresholdsFollowTheRenderType)
{
    struct Case {
        ULong renderType;
        Byte alphaRef;
        Byte alpha;
        Bool visible;
    };
    // The thresholds are strict: with a reference of 0x40, alpha 0x40 is dropped and 0x42 drawn.
    // When both flags are set the cut decides, since 0x80 passes the reference of 0x40 and is
    // still dropped. RT_OPAQUE draws even at alpha 0.
    const Case cases[] = {
        {0, 0, 0x00, false},
        {0, 0, 0x40, true},
        {RT_ALPHA_CUT, 0, 0xA0, false},
        {RT_ALPHA_CUT, 0, 0xA2, true},
        {RT_ALPHA_REF, 0x40, 0x40, false},
        {RT_ALPHA_REF, 0x40, 0x42, true},
        {RT_ALPHA_REF | RT_ALPHA_CUT, 0x40, 0x80, false},
        {RT_OPAQUE, 0, 0x00, true},
    };
    graphics->beginRender();
    Float x = 0;
    for (const Case& c : cases) {
        // White at the case's alpha, so a sprite that passes leaves a non-zero pixel over black
        // even when faint: alpha 0x40 still gives about 0x404040. Squares are 20 wide at steps of
        // 40, so neighbours cannot touch.
        sprite(x, 0, x + 20, 20, (ULong(c.alpha) << 24) | 0xFFFFFF, c.renderType, c.alphaRef);
        x += 40;
    }
    graphics->endRender();
    // The second walk must take the same steps as the first, because a case is found again only by
    // its position.
    x = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(pixel(Int(x) + 10, 10) != 0, c.visible) << "render type " << c.renderType << " alpha "
                                                           << int(c.alpha);
        x += 40;
    }
}

TEST_F(GraphicsPixels, StencilMasksLimitLaterSprites)
{
    graphics->beginRender();
    // Written where alpha exceeds 0x88: the left square, not the right one; invisible.
    sprite(100, 100, 200, 200, 0xFFFF0000, RT_MASK_CLEAR | RT_MASK_WRITE | RT_INVISIBLE);
    // This sprite asks for a clear as well, yet the left square must still let green through at
    // (150, 150). Two such masks in a row therefore have to act as one mask, not as the second
    // wiping the first.
    sprite(200, 100, 300, 200, 0x80FF0000, RT_MASK_CLEAR | RT_MASK_WRITE | RT_INVISIBLE);
    sprite(50, 50, 350, 250, 0xFF00FF00, RT_MASK_TEST);
    // Invisible without any mask flag: it must leave no colour either.
    sprite(400, 100, 500, 200, 0xFFFF0000, RT_INVISIBLE);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0x00FF00));
    // Inside the green sprite but under the 0x80 square, whose alpha is below the mask's threshold
    // of 0x88. The next check lies outside both squares.
    EXPECT_TRUE(nearRgb(pixel(250, 150), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(60, 60), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(450, 150), 0x000000));

    // Cleared again, the mask lets nothing through.
    graphics->beginRender();
    // Alpha 0 writes no mask, so this sprite matters only for its clear.
    sprite(0, 0, 10, 10, 0x00000000, RT_MASK_CLEAR | RT_MASK_WRITE | RT_INVISIBLE);
    sprite(50, 50, 350, 250, 0xFF00FF00, RT_MASK_TEST);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0x000000));
}

// A mask drawn right after an opaque picture (a list's mask over a screen's
// background, say) must stay unseen and write only where its alpha reaches.
TEST_F(GraphicsPixels, AnInvisibleMaskAfterAnOpaquePictureStaysUnseen)
{
    // RT_OPAQUE draws whatever the alpha. If that state carried over to the masks, they would show
    // their red, or the faint 0x80 one would write the stencil. This first frame looks for the
    // red, the second for the stencil.
    graphics->beginRender();
    sprite(0, 0, 50, 50, 0xFF0000FF, RT_OPAQUE);
    sprite(100, 100, 200, 200, 0xFFFF0000, RT_MASK_CLEAR | RT_MASK_WRITE | RT_INVISIBLE);
    sprite(200, 100, 300, 200, 0x80FF0000, RT_MASK_WRITE | RT_INVISIBLE);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(25, 25), 0x0000FF));
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(250, 150), 0x000000));

    graphics->beginRender();
    sprite(0, 0, 50, 50, 0xFF0000FF, RT_OPAQUE);
    sprite(100, 100, 200, 200, 0xFFFF0000, RT_MASK_CLEAR | RT_MASK_WRITE | RT_INVISIBLE);
    // No RT_MASK_CLEAR here, so this adds to the mask before it; its alpha of 0x80 should add
    // nothing.
    sprite(200, 100, 300, 200, 0x80FF0000, RT_MASK_WRITE | RT_INVISIBLE);
    sprite(50, 50, 350, 250, 0xFF00FF00, RT_MASK_TEST);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0x00FF00));
    EXPECT_TRUE(nearRgb(pixel(250, 150), 0x000000)) << "a mask's faint part writes nothing";
}

TEST_F(GraphicsPixels, MaskWriteWithoutInvisibleAlsoDraws)
{
    graphics->beginRender();
    sprite(100, 100, 200, 200, 0xFF0000FF, RT_MASK_CLEAR | RT_MASK_WRITE);
    // Overlaps the mask from 150 to 200 only: green replaces blue there and stops at the mask's
    // edge, leaving 220 black.
    sprite(150, 100, 250, 200, 0xFF00FF00, RT_MASK_TEST);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(120, 150), 0x0000FF));
    EXPECT_TRUE(nearRgb(pixel(170, 150), 0x00FF00));
    EXPECT_TRUE(nearRgb(pixel(220, 150), 0x000000));
}

TEST_F(GraphicsPixels, TextureAddressingAndTexelAlignment)
{
    // 2 × 2 texels: red, green / blue, white.
    iDeviceTexture* texture = nullptr;
    ASSERT_EQ(graphics->getDevice()->createTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture), DR_OK);
    sLockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, 0), DR_OK);
    const ULong texels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    // Rows are copied one by one because the locked pitch may be wider than the 8 bytes of two
    // texels.
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<Byte*>(locked.bits) + row * locked.pitch, texels[row], 8);
    texture->unlockRect(0);

    struct Case {
        ULong renderType;
        // Expected colours of the four pixels, left to right.
        ULong row[4];
    };
    // The pixel centres sample u at 0.25, 0.75, 1.25 and 1.75. Past 1 the default holds the last
    // texel, tiling starts again with red, and mirroring runs backwards from green to red.
    const Case cases[] = {
        {0, {0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00}},
        {RT_TILE, {0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00}},
        {RT_TILE | RT_MIRROR, {0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000}},
    };
    graphics->beginRender();
    Float y = 10;
    for (const Case& c : cases) {
        // Four pixels wide for u 0..2: one texel per pixel, point filtered.
        iGraphics::sSprite s = solidQuad(10, y, 14, y + 2, 0xFFFFFFFF);
        s.u1 = 2.0f;
        graphics->writeSprite(s, sTextureBinding{texture, 1.0f, 1.0f}, c.renderType, 0);
        y += 10;
    }
    graphics->endRender();
    y = 10;
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(nearRgb(pixel(10 + i, Int(y)), c.row[i], 8)) << "render type " << c.renderType << " x " << i;
        // The second pixel row falls in the second texel row, whose left texel is blue in each
        // addressing mode.
        EXPECT_TRUE(nearRgb(pixel(10, Int(y) + 1), 0x0000FF, 8));
        y += 10;
    }
    // Unbound first, so the device is not left with a released texture on stage 0.
    graphics->getDevice()->setTexture(0, nullptr);
    texture->release();
}

TEST_F(GraphicsPixels, AFrameOfThousandsOfSmallSpritesDrawsThemAll)
{
    // Like a screen of glyphs: far more quads than the 1024 the buffers start with.
    graphics->beginRender();
    // 6000 quads, spaced 8 × 10 over the whole 800 × 600 area, in a checkerboard that shows a
    // missing or misplaced one.
    for (int row = 0; row < 60; ++row)
        for (int column = 0; column < 100; ++column)
            sprite(Float(column * 8), Float(row * 10), Float(column * 8 + 4), Float(row * 10 + 5),
                   (row + column) % 2 ? 0xFFFF0000 : 0xFF00FF00);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(1, 1), 0x00FF00));
    // Row 59 and column 99 add up to 158, even, so green; column 98 gives 157, so red. The last
    // check falls in the gap after column 98's four pixels.
    EXPECT_TRUE(nearRgb(pixel(8 * 99 + 1, 10 * 59 + 1), 0x00FF00));
    EXPECT_TRUE(nearRgb(pixel(8 * 98 + 1, 10 * 59 + 1), 0xFF0000));
    EXPECT_TRUE(nearRgb(pixel(8 * 98 + 5, 10 * 59 + 1), 0x000000));
}

TEST_F(GraphicsPixels, SwitchingToFullScreenAndBackScalesTheArea)
{
    settings.bools[{"graphics", "fullscreen"}] = true;
    // The reset is only requested here; the mode is checked after beginRender.
    graphics->requestReset(true);
    graphics->beginRender();
    ASSERT_TRUE(graphics->isFullscreen());
    const sScreenFit& fit = graphics->getScreenFit();
    // The logical area's bottom-right quarter: drawn in the logical picture,
    // shown in the desktop's 4:3 rectangle.
    sprite(400, 300, 800, 600, 0xFFFFFFFF);
    // Asked for before endRender, so that the window already shows this frame when readShown looks
    // at it.
    graphics->presentFrameAtOnce();
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(799, 599), 0xFFFFFF));
    EXPECT_TRUE(nearRgb(pixel(398, 598), 0x000000));
    auto* device = dynamic_cast<GlDevice*>(graphics->getDevice());
    ASSERT_NE(device, nullptr);
    // The failure value has bits above the lower 24, so no colour can equal it. Bytes arrive blue
    // first.
    const auto shown = [&](Int _x, Int _y) {
        std::vector<Byte> p;
        if (device->readShown(_x, _y, 1, 1, p) != DR_OK)
            return ULong(0xDEADBEEF);
        return (ULong(p[2]) << 16) | (ULong(p[1]) << 8) | ULong(p[0]);
    };
    const Int right = Int(fit.offsetX) + fit.fitWidth;
    const Int bottom = Int(fit.offsetY) + fit.fitHeight;
    // Where the window cannot be read back, only the logical picture is checked.
    if (shown(0, 0) != 0xDEADBEEF) {
        EXPECT_TRUE(nearRgb(shown(right - 2, bottom - 2), 0xFFFFFF));
        // Three pixels left of the sprite's scaled edge, clear of any smoothing. With no offset
        // and a scale of 1.28 the edge is at 512 and the sample at 509.
        EXPECT_TRUE(nearRgb(shown(Int(fit.offsetX + 400 * fit.scaleX) - 3, bottom - 2), 0x000000));
    }
    Vector2 game;
    // The logical corner mapped to the screen by hand must come back as (800, 600).
    graphics->screenToGame({fit.offsetX + 800 * fit.scaleX, fit.offsetY + 600 * fit.scaleY}, game);
    EXPECT_NEAR(game.x, 800.0f, 0.01f);
    EXPECT_NEAR(game.y, 600.0f, 0.01f);

    settings.bools[{"graphics", "fullscreen"}] = false;
    graphics->requestReset(true);
    graphics->beginRender();
    EXPECT_FALSE(graphics->isFullscreen());
    // After the return to a window, logical and window pixels must match again: 700 is the first
    // white column, 699 still black.
    sprite(700, 500, 800, 600, 0xFFFFFFFF);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(799, 599), 0xFFFFFF));
    EXPECT_TRUE(nearRgb(pixel(699, 599), 0x000000));
}
