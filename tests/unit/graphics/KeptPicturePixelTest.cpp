// The renderer keeping its picture and drawing only what changed, in a real
// window: over a scripted run of frames shaped like the game's (a menu with a
// blinking caret and moving flares, a level with a masked board, a cascade and
// shadows, tiles wiggling by parts of a pixel around a hint while a flame burns
// far off, a fade, a dialog sliding in, a shop scrolling), every picture equals,
// byte for byte, the same frame drawn whole; with the picture kept in the
// window's back buffer and in a target of the device's own, and in full screen,
// where the picture is shown scaled (with bars beside or above it on a screen of
// another shape) and what the window shows equals the whole frame's too.
// Skipped where there is no display.

#include "unit/graphics/TestTexture.h"
#include "unit/support/DisplayOffers.h"
#include "unit/support/WindowPixelTest.h"

#include "engine/platform/gl/GlDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

cTexture* const kNoTexture = nullptr;

struct sWhere {
    const char* name;
    // The picture may be kept in the window's back buffer.
    Bool inWindow;
    // Full screen on a screen of this size (0: in a window).
    Int screenWidth;
    Int screenHeight;
};

class KeptPicture : public WindowPixelTest<::testing::TestWithParam<sWhere>> {
public:
    sTestTexture arrow;

    Bool fullScreen() const { return GetParam().screenWidth != 0; }

    void beforeGraphics() override
    {
        if (!fullScreen())
            return;
        screenWidth = GetParam().screenWidth;
        screenHeight = GetParam().screenHeight;
        settings.bools[{"graphics", "fullscreen"}] = true;
    }

    void afterGraphics() override
    {
        GlDevice* device = dynamic_cast<GlDevice*>(graphics->getDevice());
        ASSERT_NE(nullptr, device);
        ASSERT_EQ(fullScreen(), graphics->isFullscreen());
        device->allowPictureInWindow(GetParam().inWindow);
        graphics->setPictureKept(true);
        if (!graphics->isPictureKept())
            GTEST_SKIP() << "the context offers no framebuffer objects";
        // Where the display offers the copy, the picture must go into the window.
        if (GetParam().inWindow && !offersSubBufferCopy(display().get()))
            GTEST_SKIP() << "the window cannot show part of its back buffer";
        // A picture shown scaled is kept apart from the window.
        ASSERT_EQ(GetParam().inWindow && !fullScreen(), device->pictureInWindow());
    }

    void TearDown() override
    {
        arrow.release();
        WindowPixelTest::TearDown();
    }

    void quad(Float x0, Float y0, Float x1, Float y1, ULong color, ULong renderType = 0)
    {
        graphics->render(solidQuad(x0, y0, x1, y1, color), kNoTexture, renderType, 0);
    }

    // A quad whose corners differ in colour, so that any misplaced pixel shows.
    void shaded(Float x0, Float y0, Float x1, Float y1, ULong top, ULong bottom, ULong renderType = 0)
    {
        iGraphics::sSprite s = solidQuad(x0, y0, x1, y1, top);
        s.corners[2].color = bottom;
        s.corners[3].color = bottom;
        graphics->render(s, kNoTexture, renderType, 0);
    }

    // An arrow-like picture whose every texel differs, with soft and clear edges.
    void makeArrow()
    {
        arrow.make(*graphics->getDevice(), 64, 48, [](UInt x, UInt y) {
            const ULong alpha = (x < 3 || y < 3 || x > 60 || y > 44) ? 0x00 : ((x + y) % 7 == 0 ? 0x80 : 0xFF);
            return alpha << 24 | ULong(x * 4) << 16 | ULong(y * 5) << 8 | ULong((x * y) & 0xFF);
        });
    }

