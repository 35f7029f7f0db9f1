// The loop that sleeps while nothing moves: what keeps the frames running,
// how long a still frame waits, and that timers, input and moving views lose
// nothing by the waits. The clock moves only as the loop paces or waits, so
// every time below is the game's own, not the machine's.

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cSleepingTask.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/cSoundManager.h"

#include "unit/Ui/UiTestSupport.h"
#include "unit/input/FakeInputSystem.h"
#include "unit/runtime/RuntimeFakes.h"
#include "unit/sound/FakeAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace RuntimeTest;

namespace {

// How long a still loop waits with no audio output to watch.
constexpr UInt kSilentLook = 10000;

class ScriptedClock : public iClock {
public:
    UInt getMilliseconds() override { return now; }
    void sleep(UInt _milliseconds) override { now += _milliseconds; }
    void yield() override {}
    UInt now = 1000;
};

// A wait moves the clock on by its length, or to the moment an input comes.
class WaitingPump : public iMessagePump {
public:
    explicit WaitingPump(ScriptedClock& _clock) : clock(_clock) {}
    Bool peekMessage(sWindowMessage&) override { return false; }
    void postQuitMessage(Int) override {}
    void waitMessage(UInt _milliseconds) override
    {
        waits.push_back(_milliseconds);
        if (input && inputAt < clock.now + _milliseconds) {
            clock.now = inputAt;
            input();
            input = nullptr;
            return;
        }
        clock.now += _milliseconds;
    }

    std::vector<UInt> waits;
    std::function<void()> input;
    UInt inputAt = 0;

private:
    ScriptedClock& clock;
};

class StillGraphics : public FakeGraphics {
public:
    using FakeGraphics::FakeGraphics;
    Bool isFrameStill() const override { return still; }
    Bool isFrameShown() const override { return shown; }
    void presentFrameAtOnce() override { ++shownAtOnce; }
    // The last frame drew nothing new, and all it drew is on the screen.
    Bool still = true;
    Bool shown = true;
    int shownAtOnce = 0;
};

// A view that changes every `period` of game time, as a blink does.
class PeriodicView : public cView {
public:
    explicit PeriodicView(Float _period) : cView(nullptr), period(_period) {}
    void process() override { phase = std::fmod(phase + cTimer::getInstance()->getDelta(), period); }
    Float restFor() const override { return restsAs(typeid(PeriodicView)) ? period - phase : 0.0f; }
    Float period;
    Float phase = 0.0f;
};

// A view of a class that says nothing of its rest.
class SilentView : public cView {
public:
    SilentView() : cView(nullptr) {}
    void process() override { ++steps; }
    int steps = 0;
};

// A view that stands still until started, then moves every frame.
class StartedView : public cView {
public:
    StartedView() : cView(nullptr) {}
    Float restFor() const override
    {
        return restsAs(typeid(StartedView)) && !started ? cFrameRest::kUntilInput : 0.0f;
    }
    Bool started = false;
};

// A view whose step starts another's motion, as a board starts its pieces'.
class StarterView : public cView {
public:
    explicit StarterView(StartedView& _target) : cView(nullptr), target(_target) {}
    void process() override { target.started = true; }
    Float restFor() const override { return restsAs(typeid(StarterView)) ? cFrameRest::kUntilInput : 0.0f; }
    StartedView& target;
};

// The process set is walked in creation order: members are made in declaration order.
struct StartedFirst {
    StartedView started;
    StarterView starter{started};
};
struct StarterFirst {
    StarterView starter{target};
    StartedView target;
};

int fired = 0;
UInt firedAt = 0;
ScriptedClock* taskClock = nullptr;
void noteFired(void*)
{
    ++fired;
    firedAt = taskClock->now;
}

void startTask(Float _delay)
{
    auto* task = new cSleepingTask;
    task->delay = _delay;
    task->callback = &noteFired;
    cSleepingTask::getRegistry().insert(task);
}

// A click starts a sleeping task, as the game's handlers do.
Float clickTaskDelay = 0.0f;
UInt startedAt = 0;
void startTaskOnClick(cView*)
{
    startTask(clickTaskDelay);
    startedAt = taskClock->now;
}

int clicks = 0;
UInt clickedAt = 0;
void noteClick(cView*)
{
    ++clicks;
    clickedAt = taskClock->now;
}

class RestingLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fired = clicks = 0;
        taskClock = &clock;
        graphics = new StillGraphics(log);
        system = new InputTest::FakeInputSystem;
        input = new cInput(std::unique_ptr<iInputSystem>(system));
        // 50 frames a second: the paced frame sleeps a whole 20 ms, so every frame is drawn.
        timer = new cTimer(15.0f, 50.0f, &clock);
        logic = new cLogic(nullptr, &pump);
        still.show();
        still.enable();
    }

    void TearDown() override
    {
        still.disable();
        still.hide();
        delete logic;
        delete timer;
        delete input;
        delete graphics;
        for (cSleepingTask* task : cSleepingTask::getRegistry())
            delete task;
        cSleepingTask::getRegistry().clear();
        cScavenger::freeAll();
        taskClock = nullptr;
    }

    // One pass of the engine's loop: the frame, then the wait it allows.
    UInt pass()
    {
        logic->process();
        return logic->waitWhileResting();
    }

    void addTask(Float _delay) { startTask(_delay); }

    Log log;
    ScriptedClock clock;
    WaitingPump pump{clock};
    StillGraphics* graphics = nullptr;
    InputTest::FakeInputSystem* system = nullptr;
    cInput* input = nullptr;
    cTimer* timer = nullptr;
    cLogic* logic = nullptr;
    // A plain view: it has nothing of its own to do.
    std::unique_ptr<cView> stillView = std::make_unique<cView>(nullptr);
    cView& still = *stillView;
};

