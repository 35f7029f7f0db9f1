// The strip of light: its timeline frame by frame (the frame that ends the
// start delay, the death running beside the growth, the extra frame before the
// end, zero times), the clamp of its progress values, and the sprite it draws:
// the texture window, the strip's ends and its turned corners.

#include "unit/Ui/ButtonScratch.h"

#include "Game/Board/Effects/cScaleEffect.h"
#include "unit/support/LiveViews.h"

#include <cmath>
#include <cwchar>

using namespace Engine;
using namespace UiTest;

namespace {

// Drives strips of light through whole frames and checks their progress, their end and the sprite
// they would draw, without reading pixels. The timeline tests start a strip with chosen times,
// step it by fixed frames and then ask by address whether it still lives, because a finished strip
// is deleted. The sprite tests never start one: they set the two progress values by hand on a
// local strip and compare corners and texture window. The last test feeds the times through a
// document and reads them back.
class ScaleEffect : public ButtonScratch {
protected:
    // The strip is a heap child of the root view and is already running on return, with no end
    // callback. It goes when its timeline ends or when a test calls finishEffect, so callers must
    // not delete it.
    cScaleEffect* started(Float _delay, Float _growth, Float _deathDelay, Float _death)
    {
        cScaleEffect* strip = new cScaleEffect(root.get());
        strip->setSize(Vector2(40, 10));
        strip->setStripLength(80);
        strip->setDelay(_delay);
        strip->setLength(_growth);
        strip->setDeathDelay(_deathDelay);
        strip->setDeathLength(_death);
        strip->startEffect(nullptr, nullptr);
        return strip;
    }
};

::testing::AssertionResult near(Float _got, Float _want, const char* _what)
{
    // The tolerance is absolute, because turned corners and atlas fractions carry rounding that an
    // exact comparison would reject.
    if (std::fabs(_got - _want) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << _what << " is " << _got << ", should be " << _want;
}

// The data pointer must be an int that outlives the strip, since the call comes from a later
// frame.
void onScaleEnd(void* _data) { ++*static_cast<int*>(_data); }

} // namespace

TEST_F(ScaleEffect, GrowsAfterItsDelayDiesAlongsideAndEndsOneFrameAfterTheDeathCompletes)
{
    // Growth runs from 0.25 s to 1.25 s. The death delay starts with it and ends at 0.75 s, so
    // death runs from 0.75 s to 1.25 s and both complete in the same frame.
    cScaleEffect* strip = started(0.25f, 1.0f, 0.5f, 0.5f);
    int ends = 0;
    // Starts the strip a second time, before any frame has passed, to hand over the callback that
    // the helper leaves null.
    strip->startEffect(&onScaleEnd, &ends);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->isEnabled());
    // Quarter-second frames: growth, then death, as fractions after each frame.
    const struct {
        Float growth, death;
    } frames[] = {
        {0.0f, 0.0f},   // the start delay runs out: nothing else that frame
        {0.25f, 0.0f},  // growing, the death delay running beside it
        {0.5f, 0.0f},
        {0.75f, 0.5f},  // dying while it still grows
        {1.0f, 1.0f},   // death complete, but elapsed equals the death time
    };
    int n = 0;
    for (const auto& f : frames) {
        frame(0.25f);
        // Stops the test here if the strip is gone, since the next lines read through the pointer.
        ASSERT_TRUE(viewLivesAt(strip)) << "frame " << n;
        EXPECT_FLOAT_EQ(strip->getGrowthProgress(), f.growth) << "frame " << n;
        EXPECT_FLOAT_EQ(strip->getDeathProgress(), f.death) << "frame " << n;
        ++n;
    }
    EXPECT_EQ(ends, 0);
    // The sixth frame takes the elapsed time past the death time, which is what ends the strip.
    // From here on only its address may be used.
    frame(0.25f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(viewLivesAt(strip)) << "finished, hidden and deleted after the frame";
}

TEST_F(ScaleEffect, ZeroTimesFinishInTheFirstFrameAndPlayAnimationFollowsTheGrowth)
{
    cScaleEffect* quick = started(0.0f, 0.0f, 0.0f, 0.0f);
    frame(0.02f);
    EXPECT_FALSE(viewLivesAt(quick));

    // The death delay of 10 s keeps the strip alive while its growth is examined, so the test has
    // to finish it by hand.
    cScaleEffect* slow = started(0.0f, 0.5f, 10.0f, 1.0f);
    slow->setPlayAnimation(true);
    frame(0.25f);
    EXPECT_TRUE(slow->getPlayAnimation()) << "its own animation plays while it grows";
    // Brings the elapsed time to 0.75 s, beyond the growth time of 0.5 s, so the progress must
    // stop at 1 and not reach 1.5.
    frame(0.5f);
    EXPECT_FALSE(slow->getPlayAnimation()) << "\"PlayAnimationAfter\" is off";
    EXPECT_FLOAT_EQ(slow->getGrowthProgress(), 1.0f);
    slow->finishEffect();
}

TEST_F(ScaleEffect, TheSpriteCoversTheVisiblePartWithAWindowEndingAtTheFrameEnd)
{
    // The frame spans 16 to 48 across and 8 to 24 down, on a page measured as 65 by 33.
    const Float a = 16.0f / 65.0f, b = 48.0f / 65.0f;
    // The control is 40 by 10 and its position is the middle of the strip's near end, so y runs
    // from 45 to 55. A length of 80 at growth 0.5 shows 40 units, x 100 to 140, and takes the last
    // 40/80 of the frame, so u starts at 0.5. At a right angle the length runs up the screen
    // instead, from y 50 to -30.
    const struct {
        const char* label;
        Float length, growth, death, angle;
        UInt columns;
        Bool atlas, mirrorY;
        // corners 0 and 3, then the texture rectangle
        Float x0, y0, x3, y3, u0, v0, u1, v1;
    } cases[] = {
        {"shorter than the control: the frame at its scale", 20, 1, 0, 0, 1, false, false,
         100, 45, 120, 55, 0.5f, 0, 1, 1},
        {"longer: the frame stretched over the visible part", 80, 0.5f, 0, 0, 1, false, false,
         100, 45, 140, 55, 0.5f, 0, 1, 1},
        {"dying: the near edge moves", 80, 1, 0.5f, 0, 1, false, false, 140, 45, 180, 55, 0.5f, 0, 1, 1},
        {"a grid frame", 80, 1, 0, 0, 4, false, false, 100, 45, 180, 55, 0, 0, 0.25f, 1},
        {"mirrored vertically", 80, 1, 0, 0, 1, false, true, 100, 45, 180, 55, 0, 1, 1, 0},
        {"turned a right angle: y grows downwards", 80, 1, 0, 90, 1, false, false, 95, 50, 105, -30, 0, 0, 1, 1},
        {"an atlas frame, divided by the page size", 40, 1, 0, 0, 1, true, false,
         100, 45, 140, 55, a, 8.0f / 33.0f, b, 24.0f / 33.0f},
    };
    for (const auto& c : cases) {
        // A fresh strip for each case, so that no picture, grid or mirroring carries over to the
        // next one.
        cScaleEffect strip(root.get());
        if (c.atlas) {
            FakeXML xml(ATTRIBUTE_MAP{{L"Picture", L"ui/bars.atlas:bar"}});
            strip.loadXML(&xml);
        }
        strip.setAnimColumns(c.columns);
        strip.setSize(Vector2(40, 10));
        strip.setPosition(Vector2(100, 50));
        strip.setAngle(c.angle);
        strip.setInverceY(c.mirrorY);
        strip.setStripLength(c.length);
        strip.setGrowthProgress(c.growth);
        strip.setDeathProgress(c.death);
        strip.setChanged();
        const iGraphics::sSprite& s = strip.getSprite();
        EXPECT_TRUE(near(s.corners[0].x, c.x0, "x0")) << c.label;
        EXPECT_TRUE(near(s.corners[0].y, c.y0, "y0")) << c.label;
        EXPECT_TRUE(near(s.corners[3].x, c.x3, "x3")) << c.label;
        EXPECT_TRUE(near(s.corners[3].y, c.y3, "y3")) << c.label;
        EXPECT_TRUE(near(s.u0, c.u0, "u0")) << c.label;
        EXPECT_TRUE(near(s.v0, c.v0, "v0")) << c.label;
        EXPECT_TRUE(near(s.u1, c.u1, "u1")) << c.label;
        EXPECT_TRUE(near(s.v1, c.v1, "v1")) << c.label;
    }
}

TEST_F(ScaleEffect, ProgressIsClampedAndTheDeathEdgeNeverPassesTheGrowthEdge)
{
    cScaleEffect strip(root.get());
    strip.setSize(Vector2(40, 10));
    strip.setStripLength(100);
    strip.setColor(DXColor(1, 1, 1, 0.5f));
    // Growth is set before death, because death is limited by the current growth: 0.6 against a
    // growth of 0.3 is kept as 0.3. Both edges then stand at x = 30 and the strip has no width.
    const struct {
        Float growth, death, keptGrowth, keptDeath;
    } cases[] = {{1.5f, -0.5f, 1, 0}, {0.3f, 0.6f, 0.3f, 0.3f}, {-1, 0.2f, 0, 0}};
    for (const auto& c : cases) {
        strip.setGrowthProgress(c.growth);
        strip.setDeathProgress(c.death);
        strip.setChanged();
        const iGraphics::sSprite& s = strip.getSprite();
        EXPECT_FLOAT_EQ(strip.getGrowthProgress(), c.keptGrowth) << c.growth << " / " << c.death;
        EXPECT_FLOAT_EQ(strip.getDeathProgress(), c.keptDeath) << c.growth << " / " << c.death;
        EXPECT_FLOAT_EQ(s.corners[0].x, c.keptDeath * 100) << c.growth << " / " << c.death;
        EXPECT_FLOAT_EQ(s.corners[1].x, c.keptGrowth * 100) << c.growth << " / " << c.death;
        // The top byte holds alpha, and 0.5 of 255 is 127.5, so rounding either way to 127 or 128
        // passes.
        EXPECT_NEAR(Float(s.corners[2].color >> 24), 127.5f, 1.0f) << "alpha times transparency";
    }
}

TEST_F(ScaleEffect, ItsTimesAreTakenFromTheDocumentWithinTenSeconds)
{
    // The helper sets every time to 0.3, so an expected 0.3 means the text was refused and the old
    // value kept. The upper limit of 10 is itself accepted.
    const struct {
        const wchar_t* text;
        Float taken;
    } cases[] = {
        {L"0.5", 0.5f}, {L"10", 10.0f}, {L"0", 0.0f}, {L"4000000000", 0.3f}, {L"-1", 0.3f}, {L"nan", 0.3f},
    };
    // Must keep the order of the values in the read array below, which is matched to it by index.
    const wchar_t* names[] = {L"Delay", L"DeathDelay", L"Length", L"DeathLength"};
    for (const auto& c : cases)
        for (const wchar_t* name : names) {
            cScaleEffect* strip = started(0.3f, 0.3f, 0.3f, 0.3f);
            UiTest::FakeXML xml(ATTRIBUTE_MAP{{name, c.text}});
            strip->loadXML(&xml);
            const Float read[] = {strip->getDelay(), strip->getDeathDelay(), strip->getLength(),
                                  strip->getDeathLength()};
            // Looks at all four times, so a value that lands in the wrong one is caught as well.
            for (size_t i = 0; i < std::size(names); ++i)
                EXPECT_FLOAT_EQ(read[i], names[i] == name ? c.taken : 0.3f)
                    << "read " << String(c.text, c.text + wcslen(c.text)) << " into "
                    << String(name, name + wcslen(name)) << ", looked at " << i;
            strip->finishEffect();
        }

    // Every time damaged at once: the strip still dies, and the board behind it settles.
    cScaleEffect* strip = started(0.3f, 0.3f, 0.3f, 0.3f);
    UiTest::FakeXML xml(ATTRIBUTE_MAP{{L"Delay", L"4000000000"}, {L"DeathDelay", L"4000000000"},
                                      {L"Length", L"4000000000"}, {L"DeathLength", L"4000000000"}});
    strip->loadXML(&xml);
    strip->startEffect(nullptr, nullptr);
    // With the four times still at 0.3 the strip needs about a second. The bound of 100 frames
    // only keeps a strip that never dies from hanging the test.
    for (int i = 0; i < 100 && viewLivesAt(strip); ++i)
        frame(0.1f);
    EXPECT_FALSE(viewLivesAt(strip)) << "the strip lives on after ten seconds";
}
