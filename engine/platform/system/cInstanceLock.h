#pragma once
// One running copy per user and name: the first copy holds an exclusive lock on
// a file in the user's runtime folder and listens on a Unix socket beside it
// (the file's path + ".sock"); a later copy finds the lock taken and asks the
// first, through the socket, to come to the front. The first copy waits on the
// socket in a thread of its own, so that its frames make no call for it.

#include "engine/util/Types.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {
namespace Platform {

class cInstanceLock {
public:
    enum class eState {
        FIRST,
        OTHER_RUNNING,
        // No folder, or the lock file could not be opened: no rule applies.
        UNAVAILABLE,
    };

    // `_name` is a file name (UTF-8) in the user's runtime folder.
    explicit cInstanceLock(const String& _name);
    // The same in the given folder (UTF-8, ending without a slash or with one).
    cInstanceLock(const String& _name, const String& _folder);
    ~cInstanceLock();
    cInstanceLock(const cInstanceLock&) = delete;
    cInstanceLock& operator=(const cInstanceLock&) = delete;

    eState getState() const { return state; }

    // From a later copy: asks the first to come to the front. True once the
    // request went out. If nobody listens for about a second, the lock is tried
    // again for a few seconds: taken, the state becomes FIRST (this copy runs).
    Bool requestRaise();
    // In the first copy, without waiting and without a system call: true when
    // a request came in since the last call.
    Bool takeRaiseRequest();
    // Called on the listening thread as a request comes in, so that a loop
    // that sleeps learns of it at once; empty for none.
    void setRaiseWake(std::function<void()> _wake);

private:
    // Opens the lock file and tries its lock once: FIRST and listening when
    // taken, OTHER_RUNNING when another holds it.
    void takeLock();
    void listen();
    // The listening thread: waits for connections and their request bytes
    // until the stop pipe is written.
    void watch();

    eState state = eState::UNAVAILABLE;
    String lockPath;
    String socketPath;
    Int lockDescriptor = -1;
    Int listenDescriptor = -1;
    // Read and write ends of the pipe that ends the listening thread.
    Int stopDescriptors[2] = {-1, -1};
    std::thread watcher;
    std::atomic<Bool> raiseRequested{false};
    std::mutex wakeMutex;
    std::function<void()> raiseWake;
};

} // namespace Platform
} // namespace Engine
