// The frame logic over stand-in singletons: what one frame runs, in which
// order, in each state of the window and the game.

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScavenger.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cSleepingTask.h"

#include "unit/Ui/UiTestSupport.h"
#include "unit/runtime/RuntimeFakes.h"
#include "unit/support/FileManagerScratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace RuntimeTest;
using UiTest::RecordingView;

namespace {

// The task and end-frame callbacks are plain functions and can't reach the fixture, so SetUp
// points this at the running test's log and TearDown clears it.
Log* frameLog = nullptr;
int pauses = 0;
int resumes = 0;

void logTask(void*) { frameLog->push_back("task"); }
void logEndFrame() { frameLog->push_back("endFrame"); }
void countPause() { ++pauses; }
void countResume() { ++resumes; }

// Builds the singletons a frame works with as fakes that write to one shared log, so the order of
// the lines is the order of the steps. The logic is made last, because its constructor already
// binds controls on the input.
class LogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frameLog = &log;
        // These counters are globals and would otherwise carry their totals into the next test.
        pauses = resumes = 0;
        resources = new FakeResources(log);
        graphics = new FakeGraphics(log);
        input = new FakeInput(log);
        gestures = new cGestureManager();
        gestures->setTouchSource(new CountedTouches(log));
        timer = new FakeTimer(log);
        sound = new FakeSound(log, audio, volumes);
        logic = new cLogic(&window, &pump);
        logic->setEndFrameCallback(&logEndFrame);

        // Both views must be switched on to leave their lines in a running frame: one for the
        // absolute pass, the other for the ordinary one.
        absolute.absoluteEnable();
        processed.show();
        processed.enable();
    }

    void TearDown() override
    {
        // The logic goes first, since its destructor unbinds its controls from the input, which
        // must still be there. The rest follow in the reverse of the order they were made.
        delete logic;
        delete sound;
        delete timer;
        delete gestures;
        delete input;
        delete graphics;
        delete resources;
        // A paused frame does not run its task, so tasks can be left over here.
        for (cSleepingTask* task : cSleepingTask::getRegistry())
            delete task;
        cSleepingTask::getRegistry().clear();
        // Views still waiting for deletion write to the log as they die, so they go while the
        // fixture's log exists.
        cScavenger::freeAll();
        frameLog = nullptr;
    }

    // One frame with a fresh sleeping task and a fresh discarded view, so
    // every step that can run leaves a line.
    Log frame()
    {
        // The task and the view are made anew for every frame because a frame uses them up: the
        // task runs once and the view is deleted.
        auto* task = new cSleepingTask;
        task->callback = &logTask;
        cSleepingTask::getRegistry().insert(task);
        discard(new RecordingView(log, "trash"));
        // Drops what the setup wrote, so the returned copy holds just the lines of this one turn.
        log.clear();
        logic->process();
        return log;
    }

    // Declared before the window, the pump and the views, which keep a reference to it: members
    // are built in this order and destroyed in reverse, so the log outlives them.
    Log log;
    FakeWindow window{log};
    FakePump pump{log};
    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    FakeResources* resources = nullptr;
    FakeGraphics* graphics = nullptr;
    FakeInput* input = nullptr;
    cGestureManager* gestures = nullptr;
    FakeTimer* timer = nullptr;
    FakeSound* sound = nullptr;
    cLogic* logic = nullptr;
    std::unique_ptr<RecordingView> absoluteView = std::make_unique<RecordingView>(log, "absolute");
    std::unique_ptr<RecordingView> processView = std::make_unique<RecordingView>(log, "view");
    RecordingView& absolute = *absoluteView;
    RecordingView& processed = *processView;
};

// The full frame: the game's steps come first, then gestures and sound, then drawing, and
// discarded views are deleted after the drawing.
const Log kRunning = {"timer", "input", "absolute.absoluteProcess", "view.process", "task", "endFrame",
                      "gestures", "sound", "beginRender", "endRender", "trash.deleted", "clearResources"};
// A paused game still ticks the timer, gestures and sound and still clears up, but it reads no
// input, runs no views or tasks and draws nothing.
const Log kPausedTicks = {"timer", "gestures", "sound", "trash.deleted", "clearResources"};

