// The TCP input: packets received by cInPacket, and the request connection
// (cSockTransition) run frame by frame against a scripted peer (FakeSocket)
// whose every answer comes from the input.
//
// The input's first byte chooses the connection's set-up: bit 0 a connection
// test first, bit 1 requests that retry, bits 2-3 the number of requests.
// The rest is the peer's script.

#include "fuzz/FakeSocket.h"
#include "fuzz/FuzzReaders.h"
#include "fuzz/FuzzWorld.h"

#include "engine/net/cInPacket.h"
#include "engine/net/cSockTransition.h"

#include <vector>

using namespace Engine;

namespace {

using Fuzz::FakeSocket;

LongLong seconds = 0;
LongLong fakeClock() { return seconds; }

// Reads what a handler is given: a scalar, the rest of the packet, and the
// position moved about its ends.
void readPacket(cInPacket& _packet)
{
    UInt16 word = 0;
    _packet << word;
    std::vector<Byte> rest(std::size_t(std::max(0, _packet.getSize() - _packet.getPosition())) + 3);
    _packet.transfer(rest.data(), UInt(rest.size()));
    (void)_packet.atEnd();
    (void)_packet.getFlag();
    _packet.setPosition(-1);
    _packet.setPosition(_packet.getSize() + 5);
    Byte last = 0;
    _packet << last;
}

void onAnswer(void*, Int, cInPacket* _response, Int)
{
    if (_response)
        readPacket(*_response);
}
void onFailed(sRequest* _request)
{
    if (_request->response.getSize() > 0)
        readPacket(_request->response);
}
void onDisconnect(Bool) {}
void onMessage(Byte, cInPacket& _packet) { readPacket(_packet); }

// Packets read one after another from the socket until the peer has nothing more.
void receivePackets(const std::string& _script)
{
    FakeSocket::play(_script);
    cSocket socket;
    if (!socket.open())
        return;
    cInPacket packet;
    packet.bind(socket);
    for (int step = 0; step < 4096 && !FakeSocket::finished(); ++step) {
        const Int result = packet.receiveStep();
        (void)packet.isPartial();
        if (result == 1)
            readPacket(packet);
        else if (result < 0)
            break;
    }
    socket.close();
}

// The connection with its requests queued, updated once a frame (a second of
// the clock each) while the peer has a script, then past every time limit.
void runConnection(Byte _setup, const std::string& _script)
{
    static Fuzz::FuzzTimer timer;
    FakeSocket::play(_script);
    seconds = 1000;
    cSockTransition connection("127.0.0.1", 4000, (_setup & 1) != 0, 2.0f, &fakeClock);
    connection.setFailedCallback(&onFailed);
    connection.setDisconnectCallback(&onDisconnect);
    connection.setMessageCallback(&onMessage);
    const int requests = (_setup >> 2) & 3;
    for (int id = 1; id <= requests; ++id) {
        sRequest request;
        request.handler = &onAnswer;
        request.id = id;
        request.retry = (_setup & 2) != 0;
        Byte wire[] = {3, 0, 0, Byte('r'), Byte('0' + id)};
        request.body.transfer(wire, sizeof wire);
        connection.getRequests().push_back(request);
    }
    for (int frame = 0; frame < 512 && !FakeSocket::finished(); ++frame) {
        ++seconds;
        timer.step(0.5f);
        connection.update();
    }
    for (int frame = 0; frame < 3; ++frame) {
        seconds += 15;
        connection.update();
    }
}

int tcp(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    const std::string script = bytes.substr(1);
    Fuzz::expectAnyOutcome([&] { receivePackets(script); });
    Fuzz::expectAnyOutcome([&] { runConnection(Byte(bytes[0]), script); });
    return 0;
}

const Fuzz::ReaderList readers{{"tcp", &tcp}};

} // namespace
