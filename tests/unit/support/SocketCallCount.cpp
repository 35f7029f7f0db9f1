/*
 * Defines accept, accept4, recv and poll under their C names, so calls that bind to these
 * definitions pass through here before reaching the real functions. Each wrapper adds to a
 * per-thread total while counting is on, and a SocketCallCount reports how far that total has
 * moved since it was made.
 */
#include "unit/support/SocketCallCount.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

thread_local bool t_countingSocketCalls = false;
thread_local std::size_t t_socketCalls = 0;

void countSocketCall()
{
    if (t_countingSocketCalls)
        ++t_socketCalls;
}

template <class F>
F realSocketCall(const char* _name)
{
    // RTLD_NEXT looks past this definition; finding the wrapper itself would recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, _name));
}

} // namespace

extern "C" {

int accept(int _socket, sockaddr* _address, socklen_t* _length)
{
    countSocketCall();
    static const auto real = realSocketCall<int (*)(int, sockaddr*, socklen_t*)>("accept");
    return real(_socket, _address, _length);
}

int accept4(int _socket, sockaddr* _address, socklen_t* _length, int _flags)
{
    countSocketCall();
    static const auto real = realSocketCall<int (*)(int, sockaddr*, socklen_t*, int)>("accept4");
    return real(_socket, _address, _length, _flags);
}

ssize_t recv(int _socket, void* _buffer, size_t _size, int _flags)
{
    countSocketCall();
    static const auto real = realSocketCall<ssize_t (*)(int, void*, size_t, int)>("recv");
    return real(_socket, _buffer, _size, _flags);
}

int poll(pollfd* _descriptors, nfds_t _count, int _timeout)
{
    countSocketCall();
    static const auto real = realSocketCall<int (*)(pollfd*, nfds_t, int)>("poll");
    return real(_descriptors, _count, _timeout);
}

} // extern "C"

namespace TestSupport {

// The total is never reset, so counters can nest; destroy them in reverse order on the thread that
// made them.
SocketCallCount::SocketCallCount() : start(t_socketCalls), wasCounting(t_countingSocketCalls) { t_countingSocketCalls = true; }

SocketCallCount::~SocketCallCount() { t_countingSocketCalls = wasCounting; }

std::size_t SocketCallCount::count() const { return t_socketCalls - start; }

} // namespace TestSupport
