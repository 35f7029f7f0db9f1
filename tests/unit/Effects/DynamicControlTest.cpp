// Controls with timed move, rotate, resize and realpha: exact end values, the
// order of the end callbacks in a frame, kept and replaced callbacks, refused
// rates, stops, and copies that carry their running operations.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/support/FailureText.h"

#include "Effects/cDynamicControl.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cPicture.h"

#include <cmath>
#include <memory>

using namespace Engine;
using UiTest::FakeXML;

namespace {

using DynamicPicture = cDynamicControl<cPicture>;

// Starts timed changes of position, angle, size and alpha on a picture, steps them with frames of
// known length and compares the results with values worked out by hand. make() builds the picture
// the fixture owns, a start call sets the change, its rate and its end callback, and frame()
// carries it forward. The named callbacks append to this shared list, so its order is the order in
// which operations ended. SetUp clears it, and a test that loops over cases clears it again for
// each.
std::vector<std::string> ends;
void movedEnd(DynamicPicture*) { ends.push_back("move"); }
void rotatedEnd(DynamicPicture*) { ends.push_back("rotate"); }
void resizedEnd(DynamicPicture*) { ends.push_back("resize"); }
void realphaEnd(DynamicPicture*) { ends.push_back("realpha"); }
void otherEnd(DynamicPicture*) { ends.push_back("other"); }

class DynamicControls : public UiTest::UiFixture {
protected:
    void SetUp() override { ends.clear(); }
    void TearDown() override
    {
        // The picture must be gone before the draw list is expected to be empty.
        picture.reset();
        UiFixture::TearDown();
        EXPECT_TRUE(UI::getDrawList().empty());
    }

    // A shown, enabled picture at (0, 0), 10 × 10, angle 0, alpha 1.
    DynamicPicture& make()
    {
        // A second call in the same test destroys the previous picture, so a reference from an
        // earlier make() must not be used afterwards.
        picture = std::make_unique<DynamicPicture>(nullptr);
        FakeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"size", L"10,10"}});
        picture->loadXML(&xml);
        return *picture;
    }
    // Frames of `_dt` until the control is idle; the time they took.
    Float runUntilIdle(Float _dt, int _limit = 10000)
    {
        // The result is a whole number of frames, so it can exceed the true duration by up to one
        // _dt. The limit ends the loop if an operation never finishes.
        Float time = 0;
        for (int i = 0; i < _limit && picture->isBusy(); ++i) {
            frame(_dt);
            time += _dt;
        }
        return time;
    }

    std::unique_ptr<DynamicPicture> picture;
};

} // namespace

TEST_F(DynamicControls, AMoveRunsAtItsSpeedAndLandsExactlyOnTheTarget)
{
    DynamicPicture& p = make();
    // The first argument is an offset: its length is 500, so at 100 per second the move takes 5 s.
    // After one second it has gone 100 along (0.6, 0.8), which is (60, 80).
    p.move({300, 400}, 100, 0, movedEnd);
    EXPECT_TRUE(p.isMoving());
    EXPECT_TRUE(p.isBusy());
    frame(1.0f);
    EXPECT_NEAR(p.getPosition().x, 60, 1e-3);
    EXPECT_NEAR(p.getPosition().y, 80, 1e-3);
    const Float time = 1.0f + runUntilIdle(1.0f / 60);
    EXPECT_NEAR(time, 5.0f, 1.0f / 60 + 1e-3);
    // Compared exactly, because the move must end on the target itself and not on a sum of rounded
    // steps.
    EXPECT_EQ(p.getPosition(), Vector2(300, 400));
    EXPECT_EQ(ends, (std::vector<std::string>{"move"}));
    EXPECT_FALSE(p.isMoving());
    frame(1.0f);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(DynamicControls, MovesWithAccelerationDirectionAndNoLength)
{
    // A frame moves by the speed held at its start and then adds the acceleration. From rest, with
    // 40 per second squared and frames of 0.5 s, the speeds 0, 20, 40, 60, 80 give steps of 0, 10,
    // 20, 30, 40. Backwards, the speeds -20, 0, 20, 40 give -10, -10, 0, and the last step of 20
    // is cut short at the target, 10.
    const struct {
        const char* name;
        Vector2 direction;
        Float speed;
        Float acceleration;
        std::vector<Float> xs; // after frames of 0.5 s
        bool ended;
    } cases[] = {
        // Stands still for one frame, then speeds up.
        {"from rest", {100, 0}, 0, 40, {0, 10, 30, 60, 100}, true},
        // Away from the target first, then back to it.
        {"backwards", {10, 0}, -20, 40, {-10, -10, 0, 10}, true},
        // The target is closer than the first step: landed at once.
        {"short", {-3, 0}, 100, 0, {-3}, true},
        // No direction: ends in place on the next frame.
        {"no length", {0, 0}, 50, 0, {0}, true},
    };
    for (const auto& c : cases) {
        ends.clear();
        DynamicPicture& p = make();
        p.move(c.direction, c.speed, c.acceleration, movedEnd);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            frame(0.5f);
            EXPECT_NEAR(p.getPosition().x, c.xs[i], 1e-3) << c.name << " frame " << i;
            EXPECT_EQ(p.getPosition().y, 0.0f) << c.name;
        }
        EXPECT_EQ(!p.isMoving(), c.ended) << c.name;
        EXPECT_EQ(ends.size(), c.ended ? 1u : 0u) << c.name;
    }
}

