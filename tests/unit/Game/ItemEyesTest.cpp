// A resting piece's life: eyes that open and close (turning back halfway), the
// eyes timer, the shake out and back, the leap and the touch highlight.

#include "unit/Game/ItemFixture.h"

#include "Effects/cComboHighlightEffect.h"

#include <cmath>

using namespace Engine;
using namespace ItemTest;

namespace {

// Steps the clock by hand and compares the eye position with elapsed time over animation time. The
// single cell leaves a piece nowhere to fall, so it moves only by what the test starts.
class ItemEyesTest : public ItemFixture {
protected:
    // A piece of the "Plain" prototype (a face of four frames) on the bottom cell.
    cItem* piece(Float _eyesTime)
    {
        // The balance is made and its time overridden before the prototype is loaded, so the piece
        // never meets the shipped animation time.
        balance = std::make_unique<cBalance>();
        balance->defaultItem.eyesAnimationTime = _eyesTime;
        table->build(1, 1);
        return place(prototype("Plain"), 0, 0);
    }
};

} // namespace

TEST_F(ItemEyesTest, EyesOpenAndTurnBackFromWhereTheyAre)
{
    cItem* item = piece(0.4f);
    item->openEyes();
    // The target changes at once, the state only when the animation ends. While the eyes move the
    // two differ; at rest they agree.
    EXPECT_FALSE(item->getEyesState());
    EXPECT_TRUE(item->getEyesTarget());
    // A quarter of the 0.4 second animation, hence position 0.25.
    frame(0.1f);
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.25f);
    frame(0.1f);
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.5f);

    item->closeEyes();
    // Turning back halfway flips the state to open although the eyes never fully opened, which
    // keeps it opposite to the new target.
    EXPECT_TRUE(item->getEyesState()) << "closing";
    EXPECT_FALSE(item->getEyesTarget());
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.5f) << "no jump to the open frame";
    frame(0.1f);
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.25f);
    item->openEyes();
    frame(0.1f);
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.5f) << "opening again from the same time";
    // Two frames take the position from 0.5 to 1.0; the third is spare, so rounding of the 0.1
    // steps can't leave the animation unfinished.
    frames(3, 0.1f);
    EXPECT_TRUE(item->getEyesState());
    EXPECT_TRUE(item->getEyesTarget());
    EXPECT_FLOAT_EQ(item->getAnimPos(), 1.0f);
    EXPECT_FALSE(item->hasTask());

    item->openEyes();
    EXPECT_FALSE(item->hasTask()) << "already open";
    item->closeEyes();
    // Checked before a frame has run: closeEyes itself selects frame 3, the last of four.
    EXPECT_EQ(item->getAnimFrame(), 3u) << "from rest the closing starts on the last frame";
    frames(5, 0.1f);
    EXPECT_FALSE(item->getEyesState());
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.0f);
}

TEST_F(ItemEyesTest, WithoutAnimationTimeTheEyesJump)
{
    cItem* item = piece(0.0f);
    item->openEyes();
    // One frame of any length is enough to finish an animation of zero time.
    frame(0.02f);
    EXPECT_TRUE(item->getEyesState());
    EXPECT_FLOAT_EQ(item->getAnimPos(), 1.0f);
    item->closeEyes();
    frame(0.02f);
    EXPECT_FALSE(item->getEyesState());
    EXPECT_FLOAT_EQ(item->getAnimPos(), 0.0f);
}

TEST_F(ItemEyesTest, TheEyesTimerDrawsItsDelayAndStaysUnarmedWithoutARange)
{
    cItem* item = piece(0.1f);
    item->setEyesState(false);
    item->delayOpenEyes(0.0f);
    EXPECT_FLOAT_EQ(item->getEyesDelay(), 0.5f) << "the shipped range is 0.5 to 0.5";
    // Four steps of 0.125 add up to exactly 0.5 in binary, so the timer runs out on the fourth
    // frame without rounding.
    frames(4, 0.125f);
    EXPECT_TRUE(item->getEyesTarget()) << "opened once the delay ran";
    frames(2, 0.125f);
    EXPECT_TRUE(item->getEyesState());

    // With seed 1 the first draw is 41 of 32767. Spread over the range 2.5 to 5, that gives about
    // 2.5031 seconds.
    seedRandom(1);
    item->delayCloseEyes(0.0f);
    EXPECT_NEAR(item->getEyesDelay(), 2.5f + 41.0f * 2.5f / 32767.0f, 1e-6f) << "from the 15-bit generator";

    // Without a balance there is no range to draw from. The delay stays 0, which means unarmed,
    // not due at once.
    balance.reset();
    cItem* bare = place(prototype("Blue"), 0, 0);
    bare->setEyesState(false);
    bare->delayOpenEyes(0.0f);
    EXPECT_FLOAT_EQ(bare->getEyesDelay(), 0.0f);
    frames(10, 0.1f);
    EXPECT_FALSE(bare->getEyesTarget()) << "no range, no opening";
}

