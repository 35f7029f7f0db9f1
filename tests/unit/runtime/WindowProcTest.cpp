// The engine window's messages reaching the logic, the input, the sound, the
// renderer and the settings, with stand-ins for the singletons.

#include "engine/config/cConstants.h"
#include "engine/config/cSettings.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/cLogic.h"

#include "unit/config/ConfigFixture.h"
#include "unit/runtime/RuntimeFakes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>

using namespace RuntimeTest;

namespace {

// The callbacks are plain functions without a data argument, so they reach the running test's log
// through this pointer. SetUp sets it and TearDown clears it; a callback run outside that span
// would write through null.
Log* procLog = nullptr;
void logPause() { procLog->push_back("pause callback"); }
void logResume() { procLog->push_back("resume callback"); }
void logClose() { procLog->push_back("close callback"); }

// Stands in for the engine where only the full-screen request matters. It holds a reference to the
// log, so the log must outlive it.
class TestEngine : public iEngine {
public:
    TestEngine(sContext& _context, Log& _log) : iEngine(_context), log(_log) {}
    void toggleFullscreen() override { log.push_back("toggleFullscreen"); }
    void* getWindow() const override { return nullptr; }
    void* getInstance() const override { return nullptr; }

private:
    Log& log;
};

class WheelListener : public iGestureListener {
public:
    explicit WheelListener(Log& _log) : log(_log) {}
    void onGesture(const Vector2& _point, Float _amount) override
    {
        // The point is cut to whole numbers, and to_string prints the amount with six decimals.
        // One notch at 30,40 therefore reads "wheel 30,40 1.000000", and the expectations build
        // their text with the same call.
        log.push_back("wheel " + std::to_string(int(_point.x)) + "," + std::to_string(int(_point.y)) + " "
                      + std::to_string(_amount));
    }

private:
    Log& log;
};

sWindowMessage message(eWindowMessage _message, Int _param = 0, Int _x = 0, Int _y = 0)
{
    sWindowMessage m;
    m.message = _message;
    m.param = _param;
    m.x = _x;
    m.y = _y;
    return m;
}

// The two messages come in opposite orders: on a loss the window goes first and then the
// application, on a gain the application comes first. The expected logs depend on this order.
const sWindowMessage kFocusLost[] = {message(eWindowMessage::ACTIVATE, 0), message(eWindowMessage::ACTIVATEAPP, 0)};
const sWindowMessage kFocusGained[] = {message(eWindowMessage::ACTIVATEAPP, 1), message(eWindowMessage::ACTIVATE, 1)};

class WindowProcTest : public ConfigTest::ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        procLog = &log;
        input = std::make_unique<FakeInput>(log);
        graphics = std::make_unique<FakeGraphics>(log);
        sound = std::make_unique<FakeSound>(log, audio, volumes);
        gestures = std::make_unique<cGestureManager>();
        gestures->addListener(&wheel);
        logic = std::make_unique<cLogic>(&window, &pump);
        logic->setPauseCallback(&logPause);
        logic->setResumeCallback(&logResume);
    }
    // Taken down in the reverse order of SetUp, so the logic goes while the sound, graphics and
    // input it worked with still exist. Pointers a test has already reset, or never filled, are
    // simply empty here.
    void TearDown() override
    {
        logic.reset();
        gestures.reset();
        sound.reset();
        graphics.reset();
        input.reset();
        settings.reset();
        constants.reset();
        procLog = nullptr;
        ConfigFixture::TearDown();
    }

    // Both documents must be on disk before the managers start and the two objects load them. The
    // constants are made before the settings and are released after them.
    void openConfig(bool onlyWindowed, bool fullscreen)
    {
        useConstants("", std::string("  <graphics only_windowed=\"") + (onlyWindowed ? "1" : "0") + "\"/>\n");
        putData("sys/settings.xml", std::string("<?xml version=\"1.0\"?>\n<main>\n  <graphics fullscreen=\"")
                                        + (fullscreen ? "1" : "0") + "\"/>\n</main>\n");
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        settings = std::make_unique<cSettings>("sys/settings.xml");
    }
    bool fullscreenSetting()
    {
        Bool value = false;
        settings->getPropertyT("graphics", "fullscreen", value);
        return value;
    }

    template <std::size_t N>
    Log send(const sWindowMessage (&_messages)[N])
    {
        // Cleared first, so the result holds only what these messages caused. It is returned as a
        // copy and stays unchanged when a later send clears the log again.
        log.clear();
        for (const sWindowMessage& m : _messages)
            cEngine::WndProc(&window, &pump, m);
        return log;
    }
    Log send(const sWindowMessage& _message)
    {
        const sWindowMessage one[] = {_message};
        return send(one);
    }

    Log log;
    FakeWindow window{log};
    FakePump pump{log};
    WheelListener wheel{log};
    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<FakeInput> input;
    std::unique_ptr<FakeGraphics> graphics;
    std::unique_ptr<FakeSound> sound;
    std::unique_ptr<cGestureManager> gestures;
    std::unique_ptr<cLogic> logic;
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cSettings> settings;
};

} // namespace

