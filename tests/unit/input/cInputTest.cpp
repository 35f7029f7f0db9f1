/*
 * Drives cInput through the fake devices and checks which handlers run, in what order and with
 * which values. Handlers append a short text to one shared list, so a single comparison covers
 * order, number and arguments. The fixture makes a new cInput before each test; a test then binds
 * handlers, queues input, calls process() and compares the list. cInput owns the fake system, and
 * the tests reach its devices through the raw pointer the fixture keeps.
 */
#include "engine/input/cInput.h"
#include "engine/util/ErrorCallStack.h"

#include "unit/input/FakeInputSystem.h"
#include "unit/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace Engine;
using namespace InputTest;

namespace {

// The handlers are plain functions that know nothing of the fixture, so they write to this
// file-level list. SetUp empties it; a test with several phases must clear it in between.
std::vector<std::string> calls;

// Made-up addresses that tell two views apart. They may be compared but not dereferenced.
cView* const viewA = reinterpret_cast<cView*>(0xA0);
cView* const viewB = reinterpret_cast<cView*>(0xB0);

std::string viewName(cView* view)
{
    // A null view gives "-", so "first-" means that onFirst ran without a view. "?" would show a
    // pointer that no test passed in.
    return view == viewA ? "A" : view == viewB ? "B" : view ? "?" : "-";
}

void onFirst(cView* view) { calls.push_back("first" + viewName(view)); }
void onSecond(cView* view) { calls.push_back("second" + viewName(view)); }
void onAny(cView* view) { calls.push_back("any" + viewName(view)); }
// The character is written as its number: L'x' gives "char120".
void onChar(wchar_t chr, cView*) { calls.push_back("char" + std::to_string(int(chr))); }
void onKey(UInt key, cView*) { calls.push_back("key" + std::to_string(key)); }
void onMouse(eControl control, Int value, cView*)
{
    // Control number, then value: a movement of 3 on control 528 gives "mouse528:3".
    calls.push_back("mouse" + std::to_string(UInt(control)) + ":" + std::to_string(value));
}
void onJoystick(eControl control, Int value, cView*)
{
    calls.push_back("joy" + std::to_string(UInt(control)) + ":" + std::to_string(value));
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        make(true);
    }
    // Also called by tests that need a system without a joystick or a new cInput for each case. It
    // leaves `calls` alone.
    void make(bool withJoystick)
    {
        // The old cInput must go first: constructing a second one while the first lives throws,
        // and a plain assignment would construct before it destroys.
        input.reset();
        auto owned = std::make_unique<FakeInputSystem>(withJoystick);
        // Taken before the move, because `owned` is empty afterwards.
        system = owned.get();
        input = std::make_unique<cInput>(std::move(owned));
    }
    // Owned by `input`, so it is valid only as long as that object lives.
    FakeInputSystem* system = nullptr;
    std::unique_ptr<cInput> input;
};

TEST_F(InputTest, BindingSetsHoldEachPairOnceAndIgnoreNullHandlers)
{
    input->bind(eControl(1), onFirst, viewA);
    input->bind(eControl(1), onFirst, viewB);
    // The same handler with the same view is one binding, while another view makes a second one.
    // Three calls to bind therefore leave two entries, run in the order they were first bound.
    input->bind(eControl(1), onFirst, viewA);
    input->bind(eControl(1), nullptr, viewA);
    input->unbind(eControl(1), ControlHandler{nullptr, viewA});
    // The control of a key release is the bare scan code; a press has CONTROL_KEY_PRESSED added.
    // Releasing key 1 therefore runs what is bound to eControl(1).
    system->keyboard->release(1);
    input->process();
    EXPECT_EQ(calls, (std::vector<std::string>{"firstA", "firstB"}));

    calls.clear();
    input->unbind(eControl(1), ControlHandler{onFirst, viewA});
    input->unbind(eControl(1), ControlHandler{onSecond, viewA}); // not bound: nothing happens
    system->keyboard->release(1);
    input->process();
    EXPECT_EQ(calls, (std::vector<std::string>{"firstB"}));
}

