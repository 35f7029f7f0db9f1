#pragma once
// Input control codes, the handler types bound to them and the binding record.

#include "engine/util/Types.h"

#include <functional>

namespace Engine {

class cView;

// Keyboard controls use set-1 scan codes (extended keys carry 0x80): released is the
// code itself, pressed is 256 plus the code.
enum eControl : UInt {
    CONTROL_KEY_RELEASED = 0,
    CONTROL_KEY_PRESSED = 256,
    CONTROL_MOUSE_RELEASED = 512, // + button 0..7 (0 left, 1 right, 2 middle)
    CONTROL_MOUSE_PRESSED = 520,
    CONTROL_MOUSE_X = 528,
    CONTROL_MOUSE_Y = 529,
    CONTROL_MOUSE_WHEEL = 530,
    CONTROL_JOYSTICK_RELEASED = 1024, // + button 0..31
    CONTROL_JOYSTICK_PRESSED = 1056,
    CONTROL_JOYSTICK_AXIS = 1088, // X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1
    CONTROL_JOYSTICK_POV = 1096,  // hats 0..3
    CONTROL_ANY = 1100,           // every key, mouse button and joystick button, up and down
    CONTROL_COUNT = 1101,

    KEY_ESCAPE = 0x01,
    KEY_RETURN = 0x1C,
    KEY_LMENU = 0x38, // left Alt
    KEY_SPACE = 0x39,
    KEY_NUMPADENTER = 0x9C,
    KEY_SYSRQ = 0xB7,
    KEY_RMENU = 0xB8, // right Alt
};

typedef void (*fHandler)(cView* view);
// One Unicode code point.
typedef void (*fCharHandler)(wchar_t chr, cView* view);
// A Windows virtual-key code.
typedef void (*fKeyHandler)(UInt key, cView* view);
typedef void (*fMouseHandler)(eControl control, Int value, cView* view);
typedef void (*fJoystickHandler)(eControl control, Int value, cView* view);

// One binding: a handler and the view handed back to it (which may be null).
// Ordered by handler, then view.
template <class F>
struct tHandlerBinding {
    F m_handler = nullptr;
    cView* m_instance = nullptr;

    bool operator<(const tHandlerBinding& other) const
    {
        if (m_handler != other.m_handler)
            return std::less<F>()(m_handler, other.m_handler);
        return std::less<cView*>()(m_instance, other.m_instance);
    }
};

using ControlHandler = tHandlerBinding<fHandler>;
using CharHandler = tHandlerBinding<fCharHandler>;
using KeyHandler = tHandlerBinding<fKeyHandler>;
using MouseHandler = tHandlerBinding<fMouseHandler>;
using JoystickHandler = tHandlerBinding<fJoystickHandler>;

} // namespace Engine
