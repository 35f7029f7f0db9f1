// The arc flight: a copy of a control that waits out its delay, flies along a
// half sine across the line at a constant pace, lands on the end point with one
// callback and discards itself, at once or, with a trail, after the linger time.

#include "unit/Effects/EffectFixture.h"

#include "Effects/cArcMoveEffect.h"

#include "engine/Ui/ViewSets.h"
#include "unit/support/LiveViews.h"

#include <cmath>

using namespace EffectTest;

namespace {

// Sends a copy of a control from its prototype's place to an end point and checks its path, its
// arrival callback and the frame in which it disappears. Each test fills the parameters through
// params(), creates the effect on the board and moves time on with frame(). The callback stores
// what it saw in the shared arrivals record, which SetUp resets. The effect discards itself, so
// once it may be gone its pointer is handed to viewLivesAt() and not dereferenced.
struct sArrivals {
    int calls = 0;
    cArcMoveEffect* effect = nullptr;
    void* data = nullptr;
    Vector2 position;
} arrivals;

// The position is copied during the call because the effect may be gone by the end of the same
// frame.
void onArrival(cArcMoveEffect* _effect, void* _data)
{
    ++arrivals.calls;
    arrivals.effect = _effect;
    arrivals.data = _data;
    arrivals.position = _effect->getPosition();
}

class ArcMove : public EffectFixture {
protected:
    // Set in the constructor, so it is there before SetUp runs. The position 0,3 is the offset
    // that the trail test looks for.
    ArcMove() { document = "<Dust pyro_file=\"fx/spark.pyro\" LiveTime=\"0\" position=\"0,3\"/>\n"; }
    void SetUp() override
    {
        EffectFixture::SetUp();
        arrivals = sArrivals();
        board = new cView(nullptr);
        board->show();
        board->enable();
        holder = new cControl(board);
        holder->show();
    }
    void TearDown() override
    {
        // The board has no parent, so it is discarded here. An effect still flying or lingering on
        // it goes the same way.
        discard(board);
        EffectFixture::TearDown();
    }

    // _end is a position, not a distance: with the holder at (10, 10), an end of (110, 10) is a
    // flight of 100. Arc, depth, delay, trail and linger keep their defaults unless a test sets
    // them.
    cArcMoveEffect::sParams params(Vector2 _end, Float _speed)
    {
        cArcMoveEffect::sParams p;
        p.prototype = holder;
        p.end = _end;
        p.speed = _speed;
        p.callback = onArrival;
        p.data = &arrivals;
        return p;
    }

    cView* board = nullptr;
    cControl* holder = nullptr;
};

} // namespace

TEST_F(ArcMove, TheCopyFliesOnAHalfSineLandsOnTheEndCallsBackOnceAndGoes)
{
    cArcMoveEffect::sParams p = params({100, 0}, 200);
    p.arc = {0, 100};
    p.depth = 7;
    auto* effect = new cArcMoveEffect(p, board);
    EXPECT_EQ(effect->getParent(), board);
    EXPECT_TRUE(UiTest::inProcess(effect));
    // 100 units at 200 per second; the height of the arc does not lengthen the flight.
    EXPECT_FLOAT_EQ(effect->getDuration(), 0.5f);

    // A frame of 0.125 s covers a quarter of the flight. The sine of a quarter of pi is about
    // 0.707, so y is about 70.7 at one and at three quarters, and the full 100 halfway.
    const Float s = std::sin(0.25f * 3.1415927f);
    const Vector2 expected[] = {{25, 100 * s}, {50, 100}, {75, 100 * s}};
    for (const Vector2& at : expected) {
        frame(0.125f);
        EXPECT_NEAR(effect->getPosition().x, at.x, 1e-3);
        EXPECT_NEAR(effect->getPosition().y, at.y, 1e-3);
        EXPECT_EQ(effect->getDeep(), 7.0f);
    }
    EXPECT_EQ(arrivals.calls, 0);
    frame(0.125f);
    EXPECT_EQ(arrivals.calls, 1) << "steps that add up to the duration exactly still arrive";
    EXPECT_EQ(arrivals.effect, effect);
    EXPECT_EQ(arrivals.data, &arrivals);
    EXPECT_EQ(arrivals.position, Vector2(100, 0));
    EXPECT_FALSE(viewLivesAt(effect)) << "discarded in the frame of arrival";
    EXPECT_EQ(holder->getPosition(), Vector2(0, 0)) << "the prototype stays";
}

