#include "Common/cAnimatedObject.h"

#include "Common/cAnimationTask.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Engine;

cAnimatedObject::~cAnimatedObject() { deleteAll(); }

void cAnimatedObject::deleteAll()
{
    TASKS doomed;
    doomed.swap(animations);
    for (cAnimationTask* task : doomed)
        delete task;
}

Bool cAnimatedObject::isAnimated() { return !animations.empty(); }

void cAnimatedObject::process()
{
    ENGINE_TRY
        const cTimer* timer = cTimer::getInstance();
        const Float dt = timer ? timer->getDelta() : 0.0f;
        if (animations.empty())
            return;

        // Tasks appended by a callback during the walk are visited in it: a
        // list iterator stays valid when others are added behind it.
        std::vector<cAnimationTask*> done;
        for (auto entry = animations.begin(); entry != animations.end(); ++entry) {
            cAnimationTask* task = *entry;
            if (task->delay > 0.0f) {
                if (task->waitDelay(dt))
                    task->start();
            } else if (task->process(dt)) {
                done.push_back(task);
            }
        }
        for (cAnimationTask* task : done) {
            animations.remove(task);
            std::unique_ptr<cAnimationTask> owned(task);
            task->finish();
        }
    ENGINE_CATCH("void cAnimatedObject::process()")
}

void cAnimatedObject::startAnimation(cAnimationTask* task)
{
    ENGINE_TRY
        if (!task)
            return;
        // Written so that a delay that is no number is none: the task starts, never runs unstarted.
        if (!(task->delay > 0.0f))
            task->start();
        animations.push_back(task);
    ENGINE_CATCH("void cAnimatedObject::startAnimation( cAnimationTask * task )")
}

void cAnimatedObject::stopAnimation(cAnimationTask* task)
{
    if (!task)
        return;
    animations.remove(task);
    delete task;
}

void cAnimatedObject::stopAllAnimations() { deleteAll(); }
