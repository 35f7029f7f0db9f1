#pragma once
// The real clock of the frame timer.

#include "engine/runtime/iClock.h"

namespace Engine {

class cSystemClock : public iClock {
public:
    UInt getMilliseconds() override;
    void sleep(UInt _milliseconds) override;
    void yield() override;
};

} // namespace Engine