TEST_F(DynamicControls, RatesOfZeroOrBelowAndChangesOfZeroStartNothing)
{
    DynamicPicture& p = make();
    for (Float rate : {0.0f, -1.0f}) {
        // A move gets the rate as both speed and acceleration, because one of them at zero or
        // below is not enough to refuse it: the cases above start with speed 0 or -20 and
        // acceleration 40, and with speed 50 and acceleration 0.
        p.move({10, 0}, rate, rate, movedEnd);
        p.rotate(90, rate, rotatedEnd);
        p.resize({10, 10}, rate, resizedEnd);
        p.realpha(-0.5f, rate, realphaEnd);
        EXPECT_FALSE(p.isBusy()) << rate;
        EXPECT_EQ(p.getOnMoveEnd(), nullptr) << "a refused start keeps no callback";
        EXPECT_EQ(p.getOnRotateEnd(), nullptr);
        EXPECT_EQ(p.getOnResizeEnd(), nullptr);
        EXPECT_EQ(p.getOnRealphaEnd(), nullptr);
    }
    // A change of 0 stores the callback but never runs nor calls it.
    p.rotate(0, 10, rotatedEnd);
    p.resize({0, 0}, 10, resizedEnd);
    // The picture's alpha is already 1, so this target amounts to a change of 0.
    p.realphaTo(1.0f, 10, realphaEnd);
    EXPECT_FALSE(p.isBusy());
    EXPECT_EQ(p.getOnRotateEnd(), &rotatedEnd);
    EXPECT_EQ(p.getOnResizeEnd(), &resizedEnd);
    EXPECT_EQ(p.getOnRealphaEnd(), &realphaEnd);
    frame(1.0f);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(p.getPosition(), Vector2(0, 0));
    EXPECT_EQ(p.getAngle(), 0.0f);
    EXPECT_EQ(p.getSize(), Vector2(10, 10));
    EXPECT_EQ(p.getAlpha(), 1.0f);
}

TEST_F(DynamicControls, TimedOperationsAreLinearAndEndOnTheExactValue)
{
    DynamicPicture& p = make();
    p.setAngle(30);
    // The sign belongs to the change and the rate stays positive: 90 degrees at 45 per second last
    // 2 s and run from 30 down to -60.
    p.rotate(-90, 45, rotatedEnd);
    p.resize({30, 40}, 25, resizedEnd);   // length 50: 2 s
    p.realphaTo(0.25f, 0.5f, realphaEnd); // 0.75 at 0.5 per s: 1.5 s
    frame(1.0f);
    EXPECT_FLOAT_EQ(p.getAngle(), -15);
    // Halfway through its 2 s, the size has gained (15, 20) on (10, 10).
    EXPECT_EQ(p.getSize(), Vector2(25, 30));
    EXPECT_FLOAT_EQ(p.getAlpha(), 1.0f - 0.5f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.25f) << "ended by time on the exact value";
    EXPECT_FLOAT_EQ(p.getAngle(), -37.5f);
    EXPECT_EQ(ends, (std::vector<std::string>{"realpha"}));
    frame(0.5f);
    EXPECT_FLOAT_EQ(p.getAngle(), -60);
    EXPECT_EQ(p.getSize(), Vector2(40, 50));
    EXPECT_EQ(ends, (std::vector<std::string>{"realpha", "rotate", "resize"}));
    EXPECT_FALSE(p.isBusy());
}

