/*
 * Hands the engine's questions about folders, the executable, the cursor and sleeping to the
 * Platform layer, and adds narrowString, which fits narrowed text into a caller's fixed buffer.
 */
#include "engine/runtime/PlatformUtils.h"

#include "engine/platform/input/Cursor.h"
#include "engine/platform/system/ExecutablePath.h"
#include "engine/platform/system/Sleep.h"
#include "engine/platform/system/UserFolders.h"
#include "engine/util/Conversions.h"

#include <cstring>

namespace Engine {

WString getAppDataFolder()
{
    return Platform::getAppDataFolder();
}

WString getLogDirectory()
{
    return L".";
}

WString getAppVersion()
{
    static const WString version = ENGINE_APP_VERSION;
    return version;
}

WString getModulePath()
{
    return Platform::getExecutablePath();
}

void getCursorPosition(sPoint& point)
{
    Platform::getCursorScreenPosition(point.x, point.y);
}

void sleepMilliseconds(ULong milliseconds)
{
    Platform::sleepMilliseconds(milliseconds);
}

Int narrowString(char* buffer, std::size_t size, const WString& text)
{
    if (!buffer || size == 0)
        return 0;
    const String narrow = wideToNarrow(text);
    // One byte stays free for the terminator: with size 4, "abc" is copied whole (3 < 4), while
    // "abcd" is cut to size - 1 = 3 characters.
    const std::size_t count = narrow.size() < size ? narrow.size() : size - 1;
    std::memcpy(buffer, narrow.data(), count);
    buffer[count] = '\0';
    return static_cast<Int>(count);
}

} // namespace Engine
