// Input through SDL: events pushed into SDL's queue travel through the event entry
// point into the devices and reach the bound handlers at the next frame.

#include "engine/input/cInput.h"
#include "engine/platform/input/SdlInput.h"
#include "engine/platform/window/cSdlMessagePump.h"
#include "unit/support/LogScratch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The bound handlers are plain functions without a fixture to write to, so they record here; SetUp
// empties both lists for each test.
std::vector<UInt> controls;
std::vector<std::pair<UInt, Int>> moves;

// The view pointer is just a number in disguise and is never followed; it is turned back into the
// control code it was made from.
void recordControl(cView* view) { controls.push_back(UInt(reinterpret_cast<std::uintptr_t>(view))); }
void recordMove(eControl control, Int value, cView*) { moves.emplace_back(control, value); }

// Each control is bound with its own code as the view, so the handler can tell them apart.
void bindAllButtons(cInput& input)
{
    for (UInt control = 0; control < CONTROL_ANY; ++control)
        input.bind(eControl(control), recordControl,
                   reinterpret_cast<cView*>(static_cast<std::uintptr_t>(control)));
}

// Drives a cInput from pushed SDL events. A test calls start, or builds the input itself to
// control focus and acquiring; events then go through push into the devices, and process delivers
// them to the handlers as one frame.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controls.clear();
        moves.clear();
        // SDL chooses its video driver in SDL_Init, so the variable has to be set first.
        environment.set("SDL_VIDEODRIVER", "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        // The input goes while SDL is still running, since it may hold devices that SDL_Quit would
        // close.
        input.reset();
        SDL_Quit();
    }
    // Restored after the test: a later test in the same process needs a real video driver.
    TestSupport::ScopedEnvironment environment;
    // The focus comes before acquiring, because acquireDevices returns false without it.
    void start()
    {
        input = std::make_unique<cInput>();
        bindAllButtons(*input);
        input->bindMouse(recordMove, nullptr);
        focus(true);
        ASSERT_TRUE(input->acquireDevices());
    }
    void focus(bool gained)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        push(event);
    }
    void key(SDL_Scancode code, bool down, Uint8 repeat = 0)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = code;
        // The key code follows from the scan code by SDL's current layout, so both fields agree as
        // in a real event.
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        push(event);
    }
    void button(Uint8 sdlButton, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = sdlButton;
        push(event);
    }
    // What the window's event pump does with every event.
    void push(SDL_Event& event)
    {
        // The queue is drained at once, so each event has been handled before the test's next
        // line. The ASSERT leaves just this function, not the test.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        pump();
    }
    // Each event goes to the devices first and is then translated into key-downs and characters.
    // System keys, such as those with Alt held, are kept from insertKey. The input must exist
    // before a key or a text passes through here.
    void pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Platform::handleInputEvent(event);
            Platform::sKeyMessages messages;
            Platform::translateKeyMessages(event, messages);
            if (messages.keyDown != 0 && !messages.systemKey)
                input->insertKey(messages.keyDown);
            for (UInt i = 0; i < messages.charCount; ++i)
                input->insertChar(messages.chars[i]);
        }
    }
    std::unique_ptr<cInput> input;
};

TEST_F(SdlInputTest, KeysArriveAsScanCodeControls)
{
    start();
    const std::pair<SDL_Scancode, UInt> keys[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_L, 0x26},        {SDL_SCANCODE_LALT, 0x38},   {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_RALT, 0xB8},     {SDL_SCANCODE_PAUSE, 0xC5},  {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_END, 0xCF},    {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_LGUI, 0xDB},     {SDL_SCANCODE_RGUI, 0xDC},   {SDL_SCANCODE_APPLICATION, 0xDD},
        {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_KP_PERIOD, 0x53},
    };
    for (const auto& [sdl, code] : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(sdl));
        controls.clear();
        key(sdl, true);
        key(sdl, true, 1); // a held key's repeat is no new record
        key(sdl, false);
        input->process();
        // A press is recorded as 256 plus the scan code and a release as the code alone: Escape,
        // 0x01, gives 257 and then 1. The repeat between them adds nothing.
        EXPECT_EQ(controls, (std::vector<UInt>{256 + code, code}));
    }
}

