#pragma once
// One job of a personage: a start, a step and an end procedure sharing one datum.

#include "engine/util/Types.h"

namespace Engine {

class cTask {
public:
    using fStart = void (*)(void* _data);
    // Returns true when the task is done.
    using fStep = Bool (*)(void* _data);
    using fEnd = void (*)(void* _data);

    cTask(fStart _start, fStep _step, fEnd _end, void* _data);
    virtual ~cTask();

    fStart start;
    fStep step;
    fEnd end;
    void* data;
    // Set: the personage does not delete the task when it ends.
    Bool keep = false;
};

} // namespace Engine
