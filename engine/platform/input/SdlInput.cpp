/*
 * Passes SDL events to the live input system and turns them into key messages. Text events fill
 * only characters, key-downs give a virtual-key code and at most one control character, and other
 * events leave the messages empty.
 */
#include "engine/platform/input/SdlInput.h"

#include "engine/platform/input/SdlKeyCodes.h"
#include "engine/platform/system/Utf8.h"
#include "engine/platform/input/cSdlInputSystem.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

void handleInputEvent(const SDL_Event& event)
{
    if (cSdlInputSystem* system = cSdlInputSystem::getLive())
        system->handleEvent(event);
}

void translateKeyMessages(const SDL_Event& event, sKeyMessages& messages)
{
    messages = sKeyMessages();
    if (event.type == SDL_TEXTINPUT) {
        // Text input never carries control characters; those come from key-downs below.
        const WString text = decodeUtf8(event.text.text);
        // Characters beyond the array's 32 are dropped.
        for (wchar_t chr : text)
            if (messages.charCount < sizeof(messages.chars) / sizeof(messages.chars[0]))
                messages.chars[messages.charCount++] = chr;
        return;
    }
    if (event.type != SDL_KEYDOWN)
        return;
    const SDL_Keycode key = event.key.keysym.sym;
    const Uint16 mod = event.key.keysym.mod;
    // The Alt keys are matched by name too, so their own key-down counts whatever the modifier
    // state says.
    const Bool alt = (mod & KMOD_ALT) != 0 || key == SDLK_LALT || key == SDLK_RALT;
    const Bool ctrl = (mod & KMOD_CTRL) != 0;
    messages.keyDown = virtualKeyFromSdl(key);
    messages.systemKey = (alt && !ctrl) || key == SDLK_F10;

    wchar_t control = 0;
    if (key == SDLK_BACKSPACE)
        control = 8;
    else if (key == SDLK_TAB)
        control = 9;
    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        control = 13;
    else if (key == SDLK_ESCAPE)
        control = 27;
    else if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z)
        control = wchar_t(1 + (key - SDLK_a));
    // A system key yields no character, so Alt+Enter sends no 13.
    if (control != 0 && !messages.systemKey)
        messages.chars[messages.charCount++] = control;
}

} // namespace Platform
} // namespace Engine