    // Texels [tx0, tx1) × [ty0, ty1) of the arrow over the rectangle.
    void arrowQuad(Float x0, Float y0, Float x1, Float y1, Float tx0, Float ty0, Float tx1, Float ty1,
                   ULong renderType = 0, ULong color = 0xFFFFFFFF)
    {
        iGraphics::sSprite s = solidQuad(x0, y0, x1, y1, color);
        s.u0 = tx0 / 64.0f;
        s.u1 = tx1 / 64.0f;
        s.v0 = ty0 / 48.0f;
        s.v1 = ty1 / 48.0f;
        graphics->writeSprite(s, arrow.binding(), renderType, 0);
    }

    std::vector<Byte> picture()
    {
        std::vector<Byte> p;
        EXPECT_EQ(DR_OK, graphics->getDevice()->readBackBuffer(0, 0, HiddenGlWindow::kWidth,
                                                               HiddenGlWindow::kHeight, p));
        return p;
    }

    // What the window shows, where its back buffer keeps it (else empty).
    std::vector<Byte> shown()
    {
        std::vector<Byte> p;
        GlDevice* device = dynamic_cast<GlDevice*>(graphics->getDevice());
        if (device->readShown(0, 0, GetParam().screenWidth, GetParam().screenHeight, p) != DR_OK)
            p.clear();
        return p;
    }

    // The picture, and in full screen what the window shows of it after the
    // frame (presented at once, as a paused game's frames are).
    std::vector<Byte> frame(const std::function<void()>& _draw)
    {
        graphics->beginRender();
        _draw();
        if (fullScreen())
            graphics->presentFrameAtOnce();
        graphics->endRender();
        std::vector<Byte> p = picture();
        if (fullScreen()) {
            const std::vector<Byte> s = shown();
            p.insert(p.end(), s.begin(), s.end());
        }
        return p;
    }
};

// The frames of the run, by number.
struct sScript {
    KeptPicture* t;

    void menu(int _i) const
    {
        t->shaded(0, 0, 800, 600, 0xFF203050, 0xFF102030, RT_OPAQUE);
        for (int b = 0; b < 4; ++b)
            t->shaded(300, Float(200 + 60 * b), 500, Float(250 + 60 * b), 0xFFC08040, 0xFF804020);
        // A caret that blinks, and flares that drift and pulse.
        if ((_i / 3) % 2 == 0)
            t->quad(420, 210, 423, 240, 0xFFFFFFFF);
        for (int f = 0; f < 3; ++f) {
            const Float x = Float(100 + 200 * f + 3 * _i);
            const ULong alpha = ULong(0x40 + 0x10 * ((_i + f) % 8)) << 24;
            t->quad(x, 100, x + 17.5f, 117.5f, alpha | 0xFFFF80, RT_LINEAR);
        }
    }

