/*
 * Pushes hand-built SDL events into SDL's queue, takes them out through cSdlMessagePump and
 * compares what comes out as text. Input events reach the callback and window events come back as
 * sWindowMessage values; both are written to one log, so a single comparison checks content and
 * order together. SDL's queue belongs to the process and outlives a test, which is why it is
 * flushed before events are pushed. The signal tests use no fixture and run in processes of their
 * own, because they change how the process handles signals.
 */
#include "engine/platform/window/cSdlMessagePump.h"
#include "engine/platform/desktop/DesktopWatch.h"
#include "engine/platform/desktop/WindowManagerFullscreen.h"

#include "unit/support/OwnProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Platform::cSdlMessagePump;

namespace {

SDL_Event windowEvent(Uint8 _what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 1;
    e.window.event = _what;
    return e;
}

// The window manager took (1) or left (0) its full-screen state by itself.
SDL_Event windowManagerFullscreen(Sint32 _shown)
{
    SDL_Event e{};
    e.type = Engine::Platform::windowManagerFullscreenEventType();
    e.user.code = _shown;
    return e;
}

SDL_Event eventOfType(Uint32 _type)
{
    SDL_Event e{};
    e.type = _type;
    return e;
}

SDL_Event quitEvent()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event keyDown(SDL_Keycode _key, Uint16 _mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = _key;
    e.key.keysym.mod = _mod;
    return e;
}

SDL_Event textInput(const char* _text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds; the zeroed event supplies the terminator
    // even for a text that is cut.
    std::strncpy(e.text.text, _text, sizeof(e.text.text) - 1);
    return e;
}

// The fraction survives in preciseY alone: 0.25 notches become 0 in the whole-number field, so the
// 30 expected of the high-resolution case has to come from preciseY.
SDL_Event wheel(float _notches, Sint32 _x, Sint32 _y, Uint32 _direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = _notches;
    e.wheel.y = static_cast<Sint32>(_notches);
    e.wheel.direction = _direction;
    e.wheel.mouseX = _x;
    e.wheel.mouseY = _y;
    return e;
}

SDL_Event mouseMotion()
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 5;
    e.motion.y = 6;
    return e;
}

std::string describeEvent(const sWindowMessage& m)
{
    // Indexed by the message's numeric value, so the names must stand in the order of
    // eWindowMessage; a new enumerator needs its name at the same place, or the lookup names the
    // wrong message or runs past the end.
    static const char* const names[] = {"ACTIVATE", "ACTIVATEAPP", "CLOSE", "SYSCOMMAND",
                                        "SYSKEYDOWN", "MOUSEWHEEL", "QUIT", "PAINT", "DISPLAYCHANGE"};
    std::string text = names[static_cast<int>(m.message)];
    text += " " + std::to_string(m.param);
    if (m.message == eWindowMessage::MOUSEWHEEL)
        text += " at " + std::to_string(m.x) + "," + std::to_string(m.y);
    return text;
}

// Keys and texts are told apart; other input, such as mouse motion, falls together as "input
// other".
std::string describeEvent(const SDL_Event& e)
{
    if (e.type == SDL_KEYDOWN)
        return std::string("input key ") + SDL_GetKeyName(e.key.keysym.sym);
    if (e.type == SDL_TEXTINPUT)
        return std::string("input text ") + e.text.text;
    return "input other";
}

class MessagePump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops what earlier tests, or the construction of the pump, left in the queue; otherwise
        // it would show up at the head of this test's log.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pump.setInputCallback([this](const SDL_Event& e) { log.push_back(describeEvent(e)); });
    }

    // Pushes the events and takes messages until none is waiting.
    std::vector<std::string> run(const std::vector<SDL_Event>& _events)
    {
        // Each event is copied because SDL_PushEvent takes a pointer to a non-const event. It
        // returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
        // failure.
        for (SDL_Event e : _events)
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        sWindowMessage message;
        // Input events are logged by the callback while peekMessage looks for a message. A queue
        // that holds just input is therefore emptied by one call that returns false.
        while (pump.peekMessage(message))
            log.push_back(describeEvent(message));
        // Hands back the whole log since it was last cleared, not just what this call added.
        return log;
    }

    cSdlMessagePump pump;
    std::vector<std::string> log;
};

} // namespace

