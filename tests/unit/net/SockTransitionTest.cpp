// The request connection against a listener of the test's own on 127.0.0.1,
// with a clock the test moves, so the 14-second limits cost no waiting.

#include "engine/net/cSockTransition.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"

#include "unit/net/LoopbackPeer.h"
#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <string>

using namespace Engine;
using namespace NetTest;

namespace {

// Time in seconds as the transport sees it through fakeClock. SetUp puts it at 1000 and a test
// adds to it, so a limit is crossed by an addition.
LongLong fakeSeconds = 0;
LongLong fakeClock() { return fakeSeconds; }

// One answer as recordAnswer saw it, compared as a whole. withPacket keeps a missing response
// apart from a packet with nothing left to read: {1, -1, false, {}} is a failure, {2, 1, true, {}}
// an answer without payload.
struct Call {
    Int id;
    Int result;
    bool withPacket;
    Bytes rest;
    bool operator==(const Call& other) const
    {
        return id == other.id && result == other.result && withPacket == other.withPacket && rest == other.rest;
    }
};

// The handlers are plain functions that cannot see the fixture, so recordAnswer reaches the
// running test's answers through this pointer. It is set between SetUp and TearDown and null
// otherwise.
std::vector<Call>* calls = nullptr;
// Being globals, these records outlive a test, which is why SetUp clears them. A test that loops
// over several cases has to clear what it compares itself.
std::vector<Int> failedIds;
std::vector<Bool> disconnects;
std::vector<std::pair<Byte, Bytes>> messages;

Bytes restOf(cInPacket& _packet)
{
    // Only the unread part counts, so bytes consumed before the callback, such as the type byte,
    // do not appear: the frame of {0, 'o', 'k'} leaves {'o', 'k'}.
    Bytes rest(std::size_t(_packet.getSize() - _packet.getPosition()));
    if (!rest.empty())
        _packet.transfer(rest.data(), UInt(rest.size()));
    return rest;
}

void recordAnswer(void*, Int _id, cInPacket* _response, Int _result)
{
    // The payload is copied out here because the record is compared after the handler has
    // returned, when the packet need not exist any more.
    calls->push_back({_id, _result, _response != nullptr, _response ? restOf(*_response) : Bytes()});
}
void recordFailed(sRequest* _request) { failedIds.push_back(_request->id); }
void recordDisconnect(Bool _lost) { disconnects.push_back(_lost); }
void recordMessage(Byte _type, cInPacket& _packet) { messages.emplace_back(_type, restOf(_packet)); }

// A timer whose step the test sets, for the statistics countdown.
class StepTimer : public cTimer {
public:
    // The clock comes from a static function because the base class is constructed before any
    // member of StepTimer exists.
    StepTimer() : cTimer(15.0f, 200.0f, &stillClock()) {}
    void setDelta(Float _delta) { delta = _delta; }

private:
    struct StillClock : iClock {
        UInt getMilliseconds() override { return 0; }
        void sleep(UInt) override {}
        void yield() override {}
    };
    static StillClock& stillClock()
    {
        // Made on first use and kept until the program ends, so it outlives every timer that was
        // given its address.
        static StillClock clock;
        return clock;
    }
};

// While it lives, no new file descriptor can be had: the limit is lowered to
// the lowest free number.
class NoFreeDescriptor {
public:
    NoFreeDescriptor()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved);
        // dup returns the lowest free number, and only that number is wanted, so the copy is
        // closed at once. The limit is one above the highest number allowed: if 7 is free, a limit
        // of 7 leaves 0 to 6 usable and makes the next open fail.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = saved;
        // Only the soft limit goes down. The hard limit keeps its saved value, so the destructor
        // may raise the soft one again without special rights.
        lowered.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &saved); }

private:
    rlimit saved{};
};

class SockTransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeSeconds = 1000;
        calls = &answers;
        failedIds.clear();
        disconnects.clear();
        messages.clear();
    }
    void TearDown() override { calls = nullptr; }

    void start(Bool _testFirst = false, UInt16 _port = 0)
    {
        // A port of 0 selects the fixture's own listener. The new transport is constructed before
        // the assignment destroys the old one, and a second one alive at the same time throws, so
        // a test must call transport.reset() before it starts again. The 10.0f is the period after
        // which the average response time is renewed.
        transport = std::make_unique<cSockTransition>("127.0.0.1", _port ? _port : peer.port, _testFirst, 10.0f,
                                                      &fakeClock);
        transport->setFailedCallback(&recordFailed);
        transport->setDisconnectCallback(&recordDisconnect);
        transport->setMessageCallback(&recordMessage);
    }

    // A request whose body is one framed packet: the type byte 0, then the bytes.
    sRequest& queue(Int _id, const Bytes& _bytes, Bool _retry = false)
    {
        sRequest request;
        request.handler = &recordAnswer;
        request.id = _id;
        request.retry = _retry;
        // Framing puts a two-byte length, low byte first, before the bytes. It counts the type
        // byte but not itself, so {0, 'b', 'c'} becomes 3, 0, 0, 'b', 'c'.
        Bytes wire = framed(_bytes);
        request.body.transfer(wire.data(), UInt(wire.size()));
        transport->getRequests().push_back(request);
        // The reference is to the queued element and not to the local request, so a test can still
        // change it before the next update. Do not use it once the queue has changed.
        return transport->getRequests().back();
    }

    bool runUntil(const std::function<bool()>& _done)
    {
        // The qualified name is needed: inside the class the plain one finds this one-argument
        // member and hides the function in NetTest.
        return NetTest::runUntil(_done, [&] { transport->update(); });
    }

    // Frames until the peer has read one request of `_size` body bytes (accepting a new connection first).
    void serveRequest(std::size_t _size)
    {
        // Has to be read before the update, which may itself open the connection and so hide that
        // an accept is due.
        const bool opens = !transport->getConnection().isOpen();
        transport->update();
        if (opens) {
            // A failed ASSERT leaves only this helper, and the calling test goes on to its next
            // line.
            ASSERT_TRUE(peer.accept());
        }
        Bytes got;
        ASSERT_TRUE(runUntil([&] {
            // The 2 is the length prefix. Asking only for what is still missing leaves any bytes
            // of a later request unread in the socket.
            const Bytes more = peer.receive(_size + 2 - got.size(), 0);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() == _size + 2;
        }));
    }

    LoopbackPeer peer;
    std::unique_ptr<cSockTransition> transport;
    std::vector<Call> answers;
};

} // namespace

