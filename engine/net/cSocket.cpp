/*
 * Wraps the platform's TCP calls around one handle and lets each call store its error code. A
 * caller opens the socket, sets its options and connects, then polls for readiness before it sends
 * or receives. On failure it reads the stored code before the next call replaces it.
 */
#include "engine/net/cSocket.h"

#include "engine/net/cNetAddrIn.h"
#include "engine/platform/system/TcpSocket.h"

namespace Engine {

Bool cSocket::open()
{
    handle = Platform::openTcpSocket(error);
    return error == 0;
}

Bool cSocket::close()
{
    // Closing a closed socket succeeds, so callers need not ask isOpen first.
    if (handle == Platform::kNoSocket) {
        error = 0;
        return true;
    }
    Platform::closeSocket(handle, error);
    // Cleared even when the close fails, so a second close cannot hit a number the system has
    // since reused.
    handle = Platform::kNoSocket;
    return error == 0;
}

Bool cSocket::setNonBlocking(Bool _nonBlocking)
{
    Platform::setSocketNonBlocking(handle, _nonBlocking, error);
    return error == 0;
}

Bool cSocket::setNoDelay()
{
    Platform::setSocketNoDelay(handle, error);
    return error == 0;
}

Bool cSocket::connect(const cNetAddrIn& _address)
{
    const cNetAddrIn::sRecord& record = _address.getRecord();
    Platform::connectSocket(handle, record.address, record.port, error);
    // On a non-blocking socket this is normally false with would-block stored while the connect is
    // still under way.
    return error == 0;
}

Int cSocket::send(const void* _data, Int _count)
{
    return Platform::sendOnSocket(handle, _data, _count, error);
}

Int cSocket::receive(void* _buffer, Int _size)
{
    return Platform::receiveFromSocket(handle, _buffer, _size, error);
}

Bool cSocket::isReadable()
{
    return Platform::isSocketReadable(handle, error);
}

Bool cSocket::isWritable()
{
    return Platform::isSocketWritable(handle, error);
}

Bool cSocket::isOpen() const
{
    return handle != Platform::kNoSocket;
}

void cSocket::attach(Int _handle)
{
    handle = _handle;
    error = 0;
}

Bool cSocket::isConnectionLost(Int _error)
{
    switch (_error) {
    case Platform::kSocketNetworkDown:
    case Platform::kSocketNetworkReset:
    case Platform::kSocketConnectionAborted:
    case Platform::kSocketConnectionReset:
    case Platform::kSocketShutDown:
        return true;
    default:
        return false;
    }
}

} // namespace Engine
