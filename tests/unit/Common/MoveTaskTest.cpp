// Move tasks: straight moves by speed or time, the cut last step, the
// accelerated, swelling and rolling moves, what they load and what a copy keeps;
// a move that would not arrive within the longest move still does.

#include "unit/Common/AnimationTaskFixture.h"
#include "unit/Ui/FakeXML.h"

#include "Common/cAccelerationMoveTask.h"
#include "Common/cResizeMoveTask.h"
#include "Common/cRollingMoveTask.h"

#include "engine/Ui/cControl.h"

#include <cmath>
#include <memory>

using namespace AnimationTest;
using Engine::cControl;
using Engine::Vector2;
using UiTest::FakeXML;

namespace {

// Each test gets a fresh control as target. The tests drive tasks on it either by hand, with
// start() and process(), or frame by frame through run().
class MoveTasks : public AnimationFixture {
protected:
    // Held by pointer: a control's destructor may throw, a fixture's may not.
    std::unique_ptr<cControl> owned = std::make_unique<cControl>(nullptr);
    // Must stay declared after owned: members are initialised in declaration order, and this
    // reference is taken from the pointer above it.
    cControl& target = *owned;

    // Hands the task to the frame loop and samples the control's x. At most _limit frames are run;
    // a task still moving then leaves doneFrame at 0, as the slow accelerated case below expects.
    // Callers pass a task made with new and do not delete it.
    Trace<Float> runX(cAnimationTask* _task, Float _dt, int _limit = 6)
    {
        return run(_task, _dt, _limit, [this] { return target.getPosition().x; });
    }
};

} // namespace