    void level(int _i) const
    {
        t->shaded(0, 0, 800, 600, 0xFF305020, 0xFF204010, RT_OPAQUE);
        // The board's mask, then tiles seen only through it.
        t->quad(200, 100, 600, 500, 0xFFFFFFFF, RT_MASK_WRITE | RT_MASK_CLEAR | RT_INVISIBLE);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                // A column falls: its tiles move down, the top ones come in from above the board.
                const Float fall = (c == 3 && _i < 12) ? Float(_i * 4 - 48) : 0.0f;
                // A match vanishes for some frames.
                if (r == 5 && c >= 5 && _i >= 4 && _i < 8)
                    continue;
                const Float x = Float(200 + 50 * c);
                const Float y = Float(100 + 50 * r) + fall;
                const ULong color = 0xFF000000 | ULong((r * 37 + c * 91) & 0xFF) << 16 | ULong((c * 53) & 0xFF) << 8 | 0x80;
                t->shaded(x + 2, y + 2, x + 48, y + 48, color, color ^ 0x00404040, RT_MASK_TEST);
            }
        // A shadow multiplied over the side panel, which pulses.
        t->quad(20, 100, 180, Float(300 + (_i % 4) * 10), 0x80606060, RT_MULTIPLY);
        // The score, a few changing digits.
        for (int d = 0; d < 4; ++d)
            if ((_i >> d) & 1)
                t->quad(Float(30 + 20 * d), 40, Float(45 + 20 * d), 70, 0xFFFFFF00);
    }

    // A still board where the hinted tiles wiggle by a third of a pixel a frame
    // and a flame flickers at the screen's edge: changes far apart; and changes
    // under the backdrop, which show nowhere.
    void idle(int _i) const
    {
        // Bubbles rising under the backdrop, which hides them.
        t->quad(Float(700 - 3 * _i), 500, Float(740 - 3 * _i), 540, 0xC0FFFFFF, RT_LINEAR);
        level(12);
        const Float shift = 0.32f * Float(_i % 5);
        const Float tiles[4][2] = {{383.5f, 277.5f - shift}, {429.5f + shift, 323.5f}, {383.5f, 369.5f + shift},
                                   {337.5f - shift, 323.5f}};
        for (const auto& at : tiles)
            t->shaded(at[0], at[1], at[0] + 32, at[1] + 32, 0xFF40C0E0, 0xFF2060A0, RT_LINEAR);
        t->quad(740, Float(446 - _i % 3), 780, 496, ULong(0x80 + 0x10 * (_i % 4)) << 24 | 0xFF8020, RT_LINEAR);
    }

    // Two masks one after the other, each clearing the stencil first: the
    // second lets a bar across both boards show only on its own board, also in
    // a part drawn again on the first one, where the second mask draws nothing.
    void masks(int _i) const
    {
        t->quad(0, 0, 800, 600, 0xFF203040, RT_OPAQUE);
        t->quad(50, 100, 350, 400, 0xFFFFFFFF, RT_MASK_WRITE | RT_MASK_CLEAR | RT_INVISIBLE);
        t->quad(60, 110, 340, 390, 0xFF80C040, RT_MASK_TEST);
        t->quad(Float(100 + 5 * _i), 235, Float(130 + 5 * _i), 265, 0xFFE04040, RT_MASK_TEST);
        t->quad(450, 100, 750, 400, 0xFFFFFFFF, RT_MASK_WRITE | RT_MASK_CLEAR | RT_INVISIBLE);
        t->quad(40, 240, 760, 260, 0xFFFFFFFF, RT_MASK_TEST);
    }

    void fade(int _i) const
    {
        level(12);
        t->quad(0, 0, 800, 600, ULong(0x20 * (_i + 1)) << 24);
    }

    void dialog(int _i) const
    {
        level(12);
        t->quad(0, 0, 800, 600, 0x60000000);
        // Slides in from the top, a few pixels a frame, then rests; a button lights.
        const Float y = Float(std::min(_i, 6) * 5 + 150);
        t->shaded(250, y, 550, y + 250, 0xFFE0D0B0, 0xFFA09070);
        t->quad(320, y + 180, 480, y + 220, _i == 9 ? 0xFFFFE080 : 0xFFC0A060);
    }

    // The round-start tip: arrows drawn one texel a pixel, point-sampled,
    // wiggling by thirds of a pixel.
    void arrows(int _i) const
    {
        t->quad(0, 0, 800, 600, 0xFF304050, RT_OPAQUE);
        const Float third = Float(_i % 9) / 3.0f;
        const Float shift = third > 1.5f ? 3.0f - third : third;
        t->arrowQuad(100 + shift, 100, 158 + shift, 142, 3, 3, 61, 45);
        t->arrowQuad(300, 100 - shift, 358, 142 - shift, 3, 3, 61, 45);
        // Mirrored, as the arrow pointing the other way.
        t->arrowQuad(500 - shift, 100, 558 - shift, 142, 61, 3, 3, 45);
        t->arrowQuad(100, 300 + shift, 158, 342 + shift, 3, 45, 61, 3);
    }

    // Quads moving by parts of a pixel whichever way their pixels fall: some
    // texels sampled off their centres, edges on pixel centres, stretched,
    // faded, linearly filtered, with corners of different colours, untextured.
    void drift(int _i) const
    {
        t->quad(0, 0, 800, 600, 0xFF203020, RT_OPAQUE);
        const Float d = 0.25f * Float(_i);
        t->arrowQuad(50 + d, 50 + d, 108 + d, 92 + d, 3.4f, 3.9f, 61.4f, 45.9f);
        t->arrowQuad(150.5f + d, 50, 208.5f + d, 92, 3, 3, 61, 45);
        t->arrowQuad(250 + 2 * d, 50, 308 + 2 * d, 92, 3.5f, 3, 61.5f, 45);
        t->arrowQuad(350 + d, 50 + d, 466 + d, 134 + d, 3, 3, 61, 45);
        t->arrowQuad(50 - d, 200, 79 - d, 221, 3, 3, 61, 45);
        t->arrowQuad(150 + d, 200, 208 + d, 242, 3, 3, 61, 45, 0, ULong(0x40 + 0x10 * (_i % 4)) << 24 | 0xFFFFFF);
        t->arrowQuad(250 + d, 200, 308 + d, 242, 3, 3, 61, 45, RT_LINEAR);
        t->arrowQuad(350 + d / 3, 200 + d / 5, 408 + d / 3, 242 + d / 5, 3, 3, 61, 45, RT_ALPHA_CUT);
        t->shaded(450, 200 + d, 480, 230 + d, 0xFFE0E0E0, 0xFF202020);
        t->quad(550 + d / 3, 200.1f + d, 580.2f + d / 3, 230, 0xFFC04080);
        t->arrowQuad(600 + d, 300, 658 + d, 342, 3, 3, 61, 45, RT_MULTIPLY);
    }

    void shop(int _i) const
    {
        // A scroll over the whole screen, then still houses with one flag waving.
        const Float scroll = _i < 3 ? Float(_i * 40) : 120.0f;
        t->shaded(0, 0, 800, 600, 0xFF6080A0, 0xFF405060, RT_OPAQUE);
        for (int h = 0; h < 6; ++h) {
            const Float x = Float(60 + 120 * h) - scroll;
            t->shaded(x, 300, x + 100, 450, 0xFFB06040, 0xFF703020);
        }
        t->quad(Float(400 + (_i % 3)), 260, Float(430 + (_i % 3)), 280, 0xFFFF2020, RT_LINEAR);
    }
};

} // namespace

