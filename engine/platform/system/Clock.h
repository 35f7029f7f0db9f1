#pragma once
// The system's monotonic clock.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// Milliseconds of the monotonic clock, cut to 32 bits (so it wraps like a tick counter).
UInt getTickMilliseconds();

// Lets other threads run for the rest of the time slice.
void yieldProcessor();

} // namespace Platform
} // namespace Engine