TEST_F(DynamicControls, EndCallbacksOfOneFrameComeInTheOrderMoveRotationRealphaResize)
{
    DynamicPicture& p = make();
    // All four last 0.5 s and end in the same frame. They are started in the reverse of the
    // expected order, so the order of the callbacks cannot come from the order of the starts.
    p.resize({5, 0}, 10, resizedEnd);
    p.realpha(-0.5f, 1, realphaEnd);
    p.rotate(5, 10, rotatedEnd);
    p.move({5, 0}, 10, 0, movedEnd);
    frame(0.5f);
    EXPECT_EQ(ends, (std::vector<std::string>{"move", "rotate", "realpha", "resize"}));
}

TEST_F(DynamicControls, ANullCallbackKeepsTheStoredOneAndAGivenOneReplacesIt)
{
    DynamicPicture& p = make();
    p.realpha(-0.5f, 1, realphaEnd);
    frame(0.25f);
    // Started halfway through the first run, at 0.75, so the new target is 0.25 and not 0. Were
    // the callback tied to the first run, it would come in the next frame, at 0.5.
    p.realpha(-0.5f, 1, nullptr);
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.75f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.5f) << "the second run starts from the present value";
    EXPECT_TRUE(ends.empty());
    frame(0.25f);
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.25f);
    EXPECT_EQ(ends, (std::vector<std::string>{"realpha"})) << "the first callback runs at the end of the second";

    p.move({10, 0}, 10, 0, movedEnd);
    // Replaces the move above instead of adding to it: the picture lands on 10, not 20, and
    // movedEnd is not called.
    p.move({10, 0}, 10, 0, otherEnd);
    frame(1.0f);
    EXPECT_EQ(p.getPosition(), Vector2(10, 0));
    EXPECT_EQ(ends.back(), "other");
    EXPECT_EQ(p.getOnMoveEnd(), &otherEnd) << "the template never clears a callback";
}

TEST_F(DynamicControls, ACallbackMayStartTheNextRunWhichStepsInTheNextFrame)
{
    // Static so that the lambda can reach it without a capture; it is cleared below because it
    // outlives the test.
    static std::vector<Float> seenAt;
    DynamicPicture& p = make();
    seenAt.clear();
    p.rotate(10, 10, [](DynamicPicture* _self) {
        // The angle read here is already the final value of the run that has just ended.
        seenAt.push_back(_self->getAngle());
        if (seenAt.size() < 3)
            _self->rotate(10, 10, nullptr);
    });
    std::vector<Float> angles;
    for (int i = 0; i < 8; ++i) {
        frame(0.5f);
        angles.push_back(p.getAngle());
    }
    // Each run takes two frames. The restart made in the second frame first shows in the third, as
    // 15; a step in the same frame would have put 15 there already. The null callback keeps this
    // lambda stored, and the third call starts nothing, so the angle rests at 30.
    EXPECT_EQ(seenAt, (std::vector<Float>{10, 20, 30}));
    EXPECT_EQ(angles, (std::vector<Float>{5, 10, 15, 20, 25, 30, 30, 30}));
}

TEST_F(DynamicControls, StopsLeaveOrFinishTheValueAndNeverCallBack)
{
    DynamicPicture& p = make();
    p.move({100, 0}, 10, 0, movedEnd);
    p.rotate(90, 10, rotatedEnd);
    p.resize({10, 0}, 1, resizedEnd);
    p.realpha(-1, 0.1f, realphaEnd);
    // One second in, every operation is still under way: a tenth of the move, of the size change
    // and of the fade, and a ninth of the rotation.
    frame(1.0f);
    p.stopMove(false);
    p.stopRotate(false);
    p.stopResize(false);
    p.stopRealpha(false);
    EXPECT_FALSE(p.isBusy());
    EXPECT_EQ(p.getPosition(), Vector2(10, 0));
    EXPECT_FLOAT_EQ(p.getAngle(), 10);
    EXPECT_EQ(p.getSize(), Vector2(11, 10));
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.9f);

    // With _finish, the final value of the latest run, even when it no longer runs.
    p.stopMove(true);
    p.stopRotate(true);
    p.stopResize(true);
    p.stopRealpha(true);
    // These are the values the runs would have reached: 100 for the move, 90 for the angle, 10 +
    // 10 for the width and 1 - 1 for the alpha.
    EXPECT_EQ(p.getPosition(), Vector2(100, 0));
    EXPECT_FLOAT_EQ(p.getAngle(), 90);
    EXPECT_EQ(p.getSize(), Vector2(20, 10));
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.0f);
    // One more frame shows that finishing by a stop leaves no callback pending.
    frame(1.0f);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(p.getOnMoveEnd(), &movedEnd) << "a stop keeps the callback";
}