// Type byte 0 marks the answer to the request at the front of the queue, and the other types used
// here, 7 and 9, go to the message callback. Both kinds share one connection.
TEST_F(SockTransitionTest, RequestsAreServedInOrderAndMessagesArriveBetweenThem)
{
    start();
    queue(1, {0, 'a'});
    queue(2, {0, 'b', 'c'});
    serveRequest(2);
    ASSERT_TRUE(peer.send(framed({0, 'o', 'k'})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], (Call{1, 1, true, {'o', 'k'}})) << "the handler reads after the type byte";

    // The second request goes out on the same connection.
    ASSERT_TRUE(runUntil([&] { return peer.receive(5, 0) == framed({0, 'b', 'c'}); }));
    // Sent while request 2 still waits for its answer, so a transport that took any packet for the
    // answer would fail the queue check below.
    ASSERT_TRUE(peer.send(framed({7, 'h', 'i'})));
    ASSERT_TRUE(runUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0], std::make_pair(Byte(7), Bytes{'h', 'i'}));
    EXPECT_EQ(transport->getRequests().size(), 1u) << "a message answers no request";
    // A frame with only the type byte is still an answer: the handler gets a packet, but nothing
    // is left in it.
    ASSERT_TRUE(peer.send(framed({0})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], (Call{2, 1, true, {}}));
    EXPECT_TRUE(transport->getRequests().empty());

    // With the queue empty the connection listens; a packet split over frames keeps it listening.
    ASSERT_TRUE(peer.send({4, 0, 9}));
    // The length 4 counts the type byte 9 and three more bytes, so the packet is incomplete until
    // 'x', 'y', 'z' arrive.
    ASSERT_TRUE(runUntil([&] { return transport->isListening(); }));
    // Queued in the middle of the message, to show that a waiting request does not interrupt the
    // packet. Once the message is complete, listening ends in favour of this request.
    queue(3, {0});
    for (int i = 0; i < 5; ++i)
        transport->update();
    EXPECT_TRUE(transport->isListening()) << "the partly received packet is finished first";
    ASSERT_TRUE(peer.send({'x', 'y', 'z'}));
    ASSERT_TRUE(runUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[1], std::make_pair(Byte(9), Bytes{'x', 'y', 'z'}));
    EXPECT_FALSE(transport->isListening());
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(SockTransitionTest, ARequestWithoutAnswerEndsAndTheNextOneGetsANewConnection)
{
    // Three ways for request 1 to end unanswered after it was sent. Each runs with and without
    // retry, which gives six rounds, all expecting the same -1 without a packet.
    const struct {
        const char* what;
        std::function<void()> end;
    } endings[] = {
        {"more than 14 seconds pass",
         [&] {
             // The limit is exclusive. In the first round the request goes out at 1000, is still
             // waiting at 1014 and fails at 1015; the clock is not set back for the next round.
             fakeSeconds += cSockTransition::kTimeout;
             transport->update();
             EXPECT_TRUE(answers.empty()) << "14 seconds are not more than 14";
             fakeSeconds += 1;
             transport->update();
         }},
        {"the peer closes",
         [&] {
             peer.closePeer();
             EXPECT_TRUE(runUntil([&] { return !answers.empty(); }));
         }},
        {"the peer closes inside the answer",
         [&] {
             // The length promises five bytes, but only the type byte and 'x' come before the
             // close, so no complete answer exists to hand on.
             EXPECT_TRUE(peer.send({5, 0, 0, 'x'}));
             peer.closePeer();
             EXPECT_TRUE(runUntil([&] { return !answers.empty(); }));
         }},
    };
    for (const auto& ending : endings) {
        for (Bool retry : {false, true}) {
            SCOPED_TRACE(std::string(ending.what) + (retry ? ", retried" : ", not retried"));
            answers.clear();
            failedIds.clear();
            start();
            queue(1, {0}, retry);
            queue(2, {0});
            serveRequest(1);
            ending.end();
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0], (Call{1, -1, false, {}}));
            EXPECT_FALSE(transport->getConnection().isOpen());
            // The failed callback is for retried requests alone, while the handler hears of the
            // failure in both cases.
            EXPECT_EQ(failedIds, retry ? std::vector<Int>{1} : std::vector<Int>{});
            if (retry) {
                // Request 2 is dropped with it and gets no answer of its own: answers still holds
                // one entry.
                EXPECT_TRUE(transport->getRequests().empty()) << "a retried failure empties the queue";
            } else {
                // Request 2 is still queued and the connection is closed, so serveRequest accepts
                // a new one before it reads.
                serveRequest(1);
                ASSERT_TRUE(peer.send(framed({0, 5})));
                ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
                EXPECT_EQ(answers[1], (Call{2, 1, true, {5}}));
            }
            transport.reset();
        }
    }
}

TEST_F(SockTransitionTest, AConnectionThatNeverOpensEndsTheRequestAfterMoreThanFourteenSeconds)
{
    // With the backlog full, the connection attempt is neither accepted nor refused, so only the
    // clock can end the request.
    LoopbackPeer full(0);
    full.fillBacklog();
    for (Bool testFirst : {false, true}) {
        SCOPED_TRACE(testFirst ? "connection test" : "request");
        answers.clear();
        start(testFirst, full.port);
        queue(1, {0});
        transport->update();
        fakeSeconds += cSockTransition::kTimeout;
        transport->update();
        EXPECT_TRUE(answers.empty());
        fakeSeconds += 1;
        transport->update();
        // A connection test reports 255 where an ordinary request reports -1, since the request
        // never went out.
        EXPECT_EQ(answers, std::vector<Call>{(Call{1, testFirst ? 255 : -1, false, {}})});
        EXPECT_FALSE(transport->getConnection().isOpen());
        EXPECT_TRUE(transport->getRequests().empty());
        transport.reset();
    }
}

