/*
 * Suspends the calling thread with a single nanosleep.
 */
#include "engine/platform/system/Sleep.h"

#include <ctime>

namespace Engine {
namespace Platform {

void sleepMilliseconds(ULong milliseconds)
{
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(milliseconds / 1000);
    // 2500 milliseconds become 2 seconds and 500000000 nanoseconds.
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    nanosleep(&wait, nullptr);
}

} // namespace Platform
} // namespace Engine
