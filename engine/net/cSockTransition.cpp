/*
 * Serves a queue of requests one at a time over a single non-blocking connection, driven by
 * repeated update calls. With an empty queue, or while an unsolicited packet is half read, update
 * listens; otherwise it connects if needed, binds the front request to the connection, sends its
 * body and then reads the response. Finished packets go through onPacketReceive, which separates
 * answers from messages and removes the answered request. Timeouts and lost connections close the
 * socket, and the next request to be served opens a new one.
 */
#include "engine/net/cSockTransition.h"

#include "engine/platform/system/LocalTime.h"
#include "engine/platform/system/TcpSocket.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"

#include <string>

namespace Engine {

namespace {

void writeText(cOutPacket& _packet, const String& _text)
{
    // The loop variable is a copy because << takes a non-const reference, as it serves reading
    // too.
    for (char c : _text)
        _packet << c;
}

// Tells a real failure from would-block, which on a non-blocking socket only means that the call
// must be tried again later.
Bool failedBeyondWaiting(Int _error)
{
    return _error != 0 && _error != Platform::kSocketWouldBlock;
}

} // namespace

// A null clock falls back to the calendar clock, so now can call it without a check.
cSockTransition::cSockTransition(const String& _host, UInt16 _port, Bool _testFirst, Float _statisticsPeriod,
                                 fSeconds _clock)
    : port(_port), host(_host), address(_host, _port), testDone(!_testFirst), countdown(_statisticsPeriod),
      period(_statisticsPeriod), clock(_clock ? _clock : &Platform::getCalendarSeconds)
{
}

cSockTransition::~cSockTransition()
{
    // A cSocket does not close itself when destroyed, so the handle would leak without this.
    connection.close();
}

LongLong cSockTransition::now() const
{
    return clock();
}

// Picks the moment the timeout counts from: the proxy header's time if the request asks for it and
// the header is written, otherwise the start of the wait.
LongLong cSockTransition::waitingSince(const sRequest& _request)
{
    return _request.waitFromProxyHeader && !_request.proxyHeaderPending ? _request.proxyHeaderTime : _request.waitStart;
}

void cSockTransition::stop()
{
    connection.close();
    // The requests dropped here end without a call to their handlers.
    requests.clear();
    active = false;
}

void cSockTransition::update()
{
    ENGINE_TRY
        if (!active)
            return;
        // A packet begun while listening must be read to its end before a request uses the
        // connection, or its remaining bytes would be taken for the response.
        if (requests.empty() || listening) {
            processDirectListen();
        } else {
            sRequest& request = requests.front();
            if (!connection.isOpen())
                connectFor(request);
            // Checked again because connectFor can fail to get a socket.
            if (!connection.isOpen()) {
                waitForSocket(request);
            } else {
                // connectFor clears the body's socket, so a request is bound once for each
                // connection it is tried on.
                if (request.body.getSocket() != &connection)
                    bindRequest(request);
                if (testDone)
                    processDirectConnection(request);
                else
                    processDirectTestConnection(request);
            }
        }

        // Without a timer the average is renewed only when the sample array is full.
        if (const cTimer* timer = cTimer::getInstance()) {
            countdown -= timer->getDelta();
            if (countdown <= 0.0f) {
                countdown += period;
                renewAverage();
            }
        }
    ENGINE_CATCH("void cSockTransition::update()")
}

void cSockTransition::connectFor(sRequest& _request)
{
    ENGINE_TRY
        // The error of the connect (normally would-block) stays stored.
        if (connection.open() && connection.setNonBlocking(true) && connection.setNoDelay())
            connection.connect(address);
        // The descriptor number may be the last connection's: nothing half-read carries over.
        incoming.reset();
        const LongLong time = now();
        // Attempts that get no socket at all do not restart the request's clock.
        if (!_request.noSocket)
            _request.waitStart = time;
        // Assigned after the test above, which needs the outcome of the previous attempt. A first
        // failure at second 100 sets waitStart to 100 and failures at 101 and 102 leave it there,
        // so a wait counted from waitStart runs out at 115.
        _request.noSocket = !connection.isOpen();
        if (_request.viaProxy && _request.proxyHeaderPending) {
            // The flag cleared below keeps a reconnect from appending the header a second time.
            writeText(_request.proxyHeader, "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.0\r\n\r\n");
            _request.proxyHeaderPending = false;
            _request.proxyHeaderTime = time;
        }
        // A request begun on an earlier connection starts again on this one.
        _request.body.bind(nullptr);
    ENGINE_CATCH("void cSockTransition::connectFor(sRequest& _request)")
}

void cSockTransition::waitForSocket(sRequest& _request)
{
    if (!testDone)
        endTest(_request, sRequest::RESULT_NOT_SENT);
    else if (now() - waitingSince(_request) > kTimeout)
        onTimeout(_request);
}

// Puts the sending back to the first byte and times the wait anew. Clearing started keeps
// renewAverage from counting the request until a send is tried.
void cSockTransition::bindRequest(sRequest& _request)
{
    _request.body.bind(&connection);
    _request.proxyHeader.bind(&connection);
    _request.response.bind(connection);
    _request.waitStart = now();
    _request.sent = false;
    _request.started = 0;
}

// Takes at most one receive step per call. The listening flag stays set while the rest of a packet
// is due, and update holds the requests back on it.
void cSockTransition::processDirectListen()
{
    ENGINE_TRY
        // Nothing to listen on until a request opens a connection.
        if (!connection.isOpen()) {
            listening = false;
            return;
        }
        listening = true;
        // The packet keeps its own copy of the handle, so it must be bound again after a
        // reconnect.
        if (incoming.getHandle() != connection.getHandle()) {
            incoming.bind(connection);
            incoming.reset();
        }
        if (!connection.isReadable()) {
            listening = incoming.isPartial();
            // A packet that stopped arriving would hold every request back, and
            // skipping it is impossible: the stream has lost its framing.
            if (listening && now() - lastArrival > kTimeout) {
                listening = false;
                connection.close();
            }
            return;
        }
        lastArrival = now();
        const Int result = incoming.receiveStep();
        if (result == 1) {
            listening = false;
            // A finished packet of size 0 means that the peer closed; the no-answer result makes
            // onPacketReceive close this side too.
            if (incoming.getSize() == 0)
                onPacketReceive(nullptr, nullptr, 0, nullptr, sRequest::RESULT_NO_ANSWER);
            else
                onPacketReceive(nullptr, nullptr, 0, &incoming, sRequest::RESULT_ANSWERED);
        } else if (result == -1 || cSocket::isConnectionLost(incoming.getError())) {
            // A dead connection is not listened on again: the next request opens a new one.
            listening = false;
            connection.close();
        }
    ENGINE_CATCH("cSockTransition::processDirectListen")
}

void cSockTransition::processDirectConnection(sRequest& _request)
{
    if (_request.sent)
        receiveDirect(_request);
    else
        sendDirect(_request);
}

void cSockTransition::sendDirect(sRequest& _request)
{
    ENGINE_TRY
        if (!connection.isWritable()) {
            // A refused or unreachable connection fails the request at once, as
            // its time running out would.
            const Int error = connection.getError();
            // A lost connection empties the whole queue, while another failure or a timeout ends
            // just this request unless its retry flag is set.
            if (cSocket::isConnectionLost(error))
                dropConnection(error);
            else if (failedBeyondWaiting(error) || now() - waitingSince(_request) > kTimeout)
                onTimeout(_request);
            return;
        }
        _request.started = 1;
        const Int result = _request.body.sendStep();
        if (result == 1) {
            _request.sent = true;
            // Emptied before reading starts, so bytes from an earlier attempt cannot become part
            // of this answer.
            _request.response.reset();
            _request.response.bind(connection);
            _request.sentTime = now();
        } else if (result == -1 && failedBeyondWaiting(connection.getError())) {
            dropConnection(connection.getError());
        }
    ENGINE_CATCH("cSockTransition::processDirectConnection_1")
}

void cSockTransition::receiveDirect(sRequest& _request)
{
    ENGINE_TRY
        if (!connection.isReadable()) {
            // The wait for the answer counts from the end of sending: a request sent at second 100
            // still waits at 114 and ends at 115.
            if (now() - _request.sentTime > kTimeout)
                onTimeout(_request);
            return;
        }
        const Int result = _request.response.receiveStep();
        const Int error = _request.response.getError();
        if (result == 1) {
            if (_request.response.getSize() > 0) {
                onPacketReceive(_request.handler, _request.handlerData, _request.id, &_request.response,
                                sRequest::RESULT_ANSWERED);
                // The call above may have popped the front request, which destroys _request, so
                // nothing may touch it from here on.
                return;
            }
            // The peer closed without an answer.
            const Bool retry = _request.retry;
            // Copied before onPacketReceive, which can destroy the original.
            sRequest failed = retry ? _request : sRequest();
            onPacketReceive(_request.handler, _request.handlerData, _request.id, nullptr, sRequest::RESULT_NO_ANSWER);
            if (retry)
                failAll(failed);
        } else if (result == -1 || failedBeyondWaiting(error)) {
            dropConnection(error);
        }
    ENGINE_CATCH("cSockTransition::processDirectConnection_2")
}

// Once the request is sent, an answer, a receive failure and a timeout all end the test with
// RESULT_ANSWERED, because the test only asks whether sending works.
void cSockTransition::processDirectTestConnection(sRequest& _request)
{
    ENGINE_TRY
        if (!requestSent) {
            if (connection.isWritable()) {
                _request.started = 1;
                const Int result = _request.body.sendStep();
                if (result == 1) {
                    requestSent = true;
                    _request.sent = true;
                    _request.response.reset();
                    _request.response.bind(connection);
                    _request.sentTime = now();
                } else if (result == -1) {
                    endTest(_request, sRequest::RESULT_NOT_SENT);
                }
            } else if (connection.getError() != 0 || now() - waitingSince(_request) > kTimeout) {
                endTest(_request, sRequest::RESULT_NOT_SENT);
            }
            return;
        }
        if (connection.isReadable()) {
            const Int result = _request.response.receiveStep();
            if (result != 0 || failedBeyondWaiting(_request.response.getError()))
                endTest(_request, sRequest::RESULT_ANSWERED);
        } else if (now() - _request.sentTime > kTimeout) {
            endTest(_request, sRequest::RESULT_ANSWERED);
        }
    ENGINE_CATCH("cSockTransition::processDirectTestConnection")
}

void cSockTransition::endTest(sRequest& _request, Int _result)
{
    testDone = true;
    // The null packet skips the type check, so the result goes straight to the handler.
    onPacketReceive(_request.handler, _request.handlerData, _request.id, nullptr, _result);
    // After a successful test the connection stays open for the requests that follow.
    if (_result == sRequest::RESULT_NOT_SENT)
        connection.close();
}

// Routes a finished packet by its type byte. A nonzero type goes to the message callback and
// leaves the queue alone; zero goes to the handler with the packet standing after that byte, and
// then the front request is popped.
void cSockTransition::onPacketReceive(sRequest::fHandler _handler, void* _data, Int _id, cInPacket* _packet,
                                      Int _result)
{
    ENGINE_TRY
        if (_packet && _result != sRequest::RESULT_NO_ANSWER) {
            Byte type = 0;
            *_packet << type;
            if (type != 0) {
                if (onMessage)
                    onMessage(type, *_packet);
                // A message can arrive in the response of a waiting request, so the packet is
                // emptied for the real answer.
                _packet->reset();
                return;
            }
        }
        // Without a handler the packet answers nobody, so no request ends.
        if (_handler) {
            _handler(_data, _id, _packet, _result);
            // The handler may have emptied the queue, for instance by calling stop.
            if (!requests.empty()) {
                addResponceTime(Float(now() - requests.front().waitStart));
                requests.pop_front();
            }
        }
        if (_result == sRequest::RESULT_NO_ANSWER)
            connection.close();
    ENGINE_CATCH("cSockTransition::onPacketReceive")
}

// Ends the request without an answer. Closing the connection keeps a late answer from being read
// as the next request's.
void cSockTransition::onTimeout(sRequest& _request)
{
    ENGINE_TRY
        const Bool retry = _request.retry;
        sRequest failed = retry ? _request : sRequest();
        // The handler may change the queue, so the address is kept to pop the front only if it is
        // still this request.
        const sRequest* front = &_request;
        if (_request.handler)
            _request.handler(_request.handlerData, _request.id, nullptr, sRequest::RESULT_NO_ANSWER);
        connection.close();
        if (retry)
            failAll(failed);
        else if (!requests.empty() && &requests.front() == front)
            requests.pop_front();
    ENGINE_CATCH("onTimeout")
}

// The copy is needed because clearing the queue destroys the original. The callback's pointer is
// valid only during the call.
void cSockTransition::failAll(sRequest _failed)
{
    requests.clear();
    if (onFailed)
        onFailed(&_failed);
}

// The code comes by value because closing overwrites the connection's stored error. The queued
// requests are dropped without a call to their handlers.
void cSockTransition::dropConnection(Int _error)
{
    connection.close();
    requests.clear();
    if (onDisconnect)
        onDisconnect(cSocket::isConnectionLost(_error));
}

// With ten samples stored the new time is not put in the array. The answered request is still at
// the front, so renewAverage adds its time itself if it had started; onPacketReceive must
// therefore call this before it pops the request.
void cSockTransition::addResponceTime(Float _seconds)
{
    ENGINE_TRY
        if (sampleCount < kSamples)
            samples[sampleCount++] = _seconds;
        else
            renewAverage();
    ENGINE_CATCH("cSockTransition::addResponceTime")
}

// Counts the front request's time so far along with the samples, so a slow answer shows before it
// arrives. Samples of 2 and 4 with a front request bound 6 seconds ago give (2 + 4 + 6) / 3 = 4.
void cSockTransition::renewAverage()
{
    Float sum = 0.0f;
    UInt count = sampleCount;
    for (UInt i = 0; i < sampleCount; ++i)
        sum += samples[i];
    if (!requests.empty() && requests.front().started) {
        sum += Float(now() - requests.front().waitStart);
        ++count;
    }
    // With nothing measured the previous average stays, and there is no division by zero.
    if (count > 0)
        average = sum / Float(count);
    sampleCount = 0;
    countdown = period;
}

} // namespace Engine