TEST_F(SockTransitionTest, ARequestWithoutAFreeDescriptorStillEndsInTime)
{
    for (Bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retried" : "not retried");
        answers.clear();
        failedIds.clear();
        start();
        queue(1, {0}, retry);
        {
            NoFreeDescriptor none;
            // With a limit of 14 the loop runs 15 times, updating at 0 to 14 seconds after the
            // start. The last step leaves the clock at 15, so the single update after the loop is
            // the first one beyond the limit.
            for (int second = 0; second <= int(cSockTransition::kTimeout); ++second) {
                transport->update();
                fakeSeconds += 1;
            }
            EXPECT_TRUE(answers.empty()) << "14 seconds are not more than 14";
            transport->update();
        }
        EXPECT_EQ(answers, std::vector<Call>{(Call{1, -1, false, {}})});
        EXPECT_EQ(failedIds, retry ? std::vector<Int>{1} : std::vector<Int>{});
        EXPECT_TRUE(transport->getRequests().empty());
        // No connection ever existed, so none may be reported as lost.
        EXPECT_TRUE(disconnects.empty());
        transport.reset();
    }

    // A connection test that cannot open its socket could not send its request.
    answers.clear();
    start(true);
    queue(1, {0});
    {
        NoFreeDescriptor none;
        // The clock stands still here: a connection test gives up on the failed open itself and
        // does not wait for the limit.
        transport->update();
        transport->update();
    }
    EXPECT_EQ(answers, std::vector<Call>{(Call{1, 255, false, {}})});
    EXPECT_TRUE(transport->isTestDone());
}

TEST_F(SockTransitionTest, ARefusedConnectionFailsTheRequestAndNotTheQueue)
{
    // Its port was bound and then given up, so connecting to it is refused.
    LoopbackPeer closed;
    closed.closeListener();
    for (Bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retried" : "not retried");
        answers.clear();
        failedIds.clear();
        start(false, closed.port);
        queue(1, {0}, retry);
        queue(2, {0});
        ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers[0], (Call{1, -1, false, {}}));
        EXPECT_TRUE(disconnects.empty()) << "a refusal is no lost connection";
        EXPECT_EQ(failedIds, retry ? std::vector<Int>{1} : std::vector<Int>{});
        if (retry) {
            EXPECT_TRUE(transport->getRequests().empty());
        } else {
            ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
            EXPECT_EQ(answers[1], (Call{2, -1, false, {}})) << "the next request has its own try";
        }
        transport.reset();
    }
}