TEST_F(WindowProcTest, FocusLossPausesOnceAndFocusGainResumes)
{
    // Each of the two messages pauses the sound and the music by itself, hence the pair appears
    // twice. The pause callback runs for the first message only, because the second finds the
    // logic already paused.
    const Log paused = {"pause callback", "sound paused", "music paused", "sound paused", "music paused"};
    EXPECT_EQ(send(kFocusLost), paused);
    EXPECT_TRUE(logic->isPaused());
    EXPECT_TRUE(logic->isRedrawPending()) << "the next minimised frames still draw once";

    EXPECT_EQ(send(kFocusLost), Log({"sound paused", "music paused", "sound paused", "music paused"}))
        << "a second loss runs no pause callback";

    // Only an increase is checked, as both messages of a focus gain may take the devices.
    const int acquiredBefore = input->system->keyboard->acquireCalls;
    const Log resumed = {"window raised", "resume callback", "sound resumed", "music resumed",
                         "sound resumed", "music resumed"};
    EXPECT_EQ(send(kFocusGained), resumed);
    EXPECT_FALSE(logic->isPaused());
    EXPECT_GT(input->system->keyboard->acquireCalls, acquiredBefore) << "the devices are taken again";
}

TEST_F(WindowProcTest, AnotherWindowOfTheProgramTakingTheFocusWhileAModuleLoadsKeepsTheSound)
{
    // With this set, the window's own deactivation still pauses the logic but leaves the sound
    // alone. Only the application's deactivation, sent second, silences it.
    logic->keepRunning = true;
    EXPECT_EQ(send(message(eWindowMessage::ACTIVATE, 0)), Log{"pause callback"});
    EXPECT_TRUE(logic->isPaused());
    EXPECT_EQ(send(message(eWindowMessage::ACTIVATEAPP, 0)), Log({"sound paused", "music paused"}))
        << "leaving the application pauses the sound in any case";
}

TEST_F(WindowProcTest, MinimiseAndRestoreFollowTheWindow)
{
    struct Case {
        const char* what;
        Bool windowMinimized;
        sWindowMessage message;
        Bool minimized, paused;
        Log expected;
    };
    // The rows are one sequence, as each starts from the state the row before it left. The
    // minimise command sets only the minimised mark. An activation while minimised pauses,
    // although its parameter is 1. The restore clears the mark and resumes the sound but leaves
    // the logic paused, and the last activation lifts the pause.
    const Case cases[] = {
        {"minimise command", true, message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_MINIMIZE), true, false, {}},
        {"activated while minimised", true, message(eWindowMessage::ACTIVATEAPP, 1), true, true,
         {"pause callback", "sound paused", "music paused"}},
        {"restore command", false, message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_RESTORE), false, true,
         {"sound resumed", "music resumed"}},
        {"activated", false, message(eWindowMessage::ACTIVATE, 1), false, false,
         {"resume callback", "sound resumed", "music resumed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.minimized = c.windowMinimized;
        EXPECT_EQ(send(c.message), c.expected);
        EXPECT_EQ(logic->isMinimized(), c.minimized);
        EXPECT_EQ(logic->isPaused(), c.paused);
    }
}

TEST_F(WindowProcTest, MinimisingStopsTheFramesUnlessTheFocusWentEarlier)
{
    FakeTimer timer(log);
    // FakeTimer logs "timer" when a frame updates it, so the count tells how many of the ten calls
    // to process() really ran a frame. The lambda clears the log, so earlier entries do not count.
    const auto framesRun = [&] {
        log.clear();
        for (int i = 0; i < 10; ++i)
            logic->process();
        return std::count(log.begin(), log.end(), "timer");
    };
    // As the pump gives a minimise: the deactivation carries the minimised mark.
    const sWindowMessage minimised[] = {message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_MINIMIZE),
                                        message(eWindowMessage::ACTIVATE, kActivateMinimized),
                                        message(eWindowMessage::ACTIVATEAPP, 0)};
    window.minimized = true;
    send(minimised);
    EXPECT_TRUE(logic->isMinimized());
    EXPECT_TRUE(logic->isPaused());
    EXPECT_FALSE(logic->isRedrawPending());
    EXPECT_EQ(framesRun(), 0);
    // The parameter joins an activation (1) with the minimised mark. The mark wins, so nothing
    // resumes while the window is down.
    EXPECT_EQ(send(message(eWindowMessage::ACTIVATE, 1 + kActivateMinimized)), Log{}) << "marked: nothing";

    // A plain deactivation before the minimise leaves a redraw pending, and the
    // minimised frames go on until one is drawn.
    window.minimized = false;
    send(kFocusGained);
    send(message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_RESTORE));
    // The order is the point here: this loss arrives while the window is still up and leaves the
    // redraw pending, and only then does the minimise come. All ten calls below therefore still
    // run a frame, against none above.
    send(kFocusLost);
    window.minimized = true;
    send(message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_MINIMIZE));
    EXPECT_EQ(framesRun(), 10);
}

