#pragma once
// A mix-in that runs one current task frame by frame. The deriving class calls
// `process` from its own per-frame work and tests `task` for idleness.
//
// The personage is idle before a task's end procedure runs, so an end procedure
// may hand over the next task and a chain of phases needs no state machine.

#include "engine/Ui/cTask.h"

namespace Engine {

class cPersonage {
public:
    cPersonage() = default;
    // A copy starts idle: a task is never shared.
    cPersonage(const cPersonage&) {}
    cPersonage& operator=(const cPersonage&) = delete;
    virtual ~cPersonage();

    virtual void process();
    // Drops the current task without its end procedure, then starts `_task`.
    // The current task itself is not dropped but started again.
    virtual void setTask(cTask* _task);
    // Ends the current task at once, without stepping it.
    virtual void finishTask();

protected:
    cTask* task = nullptr;

private:
    void endCurrentTask();
};

} // namespace Engine