TEST_F(SockTransitionTest, AMessageThatStopsHalfwayHoldsNoRequestBackBeyondTheLimit)
{
    start();
    queue(1, {0});
    serveRequest(1);
    ASSERT_TRUE(peer.send(framed({0})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 1; }));
    // Five bytes are announced and only the type byte 7 comes, so four stay owing while request 2
    // queues up behind them.
    ASSERT_TRUE(peer.send({5, 0, 7}));
    ASSERT_TRUE(runUntil([&] { return transport->isListening(); }));
    queue(2, {0});
    for (int i = 0; i < 3; ++i)
        transport->update();
    fakeSeconds += cSockTransition::kTimeout;
    transport->update();
    EXPECT_TRUE(transport->isListening()) << "the message may still come within the limit";
    fakeSeconds += 1;
    transport->update();
    EXPECT_FALSE(transport->isListening());
    EXPECT_FALSE(transport->getConnection().isOpen()) << "a stream cut inside a packet has lost its framing";

    // Request 2 survived the cut. It goes out on a new connection, and the unfinished message is
    // never delivered.
    serveRequest(1);
    ASSERT_TRUE(peer.send(framed({0, 4})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], (Call{2, 1, true, {4}}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SockTransitionTest, AHalfReceivedMessageDoesNotOutliveItsConnection)
{
    start();
    queue(1, {0});
    serveRequest(1);
    // Kept to prove below that the new connection has the same number, so a changed handle cannot
    // be what tells the transport to forget old bytes.
    const Int handle = transport->getConnection().getHandle();
    ASSERT_TRUE(peer.send(framed({0})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 1; }));
    // Half of a length prefix. If this 5 survived into the next connection, the following frame 1,
    // 0, 0 would be read with a length of 5 + 1 * 256 = 261 and never complete.
    ASSERT_TRUE(peer.send({5}));
    ASSERT_TRUE(runUntil([&] { return transport->isListening(); }));
    for (int i = 0; i < 3; ++i)
        transport->update();
    peer.resetPeer();
    ASSERT_TRUE(runUntil([&] { return !transport->getConnection().isOpen(); }));

    queue(2, {0});
    serveRequest(1);
    EXPECT_EQ(transport->getConnection().getHandle(), handle) << "the system gives the number out again";
    ASSERT_TRUE(peer.send(framed({0})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
    // A message is tried as well as an answer, so leftovers would show in either kind of
    // reception.
    ASSERT_TRUE(peer.send(framed({7, 'h'})));
    ASSERT_TRUE(runUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0], std::make_pair(Byte(7), Bytes{'h'}));
}

// Unlike an orderly close, which fails only the current request, a reset goes to the disconnect
// callback and clears the queue without calling any handler.
TEST_F(SockTransitionTest, AResetConnectionIsDroppedWithTheWholeQueue)
{
    start();
    queue(1, {0});
    queue(2, {0});
    serveRequest(1);
    peer.resetPeer();
    ASSERT_TRUE(runUntil([&] { return !disconnects.empty(); }));
    EXPECT_EQ(disconnects, std::vector<Bool>{true}) << "a reset is a lost connection";
    EXPECT_TRUE(transport->getRequests().empty());
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(transport->getConnection().isOpen());
}

TEST_F(SockTransitionTest, AConnectionTestReportsWhetherTheRequestWentOut)
{
    start(true);
    queue(1, {0});
    queue(2, {0});
    serveRequest(1);
    ASSERT_TRUE(peer.send(framed({0, 'z'})));
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], (Call{1, 1, false, {}})) << "the test hands on no packet";
    EXPECT_TRUE(transport->isTestDone());
    EXPECT_TRUE(transport->getConnection().isOpen());
    transport.reset();

    // Unanswered: the test still counts as passed once the time is up.
    answers.clear();
    start(true);
    queue(1, {0});
    serveRequest(1);
    // One step of 15 seconds passes the limit. The result is 1 and not 255 because the peer has
    // read the request, which is all that the test asks about.
    fakeSeconds += cSockTransition::kTimeout + 1;
    transport->update();
    EXPECT_EQ(answers, std::vector<Call>{(Call{1, 1, false, {}})});
    transport.reset();

    // Refused: the request could not be sent.
    answers.clear();
    LoopbackPeer closed;
    closed.closeListener();
    start(true, closed.port);
    queue(1, {0});
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], (Call{1, 255, false, {}}));
    EXPECT_FALSE(transport->getConnection().isOpen());
    EXPECT_TRUE(transport->isTestDone());
}

TEST_F(SockTransitionTest, AProxiedRequestGetsItsConnectLine)
{
    start();
    sRequest& request = queue(1, {0});
    // Set through the returned reference before the first update, since that update builds the
    // header.
    request.viaProxy = true;
    transport->update();
    const std::vector<Byte>& header = request.proxyHeader.getBuffer();
    const std::string expected = "CONNECT 127.0.0.1:" + std::to_string(peer.port) + " HTTP/1.0\r\n\r\n";
    // The text is cut at getSize because the buffer behind it may be longer than what was written.
    EXPECT_EQ(std::string(header.begin(), header.begin() + request.proxyHeader.getSize()), expected);
    EXPECT_FALSE(request.proxyHeaderPending);
}

