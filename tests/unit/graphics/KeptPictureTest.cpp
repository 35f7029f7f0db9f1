// The kept picture alone, without a renderer or a device: what a closed frame
// must draw against the last one compared, and which rectangles the frames
// composed since the last present leave to show.

#include "engine/graphics/kept/cKeptPicture.h"
#include "unit/graphics/BatchFrameBuilder.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace TestSupport;

namespace {

class KeptPicture : public ::testing::Test {
public:
    void SetUp() override { picture.setKept(true); }

    // A backdrop filling the 800 × 600 screen, a 50-pixel square at `_near_x`
    // near the top left and one at `_far_x` near the bottom right. `_under_x`:
    // a square drawn before the backdrop, which hides it.
    cFrameDiff::eRedraw compare(Float _near_x, Float _far_x = 650, Float _under_x = 0)
    {
        BatchFrameBuilder b;
        if (_under_x) {
            b.chunk().quad(_under_x, 300, 40, 40);
            b.coverChunk = 1;
        }
        b.chunk(RT_OPAQUE).quad(0, 0, 800, 600, 0xFF102030);
        b.chunk().quad(_near_x, 100, 50, 50, 0xFFFF0000);
        b.chunk().quad(_far_x, 450, 50, 50, 0xFF00FF00);
        sFrameKey key = picture.key();
        key.width = 800;
        key.height = 600;
        return picture.compare(sClosedFrame(b.frame()), key, &cKeptPicture::listedRun).redraw();
    }

    // Compares and composes the frame as the renderer does; `_pending`: the
    // frame before it is not shown yet.
    cFrameDiff::eRedraw compose(Float _near_x, Float _far_x, Bool _pending)
    {
        const cFrameDiff::eRedraw redraw = compare(_near_x, _far_x);
        if (redraw != cFrameDiff::REDRAW_NONE)
            picture.composed(redraw == cFrameDiff::REDRAW_PART, _pending);
        return redraw;
    }

    // A frame drawn whole and shown, then the same frame again: the start of every case.
    void settle()
    {
        picture.lose();
        ASSERT_EQ(cFrameDiff::REDRAW_ALL, compose(100, 650, false));
        picture.takeUnshown();
        ASSERT_EQ(cFrameDiff::REDRAW_NONE, compose(100, 650, false));
    }

    // Whether every pixel of the rectangle is among those to show.
    static Bool shows(const std::vector<Platform::sPresentRect>& _shown, UInt _left, UInt _top, UInt _right,
                      UInt _bottom)
    {
        for (UInt y = _top; y < _bottom; ++y)
            for (UInt x = _left; x < _right; ++x) {
                Bool in = false;
                for (const Platform::sPresentRect& r : _shown)
                    in = in || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
                if (!in)
                    return false;
            }
        return true;
    }

    cKeptPicture picture;
};

} // namespace

TEST_F(KeptPicture, AFrameIsDrawnWholeUnlessThePictureIsKeptAndKnown)
{
    settle();
    EXPECT_EQ(cFrameDiff::REDRAW_PART, compare(120));
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(120));

    // Lost (the device reset, the window system asked for it): drawn whole once.
    picture.lose();
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(120));
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(120));

    // Not kept by the device: every frame is drawn whole, a still one too.
    picture.setKept(false);
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(120));
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(120));
}

TEST_F(KeptPicture, WhatTheScreenCoveringPictureHidesChangesNothing)
{
    ASSERT_EQ(cFrameDiff::REDRAW_ALL, compare(100, 650, 100));
    for (Float x : {110.0f, 120.0f, 130.0f})
        EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(100, 650, x)) << x;
}

TEST_F(KeptPicture, APartShowsEveryChangeSinceTheLastPresent)
{
    // The near square moves, then the far one; whether the first frame was
    // shown before the second was composed, and whether it was drawn whole.
    struct sCase {
        const char* what;
        Bool firstWhole;
        Bool presentBetween;
        // What is shown after the second: everything, both changes, or the second's alone.
        Bool showsWhole;
        Bool showsFirst;
    };
    const sCase cases[] = {
        {"two parts before a present", false, false, false, true},
        {"a part, a present, a part", false, true, false, false},
        {"a whole frame not yet shown, then a part", true, false, true, true},
        {"a whole frame, a present, a part", true, true, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        settle();
        if (c.firstWhole)
            picture.lose();
        ASSERT_EQ(c.firstWhole ? cFrameDiff::REDRAW_ALL : cFrameDiff::REDRAW_PART, compose(120, 650, false));
        if (c.presentBetween)
            picture.takeUnshown();
        ASSERT_EQ(cFrameDiff::REDRAW_PART, compose(120, 630, !c.presentBetween));

        const std::vector<Platform::sPresentRect> shown = picture.takeUnshown();
        EXPECT_EQ(c.showsWhole, shown.empty());
        if (c.showsWhole)
            continue;
        EXPECT_TRUE(shows(shown, 630, 450, 700, 500)) << "the far square's change is not shown";
        EXPECT_EQ(c.showsFirst, shows(shown, 100, 100, 170, 150)) << "the near square's change";
    }
}