TEST_F(DynamicControls, TimedMovesAndTargetsTakeThePresentPosition)
{
    DynamicPicture& p = make();
    p.setPosition({100, 100});
    // The _t form takes a duration where the plain one takes a speed: 100 units in 0.5 s give a
    // velocity of 200.
    p.moveTo_t({100, 200}, 0.5f, 0, movedEnd);
    EXPECT_EQ(p.getTarget(), Vector2(100, 200));
    EXPECT_EQ(p.getVelocity(), Vector2(0, 200));
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(p.getPosition(), Vector2(100, 200));
    EXPECT_EQ(ends.size(), 1u);

    p.moveTo({0, 200}, 50, 0, nullptr);
    EXPECT_EQ(p.getVelocity(), Vector2(-50, 0));
    // No frame has run since the moveTo above, so the offset counts from (100, 200), not from that
    // move's target. 30 units in 2 s give 15 per second.
    p.move_t({0, -30}, 2, 0, nullptr);
    EXPECT_EQ(p.getTarget(), Vector2(100, 170));
    EXPECT_EQ(p.getVelocity(), Vector2(0, -15));
}

TEST_F(DynamicControls, DefaultsComeFromConstructionAndLoading)
{
    DynamicPicture fresh(nullptr);
    EXPECT_EQ(fresh.getDefaultPosition(), Vector2(0, 0));
    EXPECT_EQ(fresh.getDefaultAlpha(), 1.0f);
    DynamicPicture& p = make();
    // A second load on the same picture; the defaults follow this element, except for the alpha.
    FakeXML xml({{L"position", L"5,6"}, {L"size", L"7,8"}, {L"angle", L"45"}, {L"alpha", L"0.5"}});
    p.loadXML(&xml);
    EXPECT_EQ(p.getDefaultPosition(), Vector2(5, 6));
    EXPECT_EQ(p.getDefaultSize(), Vector2(7, 8));
    EXPECT_EQ(p.getDefaultAngle(), 45.0f);
    EXPECT_EQ(p.getDefaultAlpha(), 1.0f) << "the alpha is never taken from the element";
}

TEST_F(DynamicControls, ACopyCarriesItsPrototypesRunningOperationsAndCallbacks)
{
    DynamicPicture& p = make();
    p.setDefaultPosition({1, 2});
    p.move({10, 0}, 10, 0, movedEnd);
    p.realpha(-1, 1, realphaEnd);
    frame(0.5f);
    // Copied halfway, with the move at 5 and the alpha at 0.5, so the copy has 0.5 s left of both.
    DynamicPicture copy(p);
    EXPECT_EQ(copy.getDefaultPosition(), Vector2(1, 2));
    EXPECT_EQ(copy.getOnMoveEnd(), &movedEnd);
    EXPECT_TRUE(copy.isMoving());
    EXPECT_TRUE(copy.isRealphaing());
    // With the prototype stopped, both entries in ends can come from the copy alone.
    p.stopMove(false);
    p.stopRealpha(false);
    frame(0.5f);
    // The copy ends in the frame before; this one shows that it stays there and calls nothing
    // twice.
    frame(0.5f);
    EXPECT_EQ(copy.getPosition(), Vector2(10, 0));
    EXPECT_FLOAT_EQ(copy.getAlpha(), 0.0f);
    EXPECT_EQ(ends, (std::vector<std::string>{"move", "realpha"}));
    EXPECT_EQ(p.getPosition(), Vector2(5, 0));
}

TEST_F(DynamicControls, AFailingCallbackLeavesItsOperationFinishedAndStopsTheFrame)
{
    DynamicPicture& p = make();
    p.move({5, 0}, 10, 0, [](DynamicPicture*) { throw "no way"; });
    p.rotate(5, 10, rotatedEnd);
    // The timer is stepped and process() called directly, so that the error reaches failureOf with
    // the text built on its way up.
    timer.step(1.0f);
    EXPECT_EQ(TestSupport::failureOf([&] { p.process(); }),
              "void cDynamicControl<_BaseClass>::process()\nno way");
    // The move is marked as ended and put on its target before its callback runs, so a throw
    // cannot leave it half done.
    EXPECT_FALSE(p.isMoving());
    EXPECT_EQ(p.getPosition(), Vector2(5, 0));
    // A step of 1 s would have completed this rotation of 0.5 s, so it was not stepped at all in
    // the failed frame.
    EXPECT_TRUE(p.isRotating()) << "later operations wait for the next frame";
    EXPECT_TRUE(ends.empty());
}
