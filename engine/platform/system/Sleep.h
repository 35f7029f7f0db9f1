#pragma once
// Giving up the processor for a while.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// Returns early when a signal arrives, so a handler is never held up.
void sleepMilliseconds(ULong milliseconds);

} // namespace Platform
} // namespace Engine
