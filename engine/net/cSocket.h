#pragma once
// A thin TCP socket that keeps the error code of its last call (0 after a
// success). Failures are never thrown: the callers classify the stored code.
// A copy shares the handle; only an explicit `close` ends the socket.

#include "engine/util/Types.h"

namespace Engine {

class cNetAddrIn;

class cSocket {
public:
    // Each returns whether the call succeeded.
    Bool open();
    Bool close();
    Bool setNonBlocking(Bool _nonBlocking);
    Bool setNoDelay();
    Bool connect(const cNetAddrIn& _address);

    // The count moved, or -1 with the error stored.
    Int send(const void* _data, Int _count);
    // What the system returns: the count, 0 when the peer closed, or -1.
    Int receive(void* _buffer, Int _size);
    Bool isReadable();
    // True only when the socket's pending error is none; otherwise that error is stored.
    Bool isWritable();

    Bool isOpen() const;
    Int getHandle() const { return handle; }
    Int getError() const { return error; }
    // Takes over a handle that another wrapper opened (packets keep their own copy).
    void attach(Int _handle);

    // Network down, network reset, connection aborted or reset, shut down.
    static Bool isConnectionLost(Int _error);

private:
    Int handle = -1;
    Int error = 0;
};

} // namespace Engine
