#pragma once
// A packet received from a socket and then read. On the wire a packet is a
// 16-bit little-endian length followed by that many bytes of body. The
// packet keeps its own copy of the socket handle and of the last error.

#include "engine/net/cSocket.h"
#include "engine/net/iArch.h"

#include <vector>

namespace Engine {

class cInPacket : public iArch {
public:
    enum eState : Int {
        STATE_EMPTY = 0,
        STATE_COMPLETE = 1,
        STATE_READ = 2,
    };

    cInPacket();

    // Reads are cut to what the packet holds.
    void transfer(void* _data, UInt _count) override;
    Int getPosition() const override { return position; }
    Int getSize() const override { return static_cast<Int>(length); }
    // Kept inside the packet: below 0 is 0, at or past the size is the last byte.
    void setPosition(Int _position) override;
    Bool getFlag() const override { return (flags & 4u) != 0; }

    void bind(const cSocket& _socket);
    Int getHandle() const { return socket.getHandle(); }
    Int getError() const { return socket.getError(); }

    // Empties the packet for the next one.
    void reset();
    // 1 when a packet is complete (the peer closing completes it empty, even
    // inside a body), 0 when more is needed, -1 when the connection was reset.
    Int receiveStep();

    Int getState() const { return state; }
    // Some bytes of a packet (header or body) have arrived, but not all.
    Bool isPartial() const;
    const Byte* getData() const { return buffer.data(); }

private:
    UInt flags = 0;
    std::vector<Byte> buffer;
    UInt received = 0;
    UInt length = 0;
    Int position = 0;
    Int state = STATE_EMPTY;
    cSocket socket;
    Byte header[2] = {0, 0};
    Int headerReceived = 0;
};

} // namespace Engine
