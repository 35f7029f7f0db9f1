#pragma once
// A TCP listener on 127.0.0.1 that the test makes itself, and the peer end of
// the connection it accepts. Every wait is bounded, so a fault fails the test
// instead of hanging it.

#include <arpa/inet.h>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace NetTest {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWaitMs = 2000;

// Runs `step` until `done` answers true or the time is up; returns `done`.
inline bool runUntil(const std::function<bool()>& done, const std::function<void()>& step = [] {},
                     int milliseconds = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        step();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The 16-bit little-endian length, then the body.
inline Bytes framed(const Bytes& body)
{
    Bytes bytes(body.size() + 2);
    bytes[0] = std::uint8_t(body.size() & 0xFF);
    bytes[1] = std::uint8_t(body.size() >> 8);
    std::copy(body.begin(), body.end(), bytes.begin() + 2);
    return bytes;
}

class LoopbackPeer {
public:
    explicit LoopbackPeer(int backlog = 4)
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, backlog) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
    }
    ~LoopbackPeer()
    {
        closePeer();
        closeListener();
        if (waiting >= 0)
            ::close(waiting);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Takes the next connection that arrived (closing the previous peer).
    bool accept(int milliseconds = kWaitMs)
    {
        pollfd entry{listener, POLLIN, 0};
        if (listener < 0 || ::poll(&entry, 1, milliseconds) != 1)
            return false;
        closePeer();
        peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        return peer >= 0;
    }

    bool send(const Bytes& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::send(peer, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            done += std::size_t(count);
        }
        return true;
    }

    // Exactly `count` bytes, or what arrived before the time was up.
    Bytes receive(std::size_t count, int milliseconds = kWaitMs)
    {
        Bytes bytes;
        std::uint8_t buffer[4096];
        runUntil([&] {
            pollfd entry{peer, POLLIN, 0};
            while (bytes.size() < count && ::poll(&entry, 1, 0) == 1) {
                const std::size_t want = std::min(sizeof(buffer), count - bytes.size());
                const ssize_t got = ::recv(peer, buffer, want, 0);
                if (got <= 0)
                    return true;
                bytes.insert(bytes.end(), buffer, buffer + got);
            }
            return bytes.size() >= count;
        }, [] {}, milliseconds);
        return bytes;
    }

    void closePeer()
    {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }

    // Closes with a reset instead of an orderly end.
    void resetPeer()
    {
        const linger hard{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        closePeer();
    }

    // Connections to the port are refused from now on.
    void closeListener()
    {
        if (listener >= 0)
            ::close(listener);
        listener = -1;
    }

    // With a backlog of 0, one connection that is never accepted fills the
    // queue: later connections stay unfinished, never writable.
    void fillBacklog()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }

    std::uint16_t port = 0;

private:
    int waiting = -1;
    int listener = -1;
    int peer = -1;
};

} // namespace NetTest
