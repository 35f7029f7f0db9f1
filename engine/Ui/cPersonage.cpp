#include "engine/Ui/cPersonage.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

cPersonage::~cPersonage()
{
    delete task;
}

void cPersonage::setTask(cTask* _task)
{
    ENGINE_TRY
        // The current task given again starts again: deleting it first would
        // leave the personage running freed memory.
        if (_task != task) {
            delete task;
            task = _task;
        }
        if (_task && _task->start)
            _task->start(_task->data);
    ENGINE_CATCH("void setTask(cTask * _task)")
}

void cPersonage::process()
{
    ENGINE_TRY
        if (!task || !task->step)
            return;
        if (!task->step(task->data))
            return;
        // The step may have replaced the task; the current one is the one that ends.
        endCurrentTask();
    ENGINE_CATCH("void cPersonage::process()")
}

void cPersonage::finishTask()
{
    ENGINE_TRY
        if (!task || !task->step)
            return;
        endCurrentTask();
    ENGINE_CATCH("void cPersonage::finishTask()")
}

void cPersonage::endCurrentTask()
{
    // A step that dropped its task leaves nothing to end.
    if (!task)
        return;
    cTask::fEnd end = task->end;
    void* data = task->data;
    if (!task->keep)
        delete task;
    task = nullptr;
    if (end)
        end(data);
}

} // namespace Engine
