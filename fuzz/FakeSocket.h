#pragma once
// The platform's socket functions played by a scripted peer, for the TCP
// target: every call takes its outcome from the script (and a receive its
// bytes), so the target drives the connection without a network. When the
// script is used up the peer is idle: connected, writable, nothing to read.

#include <string>

namespace Fuzz {

class FakeSocket {
public:
    // Starts a new script; every handle of the last one is forgotten.
    static void play(const std::string& _script);
    static bool finished();
};

} // namespace Fuzz