TEST_F(MessagePump, EachEventBecomesTheMessagesTheWindowProcedureHandles)
{
    using Log = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        Log expected;
    };
    const std::string minimize = "SYSCOMMAND " + std::to_string(SYSCOMMAND_MINIMIZE);
    const std::string restore = "SYSCOMMAND " + std::to_string(SYSCOMMAND_RESTORE);
    const std::string maximize = "SYSCOMMAND " + std::to_string(SYSCOMMAND_MAXIMIZE);
    // All rows go through the same pump, so a minimised state would carry over into later rows;
    // the rows that minimise restore the window themselves or are followed by the row that does.
    // In 65536 the mark is bit 16, and the low half stays 0 for a lost activation. A wheel notch
    // counts 120, so 0.25 gives 30, and a flipped direction turns the sign.
    const Case cases[] = {
        {"focus lost", {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {"ACTIVATE 0", "ACTIVATEAPP 0"}},
        {"focus gained", {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {"ACTIVATEAPP 1", "ACTIVATE 1"}},
        {"close button", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, {"CLOSE 0"}},
        {"termination signal", {quitEvent()}, {"QUIT 0"}},
        {"minimised", {windowEvent(SDL_WINDOWEVENT_MINIMIZED)}, {minimize}},
        {"restored", {windowEvent(SDL_WINDOWEVENT_RESTORED)}, {restore}},
        {"maximised", {windowEvent(SDL_WINDOWEVENT_MAXIMIZED)}, {maximize}},
        {"the window manager's full screen", {windowManagerFullscreen(1)}, {maximize}},
        {"the window manager's full screen left", {windowManagerFullscreen(0)},
         {"SYSCOMMAND " + std::to_string(SYSCOMMAND_WINDOWED)}},
        // Losing the focus by minimising carries the minimised mark, whichever
        // the window system tells first.
        {"minimised, then focus lost",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         {minimize, "ACTIVATE 65536", "ACTIVATEAPP 0", restore}},
        {"focus lost, then minimised",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         {"ACTIVATE 65536", "ACTIVATEAPP 0", minimize, restore}},
        {"focus lost once restored",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
         {minimize, restore, "ACTIVATE 0", "ACTIVATEAPP 0"}},
        {"Alt+Enter", {keyDown(SDLK_RETURN, KMOD_LALT)}, {"input key Return", "SYSKEYDOWN 13"}},
        {"Alt+keypad Enter", {keyDown(SDLK_KP_ENTER, KMOD_RALT)}, {"input key Keypad Enter", "SYSKEYDOWN 13"}},
        {"Enter alone", {keyDown(SDLK_RETURN)}, {"input key Return"}},
        {"Alt+A", {keyDown(SDLK_a, KMOD_LALT)}, {"input key A"}},
        {"text", {textInput("\xC3\xA9")}, {"input text \xC3\xA9"}},
        {"wheel forward", {wheel(1.0f, 30, 40)}, {"MOUSEWHEEL 120 at 30,40"}},
        {"wheel back", {wheel(-1.0f, 0, 7)}, {"MOUSEWHEEL -120 at 0,7"}},
        {"high-resolution wheel", {wheel(0.25f, 1, 2)}, {"MOUSEWHEEL 30 at 1,2"}},
        {"flipped wheel", {wheel(1.0f, 1, 2, SDL_MOUSEWHEEL_FLIPPED)}, {"MOUSEWHEEL -120 at 1,2"}},
        // The window's picture was lost: uncovered, or of a new size.
        {"exposed", {windowEvent(SDL_WINDOWEVENT_EXPOSED)}, {"PAINT 0"}},
        {"size changed", {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)}, {"PAINT 0"}},
        // The screen's resolution, its panels or the window's frame changed.
        {"desktop changed", {eventOfType(Engine::Platform::desktopChangedEventType())}, {"DISPLAYCHANGE 0"}},
        {"nothing for the window procedure", {mouseMotion(), windowEvent(SDL_WINDOWEVENT_MOVED)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a row would be compared with the messages of the rows before it as well.
        log.clear();
        // The whole row is queued before the first message is taken. That lets "focus lost, then
        // minimised" expect the mark in ACTIVATE, although the minimising stands behind it in the
        // queue.
        EXPECT_EQ(run(c.events), c.expected);
    }
}

TEST_F(MessagePump, InputAndMessagesKeepTheirQueueOrder)
{
    const std::vector<std::string> expected = {"ACTIVATE 0", "ACTIVATEAPP 0", "input key B",
                                               "input text b", "CLOSE 0"};
    EXPECT_EQ(run({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), keyDown(SDLK_b), textInput("b"),
                   windowEvent(SDL_WINDOWEVENT_CLOSE)}),
              expected);
}

TEST_F(MessagePump, QuitMessageComesBehindWhatIsWaitingWithItsCode)
{
    // Queued before the quit is posted, so CLOSE must come out first; the empty run afterwards
    // pushes nothing and just drains.
    SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    pump.postQuitMessage(3);
    EXPECT_EQ(run({}), (std::vector<std::string>{"CLOSE 0", "QUIT 3"}));

    sWindowMessage message;
    EXPECT_FALSE(pump.peekMessage(message)) << "an empty queue never blocks";
}

namespace {

// The signals that end a program from outside, a closed terminal's hang-up
// among them, each become the quit message: the game then ends as a quit
// does, saving the player and the level. A hang-up once ended the process at
// once. Run in a process of its own: the signals' handling is the process's.
void quitOnEndingSignals()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // A fresh pump for each signal: it is destroyed at the end of the round, so the next one
        // has to set up the handling again.
        cSdlMessagePump pump;
        // Flushed after the pump is built and before the signal, so that the first message found
        // can come from nothing but the signal.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // raise returns after a handler in this thread has run, so the message can be asked for at
        // once without waiting.
        ASSERT_EQ(raise(signal), 0);
        sWindowMessage message;
        ASSERT_TRUE(pump.peekMessage(message)) << "no message after the signal";
        EXPECT_EQ(describeEvent(message), "QUIT 0");
    }
    // The last pump gives the hang-up back as it found it.
    struct sigaction hangUp {};
    // With no new action given, sigaction just reads the present one. The pumps of the loop are
    // gone by now.
    sigaction(SIGHUP, nullptr, &hangUp);
    EXPECT_EQ(hangUp.sa_handler, SIG_DFL);
}

// A program started to outlive its terminal (nohup) keeps ignoring it.
void keepAnIgnoredHangUp()
{
    // Set before the pump exists, as nohup does before it starts a program; the pump has to find
    // the signal ignored and leave it so.
    signal(SIGHUP, SIG_IGN);
    cSdlMessagePump pump;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(raise(SIGHUP), 0);
    sWindowMessage message;
    EXPECT_FALSE(pump.peekMessage(message)) << describeEvent(message);
}

} // namespace

TEST(MessagePumpSignals, EndingSignalsBecomeTheQuitMessage)
{
    // Two processes, because the second scenario leaves SIGHUP ignored and the first expects the
    // default handling at its end.
    TestSupport::inItsOwnProcess(&quitOnEndingSignals);
    TestSupport::inItsOwnProcess(&keepAnIgnoredHangUp);
}
