#include "engine/Ui/cTask.h"

namespace Engine {

cTask::cTask(fStart _start, fStep _step, fEnd _end, void* _data)
    : start(_start), step(_step), end(_end), data(_data)
{
    ++live;
}

cTask::~cTask() { --live; }

size_t cTask::liveCount() { return live; }

size_t cTask::live = 0;

} // namespace Engine
