/*
 * Checks how the timer turns clock readings into paced, limited and scaled steps, and which frames
 * it marks for drawing. The tests hand it a scripted clock, so no real time passes: frame() moves
 * the clock by the work done, then update() measures, sleeps or yields, and sets the step. Results
 * are read from the timer's getters and from the sleeps, yields and reads the clock has recorded.
 * The draw flag is consumed by takeDrawFrame, so the order of frame() and take matters.
 */
#include "engine/runtime/cTimer.h"

#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// A clock that only moves when the test says so, or when the timer sleeps.
class ScriptedClock : public iClock {
public:
    explicit ScriptedClock(UInt _start = 1000) : now(_start) {}

    UInt getMilliseconds() override
    {
        ++reads;
        return now;
    }
    // Records the length asked for, whatever time then passes. A sleep of 4 with oversleepMs 2000
    // moves the clock by 2004, or by 2000 when sleepAdvances is false; the extra is cleared, so
    // the next sleep is exact again.
    void sleep(UInt _milliseconds) override
    {
        sleeps.push_back(_milliseconds);
        if (sleepAdvances)
            now += _milliseconds;
        now += oversleepMs;
        oversleepMs = 0;
    }
    void yield() override { ++yields; }

    UInt now;
    // False: every sleep is cut short at once, as by a signal.
    bool sleepAdvances = true;
    // Added to the next sleep only, as when the process is held up while asleep.
    UInt oversleepMs = 0;
    std::vector<UInt> sleeps;
    int yields = 0;
    int reads = 0;
};

// One frame whose own work took `_workMs` before the timer ran.
void frame(cTimer& _timer, ScriptedClock& _clock, UInt _workMs)
{
    // The work must be on the clock before update() reads it, or it would count towards the
    // following frame.
    _clock.now += _workMs;
    _timer.update();
}

} // namespace

TEST(Timer, FrameRateLimitsShapeThePacingAndTheLongestStep)
{
    struct Case {
        const char* what;
        Float minFps;
        Float maxFps;
        Float expectedMinFps;
        UInt idleSleepMs; // an idle frame is padded to the shortest frame
        Float longestStep;
    };
    // The idle sleep is 1000 divided by the highest rate in force: 5 ms at 200, 20 ms at 50. The
    // longest step is one divided by the slowest rate: 0.1 s at 10, 0.5 s at 2. A highest rate
    // that counts as missing falls back to 200, hence the 5 ms in those rows.
    const Case cases[] = {
        {"defaults: 15 is held to 10", 15.0f, 200.0f, 10.0f, 5, 0.1f},
        {"MinFps 30 is held to 10", 30.0f, 200.0f, 10.0f, 5, 0.1f},
        {"MaxFps 500 is held to 200", 10.0f, 500.0f, 10.0f, 5, 0.1f},
        {"rates under the limits stay", 5.0f, 50.0f, 5.0f, 20, 0.2f},
        {"rates of zero count as missing", 0.0f, 0.0f, 10.0f, 5, 0.1f},
        {"negative rates count as missing", -5.0f, -50.0f, 10.0f, 5, 0.1f},
        {"a cap of 0.1 a second counts as missing", 10.0f, 0.1f, 10.0f, 5, 0.1f},
        {"a cap of 0.0001 a second counts as missing", 10.0f, 0.0001f, 10.0f, 5, 0.1f},
        {"a cap under the slowest rate counts as missing", 10.0f, 5.0f, 10.0f, 5, 0.1f},
        {"a cap under a low slowest rate counts as missing", 2.0f, 1.5f, 2.0f, 5, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedClock clock;
        cTimer timer(c.minFps, c.maxFps, &clock);
        EXPECT_FLOAT_EQ(timer.getMinFps(), c.expectedMinFps);

        frame(timer, clock, 0);
        ASSERT_EQ(clock.sleeps.size(), 1u);
        EXPECT_EQ(clock.sleeps[0], c.idleSleepMs);
        EXPECT_FLOAT_EQ(timer.getRawDelta(), c.idleSleepMs * 0.001f);

        // Two seconds of work exceed the longest step of every case, so the step shows the limit
        // and not the measure.
        frame(timer, clock, 2000);
        EXPECT_FLOAT_EQ(timer.getRawDelta(), c.longestStep);
    }
}

// Unpaced frames (a loader screen's) never sleep, whatever they leave over, and
// read the clock exactly as paced ones do: a clock stepped on every read gives
// the same steps either way.
TEST(Timer, PacingSleepsOnlyForWhatTheFrameLeftOver)
{
    struct Case {
        bool paced;
        UInt workMs;
        int sleeps; // 0: the time slice is given up instead
        UInt sleptMs;
        Float step;
    };
    // The shortest frame is 5 ms here. After 3 ms of work 2 are slept and the step is 5 ms; after
    // exactly 5 nothing is left, so the slice is yielded; after 7 the step is the full 7 ms. An
    // unpaced frame without work gets the smallest step instead of zero.
    const Case cases[] = {
        {true, 0, 1, 5, 0.005f},
        {true, 3, 1, 2, 0.005f},
        {true, 5, 0, 0, 0.005f},
        {true, 7, 0, 0, 0.007f},
        {false, 0, 0, 0, 0.000001f},
        {false, 3, 0, 0, 0.003f},
        {false, 7, 0, 0, 0.007f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paced ? "paced, " : "unpaced, ") + std::to_string(c.workMs) + " ms of work");
        ScriptedClock clock;
        cTimer timer(10.0f, 200.0f, &clock);
        timer.setPaced(c.paced);
        // The constructor reads the clock too, so only the reads made from here on belong to the
        // frame.
        const int readsBefore = clock.reads;
        frame(timer, clock, c.workMs);
        EXPECT_EQ(clock.reads - readsBefore, 2);
        ASSERT_EQ(static_cast<int>(clock.sleeps.size()), c.sleeps);
        if (c.sleeps) {
            EXPECT_EQ(clock.sleeps[0], c.sleptMs);
        }
        EXPECT_EQ(clock.yields, c.sleeps ? 0 : 1);
        EXPECT_FLOAT_EQ(timer.getRawDelta(), c.step);
    }
}

