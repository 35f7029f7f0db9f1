#pragma once
// The processor time that work takes, for tests that compare the cost of the
// same work at two sizes. Unlike the wall clock it does not grow while other
// processes hold the processor, and a ratio does not depend on the machine.

#include <algorithm>
#include <ctime>

namespace TestSupport {

// The least processor seconds of three runs of the work.
template <class WORK>
double processorSeconds(WORK&& _work)
{
    double least = 1e300;
    for (int run = 0; run < 3; ++run) {
        const std::clock_t start = std::clock();
        _work();
        least = std::min(least, double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return least;
}

} // namespace TestSupport
