/*
 * Appends bytes to a growing buffer and later feeds that buffer to a socket in as many calls as
 * the socket needs. Writing moves the position and the size while sending moves only the sent
 * count, so a packet written once can be sent again after another bind.
 */
#include "engine/net/cOutPacket.h"

#include "engine/net/cSocket.h"
#include "engine/platform/system/TcpSocket.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

// Room added beyond what a write needs, so small writes rarely reallocate.
constexpr Int kGrowth = 256;

} // namespace

void cOutPacket::reserve(Int _length)
{
    buffer.resize(static_cast<std::size_t>(_length));
}

void cOutPacket::transfer(void* _data, UInt _count)
{
    ENGINE_TRY
        if (_count == 0)
            return;
        const Int end = position + static_cast<Int>(_count);
        // An empty packet given 4 bytes gets a buffer of 4 + 256 = 260, so the next 256 bytes fit
        // without a reallocation.
        if (end > static_cast<Int>(buffer.size()))
            reserve(end + kGrowth);
        std::memcpy(buffer.data() + position, _data, _count);
        position = end;
        // Overwriting earlier bytes keeps the size: at size 10, 4 bytes written at 2 end at 6 and
        // the size stays 10.
        size = std::max(size, position);
    ENGINE_CATCH("void cOutPacket::transfer(void* _data, UInt _count)")
}

void cOutPacket::setPosition(Int _position)
{
    ENGINE_TRY
        _position = std::max(_position, 0);
        if (_position >= static_cast<Int>(buffer.size()))
            reserve(_position + kGrowth);
        position = _position;
    ENGINE_CATCH("void cOutPacket::setPosition(Int _position)")
}

void cOutPacket::bind(cSocket* _socket)
{
    socket = _socket;
    sent = 0;
}

Int cOutPacket::sendStep()
{
    if (!socket)
        return -1;
    // The sent count outlives the call, so the next call resumes at the first unsent byte.
    while (sent < size) {
        const Int count = socket->send(buffer.data() + sent, size - sent);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count == 0)
            return 0;
        const Int error = socket->getError();
        return error == Platform::kSocketNotConnected || error == Platform::kSocketConnectionReset ? -1 : 0;
    }
    return 1;
}

} // namespace Engine
