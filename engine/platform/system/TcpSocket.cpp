/*
 * Wraps BSD socket calls so that callers see one set of error codes in place of errno. Calls that
 * answer 0 on success go through store, transfers through repeatInterrupted and readiness checks
 * through pollNow; these translate a failure with lastError. A non-blocking connection is opened,
 * switched to non-blocking, connected, and then asked with isSocketWritable until it is writable
 * or reports a real error.
 */
#include "engine/platform/system/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

struct sErrorPair {
    int system;
    Int code;
};

// Searched from the top, first match wins. A table may hold the same number twice, as EAGAIN and
// EWOULDBLOCK are on Linux, where two equal switch cases would not compile.
const sErrorPair kErrors[] = {
    {EINTR, kSocketInterrupted},
    {EBADF, kSocketBadHandle},
    {EACCES, kSocketAccessDenied},
    {EPERM, kSocketAccessDenied},
    {EFAULT, kSocketBadAddress},
    {EINVAL, kSocketInvalidArgument},
    {EMFILE, kSocketTooManyOpen},
    {ENFILE, kSocketTooManyOpen},
    {EAGAIN, kSocketWouldBlock},
    {EWOULDBLOCK, kSocketWouldBlock},
    {EINPROGRESS, kSocketWouldBlock},
    {EALREADY, kSocketAlreadyConnecting},
    {ENOTSOCK, kSocketNotASocket},
    {EMSGSIZE, kSocketMessageTooLong},
    {EADDRINUSE, kSocketAddressInUse},
    {EADDRNOTAVAIL, kSocketAddressNotAvailable},
    {ENETDOWN, kSocketNetworkDown},
    {ENETUNREACH, kSocketNetworkUnreachable},
    {ENETRESET, kSocketNetworkReset},
    {ECONNABORTED, kSocketConnectionAborted},
    {ECONNRESET, kSocketConnectionReset},
    // Writing to a connection the peer has reset.
    {EPIPE, kSocketConnectionReset},
    {ENOBUFS, kSocketNoBuffers},
    {ENOMEM, kSocketNoBuffers},
    {EISCONN, kSocketAlreadyConnected},
    {ENOTCONN, kSocketNotConnected},
    {ESHUTDOWN, kSocketShutDown},
    {ETIMEDOUT, kSocketTimedOut},
    {ECONNREFUSED, kSocketConnectionRefused},
    {EHOSTUNREACH, kSocketHostUnreachable},
};

// Must run straight after the failed call, before another one can change errno.
Int lastError()
{
    return socketErrorFromErrno(errno);
}

// The result of a call that answers 0 on success.
void store(int result, Int& error)
{
    error = result == 0 ? 0 : lastError();
}

// Returns the poll events, or -1 with the error stored.
int pollNow(Int handle, short events, Int& error)
{
    pollfd entry{handle, events, 0};
    for (;;) {
        const int result = ::poll(&entry, 1, 0);
        if (result >= 0) {
            error = 0;
            // The events returned can include POLLERR, POLLHUP or POLLNVAL, which poll reports
            // without being asked. 0 means nothing is ready yet, with no error.
            return result == 0 ? 0 : entry.revents;
        }
        if (errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

// Repeats a send or receive that a signal interrupted; the count, or -1 with the error stored.
template <class Transfer>
Int repeatInterrupted(Int& error, Transfer transfer)
{
    for (;;) {
        const ssize_t result = transfer();
        if (result >= 0) {
            error = 0;
            return static_cast<Int>(result);
        }
        // Only EINTR is repeated. EAGAIN leaves the loop as -1 with kSocketWouldBlock, so a
        // non-blocking socket with nothing to move returns at once instead of spinning.
        if (errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

size_t byteCount(Int count)
{
    // A negative count cast directly to size_t would become an enormous length.
    return count < 0 ? 0 : static_cast<size_t>(count);
}

} // namespace

Int socketErrorFromErrno(Int error_number)
{
    if (error_number == 0)
        return 0;
    for (const sErrorPair& pair : kErrors)
        if (pair.system == error_number)
            return pair.code;
    return kSocketOtherError;
}

UInt parseIPv4Address(const String& text)
{
    // inet_addr also takes shortened forms: "127.1" gives the address 127.0.0.1.
    return ::inet_addr(text.c_str());
}

UInt16 toNetworkOrder(UInt16 value)
{
    return htons(value);
}

Int openTcpSocket(Int& error)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A successful socket call returns a descriptor, not 0, so the result is mapped to what store
    // expects.
    store(handle < 0 ? -1 : 0, error);
    return handle < 0 ? kNoSocket : handle;
}

void closeSocket(Int handle, Int& error)
{
    store(::close(handle), error);
}

void setSocketNonBlocking(Int handle, Bool non_blocking, Int& error)
{
    int value = non_blocking ? 1 : 0;
    store(::ioctl(handle, FIONBIO, &value), error);
}

void setSocketNoDelay(Int handle, Int& error)
{
    const int on = 1;
    store(::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)), error);
}

void connectSocket(Int handle, UInt address, UInt16 port, Int& error)
{
    sockaddr_in record{};
    record.sin_family = AF_INET;
    // Stored without conversion, so the caller passes the port through toNetworkOrder first: 8080
    // is 0x1F90 and must lie in memory as 1F 90.
    record.sin_port = port;
    record.sin_addr.s_addr = address;
    // On a non-blocking socket a connect still under way stores kSocketWouldBlock, which is not a
    // failure; isSocketWritable later tells how it ended.
    store(::connect(handle, reinterpret_cast<const sockaddr*>(&record), sizeof(record)), error);
}

Int sendOnSocket(Int handle, const void* data, Int count, Int& error)
{
    // A peer that has gone must not end the process with SIGPIPE.
    return repeatInterrupted(error, [&] { return ::send(handle, data, byteCount(count), MSG_NOSIGNAL); });
}

Int receiveFromSocket(Int handle, void* buffer, Int size, Int& error)
{
    return repeatInterrupted(error, [&] { return ::recv(handle, buffer, byteCount(size), 0); });
}

Bool isSocketReadable(Int handle, Int& error)
{
    const int events = pollNow(handle, POLLIN, error);
    // The poll itself succeeded and stored 0, so a closed or invalid handle has to be turned into
    // an error here.
    if (events > 0 && (events & POLLNVAL)) {
        error = kSocketBadHandle;
        return false;
    }
    // A reset or closed peer counts as readable: the receive then tells which.
    return events > 0;
}

Bool isSocketWritable(Int handle, Int& error)
{
    const int events = pollNow(handle, POLLOUT, error);
    if (events <= 0)
        return false;
    if (events & POLLNVAL) {
        error = kSocketBadHandle;
        return false;
    }
    int pending = 0;
    socklen_t length = sizeof(pending);
    // A failed connect also polls as writable, so the outcome is read from SO_ERROR: a pending
    // ECONNREFUSED gives false with 10061. Reading it clears it in the system, so a second call
    // won't find the same error again.
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
        error = lastError();
        return false;
    }
    error = socketErrorFromErrno(pending);
    return error == 0;
}

} // namespace Platform
} // namespace Engine
