#pragma once
// The buffered input devices cInput reads, shaped like the engine's old device model:
// each device queues button records while it is acquired (only while the window has
// focus) and reports its immediate state on request. The platform layer implements
// them over SDL; tests put fakes in their place.

#include "engine/util/Types.h"

#include <memory>

namespace Engine {

constexpr UInt kInputBufferSize = 1024;
constexpr Byte kInputPressedBit = 0x80;
// On a keyboard's key-down record: this key switches full screen (the Enter of
// Alt+Enter, as the window system judged it when it switched).
constexpr Byte kInputSwitchBit = 0x40;

// Record offsets: the keyboard's is the scan code; the mouse's and the joystick's are
// the first button's offset plus the button number.
constexpr UInt kMouseButtonOffset = 12;
constexpr UInt kMouseButtonCount = 8;
constexpr UInt kJoystickButtonOffset = 48;
constexpr UInt kJoystickButtonCount = 32;
constexpr UInt kJoystickAxisCount = 8;
constexpr UInt kJoystickPovCount = 4;
constexpr UInt kJoystickPovCentred = 0xFFFFFFFFu;

struct sInputRecord {
    UInt offset = 0;
    UInt data = 0; // kInputPressedBit set: pressed; kInputSwitchBit: see there
    // A mouse button's record: where on the screen the pointer was as the
    // button went down or up, when the device tells it.
    Bool placed = false;
    Int x = 0;
    Int y = 0;
};

enum eInputResult : Int {
    INPUT_OK = 0,
    INPUT_BUFFER_OVERFLOW, // success, but records were dropped since the last read
    INPUT_NOT_ACQUIRED,
    INPUT_FAILED,
};

// Relative movement since the previous read; the wheel in steps of 120.
struct sMouseState {
    Int x = 0;
    Int y = 0;
    Int wheel = 0;
};

struct sJoystickState {
    Int axes[kJoystickAxisCount] = {};
    // Hundredths of a degree clockwise from up; kJoystickPovCentred when centred.
    UInt povs[kJoystickPovCount] = {kJoystickPovCentred, kJoystickPovCentred, kJoystickPovCentred,
                                    kJoystickPovCentred};
};

class iInputDevice {
public:
    virtual ~iInputDevice() = default;
    // Fails while the window has no focus; acquiring starts with empty queues.
    virtual eInputResult acquire() = 0;
    virtual eInputResult unacquire() = 0;
    virtual eInputResult setExclusive(Bool exclusive) = 0;
    // Moves up to `count` queued records, oldest first; `count` becomes the number moved.
    virtual eInputResult getDeviceData(sInputRecord* records, UInt& count) = 0;
};

class iKeyboardDevice : public iInputDevice {
public:
    // One byte per scan code, kInputPressedBit set for a held key.
    virtual eInputResult getState(Byte (&keys)[256]) = 0;
};

class iMouseDevice : public iInputDevice {
public:
    virtual eInputResult getState(sMouseState& state) = 0;
};

class iJoystickDevice : public iInputDevice {
public:
    virtual eInputResult getState(sJoystickState& state) = 0;
};

// An opaque system cursor.
using CursorHandle = void*;

class iInputSystem {
public:
    virtual ~iInputSystem() = default;
    virtual std::unique_ptr<iKeyboardDevice> createKeyboard() = 0;
    virtual std::unique_ptr<iMouseDevice> createMouse() = 0;
    // Null when no joystick is connected.
    virtual std::unique_ptr<iJoystickDevice> createJoystick() = 0;
    virtual CursorHandle getSystemCursor() = 0;
    virtual void setSystemCursor(CursorHandle cursor) = 0;
};

} // namespace Engine
