/*
 * Checks when a sleeping task completes and how the registry drops one. A scripted timer sets the
 * raw and scaled step directly, and every frame calls step() before process(), so the task waits
 * on scaled time. With steps of 0.02 s a delay of 0.05 s is up at 0.06, the third frame; at time
 * scale two it is up at 0.08, the second.
 */
#include "engine/runtime/cSleepingTask.h"
#include "engine/runtime/cTimer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

class StepTimer : public cTimer {
public:
    void step(Float _raw)
    {
        rawDelta = _raw;
        delta = timeScale * _raw;
    }
};

} // namespace

TEST(SleepingTask, CompletesOnTheFirstFrameItsTimeIsUpAndCallsBackOnce)
{
    struct Case {
        const char* what;
        Float delay;
        Float timeScale;
        int framesToComplete; // 0: never within the frames run
    };
    const Case cases[] = {
        {"no delay", 0.0f, 1.0f, 1},
        {"three frames", 0.05f, 1.0f, 3},
        {"time scale two", 0.05f, 2.0f, 2},
        {"time scale zero", 0.05f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        StepTimer timer;
        timer.setTimeScale(c.timeScale);
        int calls = 0;
        cSleepingTask task;
        task.delay = c.delay;
        task.callback = [](void* data) { ++*static_cast<int*>(data); };
        task.callbackData = &calls;

        int completedAt = 0;
        for (int frame = 1; frame <= 20 && completedAt == 0; ++frame) {
            timer.step(0.02f);
            if (task.process())
                completedAt = frame;
        }
        EXPECT_EQ(completedAt, c.framesToComplete) << c.what;
        EXPECT_EQ(calls, c.framesToComplete ? 1 : 0) << c.what;
    }
}

TEST(SleepingTask, RegistryForgetsAnUnregisteredTask)
{
    cSleepingTask task;
    cSleepingTask::getRegistry().insert(&task);
    cSleepingTask::unregister(&task);
    // The second call names a task that is already out of the registry and must do no harm. The
    // registry is shared, so a pointer left in it would outlive this local task.
    cSleepingTask::unregister(&task);
    EXPECT_TRUE(cSleepingTask::getRegistry().empty());
}