// Writes each binding and unbinding the logic makes: the control, and for the
// clicks which of the button handlers.
class BindingInput : public FakeInput {
public:
    // Every override writes its line and then calls FakeInput, so the bindings take effect as
    // usual.
    explicit BindingInput(Log& _log) : FakeInput(_log), bindings(_log) {}
    void bind(eControl _control, fHandler _handler, cView* _view) override
    {
        bindings.push_back("bind " + describe(_control, _handler, _view));
        FakeInput::bind(_control, _handler, _view);
    }
    void unbind(eControl _control, ControlHandler _handler) override
    {
        bindings.push_back("unbind " + describe(_control, _handler.m_handler, _handler.m_instance));
        FakeInput::unbind(_control, _handler);
    }
    void bindMouse(fMouseHandler _handler, cView* _view) override
    {
        bindings.push_back(_view ? "bind mouse with a view" : "bind mouse");
        FakeInput::bindMouse(_handler, _view);
    }
    void unbindMouse(fMouseHandler _handler, cView* _view) override
    {
        bindings.push_back(_view ? "unbind mouse with a view" : "unbind mouse");
        FakeInput::unbindMouse(_handler, _view);
    }

private:
    // The control is written as its number. A handler other than the two button ones adds no word,
    // and the suffix shows up when a view was passed, so a plain line means none was.
    static std::string describe(eControl _control, fHandler _handler, cView* _view)
    {
        std::string text = std::to_string(int(_control));
        if (_handler == &cButtonPrototype::click)
            text += " click";
        else if (_handler == &cButtonPrototype::unclick)
            text += " unclick";
        return _view ? text + " with a view" : text;
    }
    Log& bindings;
};

} // namespace