TEST_P(KeptPicture, EveryFrameEqualsTheSameFrameDrawnWhole)
{
    const sScript script{this};
    struct sScreen {
        const char* name;
        void (sScript::*draw)(int) const;
        int frames;
    };
    const sScreen screens[] = {{"menu", &sScript::menu, 12}, {"level", &sScript::level, 14},
                               {"idle", &sScript::idle, 8},  {"masks", &sScript::masks, 6},
                               {"fade", &sScript::fade, 4},
                               {"dialog", &sScript::dialog, 12}, {"shop", &sScript::shop, 8}};
    int parts = 0;
    int several = 0;
    int nothing = 0;
    for (const sScreen& screen : screens)
        for (int i = 0; i < screen.frames; ++i) {
            const auto draw = [&] { (script.*screen.draw)(i); };
            const std::vector<Byte> kept = frame(draw);
            parts += graphics->getLastRedraw() == cFrameDiff::REDRAW_PART;
            several += graphics->getLastRedraw() == cFrameDiff::REDRAW_PART && graphics->getLastDirty().size() > 1;
            nothing += graphics->getLastRedraw() == cFrameDiff::REDRAW_NONE;
            graphics->redrawAll();
            const std::vector<Byte> whole = frame(draw);
            ASSERT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());
            ASSERT_TRUE(kept == whole) << screen.name << " frame " << i;
        }
    // The run went through the partial and the empty paths, not only whole
    // frames, and through frames of several rectangles drawn apart.
    EXPECT_GT(parts, 20);
    EXPECT_GT(several, 10);
    EXPECT_GT(nothing, 0);
}

