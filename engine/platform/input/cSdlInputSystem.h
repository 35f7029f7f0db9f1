#pragma once
// The input system over SDL. The window's event pump hands it every event; it follows
// the window's focus (devices keep data only while the window has it, and lose their
// acquisition with it) and passes device events on to the live devices.

#include "engine/input/iInputSystem.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

class cSdlKeyboard;
class cSdlMouse;
class cSdlJoystick;

class cSdlInputSystem : public iInputSystem {
public:
    cSdlInputSystem();
    ~cSdlInputSystem() override;
    cSdlInputSystem(const cSdlInputSystem&) = delete;
    cSdlInputSystem& operator=(const cSdlInputSystem&) = delete;

    // The system the event pump feeds: the one made last, while it lives.
    static cSdlInputSystem* getLive();

    void handleEvent(const SDL_Event& event);
    Bool isFocused() const { return m_focused; }

    std::unique_ptr<iKeyboardDevice> createKeyboard() override;
    std::unique_ptr<iMouseDevice> createMouse() override;
    std::unique_ptr<iJoystickDevice> createJoystick() override;
    CursorHandle getSystemCursor() override;
    void setSystemCursor(CursorHandle cursor) override;

    // Devices register while they live.
    void attach(cSdlKeyboard* keyboard) { m_keyboard = keyboard; }
    void attach(cSdlMouse* mouse) { m_mouse = mouse; }
    void attach(cSdlJoystick* joystick) { m_joystick = joystick; }

private:
    Bool m_events_started = false;
    Bool m_joystick_started = false;
    Bool m_focused = false;
    cSdlKeyboard* m_keyboard = nullptr;
    cSdlMouse* m_mouse = nullptr;
    cSdlJoystick* m_joystick = nullptr;
};

} // namespace Platform
} // namespace Engine
