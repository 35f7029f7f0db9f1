// Leaving out what is hidden or transparent changes no pixel: scripted frames
// of a level's drawing (a sky, a nine-slice frame with a clear middle, a board
// of opaque cells writing the stencil, blended cell overlays, pieces with clear
// margins drawn through the stencil, some falling at fractional positions) are
// drawn with and without the culling into a real window and compared byte for
// byte. Skipped where there is no display.

#include "unit/graphics/TestTexture.h"
#include "unit/support/WindowPixelTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

class OverdrawPixels : public WindowPixelTest<> {
public:
    void afterGraphics() override
    {
        ASSERT_FALSE(graphics->isFullscreen());
        // The sky: opaque, in bands; one to be stretched, one as large as the screen.
        make(sky, 64, 64, [](UInt x, UInt y) { return 0xFF000000u | ((y * 4) << 16) | ((x * 4) << 8) | 0x60; });
        make(wideSky, 800, 600, [](UInt x, UInt y) { return 0xFF000000u | ((y % 251) << 16) | ((x % 253) << 8) | 0x40; });
        // The frame: opaque border 22 texels wide, clear middle.
        make(frame, 72, 72, [](UInt x, UInt y) {
            const Bool border = x < 22 || y < 22 || x >= 50 || y >= 50;
            return border ? 0xFF8040C0u : 0x00000000u;
        });
        // Two 60 x 60 cells side by side with clear pads, as an atlas keeps them.
        make(cells, 126, 64, [](UInt x, UInt y) {
            if (y < 2 || y >= 62 || x < 2 || x >= 124 || (x >= 62 && x < 64))
                return 0x00000000u;
            return x < 62 ? 0xFF30A030u : 0xFF103010u;
        });
        // A piece: a soft disc with clear margins.
        make(piece, 64, 64, [](UInt x, UInt y) {
            const Int dx = Int(x) - 32;
            const Int dy = Int(y) - 32;
            const Int d2 = dx * dx + dy * dy;
            if (d2 > 22 * 22)
                return 0x00000000u;
            const ULong alpha = d2 > 18 * 18 ? 0x80 : 0xFF;
            return (alpha << 24) | 0xE0C020u;
        });
    }

    void TearDown() override
    {
        for (sTestTexture* t : {&sky, &wideSky, &frame, &cells, &piece})
            t->release();
        WindowPixelTest::TearDown();
    }

    void make(sTestTexture& _texture, UInt _width, UInt _height, const std::function<ULong(UInt, UInt)>& _argb)
    {
        _texture.make(*graphics->getDevice(), _width, _height, _argb);
    }

    static iGraphics::sSprite sprite(Float x0, Float y0, Float x1, Float y1, Float u0, Float v0, Float u1, Float v1,
                                     ULong color = 0xFFFFFFFF)
    {
        iGraphics::sSprite s = solidQuad(x0, y0, x1, y1, color);
        s.u0 = u0;
        s.v0 = v0;
        s.u1 = u1;
        s.v1 = v1;
        return s;
    }

    void draw(const iGraphics::sSprite& _sprite, const sTestTexture& _texture, ULong _renderType)
    {
        graphics->writeSprite(_sprite, _texture.binding(), _renderType, 0);
    }

    // The nine pieces of the frame over [x0, x0 + size) × [y0, y0 + size).
    void nineSlice(Float x0, Float y0, Float size)
    {
        const Float e = 24.0f;
        const Float f = 1.0f / 72.0f;
        const Float xs[4] = {x0, x0 + e, x0 + size - e, x0 + size};
        const Float us[4] = {0.0f, 24 * f, 48 * f, 1.0f};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                draw(sprite(xs[i], xs[j] - x0 + y0, xs[i + 1], xs[j + 1] - x0 + y0, us[i], us[j], us[i + 1],
                            us[j + 1]),
                     frame, RT_LINEAR | RT_MASK_CLEAR);
    }

    // One scripted frame; `_step` moves what moves.
    void scene(int _step)
    {
        graphics->beginRender();
        // Stretched, its pixel centres fall on texel edges: a cut would sample
        // other texels there. One to one, it is cut around the board.
        draw(sprite(0, 0, 800, 600, 0, 0, 1, 1), _step % 2 ? sky : wideSky, _step % 2 ? 0 : ULong(RT_LINEAR));
        nineSlice(170, 50, 520);
        const Float c = 1.0f / 126.0f;
        const Float r = 1.0f / 64.0f;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // A hole in the board lets the sky through.
                if (row == 3 && col == 5)
                    continue;
                const Float x = 190.0f + 60.0f * Float(col);
                const Float y = 70.0f + 60.0f * Float(row);
                draw(sprite(x, y, x + 60, y + 60, 2 * c, 2 * r, 62 * c, 62 * r), cells, RT_LINEAR | RT_MASK_WRITE);
                if ((row + col + _step) % 3 == 0)
                    draw(sprite(x, y, x + 60, y + 60, 64 * c, 2 * r, 124 * c, 62 * r, 0xB3FFFFFF), cells, RT_LINEAR);
            }
        for (int i = 0; i < 8; ++i) {
            // Falling, through the top edge of the board and across the hole.
            const Float x = 190.0f + 60.0f * Float(i);
            const Float y = 20.0f + 60.0f * Float(i % 4) + 7.3f * Float(_step);
            draw(sprite(x - 2, y - 2, x + 62, y + 62, 0, 0, 1, 1), piece, RT_LINEAR | RT_MASK_TEST);
        }
        // An opaque panel over part of the board and the sky, and a piece half on it.
        draw(sprite(600, 400, 790, 590, 0, 0, 1, 1, 0xFF202020), sTestTexture(), 0);
        draw(sprite(580, 380, 644, 444, 0, 0, 1, 1), piece, RT_LINEAR);
        // A transparent quad and a blended veil.
        draw(sprite(20, 20, 120, 120, 0, 0, 1, 1, 0x00FFFFFF), sTestTexture(), 0);
        draw(sprite(0, 560, 800, 600, 0, 0, 1, 1, 0x60000000), sTestTexture(), 0);
        graphics->endRender();
    }

    std::vector<Byte> screen()
    {
        std::vector<Byte> pixels;
        EXPECT_EQ(graphics->getDevice()->readBackBuffer(0, 0, 800, 600, pixels), DR_OK);
        return pixels;
    }

    sTestTexture sky;
    sTestTexture wideSky;
    sTestTexture frame;
    sTestTexture cells;
    sTestTexture piece;
};

} // namespace

TEST_F(OverdrawPixels, ScriptedLevelFramesAreTheSameWithAndWithoutCulling)
{
    for (int step = 0; step < 6; ++step) {
        graphics->setOverdrawCulling(false);
        scene(step);
        const std::vector<Byte> full = screen();
        graphics->setOverdrawCulling(true);
        scene(step);
        const std::vector<Byte> culled = screen();
        ASSERT_EQ(full.size(), culled.size());
        size_t differing = 0;
        size_t first = full.size();
        for (size_t i = 0; i < full.size(); ++i)
            if (full[i] != culled[i]) {
                ++differing;
                first = std::min(first, i);
            }
        EXPECT_EQ(differing, 0u) << "step " << step << ", first at pixel " << (first / 4) % 800 << ","
                                 << (first / 4) / 800;
    }
}
