// Packets: writing and sending an output packet, and the receive state
// machine of an input packet over a real loopback connection.

#include "engine/net/cInPacket.h"
#include "engine/net/cNetAddrIn.h"
#include "engine/net/cOutPacket.h"
#include "engine/net/cSocket.h"
#include "engine/platform/system/TcpSocket.h"

#include "unit/net/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;
using namespace NetTest;

namespace {

// Joins a cSocket to a LoopbackPeer over a real connection, with one packet for each direction
// bound to the socket.
class PacketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(socket.open());
        // Set before connecting, so that connect() does not block; the connection is known to be
        // finished once the socket becomes writable.
        socket.setNonBlocking(true);
        socket.connect(cNetAddrIn("127.0.0.1", peer.port));
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(runUntil([&] { return socket.isWritable(); }));
        in.bind(socket);
        out.bind(&socket);
    }
    void TearDown() override { socket.close(); }

    // Sends the bytes from the peer and takes one receive step once they can be read.
    Int deliver(const Bytes& bytes)
    {
        EXPECT_TRUE(peer.send(bytes));
        EXPECT_TRUE(runUntil([&] { return socket.isReadable(); }));
        // One step takes the header or body bytes, not both: a whole framed packet sent at once
        // answers 0 here and needs another step to complete.
        return in.receiveStep();
    }

    Bytes body() const { return Bytes(in.getData(), in.getData() + in.getSize()); }

    LoopbackPeer peer;
    cSocket socket;
    cInPacket in;
    cOutPacket out;
};

} // namespace

TEST(OutPacketTest, WritingGrowsTheBufferWithRoomToSpareAndTracksTheHighestPosition)
{
    cOutPacket packet;
    Byte ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    packet.transfer(ten, 10);
    // The buffer grows to what is needed plus 256 spare bytes: 10 + 256 = 266.
    EXPECT_EQ(packet.getBuffer().size(), 266u);
    EXPECT_EQ(packet.getSize(), 10);
    EXPECT_EQ(packet.getPosition(), 10);

    packet.setPosition(2);
    // Written low byte first over positions 2 to 5; the bytes around them stay.
    UInt value = 0x11223344;
    packet << value;
    EXPECT_EQ(packet.getSize(), 10) << "rewriting inside the packet keeps its size";
    const Bytes expected = {0, 1, 0x44, 0x33, 0x22, 0x11, 6, 7, 8, 9};
    EXPECT_EQ(Bytes(packet.getBuffer().begin(), packet.getBuffer().begin() + 10), expected);

    // 266 is one past the last byte, so the buffer grows again, to 266 + 256 = 522.
    packet.setPosition(266);
    EXPECT_EQ(packet.getBuffer().size(), 522u);
    EXPECT_EQ(packet.getSize(), 10) << "moving alone writes nothing";
    packet.setPosition(-4);
    EXPECT_EQ(packet.getPosition(), 0) << "never before the buffer";
    packet.transfer(ten, 0);
    EXPECT_EQ(packet.getPosition(), 0);
    EXPECT_EQ(packet.sendStep(), -1) << "a packet without a socket cannot be sent";
}

TEST_F(PacketTest, TheSendStepSendsEverythingOrWaitsForRoom)
{
    Byte bytes[4] = {5, 6, 7, 8};
    out.transfer(bytes, 4);
    EXPECT_EQ(out.sendStep(), 1);
    EXPECT_EQ(peer.receive(4), (Bytes{5, 6, 7, 8}));
    EXPECT_EQ(out.sendStep(), 1) << "nothing remains";

    // A peer that reads nothing fills the socket's buffers: the step waits.
    cOutPacket large;
    large.bind(&socket);
    // 32 blocks of 1 MiB are meant to be more than the socket buffers on both sides hold, so the
    // step stops partway and answers 0.
    std::vector<Byte> block(1 << 20, 0x5A);
    for (int i = 0; i < 32; ++i)
        large.transfer(block.data(), UInt(block.size()));
    EXPECT_EQ(large.sendStep(), 0);
    EXPECT_GT(large.getSent(), 0);
    EXPECT_LT(large.getSent(), large.getSize());
    EXPECT_EQ(socket.getError(), Platform::kSocketWouldBlock);
}

TEST_F(PacketTest, TheSendStepReportsALostConnection)
{
    peer.resetPeer();
    Byte byte = 1;
    out << byte;
    EXPECT_TRUE(runUntil([&] {
        // A packet that was sent whole answers 1 because nothing remains, so it is bound again
        // before each try.
        out.bind(&socket);
        return out.sendStep() == -1;
    }));
}

TEST_F(PacketTest, AHeaderSplitOverTwoReceivesIsTakenOnlyWithItsSecondByte)
{
    EXPECT_EQ(deliver({3}), 0);
    EXPECT_EQ(in.getSize(), 0) << "one header byte is no length yet";
    EXPECT_TRUE(in.isPartial());
    // The header is the length with its low byte first: 3, 0 means a body of 3 bytes.
    EXPECT_EQ(deliver({0}), 0);
    EXPECT_EQ(in.getSize(), 3);
    EXPECT_EQ(deliver({'a', 'b'}), 0);
    // The state stays EMPTY while the body is still arriving; only the last byte changes it.
    EXPECT_EQ(in.getState(), cInPacket::STATE_EMPTY);
    EXPECT_EQ(deliver({'c'}), 1) << "complete exactly with the last body byte";
    EXPECT_EQ(in.getState(), cInPacket::STATE_COMPLETE);
    EXPECT_EQ(body(), (Bytes{'a', 'b', 'c'}));
}

