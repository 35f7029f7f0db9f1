#pragma once
// What the keyboard, the mouse and the joystick share: a record queue that fills
// only while the device is acquired, and acquiring only while the window has focus.

#include "engine/input/iInputSystem.h"
#include "engine/platform/input/cInputRecordQueue.h"
#include "engine/platform/input/cSdlInputSystem.h"

namespace Engine {
namespace Platform {

template <class Interface>
class cSdlBufferedDevice : public Interface {
public:
    explicit cSdlBufferedDevice(cSdlInputSystem& system) : m_system(system) {}

    eInputResult acquire() override
    {
        if (!m_system.isFocused())
            return INPUT_FAILED;
        if (!m_queue.isAcquired()) {
            m_queue.start();
            onAcquired();
        }
        return INPUT_OK;
    }

    eInputResult unacquire() override
    {
        if (m_queue.isAcquired())
            onUnacquiring();
        m_queue.stop();
        return INPUT_OK;
    }

    eInputResult getDeviceData(sInputRecord* records, UInt& count) override
    {
        return m_queue.read(records, count);
    }

protected:
    virtual void onAcquired() {}
    virtual void onUnacquiring() {}

    cSdlInputSystem& m_system;
    cInputRecordQueue m_queue;
};

} // namespace Platform
} // namespace Engine