TEST_F(InputTest, UnbindAllLeavesCharacterKeyMouseAndJoystickHandlers)
{
    input->bind(eControl(1), onFirst, nullptr);
    input->bind(CONTROL_ANY, onAny, nullptr);
    input->bindKeyboard(onChar, nullptr);
    input->bindKey(onKey, nullptr);
    input->bindMouse(onMouse, nullptr);
    input->bindJoystick(onJoystick, nullptr);
    // Clears the bindings made with bind(), CONTROL_ANY included. The four kinds of handler bound
    // through their own methods stay.
    input->unbindAll();

    system->keyboard->release(1);
    input->insertChar(L'x');
    input->insertKey(0x41);
    system->mouse->motion.x = 3;
    input->process();
    // The key release leaves no entry, while 'x' arrives as 120 and 0x41 as 65. The joystick
    // handler is called for all eight axes, 1088 to 1095, although each stands at 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"char120", "key65", "mouse528:3", "joy1088:0", "joy1089:0",
                                               "joy1090:0", "joy1091:0", "joy1092:0", "joy1093:0",
                                               "joy1094:0", "joy1095:0"}));
}

TEST_F(InputTest, EachRecordRunsItsOwnHandlersThenTheAnyButtonHandlers)
{
    input->bind(eControl(CONTROL_KEY_PRESSED + 0x1C), onFirst, nullptr);
    input->bind(eControl(0x1C), onSecond, nullptr);
    input->bind(eControl(CONTROL_MOUSE_PRESSED + 1), onFirst, viewA);
    input->bind(eControl(CONTROL_JOYSTICK_RELEASED + 3), onSecond, viewB);
    input->bind(CONTROL_ANY, onAny, nullptr);

    system->keyboard->press(0x1C);
    system->keyboard->release(0x1C);
    // A mouse record carries the button number plus kMouseButtonOffset, whereas the control is the
    // button number plus CONTROL_MOUSE_PRESSED. Both lines speak of button 1.
    system->mouse->records.push_back({kMouseButtonOffset + 1, kInputPressedBit});
    system->mouse->records.push_back({0, 0x05}); // movement records are not buttons
    system->joystick->records.push_back({kJoystickButtonOffset + 3, 0});
    input->process();
    // Four button records give two calls each. Keyboard records come first, then mouse, then
    // joystick, and the movement record does not even reach the CONTROL_ANY handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"first-", "any-", "second-", "any-", "firstA", "any-",
                                               "secondB", "any-"}));
}

TEST_F(InputTest, HandlersThatRebindWhileTheFrameRunsKeepTheFramesListedCalls)
{
    // A static method of a local struct serves as the plain function that bind() takes, and it
    // reaches cInput through getInstance() since it cannot capture the fixture.
    struct Rebinder {
        static void run(cView*)
        {
            calls.push_back("rebinder");
            cInput::getInstance()->unbind(eControl(1), ControlHandler{onSecond, nullptr});
            cInput::getInstance()->bind(eControl(1), onFirst, viewB);
        }
    };
    input->bind(eControl(1), Rebinder::run, nullptr);
    input->bind(eControl(1), onSecond, nullptr);
    // Two releases put onSecond on the frame's list twice. The first Rebinder call unbinds it, yet
    // both listed calls must still run, and the new onFirst binding must wait.
    system->keyboard->release(1);
    system->keyboard->release(1);
    input->process();
    // The list was made before any handler ran.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second-"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "firstB"), 0);

    calls.clear();
    // Now the changes count: onSecond is gone and onFirst runs with viewB. Rebinder runs again
    // too, but its second unbind finds nothing and its second bind is a duplicate.
    system->keyboard->release(1);
    input->process();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second-"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "firstB"), 1);
}

TEST_F(InputTest, CharacterHandlersMayUnbindThemselvesWhileRunning)
{
    struct Once {
        static void run(wchar_t chr, cView*)
        {
            calls.push_back("once" + std::to_string(int(chr)));
            // Removes the handler from the very set that process() is going through, which would
            // upset a walk over the live container.
            cInput::getInstance()->unbindKeyboard(run, nullptr);
        }
    };
    input->bindKeyboard(Once::run, nullptr);
    input->bindKeyboard(onChar, nullptr);
    input->insertChar(L'a');
    input->insertChar(L'b');
    input->process();
    // Once is unbound by now, so 'c' (99) reaches onChar alone.
    input->insertChar(L'c');
    input->process();
    // The frame walks the set as it was when the frame began.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "once97"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "once98"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "once99"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "char99"), 1);
}

