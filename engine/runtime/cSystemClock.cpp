/*
 * Forwards the timer's reading, sleeping and yielding to the platform functions, keeping no state
 * of its own between calls.
 */
#include "engine/runtime/cSystemClock.h"

#include "engine/platform/system/Clock.h"
#include "engine/platform/system/Sleep.h"

namespace Engine {

UInt cSystemClock::getMilliseconds() { return Platform::getTickMilliseconds(); }
void cSystemClock::sleep(UInt _milliseconds) { Platform::sleepMilliseconds(_milliseconds); }
void cSystemClock::yield() { Platform::yieldProcessor(); }

} // namespace Engine