TEST_F(RestingLoopTest, AStillFrameWaitsForInputAndLooksRoundNowAndThen)
{
    EXPECT_EQ(pass(), kSilentLook);
    EXPECT_EQ(pass(), kSilentLook);
    EXPECT_EQ(pump.waits, (std::vector<UInt>{kSilentLook, kSilentLook}));
    EXPECT_FALSE(logic->getRest().isMoving());
}

TEST_F(RestingLoopTest, WhatMovesOrCannotSayKeepsTheFramesRunning)
{
    struct sCase {
        const char* what;
        std::function<void()> arrange;
    };
    auto silentView = std::make_unique<SilentView>();
    auto fadingView = std::make_unique<cView>(nullptr);
    SilentView& silent = *silentView;
    cView& fading = *fadingView;
    auto startedFirst = std::make_unique<StartedFirst>();
    auto starterFirst = std::make_unique<StarterFirst>();
    ASSERT_LT(startedFirst->started.getSerial(), startedFirst->starter.getSerial());
    ASSERT_GT(starterFirst->target.getSerial(), starterFirst->starter.getSerial());
    std::vector<cView*> shown{&silent, &fading, &startedFirst->started, &startedFirst->starter,
                              &starterFirst->target, &starterFirst->starter};
    const auto showStill = [](cView& _view) {
        _view.show();
        _view.enable();
    };
    const sCase cases[] = {
        {"a view whose class says nothing of its rest",
         [&] {
             silent.show();
             silent.enable();
         }},
        {"a fading view",
         [&] {
             fading.enable();
             fading.showTransparently();
         }},
        {"a frame that drew something not yet shown",
         [this] {
             graphics->still = false;
             graphics->shown = false;
         }},
        {"a sleeping task due within a paced frame", [this] { addTask(0.03f); }},
        {"an end-of-frame callback, which cannot say", [this] { logic->setEndFrameCallback([] {}); }},
        {"a view started by the step of one the walk meets after it",
         [&] {
             showStill(startedFirst->started);
             showStill(startedFirst->starter);
         }},
        {"a view started by the step of one the walk meets before it",
         [&] {
             showStill(starterFirst->target);
             showStill(starterFirst->starter);
         }},
    };
    const auto hideAll = [&] {
        for (cView* view : shown) {
            view->disable();
            view->hide();
        }
        startedFirst->started.started = false;
        starterFirst->target.started = false;
        UI::getTransparenty().clear();
    };
    for (const sCase& c : cases) {
        TearDown();
        hideAll();
        pump.waits.clear();
        SetUp();
        c.arrange();
        EXPECT_EQ(pass(), 0u) << c.what;
        EXPECT_TRUE(pump.waits.empty()) << c.what;
    }
    hideAll();
}