TEST_F(InputTest, LeftAltDropsTheFramesCharactersAndKeyDowns)
{
    input->bindKeyboard(onChar, nullptr);
    input->bindKey(onKey, nullptr);
    // This sets the immediate key state, not a record: the check for left Alt looks at what is
    // held down during the frame.
    system->keyboard->held[KEY_LMENU] = kInputPressedBit;
    input->insertChar(L'q');
    input->insertKey(0x51);
    input->process();
    EXPECT_TRUE(calls.empty());

    // Dropped, not delayed.
    system->keyboard->held[KEY_LMENU] = 0;
    input->process();
    EXPECT_TRUE(calls.empty());

    // Right Alt does not hold anything back.
    system->keyboard->held[KEY_RMENU] = kInputPressedBit;
    // On many layouts right Alt is AltGr and is needed to type characters such as @, so a frame
    // with it held must still deliver them.
    input->insertChar(L'q');
    input->process();
    EXPECT_EQ(calls, (std::vector<std::string>{"char113"}));
}

TEST_F(InputTest, TheEnterOfAltEnterSwitchesFullScreenAndAnswersNothingElse)
{
    // A question's Yes, a tip's OK and the logo's skip listen for Enter: the
    // Enter that switches full screen must not answer them too.
    // Whether Alt is down is the window system's word, as it was when it
    // switched (`switching`): the records of the Alt keys play no part.
    const UInt alt = KEY_LMENU, altGr = KEY_RMENU, enter = KEY_RETURN, keypad = KEY_NUMPADENTER;
    struct sStep {
        // True for a press, false for a release; `switching` has a meaning for presses only.
        bool press;
        UInt key;
        bool switching = false; // a press that switched full screen
        bool newFrame = false; // process before this step
        bool focusLost = false; // and the input lost and found again
    };
    struct sCase {
        const char* name;
        std::vector<sStep> steps;
        std::vector<std::string> expected;
    };
    // Nothing is bound to the Alt keys themselves, so each Alt record gives one "any-". An Enter
    // press that carries the switch bit is swallowed together with its release, which leaves two
    // calls for Alt+Enter. A plain Enter gives four: "second-" and "any-" for the press, "first-"
    // and "any-" for the release.
    const std::vector<sCase> cases = {
        {"Alt+Enter", {{true, alt}, {true, enter, true}, {false, enter}, {false, alt}}, {"any-", "any-"}},
        {"Alt let go before Enter", {{true, alt}, {true, enter, true}, {false, alt}, {false, enter}}, {"any-", "any-"}},
        {"over two frames", {{true, alt}, {true, enter, true, true}, {false, enter, false, true}, {false, alt}},
         {"any-", "any-"}},
        {"right Alt and the keypad's Enter", {{true, altGr}, {true, keypad, true}, {false, keypad}, {false, altGr}},
         {"any-", "any-"}},
        {"Enter alone", {{true, enter}, {false, enter}}, {"second-", "any-", "first-", "any-"}},
        {"Enter after Alt+Enter",
         {{true, alt}, {true, enter, true}, {false, enter}, {false, alt}, {true, enter}, {false, enter}},
         {"any-", "any-", "second-", "any-", "first-", "any-"}},
        {"Alt let go while the input was lost", {{true, alt}, {true, enter, false, true, true}, {false, enter}},
         {"any-", "second-", "any-", "first-", "any-"}},
        {"Alt held down while the input was lost", {{true, alt}, {true, enter, true, true, true}, {false, enter}},
         {"any-"}},
        {"Alt pressed while another window had the input", {{true, enter, true}, {false, enter}}, {}},
        {"Alt's press seen, the switch not", {{true, alt}, {true, enter}, {false, enter}},
         {"any-", "second-", "any-", "first-", "any-"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cInput for each case, so that a swallowed Enter or a held key from one case cannot
        // affect the next.
        make(true);
        calls.clear();
        input->bind(eControl(CONTROL_KEY_PRESSED + enter), onSecond, nullptr);
        input->bind(eControl(enter), onFirst, nullptr);
        // Bound with viewA so that a keypad release which slipped through would show up as
        // "firstA", distinct from the main Enter's "first-".
        input->bind(eControl(keypad), onFirst, viewA);
        input->bind(CONTROL_ANY, onAny, nullptr);
        for (const sStep& step : c.steps) {
            // Runs before the loss of input, so records queued by earlier steps are delivered
            // first.
            if (step.newFrame)
                input->process();
            if (step.focusLost) {
                input->unacquireDevices();
                input->acquireDevices();
            }
            if (step.switching)
                system->keyboard->records.push_back({step.key, kInputPressedBit | kInputSwitchBit});
            else if (step.press)
                system->keyboard->press(step.key);
            else
                system->keyboard->release(step.key);
        }
        input->process();
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(InputTest, QueuesKeepTheFirst1024AndAreEmptiedWithoutHandlers)
{
    for (int i = 0; i < 1030; ++i)
        input->insertChar(wchar_t(i));
    input->process(); // no handler: discarded
    input->bindKeyboard(onChar, nullptr);
    input->bindKey(onKey, nullptr);
    // Handlers are bound by now, but the previous frame emptied the queue, so old characters do
    // not turn up late.
    input->process();
    EXPECT_TRUE(calls.empty());

    for (int i = 0; i < 1030; ++i) {
        input->insertChar(wchar_t(i));
        input->insertKey(UInt(i));
    }
    input->process();
    // Characters and keys have a limit of 1024 each, so the last six of either 1030 are lost. All
    // characters are delivered before the keys although they were inserted in turn: entries 0 to
    // 1023 are characters, 1024 to 2047 keys.
    ASSERT_EQ(calls.size(), 2048u);
    EXPECT_EQ(calls[1023], "char1023");
    EXPECT_EQ(calls[2047], "key1023");
}

TEST_F(InputTest, DeviceResultsDecideWhetherTheFramesRecordsAreUsed)
{
    struct Case {
        eInputResult result;
        bool delivered;
        int acquires;
    };
    // After an overflow the records that did arrive are still used. A device that is not acquired
    // is acquired once and the frame goes without its records; a plain failure does neither.
    const Case cases[] = {
        {INPUT_OK, true, 0},
        {INPUT_BUFFER_OVERFLOW, true, 0},
        {INPUT_NOT_ACQUIRED, false, 1},
        {INPUT_FAILED, false, 0},
    };
    input->bind(eControl(CONTROL_KEY_PRESSED + 2), onFirst, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        calls.clear();
        // The fake keeps its records when it reports a failure, so the press of an earlier case
        // would otherwise be delivered along with this one.
        system->keyboard->records.clear();
        system->keyboard->acquireCalls = 0;
        system->keyboard->dataResult = c.result;
        system->keyboard->press(2);
        input->process();
        EXPECT_EQ(calls.size(), c.delivered ? 1u : 0u);
        EXPECT_EQ(system->keyboard->acquireCalls, c.acquires);
    }
}

TEST_F(InputTest, MouseAndJoystickHandlersGetMovementAxesAndHats)
{
    input->bindMouse(onMouse, nullptr);
    input->bindJoystick(onJoystick, nullptr);
    system->joystick->state.axes[0] = -32768;
    // Axis i is reported as control 1088 + i, so axis 7 becomes 1095. Hat 1 becomes 1097.
    system->joystick->state.axes[7] = 1200;
    system->joystick->state.povs[1] = 9000;
    input->process();
    // A still mouse gives nothing; the axes come every frame, a centred hat never.
    EXPECT_EQ(calls, (std::vector<std::string>{"joy1088:-32768", "joy1089:0", "joy1090:0", "joy1091:0",
                                               "joy1092:0", "joy1093:0", "joy1094:0", "joy1095:1200",
                                               "joy1097:9000"}));

    calls.clear();
    input->unbindJoystick(onJoystick, nullptr);
    // The middle value is 0 and gives no call, so 529 is missing between 528 and 530. The axes set
    // above are silent too, since their handler is unbound.
    system->mouse->motion = sMouseState{4, 0, -120};
    input->process();
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse528:4", "mouse530:-120"}));
}

TEST_F(InputTest, AFrameWithoutInputAllocatesNothingWhateverIsBound)
{
    if (!TestSupport::AllocationCount::countingWorks())
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    struct Case {
        const char* bound;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*bind)(cInput&);
    };
    const Case cases[] = {
        {"character handler", [](cInput& _input) { _input.bindKeyboard(onChar, viewA); }},
        {"key handler", [](cInput& _input) { _input.bindKey(onKey, viewA); }},
        {"mouse handler", [](cInput& _input) { _input.bindMouse(onMouse, viewA); }},
        {"button binding", [](cInput& _input) { _input.bind(CONTROL_ANY, onAny, viewA); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        make(false);
        c.bind(*input);
        // One frame runs before the counter starts, so whatever the first frame allocates is not
        // counted.
        input->process();
        TestSupport::AllocationCount allocations;
        for (int frame = 0; frame < 3; ++frame)
            input->process();
        EXPECT_EQ(allocations.count(), 0u);
    }
    // Shows that the frames really were idle: a handler that ran would have left an entry.
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputTest, WithoutAJoystickItsHandlersNeverRunAndExclusivityStays)
{
    make(false);
    input->bindJoystick(onJoystick, nullptr);
    input->bind(CONTROL_ANY, onAny, nullptr);
    input->process();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(input->isJoystickPresent());
    // Without a device the request is dropped and the flag stays false. For the mouse below, the
    // flag is set and the request reaches the device.
    input->exclusiveJoystick(true);
    EXPECT_FALSE(input->isJoystickExclusive());

    input->exclusiveMouse(true);
    EXPECT_TRUE(input->isMouseExclusive());
    EXPECT_TRUE(system->mouse->exclusive);
}

TEST_F(InputTest, ClickCursorRunsLeftPressThenReleaseOnce)
{
    // Bound in the reverse order, so press before release in the result cannot come from the order
    // of binding.
    input->bind(CONTROL_MOUSE_RELEASED, onSecond, nullptr);
    input->bind(CONTROL_MOUSE_PRESSED, onFirst, nullptr);
    input->bind(CONTROL_ANY, onAny, nullptr);
    input->bindMouse(onMouse, nullptr);
    input->clickCursor();
    input->changeCursor();
    input->process();
    input->process();
    // The simulated click runs the handlers of the left button but not the CONTROL_ANY one. The
    // second process() adds nothing, so both requests are used up by one frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"first-", "second-", "mouse530:0"}));
}

TEST_F(InputTest, AButtonHeldWhenTheInputIsLostIsReleasedAtTheNextProcess)
{
    input->bind(CONTROL_MOUSE_RELEASED, onFirst, nullptr);
    input->bind(eControl(CONTROL_MOUSE_RELEASED + 1), onSecond, nullptr);
    input->bind(CONTROL_ANY, onAny, nullptr);
    system->mouse->records.push_back({kMouseButtonOffset + 0, kInputPressedBit});
    system->mouse->records.push_back({kMouseButtonOffset + 1, kInputPressedBit});
    // After this frame button 0 is still down and button 1 is up again, so only button 0 is owed a
    // release.
    system->mouse->records.push_back({kMouseButtonOffset + 1, 0});
    input->process();
    calls.clear();

    input->unacquireDevices();
    input->acquireDevices();
    // Queued after the loss, so it must come after the release made up for button 0. It gives a
    // lone "any-" because only the release of button 1 has its own handler.
    system->mouse->records.push_back({kMouseButtonOffset + 1, kInputPressedBit});
    input->process();
    EXPECT_EQ(calls, (std::vector<std::string>{"first-", "any-", "any-"}))
        << "the left button, still down, is released first; the right one was released already";

    calls.clear();
    input->unacquireDevices();
    // Button 1 is now the one held down. The second loss in a row must not add another release for
    // it.
    input->unacquireDevices();
    input->process();
    EXPECT_EQ(calls, (std::vector<std::string>{"second-", "any-"})) << "once, however often the input is lost";
    calls.clear();
    input->process();
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputTest, KeyStateIsReadOncePerFrameAndOnlyForScanCodes)
{
    system->keyboard->held[0x1D] = kInputPressedBit;
    EXPECT_TRUE(input->isKeyPresed(eControl(0x1D)));
    system->keyboard->held[0x1D] = 0;
    // The first question read the state and later ones in the same frame reuse it, so the key
    // still counts as down although the device has changed. process() ends the life of that
    // snapshot.
    EXPECT_TRUE(input->isKeyPresed(eControl(0x1D))); // same snapshot within the frame
    EXPECT_EQ(system->keyboard->stateReads, 1);
    input->process();
    EXPECT_FALSE(input->isKeyPresed(eControl(0x1D)));

    system->keyboard->held[0xFF] = kInputPressedBit;
    input->process();
    EXPECT_TRUE(input->isKeyPresed(eControl(0xFF)));
    // The key table has 256 entries and 0xFF is the last index. Larger controls must answer false
    // instead of reading past the table.
    EXPECT_FALSE(input->isKeyPresed(eControl(256)));
    EXPECT_FALSE(input->isKeyPresed(eControl(0xFFFFFFFFu)));
}

TEST_F(InputTest, KeyNames)
{
    // The spellings are compared exactly as getKeyName gives them, odd ones included. Two codes
    // may share a name, as 0x53 and 0xB3 do, and a code without a name gives an empty string.
    const std::pair<UInt, const char*> names[] = {
        {0x26, "L"},          {0x1D, "L Ctr"},        {0x46, "Scrol"},  {0xB2, "Webhome"},
        {0x90, "Pre Vtrack"}, {0x2B, "\\"},           {0x53, "NumPad ."}, {0xB3, "NumPad ."},
        {0x01, "Esc"},        {0xED, "MediaSelect"},  {0x54, ""},       {0x00, ""},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(input->getKeyName(eControl(code)), name) << std::hex << code;
}

TEST_F(InputTest, AFailingHandlerStopsTheListAndNamesTheStep)
{
    struct Failing {
        // Throws a C string; process() passes it on as a cString with its own lines put before it.
        static void run(cView*) { throw "boom"; }
    };
    input->bind(eControl(1), Failing::run, nullptr);
    input->bind(CONTROL_ANY, onAny, nullptr);
    system->keyboard->release(1);
    try {
        input->process();
        FAIL() << "no failure";
    } catch (const cString& e) {
        // The whole text is compared: the method, the step that failed, then the cause, one per
        // line. Rewording the trace in process() breaks this test.
        EXPECT_EQ(e, "void cInput::process()\n"
                     "handler.m_handler(handler.m_instance) \"input\\\\InputWin\" 519\n"
                     "boom");
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputTest, OneInstanceAndTheCursorIsGivenBackAtTheEnd)
{
    EXPECT_THROW(
        {
            try {
                cInput second(std::make_unique<FakeInputSystem>());
            } catch (const char* e) {
                EXPECT_STREQ(e, "Object already exist.");
                // Thrown on so that EXPECT_THROW sees it after the text was checked.
                throw;
            }
        },
        const char*);
    // The failed construction must leave the first object registered as the instance.
    EXPECT_EQ(cInput::getInstance(), input.get());

    CursorHandle hand = reinterpret_cast<CursorHandle>(0x2000);
    // Null until a cursor has been set, even though the system already has one. After
    // restoreCursor() it is the handle the system started with, 0x1000.
    EXPECT_EQ(input->getCursor(), nullptr);
    input->setCursor(hand);
    EXPECT_EQ(system->systemCursor, hand);
    EXPECT_EQ(input->getCursor(), hand);
    input->restoreCursor();
    EXPECT_EQ(input->getCursor(), reinterpret_cast<CursorHandle>(0x1000));
}

} // namespace
