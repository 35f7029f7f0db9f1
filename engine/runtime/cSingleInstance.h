#pragma once
// One running copy of the program per user. The copy started first keeps the
// right until it ends; a later copy hands over to it (the first comes to the
// front) and ends at once.

#include "engine/util/Types.h"

#include <functional>
#include <memory>

namespace Engine {

namespace Platform {
class cInstanceLock;
}

class cSingleInstance {
public:
    // "quindel_" followed by the executable's file name, all lower case; empty
    // when the path has no folder part in front of the file name.
    static WString makeName(const WString& _executablePath);

    // An empty name applies no rule: every copy runs.
    explicit cSingleInstance(const WString& _name);
    ~cSingleInstance();
    cSingleInstance(const cSingleInstance&) = delete;
    cSingleInstance& operator=(const cSingleInstance&) = delete;

    // True when another copy runs: it has been asked to come to the front, and
    // this copy should end with exit code 0 before it creates anything.
    Bool handOver();
    // The same rule through a hidden lock file in the user folder, which every
    // copy also takes once the folder is known: two copies of one user folder
    // never run together, even where the runtime folder cannot be used.
    Bool handOverInFolder(const WString& _folder);
    // In the running copy, once per frame: true when a later copy asked it to
    // come to the front since the last call.
    Bool takeRaiseRequest();
    // Called from another thread as a request comes in (empty: none); set
    // while the loop that it wakes exists.
    void setRaiseWake(const std::function<void()>& _wake);

private:
    static Bool askedToHandOver(Platform::cInstanceLock* _lock);

    WString name;
    std::unique_ptr<Platform::cInstanceLock> lock;
    std::unique_ptr<Platform::cInstanceLock> folderLock;
};

} // namespace Engine
