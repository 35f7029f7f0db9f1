#pragma once
// Counts the socket calls (accept, accept4, recv, poll) made on the calling
// thread while a counter lives, for tests that check that work done every
// frame leaves the kernel alone. The calls are taken in this program in front
// of the C library's and passed on unchanged.

#include <cstddef>

namespace TestSupport {

class SocketCallCount {
public:
    SocketCallCount();
    ~SocketCallCount();
    SocketCallCount(const SocketCallCount&) = delete;
    SocketCallCount& operator=(const SocketCallCount&) = delete;

    // The calls since the counter was made.
    std::size_t count() const;

private:
    std::size_t start = 0;
    bool wasCounting = false;
};

} // namespace TestSupport