TEST_F(RestingLoopTest, ATimerFiresOnTimeWhileTheLoopSleeps)
{
    // The game's seconds to the task and the time scale: the real wait is their quotient.
    struct sCase {
        Float delay;
        Float scale;
        UInt realMilliseconds;
    };
    input->bind(CONTROL_MOUSE_PRESSED, &startTaskOnClick, nullptr);
    for (const sCase c : {sCase{2.0f, 1.0f, 2000}, sCase{0.3f, 1.0f, 300}, sCase{1.0f, 0.5f, 2000}}) {
        fired = 0;
        timer->setTimeScale(c.scale);
        pass();
        // The click comes 200 ms into a wait: that wait is not the task's.
        clickTaskDelay = c.delay;
        pump.inputAt = clock.now + 200;
        pump.input = [this] { system->mouse->records.push_back({kMouseButtonOffset + 0, kInputPressedBit}); };
        pass();
        int passes = 0;
        while (!fired && passes < 1000) {
            pass();
            ++passes;
        }
        ASSERT_EQ(fired, 1) << "a task of " << c.delay << " s never fired";
        // Within a paced frame (20 ms) of its time: its first step is the
        // frame's that started it, as always.
        const UInt took = firedAt - startedAt;
        EXPECT_GE(took + 20, c.realMilliseconds) << c.delay << " s at scale " << c.scale;
        EXPECT_LE(took, c.realMilliseconds + 20) << c.delay << " s at scale " << c.scale;
        // Slept through, not paced through at 60 a second.
        EXPECT_LE(passes, int(c.realMilliseconds / 500) + 4) << c.delay << " s at scale " << c.scale;
    }
}

TEST_F(RestingLoopTest, InputThatEndsAWaitIsHandledByTheVeryNextFrame)
{
    input->bind(CONTROL_MOUSE_PRESSED, &noteClick, nullptr);
    pass();
    const UInt pressedAt = clock.now + 200;
    pump.inputAt = pressedAt;
    pump.input = [this] { system->mouse->records.push_back({kMouseButtonOffset + 0, kInputPressedBit}); };
    EXPECT_EQ(pass(), kSilentLook) << "the game was at rest";
    EXPECT_EQ(clicks, 0);
    logic->process();
    EXPECT_EQ(clicks, 1) << "the frame that follows the wait handles the click";
    // The frame paces itself after the click's arrival by one short step at most.
    EXPECT_LE(clickedAt - pressedAt, 20u);
}

TEST_F(RestingLoopTest, AMovingViewIsSteppedAndDrawnEveryFrame)
{
    auto movingView = std::make_unique<SilentView>();
    SilentView& moving = *movingView;
    moving.show();
    moving.enable();
    // The timer draws from its first measure of the rate on, a tenth of a second in.
    for (int i = 0; i < 10; ++i)
        pass();
    log.clear();
    moving.steps = 0;
    for (int i = 0; i < 30; ++i)
        pass();
    EXPECT_EQ(moving.steps, 30);
    EXPECT_EQ(std::count(log.begin(), log.end(), "beginRender"), 30);
    EXPECT_TRUE(pump.waits.empty());
    moving.disable();
    moving.hide();
}

