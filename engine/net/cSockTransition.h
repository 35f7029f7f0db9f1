#pragma once
// Sends queued requests over one TCP connection and hands each response to
// its request's handler; between requests it listens on the same connection
// for unsolicited packets. The frame logic calls `update` first in every frame
// while an instance exists.
//
// The first byte of every packet read is its type: 0 answers the front
// request, anything else is a message for the message callback. A request
// that gets no answer within 14 seconds ends with no answer.

#include "engine/net/cInPacket.h"
#include "engine/net/cNetAddrIn.h"
#include "engine/net/cSocket.h"
#include "engine/net/sRequest.h"
#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <list>

namespace Engine {

class cSockTransition : public cSingleton<cSockTransition> {
public:
    using REQUESTS = std::list<sRequest>;
    // Given a copy of a request that failed with `retry` set, after the queue was emptied.
    using fFailed = void (*)(sRequest* _request);
    // True when the connection was lost (rather than failing otherwise).
    using fDisconnect = void (*)(Bool _connectionLost);
    // The packet stands after its type byte.
    using fMessage = void (*)(Byte _type, cInPacket& _packet);
    // Whole seconds of the calendar clock; tests put a clock of their own here.
    using fSeconds = LongLong (*)();

    static constexpr LongLong kTimeout = 14;
    static constexpr UInt kSamples = 10;

    // Throws for a host that is not dotted numbers. With `_testFirst` the first
    // request only tests the connection: its handler gets no packet, and 1 when
    // it was sent or 255 when it could not be.
    cSockTransition(const String& _host, UInt16 _port, Bool _testFirst = false, Float _statisticsPeriod = 10.0f,
                    fSeconds _clock = nullptr);
    ~cSockTransition() override;

    void update();
    // Closes the connection, empties the queue; `update` does nothing afterwards.
    void stop();

    // Requests are appended by their creator; the front one is being served.
    REQUESTS& getRequests() { return requests; }

    void setFailedCallback(fFailed _callback) { onFailed = _callback; }
    void setDisconnectCallback(fDisconnect _callback) { onDisconnect = _callback; }
    void setMessageCallback(fMessage _callback) { onMessage = _callback; }

    Bool isActive() const { return active; }
    Bool isListening() const { return listening; }
    Bool isTestDone() const { return testDone; }
    const cSocket& getConnection() const { return connection; }
    // Seconds from a request's start to its answer, renewed every period.
    Float getAverageResponseTime() const { return average; }

private:
    void connectFor(sRequest& _request);
    // No socket could be opened: a test has failed, a request waits for its time to run out.
    void waitForSocket(sRequest& _request);
    void bindRequest(sRequest& _request);
    void processDirectListen();
    void processDirectConnection(sRequest& _request);
    void sendDirect(sRequest& _request);
    void receiveDirect(sRequest& _request);
    void processDirectTestConnection(sRequest& _request);
    void endTest(sRequest& _request, Int _result);
    void onPacketReceive(sRequest::fHandler _handler, void* _data, Int _id, cInPacket* _packet, Int _result);
    void onTimeout(sRequest& _request);
    // Empties the queue and hands the copy of the failed request on.
    void failAll(sRequest _failed);
    void dropConnection(Int _error);
    void addResponceTime(Float _seconds);
    void renewAverage();
    LongLong now() const;
    static LongLong waitingSince(const sRequest& _request);

    REQUESTS requests;
    cSocket connection;
    UInt16 port;
    String host;
    cNetAddrIn address;
    Bool testDone;
    Bool requestSent = false;
    Bool listening = false;
    cInPacket incoming;
    // When bytes last arrived while listening.
    LongLong lastArrival = 0;
    Bool active = true;
    fFailed onFailed = nullptr;
    fDisconnect onDisconnect = nullptr;
    fMessage onMessage = nullptr;

    UInt sampleCount = 0;
    Float samples[kSamples] = {};
    Float average = 0.0f;
    Float countdown;
    Float period;
    fSeconds clock;
};

} // namespace Engine
