/*
 * Gives the calendar time as local date fields or as a count of seconds.
 */
#include "engine/platform/system/LocalTime.h"

#include <ctime>

namespace Engine {
namespace Platform {

sLocalTime getLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    sLocalTime result;
    // On failure every field stays 0.
    if (!localtime_r(&now, &parts))
        return result;
    // Years count from 1900 and months from 0: 124 and 0 become 2024 and 1.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

LongLong getCalendarSeconds()
{
    return static_cast<LongLong>(std::time(nullptr));
}

} // namespace Platform
} // namespace Engine
