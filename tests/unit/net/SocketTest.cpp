// The socket wrapper over real loopback connections, and the error codes it
// stores: the Windows Sockets codes that the transport classifies.

#include "engine/net/cNetAddrIn.h"
#include "engine/net/cSocket.h"
#include "engine/platform/system/TcpSocket.h"

#include "unit/net/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Engine;
using namespace NetTest;

namespace {

// An engine socket connected to the peer's listener, and the accepted peer end.
struct Connected {
    // The checks are EXPECT because ASSERT returns from the function, which a constructor does not
    // allow.
    Connected()
    {
        EXPECT_TRUE(socket.open());
        EXPECT_TRUE(socket.setNonBlocking(true));
        EXPECT_TRUE(socket.setNoDelay());
        // The socket is already non-blocking, so connect may return before the connection stands.
        // The would-block code is then the normal result and any other code a failure.
        if (!socket.connect(cNetAddrIn("127.0.0.1", peer.port))) {
            EXPECT_EQ(socket.getError(), Platform::kSocketWouldBlock);
        }
        EXPECT_TRUE(peer.accept());
        // A pending connection shows its completion by becoming writable, so tests start with both
        // ends ready.
        EXPECT_TRUE(runUntil([&] { return socket.isWritable(); }));
    }
    ~Connected() { socket.close(); }

    LoopbackPeer peer;
    cSocket socket;
};

} // namespace

TEST(SocketTest, SystemErrorsBecomeTheWindowsCodes)
{
    // Several system errors share a code: an empty read and a pending connect both give 10035, a
    // broken pipe and a reset both 10054. ENOENT shows the fallback, 10000.
    const struct {
        int system;
        Int code;
    } cases[] = {
        {0, 0},           {EAGAIN, 10035},      {EWOULDBLOCK, 10035},  {EINPROGRESS, 10035}, {ENETDOWN, 10050},
        {ENETRESET, 10052}, {ECONNABORTED, 10053}, {ECONNRESET, 10054}, {EPIPE, 10054},      {ENOTCONN, 10057},
        {ESHUTDOWN, 10058}, {ETIMEDOUT, 10060},   {ECONNREFUSED, 10061}, {EBADF, 10009},     {ENOENT, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::socketErrorFromErrno(c.system), c.code) << "errno " << c.system;
}

TEST(SocketTest, OnlyTheLostConnectionCodesCountAsLost)
{
    for (Int code : {10050, 10052, 10053, 10054, 10058})
        EXPECT_TRUE(cSocket::isConnectionLost(code)) << code;
    // A refusal (10061), a timeout (10060) and a socket that was never connected (10057) are
    // errors but not the loss of a connection.
    for (Int code : {0, 10035, 10057, 10060, 10061, 10004})
        EXPECT_FALSE(cSocket::isConnectionLost(code)) << code;
}

TEST(SocketTest, ALoopbackConnectionCarriesBytesBothWaysWithoutBlocking)
{
    Connected link;
    cSocket& socket = link.socket;
    Byte buffer[8] = {};
    EXPECT_FALSE(socket.isReadable());
    EXPECT_EQ(socket.receive(buffer, 8), -1) << "nothing waits: the call does not block";
    EXPECT_EQ(socket.getError(), Platform::kSocketWouldBlock);

    const Byte out[3] = {1, 2, 3};
    EXPECT_EQ(socket.send(out, 3), 3);
    EXPECT_EQ(socket.getError(), 0);
    EXPECT_EQ(link.peer.receive(3), (Bytes{1, 2, 3}));

    ASSERT_TRUE(link.peer.send({9, 8}));
    ASSERT_TRUE(runUntil([&] { return socket.isReadable(); }));
    // Asking for 8 returns the 2 bytes that wait; a short read is no error.
    EXPECT_EQ(socket.receive(buffer, 8), 2);
    EXPECT_EQ(buffer[0], 9);

    link.peer.closePeer();
    ASSERT_TRUE(runUntil([&] { return socket.isReadable(); }));
    // Zero means an orderly close, while -1 with the would-block code means only that nothing has
    // arrived. Callers must keep the two apart.
    EXPECT_EQ(socket.receive(buffer, 8), 0) << "the peer closed";
}

TEST(SocketTest, APeerThatResetsIsReportedAsResetAndNeverKillsTheProcess)
{
    Connected link;
    link.peer.resetPeer();
    Byte buffer[4];
    // An error waiting on the socket also makes it readable, and the receive then fetches it.
    ASSERT_TRUE(runUntil([&] { return link.socket.isReadable(); }));
    EXPECT_EQ(link.socket.receive(buffer, 4), -1);
    EXPECT_EQ(link.socket.getError(), Platform::kSocketConnectionReset);

    // Writing to the dead connection fails with a code instead of raising SIGPIPE.
    const Byte out[1] = {7};
    // Repeated because a send may be accepted before the failure shows. Either a reset or a broken
    // pipe satisfies the check below, as both map to 10054.
    EXPECT_TRUE(runUntil([&] { return link.socket.send(out, 1) < 0; }));
    EXPECT_TRUE(cSocket::isConnectionLost(link.socket.getError())) << link.socket.getError();
}

TEST(SocketTest, ARefusedConnectionStoresTheRefusal)
{
    LoopbackPeer closed;
    closed.closeListener();
    cSocket socket;
    ASSERT_TRUE(socket.open());
    socket.setNonBlocking(true);
    // The refusal comes either from the connect itself or from the writable test after it.
    if (!socket.connect(cNetAddrIn("127.0.0.1", closed.port)) && socket.getError() == Platform::kSocketWouldBlock) {
        // Not writable alone may just mean still pending, so the stored error must be set too.
        EXPECT_TRUE(runUntil([&] { return !socket.isWritable() && socket.getError() != 0; }));
    }
    EXPECT_EQ(socket.getError(), Platform::kSocketConnectionRefused);
    socket.close();
}

TEST(SocketTest, AnUnconnectedOrClosedSocketFailsWithACode)
{
    cSocket socket;
    ASSERT_TRUE(socket.open());
    Byte buffer[4];
    EXPECT_EQ(socket.receive(buffer, 4), -1);
    EXPECT_EQ(socket.getError(), Platform::kSocketNotConnected);
    EXPECT_TRUE(socket.close());
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(socket.close()) << "closing twice closes nothing";
    // After close the code changes from not connected to bad handle, so the two states can be told
    // apart.
    EXPECT_EQ(socket.send(buffer, 4), -1);
    EXPECT_EQ(socket.getError(), Platform::kSocketBadHandle);
}
