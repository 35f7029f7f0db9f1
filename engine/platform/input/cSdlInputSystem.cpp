/*
 * Starts SDL's event and joystick subsystems, makes devices on request and hands each event to the
 * device of its kind. The devices belong to whoever asked for them; they attach themselves here as
 * bare pointers, and a null one means its events are dropped. m_focused follows the window events
 * and decides whether a device's acquire() succeeds.
 */
#include "engine/platform/input/cSdlInputSystem.h"

#include "engine/platform/input/InputSystem.h"
#include "engine/platform/input/cSdlJoystick.h"
#include "engine/platform/input/cSdlKeyboard.h"
#include "engine/platform/input/cSdlMouse.h"

namespace Engine {
namespace Platform {

namespace {
cSdlInputSystem* live = nullptr;
}

cSdlInputSystem::cSdlInputSystem()
{
    // SDL drops a click that comes with the focus (on X11 within a few
    // milliseconds of it): the first click on the window after another had the
    // focus is one the player meant.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    m_events_started = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    // Without joystick support there is simply no joystick.
    m_joystick_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    // Focus events tell only of changes, so a window that already has the focus must be noticed
    // here.
    m_focused = SDL_GetKeyboardFocus() != nullptr;
    live = this;
}

cSdlInputSystem::~cSdlInputSystem()
{
    // A system made later may have taken the place; it stays live when an older one goes.
    if (live == this)
        live = nullptr;
    // SDL counts the starts of a subsystem, so only a start that succeeded is given back.
    if (m_joystick_started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (m_events_started)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

cSdlInputSystem* cSdlInputSystem::getLive()
{
    return live;
}

void cSdlInputSystem::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            m_focused = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Devices of the foreground lose their acquisition with the focus.
            m_focused = false;
            // Regaining the focus does not undo this: each device stays unacquired until its
            // acquire() is called again.
            if (m_keyboard)
                m_keyboard->unacquire();
            if (m_mouse)
                m_mouse->unacquire();
            if (m_joystick)
                m_joystick->unacquire();
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (m_keyboard)
            m_keyboard->handleEvent(event);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        if (m_mouse)
            m_mouse->handleEvent(event);
        return;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (m_joystick)
            m_joystick->handleEvent(event);
        return;
    default:
        return;
    }
}

std::unique_ptr<iKeyboardDevice> cSdlInputSystem::createKeyboard()
{
    return std::make_unique<cSdlKeyboard>(*this);
}

std::unique_ptr<iMouseDevice> cSdlInputSystem::createMouse()
{
    return std::make_unique<cSdlMouse>(*this);
}

std::unique_ptr<iJoystickDevice> cSdlInputSystem::createJoystick()
{
    // Null means no joystick could be had, whether the subsystem, the device or its opening is
    // lacking.
    if (!m_joystick_started || SDL_NumJoysticks() < 1)
        return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(0);
    if (!joystick)
        return nullptr;
    // The device takes over the handle and closes it in its destructor.
    return std::make_unique<cSdlJoystick>(*this, joystick);
}

CursorHandle cSdlInputSystem::getSystemCursor()
{
    return SDL_GetCursor();
}

void cSdlInputSystem::setSystemCursor(CursorHandle cursor)
{
    if (cursor)
        SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

std::unique_ptr<iInputSystem> createInputSystem()
{
    return std::make_unique<cSdlInputSystem>();
}

} // namespace Platform
} // namespace Engine
