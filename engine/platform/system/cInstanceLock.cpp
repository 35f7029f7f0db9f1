#include "engine/platform/system/cInstanceLock.h"

#include "engine/platform/system/RuntimeFolder.h"
#include "engine/platform/system/Sleep.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace Engine {
namespace Platform {

namespace {

constexpr char kRaiseRequest = 'R';
// Connections that never send their byte are dropped past this many.
constexpr std::size_t kMostPendingConnections = 16;

// False when the path does not fit a socket address (never an abstract name).
bool makeAddress(const String& _path, sockaddr_un& _address)
{
    std::memset(&_address, 0, sizeof(_address));
    _address.sun_family = AF_UNIX;
    if (_path.empty() || _path.size() >= sizeof(_address.sun_path))
        return false;
    std::memcpy(_address.sun_path, _path.data(), _path.size());
    return true;
}

} // namespace

cInstanceLock::cInstanceLock(const String& _name) : cInstanceLock(_name, getRuntimeFolder()) {}

cInstanceLock::cInstanceLock(const String& _name, const String& _folder)
{
    if (_folder.empty() || _name.empty() || _name.find('/') != String::npos)
        return;
    lockPath = _folder + (_folder.back() == '/' ? "" : "/") + _name;
    socketPath = lockPath + ".sock";
    takeLock();
}

void cInstanceLock::takeLock()
{
    lockDescriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockDescriptor < 0)
        return;
    if (::flock(lockDescriptor, LOCK_EX | LOCK_NB) == 0) {
        state = eState::FIRST;
        listen();
        return;
    }
    if (errno == EWOULDBLOCK)
        state = eState::OTHER_RUNNING;
    ::close(lockDescriptor);
    lockDescriptor = -1;
}

cInstanceLock::~cInstanceLock()
{
    if (watcher.joinable()) {
        const char stop = 0;
        while (::write(stopDescriptors[1], &stop, 1) < 0 && errno == EINTR) {
        }
        watcher.join();
    }
    for (Int descriptor : stopDescriptors)
        if (descriptor >= 0)
            ::close(descriptor);
    if (listenDescriptor >= 0) {
        ::close(listenDescriptor);
        // Still under the lock, so the socket removed is our own.
        ::unlink(socketPath.c_str());
    }
    if (lockDescriptor >= 0)
        ::close(lockDescriptor);
}

void cInstanceLock::listen()
{
    sockaddr_un address;
    if (!makeAddress(socketPath, address))
        return;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    // A socket left by a copy that crashed; the lock says nobody uses it.
    ::unlink(socketPath.c_str());
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(descriptor, 8) != 0) {
        ::close(descriptor);
        return;
    }
    listenDescriptor = descriptor;
    // Without the thread the socket still takes connections, but no request is seen.
    if (::pipe2(stopDescriptors, O_CLOEXEC) != 0)
        return;
    watcher = std::thread(&cInstanceLock::watch, this);
}

void cInstanceLock::watch()
{
    // Accepted connections whose request byte has not arrived yet.
    std::vector<Int> pending;
    std::vector<pollfd> waits;
    for (;;) {
        waits.assign({{stopDescriptors[0], POLLIN, 0}, {listenDescriptor, POLLIN, 0}});
        for (Int connection : pending)
            waits.push_back({connection, POLLIN, 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[0].revents != 0)
            break;

        std::vector<Int> waiting;
        for (std::size_t i = 2; i < waits.size(); ++i) {
            const Int connection = waits[i].fd;
            if (waits[i].revents == 0) {
                waiting.push_back(connection);
                continue;
            }
            char request = 0;
            const ssize_t got = ::recv(connection, &request, 1, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                waiting.push_back(connection);
                continue;
            }
            if (got == 1 && request == kRaiseRequest) {
                raiseRequested = true;
                const std::lock_guard<std::mutex> hold(wakeMutex);
                if (raiseWake)
                    raiseWake();
            }
            ::close(connection);
        }
        if (waits[1].revents != 0)
            for (;;) {
                const int connection =
                    ::accept4(listenDescriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (connection >= 0) {
                    waiting.push_back(connection);
                    continue;
                }
                // Out of descriptors the socket stays ready: wait rather than spin.
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    sleepMilliseconds(100);
                break;
            }
        while (waiting.size() > kMostPendingConnections) {
            ::close(waiting.front());
            waiting.erase(waiting.begin());
        }
        pending.swap(waiting);
    }
    for (Int connection : pending)
        ::close(connection);
}

Bool cInstanceLock::requestRaise()
{
    sockaddr_un address;
    if (state != eState::OTHER_RUNNING || !makeAddress(socketPath, address))
        return false;
    // The first copy may hold the lock but not be listening yet.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0)
            return false;
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            const bool sent = ::send(descriptor, &kRaiseRequest, 1, MSG_NOSIGNAL) == 1;
            ::close(descriptor);
            return sent;
        }
        ::close(descriptor);
        sleepMilliseconds(50);
    }
    // Nobody listens, so the lock may be held by no game at all: a process the
    // last copy started as it ended (the audio library's sound server) shares
    // its lock until it closes what it inherited. If the lock comes free within
    // a few seconds, this copy takes it and runs.
    for (int attempt = 0; attempt < 60 && state == eState::OTHER_RUNNING; ++attempt) {
        takeLock();
        if (state == eState::OTHER_RUNNING)
            sleepMilliseconds(50);
    }
    return false;
}

Bool cInstanceLock::takeRaiseRequest() { return raiseRequested.exchange(false); }

void cInstanceLock::setRaiseWake(std::function<void()> _wake)
{
    const std::lock_guard<std::mutex> hold(wakeMutex);
    raiseWake = std::move(_wake);
}

} // namespace Platform
} // namespace Engine
