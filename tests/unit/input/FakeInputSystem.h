/*
 * Stands in for the platform's input layer so that cInput can be driven without hardware. A test
 * appends records or sets state on a device, and the next getDeviceData or getState call hands
 * them over together with the result code the test chose. Counters show how often a device was
 * acquired or its state read. The device pointers are null until the matching create call has run,
 * and they dangle once the owner destroys the devices.
 */
#pragma once
// Input devices the test fills directly: queued records, a result to report, and
// the immediate state. The test keeps raw pointers to the devices cInput owns.

#include "engine/input/iInputSystem.h"

#include <cstring>
#include <vector>

namespace InputTest {

using namespace Engine;

template <class Base>
class FakeDevice : public Base {
public:
    std::vector<sInputRecord> records;
    eInputResult dataResult = INPUT_OK;
    eInputResult stateResult = INPUT_OK;
    int acquireCalls = 0;
    int stateReads = 0;
    bool exclusive = false;

    eInputResult acquire() override
    {
        ++acquireCalls;
        return INPUT_OK;
    }
    eInputResult unacquire() override { return INPUT_OK; }
    eInputResult setExclusive(Bool value) override
    {
        exclusive = value;
        return INPUT_OK;
    }
    // `count` is the room in `out` on entry and the number of records moved on return. With five
    // queued and a count of 3, three go out and two wait for the next call. A result other than OK
    // or overflow moves nothing and leaves the queue as it was.
    eInputResult getDeviceData(sInputRecord* out, UInt& count) override
    {
        if (dataResult != INPUT_OK && dataResult != INPUT_BUFFER_OVERFLOW) {
            count = 0;
            return dataResult;
        }
        UInt moved = 0;
        while (moved < count && moved < records.size()) {
            out[moved] = records[moved];
            ++moved;
        }
        records.erase(records.begin(), records.begin() + moved);
        count = moved;
        return dataResult;
    }
};

class FakeKeyboard : public FakeDevice<iKeyboardDevice> {
public:
    Byte held[256] = {};
    eInputResult getState(Byte (&keys)[256]) override
    {
        ++stateReads;
        std::memcpy(keys, held, sizeof(held));
        return stateResult;
    }
    void press(UInt code) { records.push_back({code, kInputPressedBit}); }
    void release(UInt code) { records.push_back({code, 0}); }
};

class FakeMouse : public FakeDevice<iMouseDevice> {
public:
    sMouseState motion;
    eInputResult getState(sMouseState& state) override
    {
        ++stateReads;
        if (stateResult != INPUT_OK)
            return stateResult;
        // Motion is relative, so a successful read uses it up; a failed one returns earlier and
        // keeps it for later.
        state = motion;
        motion = sMouseState();
        return INPUT_OK;
    }
};

class FakeJoystick : public FakeDevice<iJoystickDevice> {
public:
    sJoystickState state;
    eInputResult getState(sJoystickState& out) override
    {
        ++stateReads;
        out = state;
        return stateResult;
    }
};

class FakeInputSystem : public iInputSystem {
public:
    explicit FakeInputSystem(bool withJoystick = true) : withJoystick(withJoystick) {}

    FakeKeyboard* keyboard = nullptr;
    FakeMouse* mouse = nullptr;
    FakeJoystick* joystick = nullptr;
    // A made-up handle for comparing only; it points at nothing.
    CursorHandle systemCursor = reinterpret_cast<CursorHandle>(0x1000);

    std::unique_ptr<iKeyboardDevice> createKeyboard() override
    {
        auto device = std::make_unique<FakeKeyboard>();
        keyboard = device.get();
        return device;
    }
    std::unique_ptr<iMouseDevice> createMouse() override
    {
        auto device = std::make_unique<FakeMouse>();
        mouse = device.get();
        return device;
    }
    std::unique_ptr<iJoystickDevice> createJoystick() override
    {
        if (!withJoystick)
            return nullptr;
        auto device = std::make_unique<FakeJoystick>();
        joystick = device.get();
        return device;
    }
    CursorHandle getSystemCursor() override { return systemCursor; }
    void setSystemCursor(CursorHandle cursor) override { systemCursor = cursor; }

private:
    bool withJoystick;
};

} // namespace InputTest