TEST(Timer, LongFrameIsCutToTheLongestStepAndAlwaysDrawn)
{
    ScriptedClock clock;
    // Sleeps that do not advance keep each frame at its 1 ms of work, which gives the rate of 1000
    // a second needed below.
    clock.sleepAdvances = false;
    cTimer timer(10.0f, 200.0f, &clock);
    timer.setTimeScale(0.5f);
    // At 1000 frames a second only one frame in five is drawn; stop right after one.
    for (int i = 0; i < 300 || !timer.takeDrawFrame(); ++i)
        frame(timer, clock, 1);
    // The frame right after a drawn one is skipped. That proves the draw flag seen at the end
    // comes from the long frame and not from the usual turn.
    frame(timer, clock, 1);
    ASSERT_FALSE(timer.takeDrawFrame());

    // The clock moves 1 ms for work and 2000 in the sleep. The 2.001 s measured are cut to 0.1,
    // and the time scale of 0.5 is applied after the cut, giving 0.05.
    clock.oversleepMs = 2000;
    frame(timer, clock, 1);
    EXPECT_FLOAT_EQ(timer.getRawDelta(), 0.1f);
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.05f);
    EXPECT_TRUE(timer.takeDrawFrame());
}

TEST(Timer, SetMinFpsIsNotHeldToTheLimit)
{
    ScriptedClock clock;
    cTimer timer(10.0f, 200.0f, &clock);
    // The constructor would hold 30 to 10; the setter takes it as given, so the longest step
    // becomes a thirtieth of a second.
    timer.setMinFps(30.0f);
    frame(timer, clock, 2000);
    EXPECT_FLOAT_EQ(timer.getMinFps(), 30.0f);
    EXPECT_FLOAT_EQ(timer.getRawDelta(), 1.0f / 30.0f);
}

TEST(Timer, AStepIsNeverZero)
{
    ScriptedClock clock;
    clock.sleepAdvances = false;
    cTimer timer(10.0f, 200.0f, &clock);
    frame(timer, clock, 0);
    EXPECT_FLOAT_EQ(timer.getRawDelta(), 0.000001f);
    EXPECT_GT(timer.getDelta(), 0.0f);
}

TEST(Timer, ResetGivesTwoZeroStepsThenTheRealOne)
{
    ScriptedClock clock;
    cTimer timer(10.0f, 200.0f, &clock);
    frame(timer, clock, 7);
    ASSERT_GT(timer.getDelta(), 0.0f);

    // These 7 ms pass before the reset. They give no step but do count in the total: four spans of
    // 7 ms make the 0.028 s checked at the end.
    clock.now += 7;
    timer.reset();
    EXPECT_EQ(timer.getDelta(), 0.0f);
    EXPECT_EQ(timer.getRawDelta(), 0.0f);
    frame(timer, clock, 7);
    EXPECT_EQ(timer.getDelta(), 0.0f);
    EXPECT_EQ(timer.getRawDelta(), 0.0f);
    frame(timer, clock, 7);
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.007f);
    EXPECT_FLOAT_EQ(timer.getTime(), 0.028f) << "zero steps still count real time";
}

TEST(Timer, TimeScaleZeroStopsTheStepButNotTheMeasure)
{
    ScriptedClock clock;
    cTimer timer(10.0f, 200.0f, &clock);
    timer.setTimeScale(0.0f);
    frame(timer, clock, 8);
    EXPECT_EQ(timer.getDelta(), 0.0f);
    EXPECT_FLOAT_EQ(timer.getRawDelta(), 0.008f);
}

