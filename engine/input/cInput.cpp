/*
 * Handlers are kept in sets, one per control code plus separate sets for characters, keys, mouse
 * and joystick, and process calls them once per frame. It first drains the queued characters and
 * key-downs, then turns the devices' button records into one list of calls, runs that list, and
 * last reports movement and axes. The sets are copied before they are walked, because handlers may
 * bind and unbind while they run. Window activation and deactivation acquire and release the
 * devices, and a mouse button held across a deactivation is remembered so that its release can
 * still be sent.
 */
#include "engine/input/cInput.h"

#include "engine/input/KeyNames.h"
#include "engine/platform/input/InputSystem.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>

namespace Engine {

cInput::cInput() : cInput(Platform::createInputSystem()) {}

cInput::cInput(std::unique_ptr<iInputSystem> system)
    : m_system(std::move(system)), m_controls(CONTROL_COUNT)
{
ENGINE_TRY
    std::memset(m_keyboard_state, 0, sizeof(m_keyboard_state));
    // Taken before anything can change the cursor, since restoreCursor and the destructor put this
    // one back.
    m_original_cursor = m_system->getSystemCursor();
    makeKeyNames();
    unbindAll();
    // Devices start unacquired: the window's activation or the first process acquires them.
    m_keyboard = m_system->createKeyboard();
    m_mouse = m_system->createMouse();
    // May be null, so each use of m_joystick tests it first.
    m_joystick = m_system->createJoystick();
ENGINE_CATCH("cInput::cInput()")
}

cInput::~cInput()
{
    // The devices go before the cursor is put back, while m_system, which created them, still
    // exists.
    m_joystick.reset();
    m_mouse.reset();
    m_keyboard.reset();
    m_system->setSystemCursor(m_original_cursor);
}

void cInput::makeKeyNames()
{
    for (std::size_t i = 0; i < kKeyNameCount; ++i)
        m_key_names[kKeyNames[i].code] = kKeyNames[i].name;
}

// Null handlers and codes from CONTROL_COUNT up are ignored. Binding the same handler and view
// twice keeps one entry, while the same handler with another view is a second entry and gets its
// own call.
void cInput::bind(eControl _control, fHandler _handler, cView* _view)
{
    if (_handler && _control < CONTROL_COUNT)
        m_controls[_control].insert(ControlHandler{_handler, _view});
}

// Handler and view must both match the bound pair; a pair that was never bound changes nothing.
void cInput::unbind(eControl control, ControlHandler handler)
{
    if (handler.m_handler && control < CONTROL_COUNT)
        m_controls[control].erase(handler);
}

void cInput::unbindControl(eControl _control)
{
    if (_control < CONTROL_COUNT)
        m_controls[_control].clear();
}

void cInput::unbindAll()
{
    for (auto& handlers : m_controls)
        handlers.clear();
}

void cInput::bindKeyboard(fCharHandler _handler, cView* _view)
{
    m_char_handlers.insert(CharHandler{_handler, _view});
}

void cInput::unbindKeyboard()
{
    m_char_handlers.clear();
}

void cInput::unbindKeyboard(fCharHandler _handler, cView* _view)
{
    m_char_handlers.erase(CharHandler{_handler, _view});
}

void cInput::bindMouse(fMouseHandler _handler, cView* _view)
{
    m_mouse_handlers.insert(MouseHandler{_handler, _view});
}

void cInput::unbindMouse(fMouseHandler _handler, cView* _view)
{
    m_mouse_handlers.erase(MouseHandler{_handler, _view});
}

void cInput::bindKey(fKeyHandler _handler, cView* _view)
{
    m_key_handlers.insert(KeyHandler{_handler, _view});
}

void cInput::unbindKey(fKeyHandler _handler, cView* _view)
{
    m_key_handlers.erase(KeyHandler{_handler, _view});
}

void cInput::unbindKeys()
{
    m_key_handlers.clear();
}

void cInput::bindJoystick(fJoystickHandler _handler, cView* _view)
{
    m_joystick_handlers.insert(JoystickHandler{_handler, _view});
}

void cInput::unbindJoystick(fJoystickHandler _handler, cView* _view)
{
    m_joystick_handlers.erase(JoystickHandler{_handler, _view});
}

// Once the queue is full, further characters are dropped until process empties it, so the earliest
// ones are kept.
void cInput::insertChar(const wchar_t chr)
{
    if (m_char_count < kInputBufferSize)
        m_chars[m_char_count++] = chr;
}

void cInput::insertKey(const UInt _key)
{
    if (m_key_count < kInputBufferSize)
        m_keys[m_key_count++] = _key;
}

void cInput::clickCursor()
{
    m_click_pending = true;
}

void cInput::changeCursor()
{
    m_change_pending = true;
}

Bool cInput::checkResult(iInputDevice& device, eInputResult result)
{
    if (result == INPUT_OK || result == INPUT_BUFFER_OVERFLOW)
        return true;
    // The device is acquired for the next read; this one still counts as failed, so the caller
    // skips the device for now.
    if (result == INPUT_NOT_ACQUIRED)
        device.acquire();
    return false;
}

Bool cInput::readRecords(iInputDevice& device, sInputRecord* buffer, UInt& count)
{
    // Goes in as the room in the buffer and comes back as the number of records moved. After a
    // failure it is zeroed, so that no caller walks records left from an earlier frame.
    count = kInputBufferSize;
    const Bool ok = checkResult(device, device.getDeviceData(buffer, count));
    if (!ok || count > kInputBufferSize)
        count = 0;
    return ok;
}

// Copies the bindings, so later changes to the set don't touch the list. The control is not
// checked here: callers must keep it below CONTROL_COUNT.
void cInput::appendCalls(std::vector<ControlHandler>& calls, UInt control) const
{
    calls.insert(calls.end(), m_controls[control].begin(), m_controls[control].end());
}

// x and y are left as they were when the result is false.
Bool cInput::buttonPoint(Int& x, Int& y) const
{
    if (!m_button || !m_button->placed)
        return false;
    x = m_button->x;
    y = m_button->y;
    return true;
}

void cInput::process()
{
ENGINE_TRY
    // Left Alt held: the frame's characters and key-downs are dropped, not delayed.
    if (m_char_count > 0 && !m_char_handlers.empty() && !isKeyPresed(KEY_LMENU)) {
        // Handlers may bind and unbind while they run.
        const std::set<CharHandler> handlers = m_char_handlers;
        // Each character goes to all the handlers before the next one is taken. The count is read
        // anew on every turn, so a character queued by a handler is delivered in this same pass.
        for (UInt i = 0; i < m_char_count; ++i)
            for (const CharHandler& handler : handlers)
                handler.m_handler(m_chars[i], handler.m_instance);
    }
    // Emptied even when nobody listened, so old characters never reach a handler bound later.
    m_char_count = 0;

    if (m_key_count > 0 && !m_key_handlers.empty() && !isKeyPresed(KEY_LMENU)) {
        const std::set<KeyHandler> handlers = m_key_handlers;
        for (UInt i = 0; i < m_key_count; ++i)
            for (const KeyHandler& handler : handlers)
                handler.m_handler(m_keys[i], handler.m_instance);
    }
    m_key_count = 0;

    // The calls of the frame are listed first, so a handler may rebind while the
    // list runs; beside each, the mouse button's record it answers, if any.
    std::vector<ControlHandler> calls;
    std::vector<const sInputRecord*> buttons;
    UInt count = 0;
    if (readRecords(*m_keyboard, m_keyboard_buffer, count)) {
        for (UInt i = 0; i < count; ++i) {
            const sInputRecord& record = m_keyboard_buffer[i];
            // A larger offset would land on another control's code: a release at 300 would be
            // taken for the press of key 44.
            if (record.offset >= 256)
                continue;
            const Bool pressed = (record.data & kInputPressedBit) != 0;
            if (switchesFullscreen(record))
                continue;
            // Enter has scan code 28, so its press calls control 284 and its release control 28.
            // The CONTROL_ANY handlers follow those of the control itself.
            appendCalls(calls, record.offset + (pressed ? CONTROL_KEY_PRESSED : CONTROL_KEY_RELEASED));
            appendCalls(calls, CONTROL_ANY);
        }
    }
    // Buttons held when the window lost the input are released before anything
    // the devices report since: their own release never comes.
    for (UInt button = 0; button < kMouseButtonCount; ++button)
        if (m_release_pending & (1u << button)) {
            appendCalls(calls, button + CONTROL_MOUSE_RELEASED);
            appendCalls(calls, CONTROL_ANY);
        }
    // Cleared before any handler of the list runs, so a deactivation caused by one of them leaves
    // its releases for the next process.
    m_release_pending = 0;
    // There is no button-swap setting to honour on this platform.
    if (readRecords(*m_mouse, m_mouse_buffer, count)) {
        for (UInt i = 0; i < count; ++i) {
            const sInputRecord& record = m_mouse_buffer[i];
            if (record.offset < kMouseButtonOffset || record.offset >= kMouseButtonOffset + kMouseButtonCount)
                continue;
            const Bool pressed = (record.data & kInputPressedBit) != 0;
            const UInt bit = 1u << (record.offset - kMouseButtonOffset);
            // Updated while the records are read, so during the handlers isMouseHeld already
            // reflects the whole frame. Offset 13 is button 1: its press sets bit value 2 and
            // calls control 521.
            m_mouse_held = pressed ? (m_mouse_held | bit) : (m_mouse_held & ~bit);
            // Pads the calls listed so far with null; the resize after the appends then gives the
            // new calls this record. With three calls listed and two added, entries 0 to 2 are
            // null and 3 and 4 point to the record.
            buttons.resize(calls.size(), nullptr);
            appendCalls(calls, record.offset - kMouseButtonOffset
                                   + (pressed ? CONTROL_MOUSE_PRESSED : CONTROL_MOUSE_RELEASED));
            appendCalls(calls, CONTROL_ANY);
            buttons.resize(calls.size(), &record);
        }
    }
    if (m_joystick && readRecords(*m_joystick, m_joystick_buffer, count)) {
        for (UInt i = 0; i < count; ++i) {
            const sInputRecord& record = m_joystick_buffer[i];
            if (record.offset < kJoystickButtonOffset
                || record.offset >= kJoystickButtonOffset + kJoystickButtonCount)
                continue;
            const Bool pressed = (record.data & kInputPressedBit) != 0;
            appendCalls(calls, record.offset - kJoystickButtonOffset
                                   + (pressed ? CONTROL_JOYSTICK_PRESSED : CONTROL_JOYSTICK_RELEASED));
            appendCalls(calls, CONTROL_ANY);
        }
    }
    // The simulated click has no record, does not touch m_mouse_held and skips the CONTROL_ANY
    // handlers. The flag is cleared first, so a click asked for by a handler waits for the next
    // process.
    if (m_click_pending) {
        m_click_pending = false;
        appendCalls(calls, CONTROL_MOUSE_PRESSED);
        appendCalls(calls, CONTROL_MOUSE_RELEASED);
    }

    // The joystick and click calls have no mouse record; this brings both lists to equal length
    // for the shared index below.
    buttons.resize(calls.size(), nullptr);
    // A destructor does the clearing, so m_button is not left pointing at a record when an
    // exception leaves this block.
    struct ButtonEnd {
        const sInputRecord*& button;
        ~ButtonEnd() { button = nullptr; }
    } buttonEnd{m_button};
    // The list is fixed by now: a handler unbound by an earlier call still runs this once.
    for (size_t i = 0; i < calls.size(); ++i) {
        const ControlHandler& handler = calls[i];
        m_button = buttons[i];
    ENGINE_TRY
        handler.m_handler(handler.m_instance);
    ENGINE_CATCH("handler.m_handler(handler.m_instance) \"input\\\\InputWin\" 519")
    }

    // A value of 0 marks this call, as updateMouse reports the wheel only when it has moved.
    if (m_change_pending) {
        m_change_pending = false;
        const std::set<MouseHandler> handlers = m_mouse_handlers;
        for (const MouseHandler& handler : handlers)
            handler.m_handler(CONTROL_MOUSE_WHEEL, 0, handler.m_instance);
    }

    updateMouse();
    updateJoystick();
    // The next isKeyPresed reads the keyboard again; that snapshot then serves until the end of
    // the following process.
    m_keyboard_state_current = false;
ENGINE_CATCH("void cInput::process()")
}

Bool cInput::switchesFullscreen(const sInputRecord& _record)
{
    const UInt key = _record.offset;
    if (key != KEY_RETURN && key != KEY_NUMPADENTER)
        return false;
    // Whether Alt is down is the window system's word, the one the switch
    // itself went by; the release is the switch's too, though Alt may be let
    // go first.
    const UInt bit = key == KEY_RETURN ? 1u : 2u;
    // Alt+Enter arrives as 0xC0, sets its bit and is swallowed. The release is recognised by that
    // bit alone, swallowed too, and clears it, so a later plain Enter reaches its handlers.
    if (_record.data & kInputPressedBit) {
        if (!(_record.data & kInputSwitchBit))
            return false;
        m_switch_keys |= bit;
        return true;
    }
    if (m_switch_keys & bit) {
        m_switch_keys &= ~bit;
        return true;
    }
    return false;
}

void cInput::updateMouse()
{
    sMouseState state;
    if (!checkResult(*m_mouse, m_mouse->getState(state)))
        return;
    // A still mouse calls no handler: the copy that guards the walk is not made.
    if (state.x == 0 && state.y == 0 && state.wheel == 0)
        return;
    const std::set<MouseHandler> handlers = m_mouse_handlers;
    for (const MouseHandler& handler : handlers) {
        if (state.x != 0)
            handler.m_handler(CONTROL_MOUSE_X, state.x, handler.m_instance);
        if (state.y != 0)
            handler.m_handler(CONTROL_MOUSE_Y, state.y, handler.m_instance);
        if (state.wheel != 0)
            handler.m_handler(CONTROL_MOUSE_WHEEL, state.wheel, handler.m_instance);
    }
}

// Axes are reported every frame, even at rest, but a hat only while it is pushed. Hat 0 pushed
// right gives control 1096 with value 9000.
void cInput::updateJoystick()
{
    if (!m_joystick)
        return;
    sJoystickState state;
    if (!checkResult(*m_joystick, m_joystick->getState(state)))
        return;
    const std::set<JoystickHandler> handlers = m_joystick_handlers;
    for (const JoystickHandler& handler : handlers) {
        for (UInt axis = 0; axis < kJoystickAxisCount; ++axis)
            handler.m_handler(eControl(CONTROL_JOYSTICK_AXIS + axis), state.axes[axis], handler.m_instance);
        for (UInt pov = 0; pov < kJoystickPovCount; ++pov)
            if (state.povs[pov] != kJoystickPovCentred)
                handler.m_handler(eControl(CONTROL_JOYSTICK_POV + pov), Int(state.povs[pov]),
                                  handler.m_instance);
    }
}

Bool cInput::acquireDevices()
{
    // Keys let go while the window had no input tell nothing here.
    m_switch_keys = 0;
    Bool ok = m_keyboard->acquire() == INPUT_OK;
    // The call stands before "&& ok" so that the mouse is still acquired when the keyboard failed.
    ok = (m_mouse->acquire() == INPUT_OK) && ok;
    if (m_joystick)
        ok = (m_joystick->acquire() == INPUT_OK) && ok;
    return ok;
}

Bool cInput::unacquireDevices()
{
    m_switch_keys = 0;
    // Added to what is already owed, as the window may lose the input twice before a process runs.
    // With buttons 0 and 2 held the mask is 5, and the next process calls controls 512 and 514.
    m_release_pending |= m_mouse_held;
    m_mouse_held = 0;
    Bool ok = m_keyboard->unacquire() == INPUT_OK;
    ok = (m_mouse->unacquire() == INPUT_OK) && ok;
    if (m_joystick)
        ok = (m_joystick->unacquire() == INPUT_OK) && ok;
    return ok;
}

void cInput::getKeyboardStates()
{
    // Cleared first, so a read that fills nothing leaves all keys up.
    std::memset(m_keyboard_state, 0, sizeof(m_keyboard_state));
    m_keyboard->getState(m_keyboard_state);
    m_keyboard_state_current = true;
}

Bool cInput::isKeyPresed(eControl key)
{
    // Only scan codes have a state; a press code would read past it.
    if (key >= 256)
        return false;
    if (!m_keyboard_state_current)
        getKeyboardStates();
    return (m_keyboard_state[key] & kInputPressedBit) != 0;
}

const String& cInput::getKeyName(eControl key)
{
    // A code without a name gets an empty entry here, so there is always a string to refer to.
    return m_key_names[key];
}

Bool cInput::isMouseExclusive()
{
    return m_mouse_exclusive;
}

void cInput::exclusiveMouse(Bool _val)
{
    // An unchanged mode returns early because reacquiring empties the device's queue and would
    // lose waiting records.
    if (_val == m_mouse_exclusive)
        return;
    m_mouse_exclusive = _val;
    m_mouse->unacquire();
    m_mouse->setExclusive(_val);
    m_mouse->acquire();
}

Bool cInput::isJoystickPresent()
{
    return m_joystick != nullptr;
}

Bool cInput::isJoystickExclusive()
{
    return m_joystick_exclusive;
}

void cInput::exclusiveJoystick(Bool _val)
{
    if (!m_joystick || _val == m_joystick_exclusive)
        return;
    m_joystick_exclusive = _val;
    m_joystick->unacquire();
    m_joystick->setExclusive(_val);
    m_joystick->acquire();
}

void cInput::setCursor(CursorHandle cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_system->setSystemCursor(cursor);
}

void cInput::restoreCursor()
{
    // Recorded as the current cursor too, so that setCursor compares against what is really shown.
    m_cursor = m_original_cursor;
    m_system->setSystemCursor(m_cursor);
}

CursorHandle cInput::getCursor()
{
    return m_cursor;
}

} // namespace Engine
