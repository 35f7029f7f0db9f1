/*
 * Plays the engine's socket functions from one shared record: the script, the position in it and
 * the set of open handles. A call that needs an outcome takes one byte and reduces it by a
 * modulus, so the same script and order of calls give the same results. The handle is checked
 * before a byte is taken, so a call on a closed handle does not shift the outcomes after it.
 */
#include "fuzz/FakeSocket.h"

#include "engine/platform/system/TcpSocket.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

struct sPeer {
    std::string script;
    std::size_t at = 0;
    std::set<Engine::Int> handles;

    bool idle() const { return at >= script.size(); }
    // The unsigned cast keeps bytes above 127 from turning negative before the callers' modulus.
    unsigned next() { return idle() ? 0u : static_cast<unsigned char>(script[at++]); }
};

sPeer peer;

} // namespace

namespace Fuzz {

void FakeSocket::play(const std::string& _script)
{
    peer = sPeer();
    peer.script = _script;
}

bool FakeSocket::finished() { return peer.idle(); }

} // namespace Fuzz

namespace Engine {
namespace Platform {

Int socketErrorFromErrno(Int) { return kSocketOtherError; }

UInt parseIPv4Address(const String& text)
{
    UInt address = 0;
    UInt part = 0;
    int digits = 0;
    int parts = 0;
    // Runs one step past the text, so that its end closes the last part as a dot does.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            part = part * 10 + UInt(text[i] - '0');
            // Tested at each digit, so `part` never passes 2559 and cannot overflow.
            if (++digits > 3 || part > 255)
                return kNoAddress;
            continue;
        }
        if (digits == 0 || (i < text.size() && text[i] != '.') || ++parts > 4)
            return kNoAddress;
        address |= part << (8 * (parts - 1));
        part = 0;
        digits = 0;
    }
    return parts == 4 ? address : kNoAddress;
}

UInt16 toNetworkOrder(UInt16 value) { return UInt16((value >> 8) | (value << 8)); }

// The lowest free number, as the system reuses descriptors.
Int openTcpSocket(Int& error)
{
    error = 0;
    if (!peer.idle() && peer.next() % 16 == 15) {
        error = kSocketTooManyOpen;
        return kNoSocket;
    }
    Int handle = 3;
    while (peer.handles.count(handle))
        ++handle;
    peer.handles.insert(handle);
    return handle;
}

void closeSocket(Int handle, Int& error)
{
    // `erase` returns how many it removed, so closing a handle twice reports a bad handle.
    error = peer.handles.erase(handle) ? 0 : kSocketBadHandle;
}

void setSocketNonBlocking(Int handle, Bool, Int& error) { error = peer.handles.count(handle) ? 0 : kSocketBadHandle; }

void setSocketNoDelay(Int handle, Int& error) { error = peer.handles.count(handle) ? 0 : kSocketBadHandle; }

void connectSocket(Int handle, UInt, UInt16, Int& error)
{
    const Int outcomes[] = {0, kSocketWouldBlock, kSocketConnectionRefused, kSocketNetworkUnreachable};
    // With an idle peer the connection stays pending, and isSocketWritable then reports it ready.
    error = !peer.handles.count(handle) ? kSocketBadHandle : peer.idle() ? kSocketWouldBlock : outcomes[peer.next() % 4];
}

Int sendOnSocket(Int handle, const void*, Int count, Int& error)
{
    error = 0;
    if (!peer.handles.count(handle)) {
        error = kSocketBadHandle;
        return -1;
    }
    switch (peer.idle() ? 0 : peer.next() % 4) {
    case 0: return count;
    // A partial send; a count of 1 still gives 1, where the halving alone would give 0.
    case 1: return std::max(1, count / 2);
    case 2: error = kSocketWouldBlock; return -1;
    default: error = kSocketConnectionReset; return -1;
    }
}

Int receiveFromSocket(Int handle, void* buffer, Int size, Int& error)
{
    error = 0;
    if (!peer.handles.count(handle)) {
        error = kSocketBadHandle;
        return -1;
    }
    if (peer.idle() || size <= 0) {
        error = kSocketWouldBlock;
        return -1;
    }
    const unsigned control = peer.next();
    switch (control % 8) {
    case 0:
    case 1: error = kSocketWouldBlock; return -1;
    case 2: return 0;
    case 3: error = kSocketConnectionReset; return -1;
    default: break;
    }
    // The control byte's upper five bits set the length, 1 to 32: 44 has remainder 4, so it
    // delivers, and 44 / 8 + 1 allows 6 bytes.
    const std::size_t count = std::min({std::size_t(size), std::size_t(control / 8 + 1), peer.script.size() - peer.at});
    // The control byte was the script's last. Returning 0 here would read as the peer closing, as
    // in case 2.
    if (count == 0) {
        error = kSocketWouldBlock;
        return -1;
    }
    std::memcpy(buffer, peer.script.data() + peer.at, count);
    peer.at += count;
    return Int(count);
}

Bool isSocketReadable(Int handle, Int& error)
{
    error = peer.handles.count(handle) ? 0 : kSocketBadHandle;
    return error == 0 && !peer.idle() && peer.next() % 2 == 0;
}

Bool isSocketWritable(Int handle, Int& error)
{
    error = peer.handles.count(handle) ? 0 : kSocketBadHandle;
    if (error || peer.idle())
        return error == 0;
    switch (peer.next() % 3) {
    case 0: return true;
    case 1: return false;
    // A pending connection's failure comes out here, through `error`.
    default: error = kSocketConnectionRefused; return false;
    }
}

} // namespace Platform
} // namespace Engine