TEST_F(LogicTest, EachStateOfTheWindowAndTheGameRunsItsPartOfTheFrame)
{
    struct Case {
        const char* what;
        Bool paused, keepRunning, minimized, redrawPending, windowMinimized;
        Log expected;
    };
    // The early deletion takes the discarded view, so the late one finds nothing.
    Log minimizedKeepRunning = kRunning;
    // The erase must come before the insert: once the line stands at the front as well, the search
    // would find that one and leave the late one in place.
    minimizedKeepRunning.erase(std::find(minimizedKeepRunning.begin(), minimizedKeepRunning.end(), "trash.deleted"));
    minimizedKeepRunning.insert(minimizedKeepRunning.begin(), "trash.deleted");
    // With a redraw pending, the minimised frame does not stop after the sound, as the plain
    // minimised one does. It goes through the paused steps, still without drawing.
    const Log deactivatedThenMinimized = {"trash.deleted", "timer", "gestures", "sound", "clearResources"};
    // Here the window reports itself minimised while the logic was not told: the game runs in full
    // and just the two render lines are missing.
    const Log systemMinimized = {"timer", "input", "absolute.absoluteProcess", "view.process", "task",
                                 "endFrame", "gestures", "sound", "trash.deleted", "clearResources"};
    const Case cases[] = {
        {"running", false, false, false, false, false, kRunning},
        {"paused", true, false, false, false, false, kPausedTicks},
        {"paused while a module loads", true, true, false, false, false, kRunning},
        // The sounds paused as it went: the output pauses once what it holds was heard.
        {"minimised", false, false, true, false, false, {"trash.deleted", "sound"}},
        {"minimised while a module loads", false, true, true, false, false, minimizedKeepRunning},
        {"deactivated, then minimised", true, false, true, true, false, deactivatedThenMinimized},
        {"minimised as the system sees it", false, false, false, false, true, systemMinimized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logic->pause(c.paused);
        logic->keepRunning = c.keepRunning;
        logic->setMinimized(c.minimized);
        if (c.redrawPending)
            logic->requestRedraw();
        window.minimized = c.windowMinimized;
        EXPECT_EQ(frame(), c.expected);
        // Back to a plain running state, then one full frame to use up what the case left behind.
        // A paused case leaves its task waiting, which would give the next case a second task
        // line.
        logic->pause(false);
        logic->keepRunning = false;
        logic->setMinimized(false);
        window.minimized = false;
        timer->grantDraw = true;
        frame();
    }
}

TEST_F(LogicTest, AFrameThatEndsTheRunningOfAPausedGameIsStillDrawn)
{
    // What ends the running (a slide-out's last step) runs inside the frame.
    static cLogic* running = nullptr;
    // Static, because the callback is a lambda without captures, which can still name a static
    // variable.
    running = logic;
    logic->setEndFrameCallback([] {
        logEndFrame();
        running->keepRunning = false;
    });
    // Paused but kept running, the frame starts as a running one. The callback ends that at the
    // endFrame step, before the drawing, and the frame must still reach beginRender and endRender.
    logic->pause(true);
    logic->keepRunning = true;
    EXPECT_EQ(frame(), kRunning) << "the last step is shown";
    EXPECT_FALSE(logic->isRedrawPending());
    EXPECT_EQ(frame(), kPausedTicks) << "then the paused game is not drawn again";

    // A frame the timer does not let draw leaves the picture to the next one.
    logic->keepRunning = true;
    // The callback clears keepRunning in this frame too, but nothing was drawn, so the redraw must
    // stay pending although the game is now simply paused.
    timer->grantDraw = false;
    frame();
    EXPECT_TRUE(logic->isRedrawPending());
    running = nullptr;
}

TEST_F(LogicTest, WhatAPausedGameDrawsIsPresentedAsSoonAsDrawn)
{
    // A frame is presented as the next begins: a frame with none after it
    // (the paused game's) would never reach the window.
    static cLogic* running = nullptr;
    running = logic;
    struct sCase {
        const char* name;
        Bool paused;
        Bool keepRunning;
        Bool redraw;
        Bool endsRunning;
        int presentsAtOnce;
    };
    // What counts is the state when the frame is drawn, not when it starts: the second and third
    // cases start alike, but in the third the callback clears keepRunning before the drawing, so
    // no running frame will follow to present the picture.
    const sCase cases[] = {
        {"a running game", false, false, false, false, 0},
        {"a paused game kept running (a slide-out under way)", true, true, false, false, 0},
        {"the paused game's frame that ends the slide-out", true, true, false, true, 1},
        {"a redraw of the paused game", true, false, true, false, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        logic->pause(c.paused);
        logic->keepRunning = c.keepRunning;
        if (c.redraw)
            logic->requestRedraw();
        // The plus turns the lambda into a plain function pointer, the same type as the other
        // choice.
        logic->setEndFrameCallback(c.endsRunning ? +[] { running->keepRunning = false; } : &logEndFrame);
        graphics->presentsAtOnce = 0;
        const Log drawn = frame();
        // Without this check, a frame that was not drawn at all would pass the cases that expect
        // 0.
        ASSERT_NE(std::find(drawn.begin(), drawn.end(), "beginRender"), drawn.end());
        EXPECT_EQ(c.presentsAtOnce, graphics->presentsAtOnce);
    }
    logic->keepRunning = false;
    running = nullptr;
}

TEST_F(LogicTest, ARedrawIsPendingUntilAFrameIsActuallyDrawn)
{
    // This sets the logic's own flag; the fake window still reports itself as not minimised. That
    // is why the second frame below can draw while the game is kept running.
    logic->setMinimized(true);
    logic->requestRedraw();
    logic->pause(true);
    logic->keepRunning = true;
    timer->grantDraw = false;
    frame();
    EXPECT_TRUE(logic->isRedrawPending()) << "the timer granted no drawn frame";
    timer->grantDraw = true;
    const Log drawn = frame();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "endRender"), drawn.end());
    EXPECT_FALSE(logic->isRedrawPending());

    logic->keepRunning = false;
    EXPECT_EQ(frame(), (Log{"trash.deleted", "sound"})) << "minimised and drawn: the frame stops early again";
}

TEST_F(LogicTest, AFadingViewIsNotProcessedUntilItsFadeEnds)
{
    processed.showTransparently();
    ASSERT_TRUE(UiTest::fading(&processed));
    // A small step, so that the fade outlasts the first frame.
    timer->step = 0.01f;
    const Log first = frame();
    EXPECT_EQ(std::count(first.begin(), first.end(), "view.process"), 0);
    // The limit keeps a fade that never ends from hanging the test: 50 frames of 0.01 s allow it
    // another half second.
    for (int i = 0; i < 50 && UiTest::fading(&processed); ++i)
        frame();
    ASSERT_FALSE(UiTest::fading(&processed)) << "the fade ended and left the transparency set";
    const Log after = frame();
    EXPECT_EQ(std::count(after.begin(), after.end(), "view.process"), 1);
}