TEST_F(ItemEyesTest, AShakeWaitsItsDelayGoesOutAndBackAndEndsOnTheCell)
{
    cItem* item = piece(0.1f);
    const Vector2 home = centre(0, 0);
    // The piece starts 3 units off its cell, so the test can tell the origin of the shake (x 33)
    // from the cell's centre (x 30).
    item->setPositionBase(home + Vector2(3.0f, 0.0f));
    item->shake(Vector2(8.0f, 0.0f), 0.2f, 0.1f);
    EXPECT_TRUE(item->isShaking());
    EXPECT_TRUE(item->getEyesTarget()) << "a shaken piece opens its eyes";
    // These two frames use up the 0.1 second delay. Two more reach the middle of the 0.2 second
    // shake, at x 30 + 3 + 8 = 41.
    frames(2, 0.05f);
    EXPECT_EQ(item->getPosition(), home + Vector2(3.0f, 0.0f)) << "still during the delay";
    frames(2, 0.05f);
    EXPECT_NEAR(item->getPosition().x, home.x + 3.0f + 8.0f, 1e-3f) << "full offset at mid-time";
    frames(3, 0.05f);
    EXPECT_FALSE(item->isShaking());
    EXPECT_EQ(item->getPosition(), home) << "on its cell, not on the origin";

    // A second shake during a shake restarts around the first one's origin.
    item->shake(Vector2(8.0f, 0.0f), 0.2f, 0.0f);
    // The first shake is now at its peak, x 38. If the second took that as its origin, x would not
    // be back at 30 when its own peak is reached.
    frames(2, 0.05f);
    item->shake(Vector2(0.0f, 6.0f), 0.4f, 0.0f);
    // 0.2 of 0.4 seconds is the middle of the second shake, where the piece stands at (30, 36).
    frames(4, 0.05f);
    EXPECT_NEAR(item->getPosition().x, home.x, 1e-3f);
    EXPECT_NEAR(item->getPosition().y, home.y + 6.0f, 1e-3f);
    frames(5, 0.05f);
    EXPECT_EQ(item->getPosition(), home);

    // A shake of no length ends without dividing by it.
    item->shake(Vector2(8.0f, 0.0f), 0.0f, 0.0f);
    frame(0.05f);
    EXPECT_FALSE(item->isShaking());
    EXPECT_EQ(item->getPosition(), home);
}

TEST_F(ItemEyesTest, TheHighlightIsMadeOnceAndTheLeapPulsesTheSize)
{
    table->build(1, 1);
    // Blue has ItemColor 3, the one colour for which the fixture's effect document holds a
    // TouchItem element.
    cItem* item = place(prototype("Blue"), 0, 0);
    item->highlight(false);
    EXPECT_EQ(item->getTouchEffect(), nullptr);
    item->highlight(true);
    cComboHighlightEffect* effect = item->getTouchEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), item);
    EXPECT_EQ(effect->getPosition(), item->getPosition());
    item->highlight(true);
    EXPECT_EQ(item->getTouchEffect(), effect);
    EXPECT_TRUE(effect->isVisible());

    // Plain is used here because its element carries the ItemLeap settings, with a time of 0.25
    // seconds.
    cItem* plain = place(prototype("Plain"), 0, 0);
    const Vector2 size = plain->getSize();
    plain->leap();
    EXPECT_TRUE(plain->isAnimated());
    // A second call during the leap must neither stack nor lengthen it: after five frames, 0.3125
    // seconds in all, the size is the original again.
    plain->leap();
    frame(0.0625f);
    EXPECT_NE(plain->getSize(), size);
    frames(4, 0.0625f);
    EXPECT_FALSE(plain->isAnimated());
    EXPECT_EQ(plain->getSize(), size);
}

TEST_F(ItemEyesTest, HoverOpensTheEyesAndLeavingLetsThemCloseLater)
{
    cItem* item = piece(0.1f);
    item->hovered();
    EXPECT_TRUE(item->getEyesTarget());
    frames(2, 0.1f);
    EXPECT_TRUE(item->getEyesState());
    // A delay of 0 means that the close timer is not armed, so the eyes stay open as long as the
    // pointer is there.
    EXPECT_FLOAT_EQ(item->getEyesDelay(), 0.0f) << "open while hovered";

    item->unhovered();
    EXPECT_GE(item->getEyesDelay(), 2.5f);
    EXPECT_LE(item->getEyesDelay(), 5.0f);

    // Opened by hover but no longer hovered when the opening ends: they close later.
    item->setEyesState(false);
    item->hovered();
    item->unhovered();
    // The 100 puts the delay far outside the range 2.5 to 5. A value inside that range after the
    // opening can only come from a fresh draw.
    item->delayCloseEyes(100.0f);
    frames(2, 0.1f);
    EXPECT_TRUE(item->getEyesState());
    EXPECT_GE(item->getEyesDelay(), 2.5f) << "the close timer armed again";
    EXPECT_LE(item->getEyesDelay(), 5.0f);
}