TEST_F(SockTransitionTest, StoppingClosesEmptiesAndSilencesTheConnection)
{
    start();
    queue(1, {0});
    serveRequest(1);
    transport->stop();
    EXPECT_FALSE(transport->isActive());
    EXPECT_FALSE(transport->getConnection().isOpen());
    EXPECT_TRUE(transport->getRequests().empty());
    // Queued after the stop, so that the update has a reason to connect. The earlier connection
    // was already accepted, so another accept could only come from a new one.
    queue(2, {0});
    transport->update();
    EXPECT_FALSE(peer.accept(50)) << "a stopped connection opens nothing";
}

TEST_F(SockTransitionTest, AnIdleConnectionThatThePeerClosesIsReopenedForTheNextRequest)
{
    start();
    transport->update();
    EXPECT_FALSE(transport->isListening()) << "nothing to listen on before a connection exists";
    queue(1, {0});
    serveRequest(1);
    ASSERT_TRUE(peer.send(framed({0})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 1; }));
    // No request is under way, so the close costs nothing: the transport drops its end and opens a
    // new connection when request 2 comes.
    peer.closePeer();
    ASSERT_TRUE(runUntil([&] { return !transport->getConnection().isOpen(); }));
    queue(2, {0});
    serveRequest(1);
    ASSERT_TRUE(peer.send(framed({0})));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
}

TEST_F(SockTransitionTest, TheAverageResponseTimeIsRenewedEveryPeriod)
{
    StepTimer timer;
    start();
    // The two answers take 3 and 5 seconds, so the average is (3 + 5) / 2 = 4.
    for (LongLong wait : {3, 5}) {
        queue(1, {0});
        serveRequest(1);
        fakeSeconds += wait;
        ASSERT_TRUE(peer.send(framed({0})));
        // Reading the count after the send is fine, because an answer is recorded only during an
        // update. Answers pile up over both rounds, hence a comparison and not a fixed number.
        const std::size_t before = answers.size();
        ASSERT_TRUE(runUntil([&] { return answers.size() > before; }));
    }
    EXPECT_EQ(transport->getAverageResponseTime(), 0.0f) << "no period has passed";
    // Equal to the period passed in start(), so one update completes it.
    timer.setDelta(10.0f);
    transport->update();
    EXPECT_EQ(transport->getAverageResponseTime(), 4.0f);
}

TEST_F(SockTransitionTest, ThereIsOneTransportAndOnlyForDottedNumbers)
{
    EXPECT_EQ(TestSupport::failureOf([] { cSockTransition bad("server.example", 80); }),
              "cNetAddrIn::cNetAddrIn(const String& _address, UInt16 _port)\n0 == EDefaultAddress for cNetAddrIn");
    // A constructor that failed must not leave itself registered, or the start() below would find
    // an object already there.
    EXPECT_EQ(cSockTransition::getInstance(), nullptr);
    start();
    EXPECT_EQ(cSockTransition::getInstance(), transport.get());
    try {
        cSockTransition second("127.0.0.1", 1);
        ADD_FAILURE() << "a second transport was made";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
}

TEST_F(SockTransitionTest, TheFrameRunsTheTransportFirstEvenWhenMinimised)
{
    start();
    queue(1, {0, 'q'});
    cLogic logic;
    logic.setMinimized(true);
    logic.process();
    ASSERT_TRUE(peer.accept());
    // Only logic.process() drives the transport here, so the four bytes, two of length and two of
    // body, arrive only if a minimised frame still updates it.
    ASSERT_TRUE(NetTest::runUntil([&] { return peer.receive(4, 0) == framed({0, 'q'}); }, [&] { logic.process(); }));
}