TEST_F(LogicTest, FrameRateCountsRunningFramesOnlyAndRenewsAfterMoreThanAFifth)
{
    // Four steps of 0.05 s make 0.2 s and leave the rate at 0. The fifth makes 0.25 s, and 5
    // frames over 0.25 s give 20.
    timer->step = 0.05f;
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(logic->getFps(), 0.0f) << "0.2 s exactly is not more than 0.2 s";
    frame();
    EXPECT_NEAR(logic->getFps(), 5.0f / 0.25f, 0.01f);

    // Five paused frames add another 0.25 s but no running frame, so the rate is renewed to 0
    // instead of staying at 20.
    logic->pause(true);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(logic->getFps(), 0.0f) << "paused frames run no game";
}

TEST_F(LogicTest, PauseAndResumeCallbacksRunOncePerChange)
{
    logic->setPauseCallback(&countPause);
    logic->setResumeCallback(&countResume);
    // The counts are totals so far. Repeating a state leaves them alone, and the last step shows
    // that a second pause counts again.
    const struct {
        Bool pause;
        int pauses, resumes;
    } steps[] = {{true, 1, 0}, {true, 1, 0}, {false, 1, 1}, {false, 1, 1}, {true, 2, 1}};
    for (const auto& step : steps) {
        logic->pause(step.pause);
        EXPECT_EQ(logic->isPaused(), step.pause);
        EXPECT_EQ(pauses, step.pauses);
        EXPECT_EQ(resumes, step.resumes);
    }
}

TEST_F(LogicTest, CursorIsTheScreenPointInTheLogicalArea)
{
    // The window's left and top edges are taken off the screen point and the rest is halved: with
    // these edges, screen point 300, 250 becomes 100, 100.
    graphics->windowRect[0] = 100.0f;
    graphics->windowRect[1] = 50.0f;
    sPoint screen;
    getCursorPosition(screen);
    logic->updateSysCursor();
    EXPECT_EQ(logic->getCursorPos().x, (Float(screen.x) - 100.0f) * 0.5f);
    EXPECT_EQ(logic->getCursorPos().y, (Float(screen.y) - 50.0f) * 0.5f);
}

// Where each mouse button handler found the pointer.
std::vector<Vector2> pointerSeen;
void seePointer(cView*) { pointerSeen.push_back(cLogic::getInstance()->getCursorPos()); }

// A press and its release read a frame late, when the pointer has gone on to
// another piece: their handlers find the pointer where each button went, and
// the frame's pointer again once they ran. A device that tells no place, and
// the window's own click, leave the frame's pointer.
TEST_F(LogicTest, AButtonsHandlersFindThePointerWhereTheButtonWent)
{
    graphics->windowRect[0] = 100.0f;
    graphics->windowRect[1] = 50.0f;
    logic->updateSysCursor();
    // The pointer as the frame sees it, kept for comparison. Within this test the name hides the
    // fixture's frame().
    const Vector2 frame = logic->getCursorPos();
    InputTest::FakeMouse& mouse = *input->system->mouse;
    // The first two records carry a place on the screen: 300, 250 becomes 100, 100 and 340, 260
    // becomes 120, 105. The third has none, so its handler must see the frame's pointer.
    mouse.records.push_back({kMouseButtonOffset, kInputPressedBit, true, 300, 250});
    mouse.records.push_back({kMouseButtonOffset, 0, true, 340, 260});
    mouse.records.push_back({kMouseButtonOffset + 1, kInputPressedBit});
    input->clickCursor();
    pointerSeen.clear();
    for (eControl control : {CONTROL_MOUSE_PRESSED, CONTROL_MOUSE_RELEASED, eControl(CONTROL_MOUSE_PRESSED + 1)})
        input->bind(control, &seePointer, nullptr);
    // The qualified name calls cInput's own process and not an override in the fake, so the
    // records go through the real reading of the mouse.
    input->cInput::process();
    for (eControl control : {CONTROL_MOUSE_PRESSED, CONTROL_MOUSE_RELEASED, eControl(CONTROL_MOUSE_PRESSED + 1)})
        input->unbind(control, ControlHandler{&seePointer});

    // Five calls are expected: two with places of their own, then three at the frame's pointer,
    // for the record without a place and for the window's own click.
    const std::vector<Vector2> want = {Vector2(100.0f, 100.0f), Vector2(120.0f, 105.0f), frame, frame, frame};
    ASSERT_EQ(pointerSeen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(pointerSeen[i].x, want[i].x) << "call " << i;
        EXPECT_FLOAT_EQ(pointerSeen[i].y, want[i].y) << "call " << i;
    }
    EXPECT_FLOAT_EQ(logic->getCursorPos().x, frame.x);
    EXPECT_FLOAT_EQ(logic->getCursorPos().y, frame.y);
}

