#include "engine/platform/MessageBox.h"

#include "engine/platform/Utf8.h"
#include "engine/util/Conversions.h"

#include <SDL.h>

#include <cstdlib>

namespace Engine {
namespace Platform {

namespace {
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] != '\0';
}
} // namespace

bool canShowMessageBox()
{
    return (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) && !std::getenv("CI");
}

void showWarningMessageBox(const String& title, const String& text)
{
    const String utf8Title = encodeUtf8(narrowToWide(title));
    const String utf8Text = encodeUtf8(narrowToWide(text));
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Title.c_str(), utf8Text.c_str(), nullptr);
}

} // namespace Platform
} // namespace Engine
