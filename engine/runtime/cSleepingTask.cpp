/*
 * Adds the timer's scaled step to a task until its delay is reached, then runs its callback; the
 * registry is one set shared by all tasks.
 */
#include "engine/runtime/cSleepingTask.h"

#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

Bool cSleepingTask::process()
{
    ENGINE_TRY
        elapsed += cTimer::getInstance()->getDelta();
        if (elapsed < delay)
            return false;
        if (callback)
            callback(callbackData);
        return true;
    ENGINE_CATCH("Bool cSleepingTask::process()")
}

cSleepingTask::SLEEPING_TASKS& cSleepingTask::getRegistry()
{
    static SLEEPING_TASKS tasks;
    return tasks;
}

void cSleepingTask::unregister(cSleepingTask* _task)
{
    // Only leaves the set; the task is not freed.
    getRegistry().erase(_task);
}

} // namespace Engine
