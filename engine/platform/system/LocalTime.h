#pragma once
// The wall-clock date and time in the user's time zone.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

struct sLocalTime {
    Int year = 0;   // four digits
    Int month = 0;  // 1 to 12
    Int day = 0;    // 1 to 31
    Int hour = 0;
    Int minute = 0;
    Int second = 0;
};

sLocalTime getLocalTime();

// Whole seconds of the calendar clock since 1970.
LongLong getCalendarSeconds();

} // namespace Platform
} // namespace Engine
