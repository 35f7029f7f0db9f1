#pragma once
// What the frame timer needs of the system: a millisecond counter and two ways
// of giving up the processor. Tests put a scripted clock in its place.

#include "engine/util/Types.h"

namespace Engine {

class iClock {
public:
    virtual ~iClock() = default;

    // Milliseconds of a 32-bit counter that wraps around after 49.7 days.
    virtual UInt getMilliseconds() = 0;
    // May return early when a signal arrives.
    virtual void sleep(UInt _milliseconds) = 0;
    // Gives up the rest of the time slice.
    virtual void yield() = 0;
};

} // namespace Engine
