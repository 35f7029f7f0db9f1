/*
 * Reads the monotonic clock in milliseconds and gives up the processor on request.
 */
#include "engine/platform/system/Clock.h"

#include <sched.h>
#include <time.h>

namespace Engine {
namespace Platform {

UInt getTickMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const ULongLong milliseconds =
        static_cast<ULongLong>(now.tv_sec) * 1000u + static_cast<ULongLong>(now.tv_nsec) / 1000000u;
    // Wraps after about 49.7 days, 4294967296 milliseconds.
    return static_cast<UInt>(milliseconds);
}

void yieldProcessor()
{
    sched_yield();
}

} // namespace Platform
} // namespace Engine
