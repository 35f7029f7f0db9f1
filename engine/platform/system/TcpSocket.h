#pragma once
// Non-blocking IPv4 TCP sockets. Failures come back as the Windows Sockets
// error codes that the transport classifies, never as the system's numbers.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

enum : Int {
    kSocketInterrupted = 10004,
    kSocketBadHandle = 10009,
    kSocketAccessDenied = 10013,
    kSocketBadAddress = 10014,
    kSocketInvalidArgument = 10022,
    kSocketTooManyOpen = 10024,
    // Also what an unfinished connect reports.
    kSocketWouldBlock = 10035,
    kSocketAlreadyConnecting = 10037,
    kSocketNotASocket = 10038,
    kSocketMessageTooLong = 10040,
    kSocketAddressInUse = 10048,
    kSocketAddressNotAvailable = 10049,
    kSocketNetworkDown = 10050,
    kSocketNetworkUnreachable = 10051,
    kSocketNetworkReset = 10052,
    kSocketConnectionAborted = 10053,
    kSocketConnectionReset = 10054,
    kSocketNoBuffers = 10055,
    kSocketAlreadyConnected = 10056,
    kSocketNotConnected = 10057,
    kSocketShutDown = 10058,
    kSocketTimedOut = 10060,
    kSocketConnectionRefused = 10061,
    kSocketHostUnreachable = 10065,
    // Any system error without a counterpart above.
    kSocketOtherError = 10000,
};

constexpr Int kNoSocket = -1;
// What the address conversion returns for a text that is not an address.
constexpr UInt kNoAddress = 0xFFFFFFFFu;

Int socketErrorFromErrno(Int error_number);

// The dotted address in network byte order, or kNoAddress.
UInt parseIPv4Address(const String& text);
UInt16 toNetworkOrder(UInt16 value);

// Each call below stores 0 or the failure's code in `error`.
Int openTcpSocket(Int& error);
void closeSocket(Int handle, Int& error);
void setSocketNonBlocking(Int handle, Bool non_blocking, Int& error);
void setSocketNoDelay(Int handle, Int& error);
// Address and port in network byte order.
void connectSocket(Int handle, UInt address, UInt16 port, Int& error);
// The count moved, 0 when the peer closed (receiving), or -1.
Int sendOnSocket(Int handle, const void* data, Int count, Int& error);
Int receiveFromSocket(Int handle, void* buffer, Int size, Int& error);
// Zero-timeout polls. Writable also needs the socket's pending error to be none;
// that error is then stored.
Bool isSocketReadable(Int handle, Int& error);
Bool isSocketWritable(Int handle, Int& error);

} // namespace Platform
} // namespace Engine