// Every case runs twice: once only started, to look at the place and the speed before any step,
// and once through whole frames, to record the path.
TEST_F(MoveTasks, StraightMoveStepsAtItsSpeedAndEndsOnTheEndPoint)
{
    struct Case {
        const char* name;
        Vector2 from, to;
        Float speed, time, dt;
        // What getSpeed() reports after start(), which is not always the pace of the move: a speed
        // of 1 is still reported as 1 while the control covers 25 in each 2.5 s frame, 10 a
        // second.
        Float speedAfterStart;
        std::vector<Float> xs;
        // Counted from 1, so it equals the number of positions in xs when the move ends.
        int doneFrame;
    };
    // With a time the speed becomes distance / time: 100 / 2 = 50 replaces the given 1000, and 100
    // / 1000 = 0.1 is then too slow, so the move goes at 100 / 10 s = 10 a second. The cut last
    // step: at 4 a second x is 4, 8, and then 10 instead of 12. Backwards, steps of 7.5 lead from
    // 10 to 2.5 and -5, and the third is cut at -10 instead of -12.5.
    const Case cases[] = {
        {"speed", {0, 0}, {100, 0}, 50, 0, 0.5f, 50, {25, 50, 75, 100}, 4},
        {"time decides over speed", {0, 0}, {100, 0}, 1000, 2, 0.5f, 50, {25, 50, 75, 100}, 4},
        {"last step cut", {0, 0}, {10, 0}, 4, 0, 1, 4, {4, 8, 10}, 3},
        {"backwards", {10, 0}, {-10, 0}, 10, 0, 0.75f, 10, {2.5f, -5, -10}, 3},
        {"no distance", {5, 5}, {5, 5}, 10, 0, 1, 10, {5}, 1},
        {"no distance with a time", {5, 5}, {5, 5}, 0, 2, 1, 0, {5}, 1},
        // Too slow to arrive within the longest move (10 s): it goes at the pace that does.
        {"no speed, no time", {0, 0}, {100, 0}, 0, 0, 2.5f, 0, {25, 50, 75, 100}, 4},
        {"speed away from the end", {0, 0}, {100, 0}, -50, 0, 2.5f, -50, {25, 50, 75, 100}, 4},
        {"speed no number", {0, 0}, {100, 0}, NAN, 0, 2.5f, NAN, {25, 50, 75, 100}, 4},
        {"slower than the longest move", {0, 0}, {100, 0}, 1, 0, 2.5f, 1, {25, 50, 75, 100}, 4},
        {"a time far too long", {0, 0}, {100, 0}, 0, 1000, 2.5f, 0.1f, {25, 50, 75, 100}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case starts at this place, so finding the control at c.from afterwards proves that
        // start() put it there.
        target.setPosition({-1, -1});
        cMoveTask placed(&target);
        placed.setFrom(c.from)->setTo(c.to)->setSpeed(c.speed)->setTime(c.time);
        placed.start();
        EXPECT_EQ(target.getPosition(), c.from);
        // NaN is unequal even to itself, so an ordinary comparison would fail in the case that
        // expects it.
        if (std::isnan(c.speedAfterStart))
            EXPECT_TRUE(std::isnan(placed.getSpeed()));
        else
            EXPECT_FLOAT_EQ(placed.getSpeed(), c.speedAfterStart);

        auto* task = new cMoveTask(&target);
        task->setFrom(c.from)->setTo(c.to)->setSpeed(c.speed)->setTime(c.time);
        Trace<Float> trace = runX(task, c.dt);
        expectSeries(trace.values, c.xs);
        EXPECT_EQ(trace.doneFrame, c.doneFrame);
        // The trace holds x alone; this catches a wrong y at the end, which matters for the cases
        // that stay at (5, 5).
        EXPECT_FLOAT_EQ(target.getPosition().y, c.to.y);
    }
}

TEST_F(MoveTasks, DiagonalMoveKeepsItsDirectionWhenTheTargetIsPushedAside)
{
    // The line from (0, 0) to (30, 40) is 50 long, so one second at 25 covers half of it and lands
    // on (15, 20).
    cMoveTask task(&target);
    task.setFrom({0, 0})->setTo({30, 40})->setSpeed(25);
    task.start();
    EXPECT_FALSE(task.process(1.0f));
    AnimationTest::expectNear(target.getPosition(), {15, 20});
    // Pushed off the line: the step keeps the direction fixed at the start.
    target.setPosition({15, 0});
    // The step is again (15, 20), from (15, 0) to (30, 20). A step aimed anew at the end point
    // would land near (23.8, 23.4). The move is not done either, though its two steps add up to
    // the full 50: the control is still short of the end.
    EXPECT_FALSE(task.process(1.0f));
    AnimationTest::expectNear(target.getPosition(), {30, 20});
}

TEST_F(MoveTasks, AcceleratedMoveChangesItsSpeedAlongTheLine)
{
    struct Case {
        const char* name;
        Float speed, acceleration, dt;
        std::vector<Float> xs;
        int doneFrame;
    };
    // The speed changes before the step is taken. From 0 with 100 a second squared, frames of 0.5
    // s give speeds 50, 100 and 150, so steps of 25 and 50 and a third of 75 cut to the 25 that
    // remain. With -400 the first 0.25 s already brings 100 down to 0, and the pace is held at 10
    // a second: 2.5 a frame, still under way after six frames.
    const Case cases[] = {
        {"speeding up ends early", 0, 100, 0.5f, {25, 75, 100}, 3},
        {"no acceleration is a plain move", 50, 0, 0.5f, {25, 50, 75, 100}, 4},
        // Slowed down to the pace that arrives within the longest move (10 s), never turned round.
        {"slowed down, never turned round", 100, -400, 0.25f, {2.5f, 5, 7.5f, 10, 12.5f, 15}, 0},
        {"slowed down to the end", 100, -400, 2.5f, {25, 50, 75, 100}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* task = new cAccelerationMoveTask(&target);
        task->setAcceleration(c.acceleration)->setFrom({0, 0})->setTo({100, 0})->setSpeed(c.speed);
        Trace<Float> trace = runX(task, c.dt);
        expectSeries(trace.values, c.xs);
        EXPECT_EQ(trace.doneFrame, c.doneFrame);
    }
}

TEST_F(MoveTasks, ResizeMoveSwellsAlongASineArchAndKeepsTheMinimumAtTheEnd)
{
    struct Case {
        const char* name;
        Float maxScale, minScale;
        std::vector<Float> widths;
    };
    // The moves take four frames, so the arch is read at a quarter, half, three quarters and the
    // end. The scale is min + (max - min) * sin(180° * progress): with 2 and 0.5 a quarter gives
    // 0.5 + 1.5 * 0.7071 = 1.56066, a width of 15.6066 from 10, and the end gives 0.5, a width of
    // 5.
    const Case cases[] = {
        {"swell to double", 2, 1, {17.0711f, 20, 17.0711f, 10}},
        {"both scales 1", 1, 1, {10, 10, 10, 10}},
        {"shrunk ends", 2, 0.5f, {15.6066f, 20, 15.6066f, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scales multiply this size, and a finished move leaves the control at its minimum
        // scale, so each case has to set it again.
        target.setSize({10, 20});
        auto* task = new cResizeMoveTask(&target);
        task->setMaxScale(c.maxScale)->setMinScale(c.minScale)->setFrom({0, 0})->setTo({100, 0})->setSpeed(50);
        Trace<Vector2> trace = run(task, 0.5f, 6, [this] { return target.getSize(); });
        std::vector<Float> widths;
        for (const Vector2& size : trace.values) {
            widths.push_back(size.x);
            // The control is twice as high as wide, and one scale for both sides keeps it so in
            // every frame.
            EXPECT_NEAR(size.y, size.x * 2, 1e-3f);
        }
        expectSeries(widths, c.widths);
        EXPECT_EQ(trace.doneFrame, 4);
    }

    // Starting does not touch the size, whatever the scales.
    target.setSize({10, 20});
    // Had start() applied the minimum scale, the size would be (5, 10) here.
    cResizeMoveTask task(&target);
    task.setMinScale(0.5f)->setMaxScale(3)->setTo({10, 0});
    task.start();
    EXPECT_EQ(target.getSize(), Vector2(10, 20));
}

TEST_F(MoveTasks, RollingMoveTurnsOnceForEveryCircumferenceTravelled)
{
    struct Case {
        const char* name;
        Float radius, fromAngle;
        bool clockwise;
        Float distance, angle;
    };
    // The angles follow 360 * |distance| / (2 * pi * radius + 0.001) + from angle. For radius 1
    // the divisor is 6.2841855, hence one full turn; for radius 2 it is about 12.56737, so the
    // same distance gives 180.0143. The 0.001 is what keeps radius 0 finite: 1 / 0.001 * 360 =
    // 360000.
    const Case cases[] = {
        {"one circumference", 1, 0, false, 6.2841855f, 360},
        {"clockwise turns the same way", 1, 0, true, 6.2841855f, 360},
        {"from angle added", 1, 30, false, 6.2841855f, 390},
        {"half way back", 2, 0, false, -6.2841855f, 180.0143f},
        {"radius 0 stays finite", 0, 0, false, 1, 360000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* task = new cRollingMoveTask(&target);
        task->setRadius(c.radius)->setFromAngle(c.fromAngle)->setClockwise(c.clockwise);
        task->setFrom({0, 0})->setTo({c.distance, 0})->setTime(1);
        // One frame of 1 s covers the whole time of 1 s, so the only sample is the final angle.
        Trace<Float> trace = run(task, 1.0f, 2, [this] { return target.getAngle(); });
        EXPECT_EQ(trace.doneFrame, 1);
        // The tolerance grows with the angle: 0.0036 at 360, tight enough to notice if the 0.001
        // in the divisor were gone, which would give about 360.057.
        EXPECT_NEAR(trace.values.back(), c.angle, c.angle * 1e-5f);
    }
}

TEST_F(MoveTasks, LoadReadsTheKeysOfEachKindAndKeepsWhatIsMissing)
{
    // One element carries the keys of all three kinds, and each task takes those it knows. The two
    // vectors are written with different separators, a comma and a semicolon, and both must be
    // read.
    FakeXML full({{L"MoveFrom", L"1,2"},
                  {L"MoveTo", L"30;40"},
                  {L"MoveSpeed", L"7.5"},
                  {L"MoveTime", L"0.25"},
                  {L"MoveAcceleration", L"-3"},
                  {L"MaxScale", L"1.5"},
                  {L"MinScale", L"0.75"},
                  {L"Radius", L"12"},
                  {L"FromAngle", L"45"},
                  {L"Clockwise", L"1"}});
    FakeXML empty({});

    cAccelerationMoveTask accelerated(&target);
    cResizeMoveTask resized(&target);
    cRollingMoveTask rolling(&target);
    // Loading goes through the base pointer, so the acceleration, scales and rolling values
    // checked after the loop arrive only if loadXML is virtual. The second load, from an element
    // without keys, must leave every value as the first one set it.
    for (cMoveTask* task : std::vector<cMoveTask*>{&accelerated, &resized, &rolling}) {
        task->loadXML(&full);
        task->loadXML(&empty);
        EXPECT_EQ(task->getFrom(), Vector2(1, 2));
        EXPECT_EQ(task->getTo(), Vector2(30, 40));
        EXPECT_FLOAT_EQ(task->getSpeed(), 7.5f);
        EXPECT_FLOAT_EQ(task->getTime(), 0.25f);
        EXPECT_EQ(task->getTarget(), &target);
    }
    EXPECT_FLOAT_EQ(accelerated.getAcceleration(), -3);
    EXPECT_FLOAT_EQ(resized.getMaxScale(), 1.5f);
    EXPECT_FLOAT_EQ(resized.getMinScale(), 0.75f);
    EXPECT_FLOAT_EQ(rolling.getRadius(), 12);
    EXPECT_FLOAT_EQ(rolling.getFromAngle(), 45);
    EXPECT_TRUE(rolling.isClockwise());

    // The defaults of a fresh task.
    cRollingMoveTask fresh(&target);
    EXPECT_FLOAT_EQ(fresh.getRadius(), 1);
    EXPECT_FALSE(fresh.isClockwise());
    EXPECT_EQ(cResizeMoveTask(&target).getMaxScale(), 1);
}

TEST_F(MoveTasks, CopyKeepsCallbacksDelaySettingsAndTarget)
{
    // Declared before the object that runs the copy, so the counters the callbacks point at
    // outlive it.
    CallbackCounter started, finished;
    cAccelerationMoveTask prototype(&target);
    prototype.setAcceleration(100)->setFrom({0, 0})->setTo({100, 0});
    prototype.setDelay(0.5f)->setStartCallback(count, &started)->setFinishCallback(count, &finished);

    TestObject object;
    // The object gets a copy made with new; the prototype stays on the stack and is never started
    // itself.
    object.startAnimation(new cAccelerationMoveTask(prototype));
    EXPECT_EQ(started.calls, 0) << "the copy lost its delay";
    // The wait, then steps of 25 and 50, then the cut step.
    for (int f = 0; f < 4; ++f)
        frame(object, 0.5f);
    EXPECT_EQ(started.calls, 1);
    EXPECT_EQ(target.getPosition(), Vector2(100, 0)) << "the copy lost its acceleration";
    EXPECT_EQ(finished.calls, 1);

    // A copy that dropped these would show the defaults of a fresh task, radius 1 and not
    // clockwise, so the values set here differ from them.
    cRollingMoveTask roller(&target);
    roller.setRadius(3)->setFromAngle(10)->setClockwise(true);
    cRollingMoveTask rollerCopy(roller);
    EXPECT_FLOAT_EQ(rollerCopy.getRadius(), 3);
    EXPECT_FLOAT_EQ(rollerCopy.getFromAngle(), 10);
    EXPECT_TRUE(rollerCopy.isClockwise());
    EXPECT_EQ(rollerCopy.getTarget(), &target);
}