TEST_F(LogicTest, FailuresNameTheFrameAndTheStep)
{
    struct Thrower : RecordingView {
        using RecordingView::RecordingView;
        // Destructors are noexcept by default, and a throw out of one would end the program;
        // noexcept(false) lets the failure reach the frame.
        ~Thrower() noexcept(false) override { throw "broken view"; }
    };
    discard(new Thrower(log, "thrower"));
    try {
        logic->process();
        FAIL() << "the failure did not leave the frame";
    } catch (const cString& e) {
        const std::string text = e;
        // Position 0 means the text must begin with the function and the step that failed; the
        // original message may stand anywhere in it.
        EXPECT_EQ(text.find("void cLogic::process()\ncLogic::process() >> clear resources\n"), 0u) << text;
        EXPECT_NE(text.find("broken view"), std::string::npos) << text;
    }
}

TEST_F(LogicTest, ConstructionBindsClicksAltAndSysRqAndDestructionUnbindsThemInTheSameOrder)
{
    // The old logic must unbind from the old input before that goes. The recording input then has
    // to be in place before the new logic is made, since the bindings happen in its constructor.
    delete logic;
    delete input;
    log.clear();
    input = new BindingInput(log);
    logic = new cLogic(&window, &pump);
    const Log bound = {"bind 520 click", "bind 512 unclick", "bind mouse", "bind 312", "bind 440",
                       "bind 56",        "bind 184",         "bind 183"};
    EXPECT_EQ(log, bound);

    log.clear();
    delete logic;
    logic = nullptr;
    // The same eight controls in the order they were bound, not in reverse.
    const Log unbound = {"unbind 520 click", "unbind 512 unclick", "unbind mouse", "unbind 312", "unbind 440",
                         "unbind 56",        "unbind 184",         "unbind 183"};
    EXPECT_EQ(log, unbound);
    EXPECT_EQ(cLogic::getInstance(), nullptr);

    // The fixture tears down a logic of its own.
    logic = new cLogic(&window, &pump);
}

// The frames over a real file manager whose writes fail, on a clock the test moves.
namespace {

// Time moves just when a test adds to it, and sleeping returns at once, so waits of seconds or a
// minute cost the test nothing.
class ManualClock : public iClock {
public:
    UInt getMilliseconds() override { return now; }
    void sleep(UInt) override {}
    void yield() override {}
    UInt now = 1000;
};

// Runs the loop over a real file manager and a real timer on the manual clock. The logic is made
// last and goes first, then the timer, then the files.
class HeldWritesTest : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        start();
        timer = std::make_unique<cTimer>(15.0f, 200.0f, &clock);
        logic = std::make_unique<cLogic>(&window, &pump);
    }
    void TearDown() override
    {
        logic.reset();
        timer.reset();
        FileManagerTest::TearDown();
    }
    // Real time passes; one turn of the loop.
    void after(UInt _milliseconds)
    {
        // The clock moves before the turn, so the loop already sees the new time. A wait of 0 is a
        // turn in which no time passes.
        clock.now += _milliseconds;
        logic->process();
    }

    ManualClock clock;
    Log log;
    FakeWindow window{log};
    FakePump pump{log};
    std::unique_ptr<cTimer> timer;
    std::unique_ptr<cLogic> logic;
};

} // namespace

