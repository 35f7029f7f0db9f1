/*
 * Applies each value of the sine task to the target as a scale of its recorded start size. The
 * target pointer is used unchecked, so it must be set and alive from start to finish.
 */
#include "Common/cResizeSinusTask.h"

#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cResizeSinusTask::cResizeSinusTask(cControl* _target) : target(_target) {}

cResizeSinusTask::cResizeSinusTask(const cResizeSinusTask& _task)
    : cSinusTask(_task), startSize(_task.startSize), target(_task.target)
{
}

void cResizeSinusTask::start()
{
    ENGINE_TRY
        cSinusTask::start();
        startSize = target->getSize();
    ENGINE_CATCH("void cResizeSinusTask::start()")
}

void cResizeSinusTask::finish()
{
    // Restored before the base finishes, so anything that sets off already finds the start size.
    ENGINE_TRY
        target->setSize(startSize);
        cAnimationTask::finish();
    ENGINE_CATCH("void cResizeSinusTask::finish()")
}

void cResizeSinusTask::change(const Float& value, const Float dt)
{
    // Scaling the start size, not the current one, keeps steps from building up: 1.2 on a width of
    // 100 gives 120 however often it comes.
    ENGINE_TRY
        target->setSize(startSize * value);
    ENGINE_CATCH("void cResizeSinusTask::change( const Float& value, const Float dt )")
}

cControl* cResizeSinusTask::getTarget() const { return target; }
cResizeSinusTask* cResizeSinusTask::setTarget(cControl* _target)
{
    target = _target;
    return this;
}