TEST_F(ArcMove, TheDelayHoldsTheEffectAtItsStart)
{
    cArcMoveEffect::sParams p = params({0, 100}, 100);
    p.delay = 0.5f;
    auto* effect = new cArcMoveEffect(p, board);
    // Two frames use up the delay of 0.5 s exactly and still move nothing. The third moves 0.25 s
    // × 100 = 25.
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(effect->getPosition(), Vector2(0, 0));
    frame(0.25f);
    EXPECT_EQ(effect->getPosition(), Vector2(0, 25)) << "the first moving frame is a whole step";
    discard(effect);
}

TEST_F(ArcMove, FlightsOfNoLengthOrNoSpeedArriveAtOnce)
{
    // Distance divided by speed gives zero, no value, or a negative time here, yet one short frame
    // must complete the flight on the end point.
    const struct {
        Vector2 end;
        Float speed;
    } cases[] = {{{0, 0}, 200}, {{50, 0}, 0}, {{50, 0}, -5}};
    for (const auto& c : cases) {
        arrivals = sArrivals();
        auto* effect = new cArcMoveEffect(params(c.end, c.speed), board);
        frame(0.1f);
        EXPECT_EQ(arrivals.calls, 1) << c.speed;
        EXPECT_EQ(arrivals.position, c.end) << c.speed;
        EXPECT_FALSE(viewLivesAt(effect)) << c.speed;
    }
}

TEST_F(ArcMove, WithATrailTheEffectLingersAtTheEndThenGoesWithIt)
{
    cPyroEffect* dust = registry->createEffect<cPyroEffect>("Dust");
    ASSERT_NE(dust, nullptr);
    holder->setPosition({10, 10});
    // 100 units at 1000 per second take 0.1 s, so the first frame of 0.25 s already arrives.
    cArcMoveEffect::sParams p = params({110, 10}, 1000);
    p.trail = dust;
    p.linger = 1.0f;
    auto* effect = new cArcMoveEffect(p, board);
    cPyroEffect* trail = effect->getTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail, dust);
    EXPECT_EQ(trail->getParent(), effect);
    EXPECT_EQ(trail->getPosition(), Vector2(10, 13)) << "the trail's own position is an offset";
    EXPECT_TRUE(trail->isStarted());
    EXPECT_TRUE(trail->isVisible());

    frame(0.25f);
    EXPECT_EQ(arrivals.calls, 1);
    EXPECT_EQ(trail->getPosition(), Vector2(110, 13)) << "the trail follows";
    // The arrival frame's step counts toward the linger time.
    for (int i = 0; i < 2; ++i) {
        frame(0.25f);
        EXPECT_TRUE(viewLivesAt(effect)) << i;
    }
    // The arrival frame and the two after it make 0.75 s of the linger time; this one completes
    // 1.0 s.
    frame(0.25f);
    EXPECT_FALSE(viewLivesAt(effect));
    EXPECT_FALSE(viewLivesAt(trail));
    EXPECT_EQ(arrivals.calls, 1);
    // The effect flew with a trail of its own, so the one passed in is still the test's to
    // discard.
    discard(dust);
}

TEST_F(ArcMove, WithATrailAndNoLingerTheEffectStaysUntilItsParentGoes)
{
    cPyroEffect* dust = registry->createEffect<cPyroEffect>("Dust");
    ASSERT_NE(dust, nullptr);
    cArcMoveEffect::sParams p = params({100, 0}, 1000);
    p.trail = dust;
    auto* effect = new cArcMoveEffect(p, board);
    // Five seconds pass after a flight of 0.1 s. The callback must not repeat while the effect
    // rests at its end, and TearDown removes it with the board.
    for (int i = 0; i < 10; ++i)
        frame(0.5f);
    EXPECT_TRUE(viewLivesAt(effect));
    EXPECT_EQ(effect->getPosition(), Vector2(100, 0));
    EXPECT_EQ(arrivals.calls, 1);
    discard(dust);
}
