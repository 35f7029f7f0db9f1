/*
 * Keeps what all tasks share: the callbacks at both ends, the countdown before the start and the
 * view hidden at the end. Setters return the task for chaining.
 */
#include "Common/cAnimationTask.h"

#include "engine/Ui/cView.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

void cAnimationTask::start()
{
    ENGINE_TRY
        if (startCallback)
            startCallback(startData);
    ENGINE_CATCH("void cAnimationTask::start( )")
}

void cAnimationTask::finish()
{
    ENGINE_TRY
        if (finishCallback)
            finishCallback(finishData);
        // Looked up after the callback, which may have deleted the view.
        if (cView* view = hiddenOnFinish.get())
            view->hide();
    ENGINE_CATCH("void cAnimationTask::finish( )")
}

cAnimationTask* cAnimationTask::setFinishCallback(fCallback _callback, void* _data)
{
    // Replaces the earlier pair; a null callback means none.
    finishCallback = _callback;
    finishData = _data;
    return this;
}

cAnimationTask* cAnimationTask::setStartCallback(fCallback _callback, void* _data)
{
    startCallback = _callback;
    startData = _data;
    return this;
}

cAnimationTask* cAnimationTask::setDelay(const Float& _delay)
{
    delay = _delay;
    return this;
}

Bool cAnimationTask::waitDelay(const Float dt)
{
    // A delay of 0.1 with dt 0.25 leaves -0.15 and returns true.
    delay -= dt;
    return delay <= 0.0f;
}

cAnimationTask* cAnimationTask::hideOnFinish(cView* _view)
{
    hiddenOnFinish = _view;
    return this;
}