TEST_F(WindowProcTest, ClosingIsARequestTheGameMayAnswer)
{
    EXPECT_EQ(send(message(eWindowMessage::CLOSE)), Log{"quit 0"}) << "no close callback: quit";
    logic->setCloseCallback(&logClose);
    EXPECT_EQ(send(message(eWindowMessage::CLOSE)), Log{"close callback"}) << "the game decides";
    // The same request now finds the window minimised, and the log must show the restore before
    // the callback, since a question asked first would not be seen.
    window.minimized = true;
    EXPECT_EQ(send(message(eWindowMessage::CLOSE)), (Log{"window restored", "close callback"}))
        << "the game's answer may be a question: a minimised window shows it";
    // WndProc must also cope with a logic that is gone, as during a shutdown; the request then
    // goes straight to the pump's quit.
    logic.reset();
    EXPECT_EQ(send(message(eWindowMessage::CLOSE)), Log{"quit 0"}) << "no logic: quit";
}

TEST_F(WindowProcTest, WheelReachesTheGesturesInNotchesAtTheCursor)
{
    // One notch of the wheel is 120 units, so 120 becomes 1.0 and -60 becomes -0.5; the sign keeps
    // the direction. The message's x and y arrive as the gesture's point.
    EXPECT_EQ(send(message(eWindowMessage::MOUSEWHEEL, 120, 30, 40)), Log{"wheel 30,40 " + std::to_string(1.0f)});
    EXPECT_EQ(send(message(eWindowMessage::MOUSEWHEEL, -60, 0, 7)), Log{"wheel 0,7 " + std::to_string(-0.5f)});
}

TEST_F(WindowProcTest, AltEnterAsksTheEngineForFullScreen)
{
    sContext context;
    TestEngine engine(context, log);
    EXPECT_EQ(send(message(eWindowMessage::SYSKEYDOWN, kVirtualKeyReturn)), Log{"toggleFullscreen"});
    // Any key but Return must leave the log empty; 65 is the letter A.
    EXPECT_EQ(send(message(eWindowMessage::SYSKEYDOWN, 65)), Log{});
}

// Fitted without being raised: the desktop changed, the player may be using
// another window. A game paused behind that window draws no frame of its own,
// and the fit comes with a frame: one is asked for.
TEST_F(WindowProcTest, AChangedDesktopFitsTheWindowAgain)
{
    // Without this check, a redraw left pending by the set-up would make the last expectation pass
    // for the wrong reason.
    ASSERT_FALSE(logic->isRedrawPending());
    EXPECT_EQ(send(message(eWindowMessage::DISPLAYCHANGE)), Log{"fit requested"});
    EXPECT_TRUE(logic->isRedrawPending()) << "a paused game must draw the frame that fits its window";
}

TEST_F(WindowProcTest, FullScreenSwitchAndMaximiseRespectWindowOnly)
{
    struct Case {
        bool onlyWindowed, fullscreen;
        bool afterToggle, toggleResets;
        bool afterMaximise, maximiseResets;
    };
    // A maximise in full screen places the window in full screen again: the
    // window manager's maximised size would show a picture of another size.
    const Case cases[] = {
        {false, false, true, true, true, true},
        {false, true, false, true, true, true},
        {true, false, false, false, false, false},
        {true, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("only_windowed ") + (c.onlyWindowed ? "1" : "0") + ", fullscreen "
                     + (c.fullscreen ? "1" : "0"));
        openConfig(c.onlyWindowed, c.fullscreen);
        log.clear();
        cEngine::switchFullscreenSetting();
        EXPECT_EQ(fullscreenSetting(), c.afterToggle);
        EXPECT_EQ(log == Log{"reset requested"}, c.toggleResets);

        // The toggle above may have changed the setting, so the case's starting value is put back
        // before the maximise is tried.
        settings->setPropertyT("graphics", "fullscreen", c.fullscreen);
        window.minimized = true;
        const Log maximised = send(message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_MAXIMIZE));
        EXPECT_FALSE(window.minimized) << "a minimised window is restored first";
        EXPECT_FALSE(logic->isMinimized());
        EXPECT_EQ(fullscreenSetting(), c.afterMaximise);
        // Counted instead of comparing the whole log, because restoring the minimised window may
        // add entries of its own.
        EXPECT_EQ(std::count(maximised.begin(), maximised.end(), "reset requested"), c.maximiseResets ? 1 : 0);

        // The window manager put the full-screen window back into a window: the
        // game leaves full screen too, whatever the window-only constant says.
        settings->setPropertyT("graphics", "fullscreen", c.fullscreen);
        const Log windowed = send(message(eWindowMessage::SYSCOMMAND, SYSCOMMAND_WINDOWED));
        EXPECT_FALSE(fullscreenSetting());
        // A window that was not in full screen has nothing to leave, so the message asks for no
        // reset then.
        EXPECT_EQ(std::count(windowed.begin(), windowed.end(), "reset requested"), c.fullscreen ? 1 : 0);

        // Released in the reverse order of openConfig, which builds all four anew for the next
        // case from other documents.
        settings.reset();
        constants.reset();
        resources.reset();
        files.reset();
        // The store saved itself into the user folder, which would shadow the next case's data.
        std::filesystem::remove(user / "sys/settings.xml");
    }
}
