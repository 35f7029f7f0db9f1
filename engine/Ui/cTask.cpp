#include "engine/Ui/cTask.h"

namespace Engine {

cTask::cTask(fStart _start, fStep _step, fEnd _end, void* _data)
    : start(_start), step(_step), end(_end), data(_data)
{
}

cTask::~cTask() = default;

} // namespace Engine
