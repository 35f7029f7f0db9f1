#pragma once
// Counts the allocations made through operator new on the calling thread while
// a counter lives, for tests that check that repeated work allocates nothing.
// Under Address- or ThreadSanitizer the sanitizer owns operator new: nothing is
// counted there and `countingWorks()` is false, so such tests skip.

#include <cstddef>

namespace TestSupport {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // The allocations since the counter was made.
    std::size_t count() const;

    static bool countingWorks();

private:
    std::size_t start = 0;
    bool wasCounting = false;
};

} // namespace TestSupport