TEST_F(PacketTest, ALongBodyArrivingInPiecesCompletesWithItsLastByte)
{
    Bytes whole(3000);
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = Byte(i * 7);
    const Bytes wire = framed(whole);
    ASSERT_EQ(deliver(Bytes(wire.begin(), wire.begin() + 2)), 0);
    std::size_t at = 2;
    Int result = 0;
    // 1000 + 999 + 1000 = 2999 of the 3000 body bytes, so a single byte is left to complete the
    // packet.
    for (std::size_t piece : {1000u, 999u, 1000u}) {
        result = deliver(Bytes(wire.begin() + at, wire.begin() + at + piece));
        EXPECT_EQ(result, 0) << "at " << at;
        at += piece;
    }
    EXPECT_EQ(deliver(Bytes(wire.begin() + at, wire.end())), 1);
    EXPECT_EQ(body(), whole);
}

TEST_F(PacketTest, AZeroHeaderIsSkippedAndTheNextTwoBytesAreTheHeader)
{
    // A length of 0 does not complete a packet. The pair 1, 0 that follows is read as a new
    // header, for a body of one byte.
    EXPECT_EQ(deliver({0, 0}), 0);
    EXPECT_EQ(deliver({1, 0}), 0);
    EXPECT_EQ(deliver({42}), 1);
    EXPECT_EQ(body(), Bytes{42});
}

TEST_F(PacketTest, ThePeerClosingCompletesAnEmptyPacketEvenInsideABody)
{
    // An empty packet is the order to close; a body cut short is no answer either.
    const struct {
        const char* what;
        Bytes sent;
        Bytes body;
    } cases[] = {
        {"between packets", {}, {}},
        {"inside the header", {9}, {}},
        {"inside the body", {5, 0, 'x', 'y'}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends with a closed connection, so the next one needs another. The peer's
        // listener is still open and SetUp can connect to it again.
        TearDown();
        SetUp();
        in.reset();
        // With nothing sent the socket would not become readable, and deliver() would fail after
        // its wait.
        if (!c.sent.empty()) {
            EXPECT_EQ(deliver(c.sent), 0);
        }
        peer.closePeer();
        ASSERT_TRUE(runUntil([&] { return socket.isReadable(); }));
        Int result = 0;
        // The body bytes and the end may come in separate steps.
        runUntil([&] { return (result = in.receiveStep()) != 0; });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(in.getState(), cInPacket::STATE_COMPLETE);
        // Empty in each case: the 'x' and 'y' that did arrive are dropped with the unfinished
        // body.
        EXPECT_EQ(body(), c.body);
        EXPECT_EQ(in.getPosition(), 0);
    }
}

TEST_F(PacketTest, AResetIsMinusOneAndEveryOtherErrorWaits)
{
    Byte nothing[1];
    EXPECT_EQ(in.receiveStep(), 0) << "nothing has arrived";
    // An open connection without data is reported as "would block", which is a reason to wait and
    // no failure.
    EXPECT_EQ(in.getError(), Platform::kSocketWouldBlock);
    EXPECT_EQ(socket.receive(nothing, 0), -1) << "the packet keeps its own error: the socket's is untouched";
    peer.resetPeer();
    ASSERT_TRUE(runUntil([&] { return socket.isReadable(); }));
    EXPECT_EQ(in.receiveStep(), -1);
    EXPECT_EQ(in.getError(), Platform::kSocketConnectionReset);
}

TEST_F(PacketTest, ReadingIsCutToThePacketAndTheNextPacketStartsAfresh)
{
    ASSERT_EQ(deliver(framed({0x44, 0x33, 0x22, 0x11, 0x01, 0x02})), 0);
    ASSERT_TRUE(runUntil([&] { return in.receiveStep() == 1; }));
    UInt value = 0;
    in << value;
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_FALSE(in.atEnd());
    UInt rest = 0;
    in << rest;
    // The bytes 01 02 fill the low half and the upper half keeps the 0 it was set to, which is why
    // `rest` must be initialised.
    EXPECT_EQ(rest, 0x0201u) << "only the two bytes that remain are read";
    EXPECT_EQ(in.getState(), cInPacket::STATE_READ);
    EXPECT_TRUE(in.atEnd());

    const struct {
        Int to, position;
    } moves[] = {{-3, 0}, {0, 0}, {4, 4}, {5, 5}, {6, 5}, {1000, 5}};
    for (const auto& move : moves) {
        in.setPosition(move.to);
        EXPECT_EQ(in.getPosition(), move.position) << "to " << move.to;
    }

    EXPECT_EQ(deliver(framed({7})), 0) << "a read packet is reset before the next one";
    ASSERT_TRUE(runUntil([&] { return in.receiveStep() == 1; }));
    EXPECT_EQ(body(), Bytes{7});
}

TEST(InPacketTest, AnEmptyPacketStaysInsideItsBuffer)
{
    cInPacket packet;
    packet.setPosition(10);
    // Holding the position at size - 1 would give -1 for an empty packet, so 0 has to win.
    EXPECT_EQ(packet.getPosition(), 0) << "size 0 must not give position -1";
    Byte byte = 0xEE;
    packet << byte;
    // The variable keeps its old value when no byte remains, yet the packet counts as read
    // afterwards.
    EXPECT_EQ(byte, 0xEE) << "nothing to read";
    EXPECT_TRUE(packet.atEnd());
    EXPECT_EQ(packet.getState(), cInPacket::STATE_READ);
    EXPECT_EQ(packet.receiveStep(), 0) << "a packet without a socket waits";
}