TEST_F(SdlInputTest, TheFullScreenSwitchAndTheGameNeverDisagreeWhetherAltIsDown)
{
    // Whatever the game saw of the Alt keys, an Enter switches full screen
    // exactly when no handler hears it. The pump takes SDL's queue as the
    // engine's loop does.
    struct sCase {
        const char* what;
        bool altSeen;   // the game got Alt's press before the window lost the input
        Uint16 mod;     // SDL's modifiers at Enter's press
        bool switched;
    };
    const sCase cases[] = {
        {"Alt+Enter", true, KMOD_LALT, true},
        {"Alt pressed while another window had the input", false, KMOD_LALT, true},
        {"Alt released while the window had no input", true, KMOD_NONE, false},
        {"Enter alone", false, KMOD_NONE, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // This pump has no callback set, yet the input must still reach the devices: the rows
        // without a switch expect the Enter to be heard.
        Platform::cSdlMessagePump messagePump;
        start();
        controls.clear();
        const auto keyEvent = [](SDL_Scancode _code, bool _down, Uint16 _mod) {
            SDL_Event event{};
            event.type = _down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = _down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = _code;
            event.key.keysym.sym = SDL_GetKeyFromScancode(_code);
            event.key.keysym.mod = _mod;
            return event;
        };
        int switches = 0;
        // Counts the full-screen switches and lets other messages go, since the test does by hand
        // what a window procedure would do with a focus change.
        const auto drain = [&] {
            sWindowMessage message;
            while (messagePump.peekMessage(message))
                if (message.message == eWindowMessage::SYSKEYDOWN)
                    ++switches;
        };
        // Takes the event by value, because SDL_PushEvent wants a non-const pointer.
        const auto send = [&](SDL_Event _event) {
            ASSERT_EQ(SDL_PushEvent(&_event), 1) << SDL_GetError();
            drain();
        };
        if (c.altSeen)
            send(keyEvent(SDL_SCANCODE_LALT, true, KMOD_LALT));
        // The window loses the input and gets it back, as the window procedure acquires it.
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        send(lost);
        // Acquiring anew has to forget the Alt press seen before; in the third row the key went up
        // unseen, and a remembered Alt would swallow the Enter.
        input->unacquireDevices();
        SDL_Event gained = lost;
        gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        send(gained);
        ASSERT_TRUE(input->acquireDevices());
        // The modifiers of this event decide. In the second row the game saw no Alt press, but
        // KMOD_LALT here makes one switch and no Enter for the handlers; in the third it is the
        // other way round.
        send(keyEvent(SDL_SCANCODE_RETURN, true, c.mod));
        send(keyEvent(SDL_SCANCODE_RETURN, false, c.mod));
        input->process();
        const bool heard = std::count(controls.begin(), controls.end(), CONTROL_KEY_PRESSED + KEY_RETURN) > 0;
        EXPECT_EQ(switches, c.switched ? 1 : 0);
        // Exactly one of the two may happen: both would act twice on one Enter, and neither would
        // lose it.
        EXPECT_NE(heard, c.switched) << "the game heard the Enter";
        // Ends this round's input before its message pump goes out of scope and before start
        // builds the next one.
        input.reset();
    }
}

TEST_F(SdlInputTest, NothingIsQueuedWithoutFocusAndLosingItDropsTheQueue)
{
    input = std::make_unique<cInput>();
    bindAllButtons(*input);
    key(SDL_SCANCODE_A, true);
    EXPECT_FALSE(input->acquireDevices()); // no focus yet
    input->process();
    EXPECT_TRUE(controls.empty());

    focus(true);
    input->process(); // not acquired: the frame acquires
    // A is held by the devices when the focus goes and is dropped with it. B comes after the focus
    // is back but before anything acquired the devices again, so it is not recorded either.
    key(SDL_SCANCODE_A, true);
    focus(false);
    focus(true);
    key(SDL_SCANCODE_B, true);
    input->process(); // the loss unacquired the devices and cleared what they held
    EXPECT_TRUE(controls.empty());
    // The frame before acquired the devices again, so this press counts: 256 + 0x2E is 302. No
    // release is pushed, so there is a single entry.
    key(SDL_SCANCODE_C, true);
    input->process();
    EXPECT_EQ(controls, (std::vector<UInt>{256 + 0x2E}));
}

TEST_F(SdlInputTest, AClickOnTheWindowInTheBackgroundCountsOnceItBringsTheFocus)
{
    input = std::make_unique<cInput>();
    bindAllButtons(*input);
    // The window system tells of the press before it tells of the focus the press brought.
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
    focus(true);
    ASSERT_TRUE(input->acquireDevices());
    input->process();
    // 520 is the left button's press and 512 its release; both were kept although they came before
    // the focus.
    EXPECT_EQ(controls, (std::vector<UInt>{520, 512}));

    // A press long before the focus came (another way) did not bring it.
    controls.clear();
    focus(false);
    button(SDL_BUTTON_LEFT, true);
    // Long enough for the press to no longer count as the cause of the focus that follows.
    SDL_Delay(600);
    focus(true);
    ASSERT_TRUE(input->acquireDevices());
    input->process();
    EXPECT_TRUE(controls.empty());
}

TEST_F(SdlInputTest, MouseButtonsMovementAndWheel)
{
    start();
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
    button(SDL_BUTTON_RIGHT, true);
    button(SDL_BUTTON_MIDDLE, true);
    button(SDL_BUTTON_X1, false);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    motion.motion.yrel = -2;
    // Pushed twice before one frame: the movements are added up, 5 + 5 to 10 and -2 - 2 to -4, and
    // reported once for each axis.
    push(motion);
    push(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    push(wheel);
    input->process();
    // Presses count from 520 and releases from 512, in the order left, right, middle, X1: the
    // release of X1 is 512 + 3. The wheel's one step back becomes -120 under 530.
    EXPECT_EQ(controls, (std::vector<UInt>{520, 512, 521, 522, 515}));
    EXPECT_EQ(moves, (std::vector<std::pair<UInt, Int>>{{528, 10}, {529, -4}, {530, -120}}));

    moves.clear();
    input->process(); // a still mouse says nothing
    EXPECT_TRUE(moves.empty());
}

TEST_F(SdlInputTest, AFrameKeepsTheFirst1024Records)
{
    start();
    input->unbindAll();
    // This handler hears every record and writes 0, while the one bound below hears just the
    // presses of A and writes 1. The bindings made by start had to go first, or they would add
    // entries of their own.
    input->bind(CONTROL_ANY, recordControl, nullptr);
    input->bind(eControl(256 + 0x1E), recordControl, reinterpret_cast<cView*>(std::uintptr_t(1)));
    // 600 presses and 600 releases make 1200 records. The first 1024 stay, half of them presses,
    // hence 1024 zeros and 512 ones; the last 176 are lost.
    for (int i = 0; i < 600; ++i) {
        key(SDL_SCANCODE_A, true);
        key(SDL_SCANCODE_A, false);
    }
    input->process();
    EXPECT_EQ(std::count(controls.begin(), controls.end(), 0u), 1024);
    EXPECT_EQ(std::count(controls.begin(), controls.end(), 1u), 512);

    controls.clear();
    input->process(); // the dropped records do not come later
    EXPECT_TRUE(controls.empty());
}

TEST_F(SdlInputTest, KeyDownsAndCharactersForTheWindow)
{
    start();
    std::vector<UInt> keys;
    std::vector<int> chars;
    // A lambda without captures can be passed as a plain function, and statics can be used in it
    // without capturing. They are pointed at this run's lists before any key is pushed.
    static std::vector<UInt>* keySink;
    static std::vector<int>* charSink;
    keySink = &keys;
    charSink = &chars;
    input->bindKey([](UInt k, cView*) { keySink->push_back(k); }, nullptr);
    input->bindKeyboard([](wchar_t c, cView*) { charSink->push_back(int(c)); }, nullptr);

    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        UInt vk;  // 0: no key-down for cInput
        int chr;  // 0: no character
    };
    // With Ctrl a letter gives its place in the alphabet, 1 for A and 26 for Z. A plain letter
    // gives no character here, because that comes as a text event. F10 and the keys with Alt reach
    // the input neither as key nor as character.
    const Case cases[] = {
        {SDLK_BACKSPACE, 0, 0x08, 8}, {SDLK_TAB, 0, 0x09, 9},      {SDLK_RETURN, 0, 0x0D, 13},
        {SDLK_KP_ENTER, 0, 0x0D, 13}, {SDLK_ESCAPE, 0, 0x1B, 27},  {SDLK_a, KMOD_LCTRL, 0x41, 1},
        {SDLK_z, KMOD_RCTRL, 0x5A, 26}, {SDLK_a, 0, 0x41, 0},      {SDLK_LEFT, 0, 0x25, 0},
        {SDLK_F1, 0, 0x70, 0},        {SDLK_KP_5, 0, 0x65, 0},     {SDLK_LSHIFT, 0, 0x10, 0},
        {SDLK_F10, 0, 0, 0},          {SDLK_x, KMOD_LALT, 0, 0},   {SDLK_RETURN, KMOD_RALT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        keys.clear();
        chars.clear();
        // Unlike the control records, a held key's repeats count again, so each value is expected
        // twice.
        for (Uint8 repeat : {0, 1}) {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.repeat = repeat;
            event.key.keysym.sym = c.sym;
            event.key.keysym.mod = c.mod;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(c.sym);
            push(event);
        }
        input->process();
        EXPECT_EQ(keys, (c.vk ? std::vector<UInt>{c.vk, c.vk} : std::vector<UInt>{}));
        EXPECT_EQ(chars, (c.chr ? std::vector<int>{c.chr, c.chr} : std::vector<int>{}));
    }

    chars.clear();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Six bytes of UTF-8, of one, two and three bytes a character, must arrive as three characters
    // and not as six.
    std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC"); // a, e acute, euro sign
    push(text);
    input->process();
    EXPECT_EQ(chars, (std::vector<int>{'a', 0xE9, 0x20AC}));
}

TEST_F(SdlInputTest, VirtualJoystickButtonsAxesAndHats)
{
    // Attached before start, so that the input finds a joystick when it is created. It has 8 axes,
    // 32 buttons and 4 hats.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 32, 4);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    start();
    ASSERT_TRUE(input->isJoystickPresent());
    // The same function records mouse and joystick movement, so the mouse is unbound to leave just
    // the joystick in the list.
    input->unbindMouse(recordMove, nullptr);
    input->bindJoystick(recordMove, nullptr);
    // Bound besides the handlers of the single controls, so a button gives two entries: its own
    // code and then 1100, the value of CONTROL_ANY.
    input->bind(CONTROL_ANY, recordControl, reinterpret_cast<cView*>(std::uintptr_t(CONTROL_ANY)));

    for (int axis = 0; axis < 8; ++axis)
        SDL_JoystickSetVirtualAxis(stick, axis, axis == 1 ? -20000 : axis * 100);
    SDL_JoystickSetVirtualButton(stick, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(stick, 2, SDL_HAT_RIGHT);
    // The virtual values become events in this call; pumping without it would find nothing new.
    SDL_JoystickUpdate();
    pump();
    input->process();
    EXPECT_EQ(controls, (std::vector<UInt>{1056 + 3, 1100}));
    // An axis reports under 1088 plus its number and a hat under 1096 plus its number. Hat 2
    // pushed right is 1098 with 9000, an angle in hundredths of a degree; the centred hats are
    // left out, while the axis at 0 is listed.
    EXPECT_EQ(moves, (std::vector<std::pair<UInt, Int>>{{1088, 0}, {1089, -20000}, {1090, 200}, {1091, 300},
                                                        {1092, 400}, {1093, 500}, {1094, 600}, {1095, 700},
                                                        {1098, 9000}}));

    controls.clear();
    moves.clear();
    SDL_JoystickSetVirtualButton(stick, 3, SDL_RELEASED);
    SDL_JoystickSetVirtualHat(stick, 2, SDL_HAT_CENTERED);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT);
    SDL_JoystickUpdate();
    pump();
    input->process();
    EXPECT_EQ(controls, (std::vector<UInt>{1024 + 3, 1100}));
    // The axes report again although they did not change, which makes eight entries. The ninth is
    // hat 0, pushed left to 270 degrees; hat 2 is centred again and says nothing. The button's
    // release is 1024 + 3.
    ASSERT_EQ(moves.size(), 9u);
    EXPECT_EQ(moves[8], (std::pair<UInt, Int>{1096, 27000}));

    // Released here and not in TearDown, so that the input lets go of the joystick before it is
    // closed and detached.
    input.reset();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
}

} // namespace
