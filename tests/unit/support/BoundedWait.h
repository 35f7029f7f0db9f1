#pragma once
// A test's wait for what another thread does, bounded: a fault makes the test
// fail saying what it waited for, instead of hanging until ctest ends it.

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// Whether `_done` came true within `_limit`, asked every millisecond. The
// limit is generous: only a failing test waits that long.
inline bool cameTrue(const std::function<bool()>& _done, std::chrono::seconds _limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + _limit;
    while (!_done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace TestSupport