// Whether the audio output went away is asked only from the frames: while it
// mixes a still loop looks every 2 s, so a lost output is found (and one that
// came back reopened) soon; a paused one waits for the sound that resumes it.
TEST_F(RestingLoopTest, AStillLoopLooksRoundOftenOnlyWhileTheSoundOutputNeedsWatching)
{
    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    cSoundManager sound(std::make_unique<SoundTest::FakeDevice>(audio),
                        std::make_unique<SoundTest::FakeSettings>(volumes));
    const struct {
        const char* what;
        bool watchNeeded;
        UInt wait;
    } cases[] = {
        {"the output mixes", true, 2000},
        {"the output is paused", false, kSilentLook},
    };
    for (const auto& c : cases) {
        audio.watchNeeded = c.watchNeeded;
        EXPECT_EQ(pass(), c.wait) << c.what;
        EXPECT_EQ(cEngine::minimizedWait(logic->getRest()), c.wait) << c.what << ", minimised";
    }
}

TEST_F(RestingLoopTest, AFrameThatDrewWithNothingDueSoonIsShownAtOnceAndTheLoopRests)
{
    struct sCase {
        const char* what;
        Float nextChange;
        Bool shownAtOnce;
        UInt wait;
    };
    // A drawn frame is looked at again a tenth of a second on at most: a
    // change nothing told of shows no later than that.
    const sCase cases[] = {
        {"nothing due", 0.0f, true, 100},
        {"a change due in 40 ms", 0.04f, true, 40},
        {"a change due within a paced frame", 0.01f, false, 0},
    };
    for (const sCase& c : cases) {
        PeriodicView view(1.0f);
        if (c.nextChange > 0.0f) {
            view.show();
            view.enable();
            // It joins the frames from the next on.
            logic->process();
            // Where the frame's own step (20 ms) leaves it that far from its change.
            view.phase = 1.0f - c.nextChange - 0.02f;
        }
        graphics->still = false;
        graphics->shownAtOnce = 0;
        pump.waits.clear();
        logic->process();
        EXPECT_EQ(graphics->shownAtOnce, c.shownAtOnce ? 1 : 0) << c.what;
        EXPECT_NEAR(double(logic->waitWhileResting()), double(c.wait), 1.0) << c.what;
        view.disable();
        view.hide();
    }
}

TEST_F(RestingLoopTest, APausedGameWhoseLastPictureIsShownRests)
{
    // Its last frame drew something new (a slide-out's last step) and showed it.
    graphics->still = false;
    logic->pause(true);
    EXPECT_EQ(pass(), kSilentLook);
    graphics->shown = false;
    EXPECT_EQ(pass(), 0u) << "a picture still to show keeps the frames running";
    logic->pause(false);
}

TEST_F(RestingLoopTest, AViewIsAskedItsRestAfterTheFramesOwnStepNotTheWaitsAlone)
{
    // What it says after the wait's step is a frame short of the truth: the
    // loop would run one frame early and another on time.
    PeriodicView blink(0.125f);
    blink.show();
    blink.enable();
    pass();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(double(pass()), 125.0, 1.0) << "pass " << i;
    blink.disable();
    blink.hide();
}

TEST_F(RestingLoopTest, WorkAfterTheFrameReadsTheTimeTheLoopSleptBesideTheFramesStep)
{
    // What counts time after the frame, outside the passes, gets the wait's
    // part beside the frame's own step: together they are the time gone by.
    for (const Float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        timer->setTimeScale(scale);
        pass();
        logic->process();
        const UInt from = clock.now;
        const UInt waited = logic->waitWhileResting();
        ASSERT_GT(waited, 100u);
        logic->process();
        const Float gone = Float(clock.now - from) * 0.001f;
        EXPECT_GT(timer->getRestDelta(), 0.0f);
        EXPECT_NEAR(timer->getDelta() + timer->getRestDelta(), gone * scale, 0.021f * scale);
        // A frame that follows no wait has no such part.
        logic->process();
        EXPECT_EQ(timer->getRestDelta(), 0.0f);
    }
}

} // namespace
