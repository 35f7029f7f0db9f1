#pragma once
// One entry of the request queue: the body to send, the proxy header, the
// response, and what the connection needs to time the request.

#include "engine/net/cInPacket.h"
#include "engine/net/cOutPacket.h"
#include "engine/util/Types.h"

namespace Engine {

struct sRequest {
    enum eResult : Int {
        RESULT_NO_ANSWER = -1,
        RESULT_ANSWERED = 1,
        // A connection test whose request could not be sent.
        RESULT_NOT_SENT = 255,
    };
    // The response is null when there is none to read.
    using fHandler = void (*)(void* _data, Int _id, cInPacket* _response, Int _result);

    cOutPacket body;
    cOutPacket proxyHeader;
    cInPacket response;
    LongLong sentTime = 0;
    Bool sent = false;
    Bool viaProxy = false;
    // Cleared once the proxy header has been written.
    Bool proxyHeaderPending = true;
    // The waiting time counts from the proxy header rather than from the request.
    Bool waitFromProxyHeader = false;
    // A request that fails hands a copy to the connection's failure callback.
    Bool retry = false;
    LongLong proxyHeaderTime = 0;
    Int started = 0;
    String text;

    fHandler handler = nullptr;
    void* handlerData = nullptr;
    Int id = 0;
    LongLong waitStart = 0;
    // The last connection attempt for it got no socket (no free descriptor).
    Bool noSocket = false;
};

} // namespace Engine