TEST(Timer, ACounterGoingBackwardsCountsOneMillisecond)
{
    struct Case {
        const char* what;
        UInt start;
        UInt next;
    };
    // In both cases the new reading is the smaller number. It counts as 1 ms of work even where
    // unsigned subtraction would give 22, as at the wrap; 4 ms of sleep then fill the 5 ms frame.
    const Case cases[] = {
        {"the 32-bit wrap", 0xFFFFFFFEu, 20u},
        {"a step back", 5000u, 4000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedClock clock(c.start);
        cTimer timer(10.0f, 200.0f, &clock);
        clock.now = c.next;
        timer.update();
        ASSERT_EQ(clock.sleeps.size(), 1u);
        EXPECT_EQ(clock.sleeps[0], 4u) << "one millisecond counted as worked";
        EXPECT_FLOAT_EQ(timer.getRawDelta(), 0.005f);
        EXPECT_FLOAT_EQ(timer.getTime(), 0.005f);
    }
}

TEST(Timer, DrawnFramesFollowTheMeasuredRate)
{
    struct Case {
        const char* what;
        UInt workMs;
        bool sleepAdvances;
        int frames;
        Float fps;
        int drawnInLastHundred;
    };
    // Drawing is held to about 200 frames a second: at 1000 that is one in five, at 333 it is 200
    // / 333, or 60 in a hundred. Only the last hundred frames are counted, when the measured rate
    // has settled.
    const Case cases[] = {
        {"100 frames a second: all drawn", 10, true, 300, 100.0f, 100},
        {"paced to 200: all drawn", 0, true, 600, 200.0f, 100},
        {"1000 frames a second: one in five", 1, false, 3000, 1000.0f, 20},
        {"333 frames a second: three in five", 3, false, 1000, 333.33f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedClock clock;
        clock.sleepAdvances = c.sleepAdvances;
        cTimer timer(10.0f, 200.0f, &clock);
        int drawn = 0;
        for (int i = 0; i < c.frames; ++i) {
            frame(timer, clock, c.workMs);
            // takeDrawFrame stands first so that it runs on every frame; behind the index test it
            // would be skipped and the flag would stay up.
            if (timer.takeDrawFrame() && i >= c.frames - 100)
                ++drawn;
        }
        EXPECT_NEAR(timer.getFps(), c.fps, c.fps * 0.01f);
        EXPECT_NEAR(drawn, c.drawnInLastHundred, 1);
    }
}

// Back to pacing after a thousand unpaced frames a second, every frame is drawn
// at once: the fast rate measured before does not thin out the first ones.
TEST(Timer, PacedFramesAfterUnpacedOnesAreAllDrawn)
{
    ScriptedClock clock;
    clock.sleepAdvances = false;
    cTimer timer(10.0f, 200.0f, &clock);
    timer.setPaced(false);
    for (int i = 0; i < 300; ++i) {
        frame(timer, clock, 1);
        timer.takeDrawFrame();
    }
    ASSERT_NEAR(timer.getFps(), 1000.0f, 10.0f);
    timer.setPaced(true);
    // Frames now last 5 ms. If the old rate still held, only about four of these twenty would be
    // drawn.
    clock.sleepAdvances = true;
    int drawn = 0;
    for (int i = 0; i < 20; ++i) {
        frame(timer, clock, 0);
        drawn += timer.takeDrawFrame() ? 1 : 0;
    }
    EXPECT_EQ(drawn, 20);
}

TEST(Timer, BeforeTheFirstRateOnlyTheFirstFrameIsDrawn)
{
    ScriptedClock clock;
    cTimer timer(10.0f, 200.0f, &clock);
    std::vector<int> drawn;
    for (int i = 1; i <= 12; ++i) {
        frame(timer, clock, 10);
        if (timer.takeDrawFrame())
            drawn.push_back(i);
    }
    // The rate is first measured once more than 0.1 s has passed: at frame 11.
    EXPECT_EQ(drawn, (std::vector<int>{1, 11, 12}));
    // Frame 12 took the flag, so setting it answers false, and the next take finds it up.
    EXPECT_FALSE(timer.setDrawFrame(true));
    EXPECT_TRUE(timer.takeDrawFrame());
}

TEST(Timer, StepsStayExactAfterDaysOfRunning)
{
    ScriptedClock clock;
    cTimer timer(10.0f, 200.0f, &clock);
    // Forty hours are 144,000 seconds, where neighbouring 32-bit floats lie about 0.016 s apart. A
    // step taken as the difference of two such totals would lose the 5 ms.
    frame(timer, clock, 40u * 3600u * 1000u);
    frame(timer, clock, 0);
    EXPECT_FLOAT_EQ(timer.getRawDelta(), 0.005f);
}

TEST(Timer, AFailingClockAtConstructionNamesTheTimer)
{
    // The constructor itself reads the clock, so the throw leaves it half way. The failure text
    // must carry the constructor's name before the clock's message, and no instance may stay
    // registered.
    struct BrokenClock : ScriptedClock {
        UInt getMilliseconds() override { throw "no clock"; }
    } clock;
    EXPECT_EQ(TestSupport::failureOf([&] { cTimer timer(15.0f, 200.0f, &clock); }), "cTimer::cTimer\nno clock");
    EXPECT_EQ(cTimer::getInstance(), nullptr);
}
