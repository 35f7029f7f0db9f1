/*
 * Keeps a task's procedures and datum, and counts live tasks: the constructor raises the counter,
 * the destructor lowers it.
 */
#include "engine/Ui/cTask.h"
#include "engine/Ui/LiveCounts.h"

namespace Engine {

namespace {

size_t liveTasks = 0;

} // namespace

cTask::cTask(fStart _start, fStep _step, fEnd _end, void* _data)
    : start(_start), step(_step), end(_end), data(_data)
{
    ++liveTasks;
}

cTask::~cTask() { --liveTasks; }

size_t getLiveTaskCount() { return liveTasks; }

} // namespace Engine
