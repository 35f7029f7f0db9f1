#pragma once
// A packet being written and then sent. The buffer grows as values are
// written; the size is the highest position written so far.

#include "engine/net/iArch.h"

#include <vector>

namespace Engine {

class cSocket;

class cOutPacket : public iArch {
public:
    void transfer(void* _data, UInt _count) override;
    Int getPosition() const override { return position; }
    Int getSize() const override { return size; }
    // A position past the buffer grows it; a negative one counts as 0.
    void setPosition(Int _position) override;
    Bool getFlag() const override { return (flags & 4u) != 0; }

    // Sending starts again from the first byte.
    void bind(cSocket* _socket);
    cSocket* getSocket() const { return socket; }
    // 1 when every byte is sent, 0 when the socket takes nothing now,
    // -1 when the connection is lost (or the packet has no socket).
    Int sendStep();

    const std::vector<Byte>& getBuffer() const { return buffer; }
    Int getSent() const { return sent; }

private:
    void reserve(Int _length);

    UInt flags = 0;
    std::vector<Byte> buffer;
    Int position = 0;
    Int sent = 0;
    Int size = 0;
    cSocket* socket = nullptr;
};

} // namespace Engine
