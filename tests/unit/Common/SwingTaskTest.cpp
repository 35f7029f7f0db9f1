// Sine, slide and hop tasks: the values along their curves, where they end,
// what they restore on finishing, what they load and what a copy keeps.

#include "unit/Common/AnimationTaskFixture.h"
#include "unit/Ui/FakeXML.h"

#include "Common/cResizeSinusTask.h"
#include "Common/cSlideTask.h"
#include "Common/cUpDownTask.h"

#include "engine/Ui/cControl.h"

#include <cmath>
#include <memory>

using namespace AnimationTest;
using Engine::cControl;
using Engine::Vector2;
using UiTest::FakeXML;

namespace {

// Records every value and step handed to `change`.
class RecordingSinus : public cSinusTask {
public:
    // Declaring the copy constructor suppresses the implicit default one, so it is asked for here.
    RecordingSinus() = default;
    // Passes on just the base part: a copy starts with empty records, so what it holds later comes
    // from its own steps.
    RecordingSinus(const RecordingSinus& _task) : cSinusTask(_task) {}
    void change(const Float& value, const Float dt) override
    {
        values.push_back(value);
        steps.push_back(dt);
    }
    std::vector<Float> values, steps;
};

class SwingTasks : public AnimationFixture {
protected:
    // Held by pointer: a control's destructor may throw, a fixture's may not.
    std::unique_ptr<cControl> owned = std::make_unique<cControl>(nullptr);
    // Must stay below `owned`: members are initialised in the order of their declaration, and this
    // reference is bound to the control that `owned` holds.
    cControl& target = *owned;
};

} // namespace

