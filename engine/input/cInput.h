#pragma once
// The engine's input: handlers bound to input controls, fed once per frame from the
// keyboard, the mouse and a joystick, and from the window's key-down and character
// messages.

#include "engine/input/Controls.h"
#include "engine/input/iInputSystem.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Engine {

class cInput : public cSingleton<cInput> {
public:
    // Reads the devices of the platform's input system.
    cInput();
    explicit cInput(std::unique_ptr<iInputSystem> system);
    virtual ~cInput();

    virtual void bind(eControl _control, fHandler _handler, cView* _view);
    virtual void unbind(eControl control, ControlHandler handler);
    virtual void unbindControl(eControl _control);
    // Empties the control sets only; character, key, mouse and joystick handlers stay.
    virtual void unbindAll();
    virtual void bindKeyboard(fCharHandler _handler, cView* _view);
    virtual void unbindKeyboard();
    virtual void unbindKeyboard(fCharHandler _handler, cView* _view);
    virtual void bindMouse(fMouseHandler _handler, cView* _view);
    virtual void unbindMouse(fMouseHandler _handler, cView* _view);
    virtual void bindKey(fKeyHandler _handler, cView* _view);
    virtual void unbindKey(fKeyHandler _handler, cView* _view);
    virtual void unbindKeys();
    virtual void bindJoystick(fJoystickHandler _handler, cView* _view);
    virtual void unbindJoystick(fJoystickHandler _handler, cView* _view);

    // From the window's character and key-down messages; each queue keeps 1024 a frame.
    virtual void insertChar(const wchar_t chr);
    virtual void insertKey(const UInt _key);
    // Run the left button's press and release handlers at the next process.
    virtual void clickCursor();
    // Tell the mouse handlers (wheel control, value 0) at the next process.
    virtual void changeCursor();
    virtual void process();

    // `key` is a scan code; the keyboard is read once a frame.
    virtual Bool isKeyPresed(eControl key);
    // Empty for a code without a name.
    virtual const String& getKeyName(eControl key);

    // A mouse button is down: a click the player began is still to end.
    Bool isMouseHeld() const { return m_mouse_held != 0; }
    // While the handlers of a mouse button's press or release run: where on
    // the screen the pointer was as the button went, when the device told it.
    // False at any other time.
    Bool buttonPoint(Int& x, Int& y) const;

    virtual Bool isMouseExclusive();
    virtual void exclusiveMouse(Bool _val);
    virtual Bool isJoystickPresent();
    virtual void setCursor(CursorHandle cursor);
    virtual void restoreCursor();
    virtual CursorHandle getCursor();
    virtual Bool isJoystickExclusive();
    virtual void exclusiveJoystick(Bool _val);

    // On window activation and deactivation; true when every device took it. A
    // mouse button held at deactivation gets its release at the next process.
    Bool acquireDevices();
    Bool unacquireDevices();
    void getKeyboardStates();

private:
    void makeKeyNames();
    // False when the frame's records of the device are to be skipped.
    Bool readRecords(iInputDevice& device, sInputRecord* buffer, UInt& count);
    Bool checkResult(iInputDevice& device, eInputResult result);
    void appendCalls(std::vector<ControlHandler>& calls, UInt control) const;
    // Whether the keyboard's record belongs to Alt+Enter, which switches full
    // screen: that Enter, pressed and released, answers nothing else.
    Bool switchesFullscreen(const sInputRecord& record);
    void updateMouse();
    void updateJoystick();

    std::unique_ptr<iInputSystem> m_system;
    std::unique_ptr<iKeyboardDevice> m_keyboard;
    std::unique_ptr<iMouseDevice> m_mouse;
    std::unique_ptr<iJoystickDevice> m_joystick;

    sInputRecord m_keyboard_buffer[kInputBufferSize];
    sInputRecord m_mouse_buffer[kInputBufferSize];
    sInputRecord m_joystick_buffer[kInputBufferSize];

    wchar_t m_chars[kInputBufferSize];
    UInt m_char_count = 0;
    UInt m_keys[kInputBufferSize];
    UInt m_key_count = 0;

    std::vector<std::set<ControlHandler>> m_controls;
    std::set<MouseHandler> m_mouse_handlers;
    std::set<CharHandler> m_char_handlers;
    std::set<KeyHandler> m_key_handlers;
    std::set<JoystickHandler> m_joystick_handlers;

    Byte m_keyboard_state[256];
    Bool m_keyboard_state_current = false;

    std::map<UInt, String> m_key_names;

    Bool m_mouse_exclusive = false;
    Bool m_joystick_exclusive = false;
    CursorHandle m_cursor = nullptr;
    CursorHandle m_original_cursor = nullptr;
    Bool m_click_pending = false;
    Bool m_change_pending = false;
    // Bit b: mouse button b is down / owes its handlers a release.
    UInt m_mouse_held = 0;
    UInt m_release_pending = 0;
    // The record whose handlers run now, while `process` calls them.
    const sInputRecord* m_button = nullptr;
    // Bit 0 Enter, bit 1 the keypad's: pressed with Alt, their release still to come.
    UInt m_switch_keys = 0;
};

} // namespace Engine