TEST_F(HeldWritesTest, AHeldWriteIsTriedAgainEveryFewSecondsWhateverTheWindowsState)
{
    // Each state follows the write of the one before; `quietBefore` turns of
    // the loop pass first with nothing held, which stops the clock.
    const struct {
        const char* what;
        Bool paused, minimized;
        // The quiet minute checks that the wait is counted anew for each held write. Counted on
        // from the previous one, it would long be over and the new write would be tried at once.
        UInt quietBefore;
    } states[] = {{"running", false, false, 0},
                  {"paused", true, false, 0},
                  {"minimised", false, true, 0},
                  {"running, a minute after the last held write was written", false, false, 60000}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        if (state.quietBefore)
            after(state.quietBefore);
        logic->pause(state.paused);
        logic->setMinimized(state.minimized);
        {
            // Writes to the user folder fail as on a full disk until this block ends. The write
            // throws, yet the manager keeps its bytes to try again.
            TestSupport::FailingFolder full(user, Platform::eFolderFault::FULL);
            EXPECT_THROW(files->writeWholeFile("sys/settings.xml", state.what, ULong(strlen(state.what))), cString);
            EXPECT_EQ(files->heldRetryIn(clock.now), cFileManager::kRetryEvery)
                << "a write held since the last turn is tried a full wait later";
            after(0);
            if (state.minimized) {
                EXPECT_FALSE(logic->getRest().isMoving());
                EXPECT_NEAR(logic->getRest().getSeconds(), cFileManager::kRetryEvery, 0.01f)
                    << "the first rest ends at the first try";
            }
            // Three of the five seconds pass, which leaves the 2 s of rest checked below.
            after(3000);
            EXPECT_FALSE(userHas("sys/settings.xml"));
        }
        if (state.minimized) {
            // A minimised game rests between the tries, and wakes for the next.
            EXPECT_FALSE(logic->getRest().isMoving());
            EXPECT_NEAR(logic->getRest().getSeconds(), 2.0f, 0.01f);
        }
        // 3000 and 1900 ms make 4.9 s, just short of the five; the next 200 ms make 5.1 s and the
        // write is due.
        after(1900);
        EXPECT_FALSE(userHas("sys/settings.xml")) << "not before its time";
        after(200);
        EXPECT_EQ(userFile("sys/settings.xml"), state.what) << "written with the disk freed";
        EXPECT_TRUE(files->getFailedWrites().empty());
        // Removed so that the next state's checks for a missing file don't find this one.
        std::filesystem::remove(user / "sys/settings.xml");
        logic->pause(false);
        logic->setMinimized(false);
    }
}

TEST_F(HeldWritesTest, AFailureThatHoldsNoBytesNeitherWakesTheLoopNorIsTried)
{
    // A file that could not be read and could not be kept aside refuses the
    // writes that would replace it; a refused create holds nothing to write.
    putUser("sys/settings.xml", "the player's unreadable copy");
    files->leaveUntouched("sys/settings.xml");
    logic->setMinimized(true);
    {
        TestSupport::FailingFolder readOnly(user, Platform::eFolderFault::READ_ONLY);
        // The delete matters just if create returns a file after all: the test then fails without
        // leaking it.
        EXPECT_THROW(delete files->create("sys/settings.xml", true), cString);
        // The failure is listed, but no bytes are held, and it is held bytes that make the loop
        // wake for a retry.
        ASSERT_EQ(files->getFailedWrites().size(), 1u);
        EXPECT_FALSE(files->holdsWrites());
        // The waits add up to 0, 3, 5.1 and 10.2 s, so the loop turns after both the first and the
        // second time a held write would have been tried.
        for (const UInt wait : {0u, 3000u, 2100u, 5100u}) {
            SCOPED_TRACE(wait);
            after(wait);
            EXPECT_EQ(logic->getRest().getSeconds(), cFrameRest::kUntilInput) << "rests until input";
        }
    }
    // The folder accepts writes again here, yet nothing becomes due, not even a minute ahead, and
    // the player's file keeps its content.
    EXPECT_EQ(files->heldRetryIn(clock.now), cFrameRest::kUntilInput);
    EXPECT_FALSE(files->retryHeldWritesWhenDue(clock.now + 60000));
    EXPECT_EQ(userFile("sys/settings.xml"), "the player's unreadable copy");
    logic->setMinimized(false);
}