// Also in wireframe, where the triangles' edges are drawn where their vertices lie.
TEST_P(KeptPicture, QuadsMovingByPartsOfAPixelAreDrawnAgainOnlyWhenTheirPixelsChange)
{
    makeArrow();
    const sScript script{this};
    for (const Bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "wireframe" : "filled");
        graphics->showTriangles(lines);
        for (void (sScript::*draw)(int) const : {&sScript::arrows, &sScript::drift}) {
            int nothing = 0;
            for (int i = 0; i < 18; ++i) {
                const auto scene = [&] { (script.*draw)(i); };
                const std::vector<Byte> kept = frame(scene);
                nothing += graphics->getLastRedraw() == cFrameDiff::REDRAW_NONE;
                graphics->redrawAll();
                const std::vector<Byte> whole = frame(scene);
                ASSERT_TRUE(kept == whole) << (draw == &sScript::arrows ? "arrows" : "drift") << " frame " << i;
            }
            // The arrows light other pixels once in three frames; the drift, whose
            // quads move at their own rates, on every frame.
            if (draw == &sScript::arrows && !lines) {
                EXPECT_GE(nothing, 10);
            }
        }
    }
    graphics->showTriangles(false);
}

TEST_P(KeptPicture, AStillFrameDrawsAndPresentsNothingButKeepsItsPicture)
{
    const auto draw = [&] {
        quad(0, 0, 800, 600, 0xFF102030, RT_OPAQUE);
        quad(100, 100, 200, 200, 0xFFFF0000);
    };
    const std::vector<Byte> first = frame(draw);
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());
    const std::vector<Byte> second = frame(draw);
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, graphics->getLastRedraw());
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0xFF0000));

    // A frame after a reset of the device is drawn whole.
    graphics->requestReset(true);
    frame(draw);
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0xFF0000));
}

// What changes pixels besides the draw list, switched on for a frame and off
// for the next with the same list: the frame after shows none of it.
TEST_P(KeptPicture, WhatIsDrawnBesideTheListLeavesNothingBehind)
{
    struct sCase {
        const char* what;
        std::function<void()> on;
        std::function<void()> off;
    };
    const sCase cases[] = {
        {"the triangles drawn as lines", [&] { graphics->showTriangles(true); },
         [&] { graphics->showTriangles(false); }},
        {"a line of text", [&] { graphics->textOut(L"HHHH HHHH"); }, [] {}},
    };
    const auto draw = [&] {
        quad(0, 0, 800, 600, 0xFF102030, RT_OPAQUE);
        shaded(100, 100, 300, 300, 0xFFFF0000, 0xFF00FF00);
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Byte> plain = frame(draw);
        const std::vector<Byte> with = frame([&] {
            c.on();
            draw();
        });
        ASSERT_FALSE(with == plain) << "nothing to see";
        const std::vector<Byte> after = frame([&] {
            c.off();
            draw();
        });
        EXPECT_TRUE(after == plain);
    }
}

TEST_P(KeptPicture, WithoutTheKeptPictureEveryFrameIsDrawnWhole)
{
    graphics->setPictureKept(false);
    const auto draw = [&] { quad(100, 100, 200, 200, 0xFF00FF00); };
    for (int i = 0; i < 2; ++i) {
        frame(draw);
        EXPECT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());
        EXPECT_TRUE(nearRgb(pixel(150, 150), 0x00FF00));
    }
}

// Full screen on the test display's 1024 × 768 (scaled, no bars), on a wider
// screen (bars at the sides) and on a narrower one (bars above and below).
INSTANTIATE_TEST_SUITE_P(Where, KeptPicture,
                         ::testing::Values(sWhere{"InTheWindow", true, 0, 0}, sWhere{"InItsOwnTarget", false, 0, 0},
                                           sWhere{"FullScreenFitted", true, 1024, 768},
                                           sWhere{"FullScreenOnAWiderScreen", true, 1024, 640},
                                           sWhere{"FullScreenOnANarrowerScreen", true, 960, 768}),
                         [](const ::testing::TestParamInfo<sWhere>& _info) { return _info.param.name; });