TEST_F(SwingTasks, SinusHandsTheCurveToChangeAndEndsAtExactlyItsTime)
{
    struct Case {
        const char* name;
        Float phi, time, dt;
        std::vector<Float> values;
        int doneFrame;
    };
    // Each value is level + amplitude * sin(2 pi * (tetta * t + phi)). With level 1, amplitude 2
    // and tetta 0.5, t = 0.25 gives 1 + 2 * sin(pi / 4) = 2.4142. Steps of 0.3 reach 0.9 and then
    // stop at 1 instead of 1.2, where the sine is back at zero and the value is 1.
    const Case cases[] = {
        {"steps that meet the end", 0, 1, 0.25f, {2.4142f, 3, 2.4142f, 1}, 4},
        {"last step cut to the end", 0, 1, 0.3f, {2.6180f, 2.9021f, 1.6180f, 1}, 4},
        {"no time: one value at the phase", 0.25f, 0, 0.5f, {3}, 1},
        {"negative time: one value", 0, -1, 0.5f, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSinus task;
        task.setAmplitude(2)->setLevel(1)->setTetta(0.5f)->setPhi(c.phi)->setTime(c.time);
        task.start();
        int done = 0;
        // The bound of six frames ends the loop even if the task never reports that it is done;
        // `done` would then stay 0 and fail the comparison.
        for (int f = 1; f <= 6 && !done; ++f)
            if (task.process(c.dt))
                done = f;
        expectSeries(task.values, c.values);
        EXPECT_EQ(done, c.doneFrame);
        // The step is handed on uncut: the last call still gets 0.3, although just 0.1 of the time
        // was left.
        EXPECT_EQ(task.steps, std::vector<Float>(task.values.size(), c.dt));
    }
}

TEST_F(SwingTasks, SinusStartsItsClockAgainAndCopiesOnlyItsSettings)
{
    CallbackCounter started;
    RecordingSinus prototype;
    prototype.setAmplitude(3)->setLevel(4)->setTetta(5)->setPhi(0.5f)->setTime(7);
    prototype.setDelay(2)->setStartCallback(count, &started);

    RecordingSinus copy(prototype);
    EXPECT_FLOAT_EQ(copy.getAmplitude(), 3);
    EXPECT_FLOAT_EQ(copy.getLevel(), 4);
    EXPECT_FLOAT_EQ(copy.getTetta(), 5);
    EXPECT_FLOAT_EQ(copy.getPhi(), 0.5f);
    EXPECT_FLOAT_EQ(copy.getTime(), 7);
    TestObject object;
    auto* running = new RecordingSinus(prototype);
    object.startAnimation(running);
    EXPECT_EQ(started.calls, 0) << "a copy keeps no start callback";
    frame(object, 0.1f);
    // The prototype waits 2 s, so a copy that kept the delay would have no value after this single
    // frame of 0.1 s.
    EXPECT_EQ(running->values.size(), 1u) << "a copy keeps no delay";

    // A second start begins the curve again.
    RecordingSinus again;
    again.setAmplitude(1)->setTetta(1)->setTime(1);
    again.start();
    again.process(0.25f);
    again.start();
    again.process(0.25f);
    // Both values are sin(2 pi * 0.25) = 1. Had the clock run on, the second would be taken at
    // 0.5, where the sine is 0.
    expectSeries(again.values, {1, 1});
}

TEST_F(SwingTasks, SinusLoadsItsFiveKeysAndKeepsWhatIsMissing)
{
    RecordingSinus task;
    EXPECT_FLOAT_EQ(task.getAmplitude(), 1);
    EXPECT_FLOAT_EQ(task.getTetta(), 1);
    FakeXML full({{L"Amplitude", L"0.5"}, {L"Level", L"1"}, {L"Phi", L"0.25"}, {L"Tetta", L"2"}, {L"Time", L"3"}});
    FakeXML partial(Engine::ATTRIBUTE_MAP{{L"Level", L"-2"}});
    task.loadXML(&full);
    // Holds Level alone: it replaces the 1 from the first load with -2, and the other four
    // settings keep what they had.
    task.loadXML(&partial);
    EXPECT_FLOAT_EQ(task.getAmplitude(), 0.5f);
    EXPECT_FLOAT_EQ(task.getLevel(), -2);
    EXPECT_FLOAT_EQ(task.getPhi(), 0.25f);
    EXPECT_FLOAT_EQ(task.getTetta(), 2);
    EXPECT_FLOAT_EQ(task.getTime(), 3);
}

TEST_F(SwingTasks, ResizeSinusScalesFromTheStartSizeAndRestoresItOnFinishOnly)
{
    target.setSize({10, 20});
    auto* pulse = new cResizeSinusTask(&target);
    // The curve is a factor on the size found at the start. At 0.125 s it is 1 + 0.5 * sin(pi / 4)
    // = 1.35355, which makes 10 x 20 into 13.5355 x 27.0711.
    pulse->setLevel(1)->setAmplitude(0.5f)->setTetta(1)->setTime(0.25f);
    Trace<Vector2> trace = run(pulse, 0.125f, 4, [this] { return target.getSize(); });
    EXPECT_EQ(trace.doneFrame, 2);
    AnimationTest::expectNear(trace.values[0], {13.5355f, 27.0711f});
    AnimationTest::expectNear(trace.values[1], {10, 20}); // finished: the start size is back

    // Stepped by hand, to look between the last step and the finish. At 0.25 s the sine is at its
    // peak and the factor is 1.5; process() leaves the target at 15 x 30, and it is finish() that
    // puts the start size back.
    cResizeSinusTask stepped(&target);
    stepped.setLevel(1)->setAmplitude(0.5f)->setTetta(1)->setTime(0.25f);
    stepped.start();
    EXPECT_TRUE(stepped.process(0.25f));
    AnimationTest::expectNear(target.getSize(), {15, 30});
    stepped.finish();
    EXPECT_EQ(target.getSize(), Vector2(10, 20));

    // Stopped before its end, the target keeps its last scaled size.
    TestObject object;
    auto* stopped = new cResizeSinusTask(&target);
    // Amplitude 0 makes the factor a constant 2, so the size does not depend on when the task is
    // stopped.
    stopped->setAmplitude(0)->setLevel(2)->setTime(1);
    object.startAnimation(stopped);
    frame(object, 0.5f);
    object.stopAllAnimations();
    EXPECT_EQ(target.getSize(), Vector2(20, 40));
}

TEST_F(SwingTasks, ResizeSinusCopyKeepsTargetAndSettingsButNoCallbacks)
{
    CallbackCounter finished;
    cResizeSinusTask prototype(&target);
    prototype.setAmplitude(0)->setLevel(3)->setTime(0.1f);
    prototype.setFinishCallback(count, &finished);
    auto other = std::make_unique<cControl>(nullptr);

    cResizeSinusTask copy(prototype);
    EXPECT_EQ(copy.getTarget(), &target);
    EXPECT_FLOAT_EQ(copy.getLevel(), 3);
    // Set before start(), which is where the size to scale and to restore is taken. The constant
    // factor 3 therefore works on the 2 x 2 of the new target.
    copy.setTarget(other.get());
    other->setSize({2, 2});
    copy.start();
    copy.process(0.1f);
    EXPECT_EQ(other->getSize(), Vector2(6, 6));
    copy.finish();
    EXPECT_EQ(other->getSize(), Vector2(2, 2));
    EXPECT_EQ(finished.calls, 0);
}

TEST_F(SwingTasks, SlideOvershootsTheEndPointAndSettlesOnIt)
{
    struct Case {
        const char* name;
        bool forward;
        std::vector<Float> ys;
    };
    // Backward plays the same curve from its other end: the heights at 0.25, 0.5 and 0.75 appear
    // in reverse order, and it settles on 0 instead of 100. In both directions 109.70 is the
    // overshoot past 100.
    const Case cases[] = {
        {"forward", true, {52.72f, 92.54f, 109.70f, 100}},
        {"backward", false, {109.70f, 92.54f, 52.72f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only started, to see where start() puts the target before any step: at `from` when
        // forward, at `to` when backward.
        cSlideTask placed(&target);
        placed.setForward(c.forward)->setTime(1)->setFrom({0, 0})->setTo({50, 100});
        placed.start();
        EXPECT_EQ(target.getPosition(), c.forward ? Vector2(0, 0) : Vector2(50, 100));

        auto* slide = new cSlideTask(&target);
        slide->setForward(c.forward)->setTime(1)->setFrom({0, 0})->setTo({50, 100});
        Trace<Vector2> trace = run(slide, 0.25f, 6, [this] { return target.getPosition(); });
        EXPECT_EQ(trace.doneFrame, 4);
        std::vector<Float> ys;
        for (const Vector2& p : trace.values) {
            ys.push_back(p.y);
            // Holds for backward too: it settles at y = 0 but keeps x = 50, not the 0 of its
            // `from` point.
            EXPECT_EQ(p.x, 50) << "x is the end point's from the first step on";
        }
        expectSeries(ys, c.ys, 0.01f);
    }
}

TEST_F(SwingTasks, SlideWithoutDurationEndsOnItsFirstStep)
{
    // A zero step on a zero duration leaves no usable ratio of time passed, yet it must land on
    // the end point in the first frame just as a real step does.
    for (Float dt : {0.0f, 0.25f}) {
        SCOPED_TRACE(dt);
        auto* slide = new cSlideTask(&target);
        slide->setForward(true)->setTime(0)->setFrom({0, 0})->setTo({0, 100});
        Trace<Vector2> trace = run(slide, dt, 3, [this] { return target.getPosition(); });
        EXPECT_EQ(trace.doneFrame, 1);
        AnimationTest::expectNear(target.getPosition(), {0, 100});
    }
}

TEST_F(SwingTasks, UpDownHopsOnceAndLandsBackAtItsBase)
{
    struct Case {
        const char* name;
        Float from, startSpeed, gravity, earthLevel;
        std::vector<Float> heights;
        int doneFrame;
    };
    // The height is from + speed * t - gravity * t * t / 2: for the first throw 40 - 10 = 30 at
    // 0.125 s and 80 - 40 = 40 at 0.25 s. With the earth level at 35, the first 30 does not land
    // because the hop is still rising; the 30 on the way down does, and finishing then returns the
    // target to height 0.
    const Case cases[] = {
        {"a throw from the ground", 0, 320, 1280, 0, {30, 40, 30, 0}, 4},
        {"dropped from above", 20, 0, 1280, 0, {10, 0}, 2},
        {"lands on a raised earth level", 0, 320, 1280, 35, {30, 40, 0}, 3},
        // Without a pull down the hop would never come back: it lands at once.
        {"no speed, no gravity", 5, 0, 0, 0, {0}, 1},
        {"thrown up, no gravity", 0, 320, 0, 0, {0}, 1},
        {"pulled upwards", 5, 0, -1280, 0, {0}, 1},
        {"gravity no number", 5, 0, NAN, 0, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 base(10, 200);
        target.setPosition(base);
        cUpDownTask placed(&target);
        placed.setFrom(c.from);
        placed.start();
        EXPECT_EQ(target.getPosition(), Vector2(10, 200 - c.from));

        // `placed` has moved the target up by `from`, and a hop takes the position it starts at as
        // its base, so the base is put back first.
        target.setPosition(base);
        auto* hop = new cUpDownTask(&target);
        hop->setFrom(c.from)->setStartSpeed(c.startSpeed)->setGravity(c.gravity)->setEarthLevel(c.earthLevel);
        Trace<Vector2> trace = run(hop, 0.125f, 6, [this] { return target.getPosition(); });
        EXPECT_EQ(trace.doneFrame, c.doneFrame);
        std::vector<Float> heights;
        for (const Vector2& p : trace.values) {
            // y grows downwards on the screen, so the height is the base minus the position.
            heights.push_back(base.y - p.y);
            EXPECT_EQ(p.x, base.x);
        }
        expectSeries(heights, c.heights);
    }
    // A hop under the faintest pull lands when the longest hop (10 s) is over.
    target.setPosition({10, 200});
    auto* faint = new cUpDownTask(&target);
    // By the formula this hop would land after 2 * 320 / 1 = 640 s. The limit of 10 s ends it in
    // the fourth step of 2.5 s.
    faint->setStartSpeed(320)->setGravity(1);
    EXPECT_EQ(run(faint, 2.5f, 6, [this] { return target.getPosition(); }).doneFrame, 4);
}

TEST_F(SwingTasks, UpDownLandingOnARaisedLevelIsSeenBeforeFinishPutsItBack)
{
    target.setPosition({0, 100});
    cUpDownTask hop(&target);
    hop.setStartSpeed(320)->setGravity(1280)->setEarthLevel(35);
    hop.start();
    hop.process(0.125f);
    hop.process(0.125f);
    // The third step falls from 40 to 30, through the level of 35. The target is held at that
    // level, y = 100 - 35 = 65, until finish() puts it back at its base.
    EXPECT_TRUE(hop.process(0.125f));
    EXPECT_EQ(target.getPosition(), Vector2(0, 65));
    hop.finish();
    EXPECT_EQ(target.getPosition(), Vector2(0, 100));

    // Stopped in the air: no finish, no return.
    TestObject object;
    auto* stopped = new cUpDownTask(&target);
    stopped->setStartSpeed(320)->setGravity(1280);
    object.startAnimation(stopped);
    frame(object, 0.125f);
    object.stopAnimation(stopped);
    // One step of 0.125 s is height 30, so y stays at 100 - 30 = 70.
    EXPECT_EQ(target.getPosition(), Vector2(0, 70));
}

TEST_F(SwingTasks, UpDownLoadsItsKeysAndItsCopyKeepsEverything)
{
    FakeXML full({{L"From", L"1"}, {L"Gravity", L"2"}, {L"StartSpeed", L"3"}, {L"EarthLevel", L"4"}});
    FakeXML empty({});
    CallbackCounter started;
    cUpDownTask prototype(&target);
    prototype.loadXML(&full);
    // An empty element must not reset anything to a default.
    prototype.loadXML(&empty);
    prototype.setDelay(0.5f)->setStartCallback(count, &started);

    cUpDownTask copy(prototype);
    EXPECT_FLOAT_EQ(copy.getFrom(), 1);
    EXPECT_FLOAT_EQ(copy.getGravity(), 2);
    EXPECT_FLOAT_EQ(copy.getStartSpeed(), 3);
    EXPECT_FLOAT_EQ(copy.getEarthLevel(), 4);
    EXPECT_EQ(copy.getTarget(), &target);
    TestObject object;
    object.startAnimation(new cUpDownTask(prototype));
    // Unlike the sine tasks, a copied hop keeps both its delay and its start callback: nothing is
    // called on starting, and the callback comes once the 0.5 s have passed.
    EXPECT_EQ(started.calls, 0);
    frame(object, 0.5f);
    EXPECT_EQ(started.calls, 1);
}
