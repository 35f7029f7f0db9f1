#pragma once
// A timed record that calls a function once after a delay, stepped by the frame.
//
// Whoever creates one fills the four fields and inserts it into `getRegistry()`;
// the frame steps every registered task and removes and frees the completed ones.

#include "engine/util/Types.h"

#include <set>

namespace Engine {

class cSleepingTask {
public:
    using SLEEPING_TASKS = std::set<cSleepingTask*>;

    // Adds the frame step; true once the delay has passed and the callback ran.
    Bool process();

    static SLEEPING_TASKS& getRegistry();
    static void unregister(cSleepingTask* _task);

    Float elapsed = 0.0f;
    Float delay = 0.0f;
    void (*callback)(void* _data) = nullptr;
    void* callbackData = nullptr;
};

} // namespace Engine
