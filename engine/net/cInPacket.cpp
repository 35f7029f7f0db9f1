/*
 * Collects one packet from a socket over repeated receiveStep calls and then hands out its body
 * through transfer. The two header bytes come first and size the buffer, then the body fills it,
 * and the state goes from empty to complete. Reading to the end marks the packet read, and the
 * next receiveStep on a packet that is not empty resets it first.
 */
#include "engine/net/cInPacket.h"

#include "engine/platform/system/TcpSocket.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

constexpr std::size_t kStartLength = 1024;

} // namespace

cInPacket::cInPacket() : buffer(kStartLength) {}

void cInPacket::transfer(void* _data, UInt _count)
{
    const Int size = getSize();
    if (position < 0 || position >= size) {
        state = STATE_READ;
        return;
    }
    // With 10 bytes held and position 8, a request for 4 copies 2, and the rest of _data keeps its
    // old content.
    const UInt count = std::min(_count, static_cast<UInt>(size - position));
    std::memcpy(_data, buffer.data() + position, count);
    position += static_cast<Int>(count);
    if (position >= size)
        state = STATE_READ;
}

void cInPacket::setPosition(Int _position)
{
    const Int size = getSize();
    if (_position < 0)
        position = 0;
    else if (_position < size)
        position = _position;
    else
        position = std::max(size - 1, 0);
}

void cInPacket::bind(const cSocket& _socket)
{
    socket.attach(_socket.getHandle());
}

void cInPacket::reset()
{
    ENGINE_TRY
        buffer.assign(kStartLength, 0);
        received = 0;
        length = 0;
        position = 0;
        state = STATE_EMPTY;
        headerReceived = 0;
    ENGINE_CATCH("void cInPacket::reset()")
}

Bool cInPacket::isPartial() const
{
    return state == STATE_EMPTY && (headerReceived > 0 || length > 0);
}

Int cInPacket::receiveStep()
{
    ENGINE_TRY
        if (state != STATE_EMPTY)
            reset();
        const Bool inHeader = length == 0;
        // Asks for no more than the current header or body still lacks, so the following packet's
        // bytes stay in the socket.
        const Int count = inHeader ? socket.receive(header + headerReceived, 2 - headerReceived)
                                   : socket.receive(buffer.data() + received, static_cast<Int>(length - received));
        // Errors other than a reset count as nothing received yet, and the caller tries again.
        if (count < 0)
            return socket.getError() == Platform::kSocketConnectionReset ? -1 : 0;
        if (count == 0) {
            // The peer closed. A body shorter than its header says is no answer:
            // like a close between packets, the packet ends empty.
            length = 0;
            position = 0;
            received = 0;
            headerReceived = 0;
            state = STATE_COMPLETE;
            return 1;
        }
        if (inHeader) {
            headerReceived += count;
            if (headerReceived == 2) {
                // A zero length leaves the next two bytes to be read as the header again.
                length = UInt(header[0]) | UInt(header[1]) << 8;
                headerReceived = 0;
                buffer.resize(length);
            }
            return 0;
        }
        received += static_cast<UInt>(count);
        if (received < length)
            return 0;
        position = 0;
        // Only the counter is cleared; length stays as the size for reading.
        received = 0;
        state = STATE_COMPLETE;
        return 1;
    ENGINE_CATCH("Int cInPacket::receiveStep()")
}

} // namespace Engine
