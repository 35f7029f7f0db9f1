#pragma once
// Tasks that write what happens to them into a journal, an animated object
// whose list the test can read, and a frame clock the test steps.

#include "Common/cAnimatedObject.h"
#include "Common/cAnimationTask.h"

#include "engine/util/Vector.h"

#include "unit/Ui/UiTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace AnimationTest {

using Engine::Bool;
using Engine::Float;
using Journal = std::vector<std::string>;

class TestObject : public cAnimatedObject {
public:
    size_t count() const { return animations.size(); }
    bool holds(cAnimationTask* _task) const
    {
        return std::find(animations.begin(), animations.end(), _task) != animations.end();
    }
};

// Logs "name.start", "name.step", "name.finish" and "name.deleted"; done on the
// step number `steps`. A hook runs after the entry of its phase.
class JournalTask : public cAnimationTask {
public:
    JournalTask(Journal& _journal, std::string _name, int _steps = 1)
        : journal(_journal), name(std::move(_name)), steps(_steps)
    {
    }
    ~JournalTask() override { journal.push_back(name + ".deleted"); }

    void start() override
    {
        journal.push_back(name + ".start");
        if (onStart)
            onStart();
        cAnimationTask::start();
    }
    Bool process(const Float dt) override
    {
        journal.push_back(name + ".step");
        stepTimes.push_back(dt);
        if (onStep)
            onStep();
        return ++taken >= steps;
    }
    void finish() override
    {
        journal.push_back(name + ".finish");
        if (onFinish)
            onFinish();
        cAnimationTask::finish();
    }

    Float delayLeft() const { return delay; }

    std::function<void()> onStart, onStep, onFinish;
    std::vector<Float> stepTimes;

private:
    Journal& journal;
    std::string name;
    int steps;
    int taken = 0;
};

// Counts the calls of `count` with it as the datum.
struct CallbackCounter {
    int calls = 0;
};
inline void count(void* _counter) { ++static_cast<CallbackCounter*>(_counter)->calls; }

// What a reading gave after each frame, and the frame in which the task
// finished (0: it did not within the frames run).
template <class T>
struct Trace {
    std::vector<T> values;
    int doneFrame = 0;
};

inline void expectSeries(const std::vector<Float>& _actual, const std::vector<Float>& _expected,
                         Float _tolerance = 1e-3f)
{
    ASSERT_EQ(_actual.size(), _expected.size());
    for (size_t i = 0; i < _actual.size(); ++i)
        EXPECT_NEAR(_actual[i], _expected[i], _tolerance) << "after frame " << i + 1;
}

inline void expectNear(const Engine::Vector2& _actual, const Engine::Vector2& _expected, Float _tolerance = 1e-3f)
{
    EXPECT_NEAR(_actual.x, _expected.x, _tolerance);
    EXPECT_NEAR(_actual.y, _expected.y, _tolerance);
}

class AnimationFixture : public ::testing::Test {
protected:
    // Starts the task on a fresh object and runs frames of _dt, reading after
    // each, until the task has finished or _limit frames have run. The task's
    // finish callback is taken for the watch.
    template <class Read>
    auto run(cAnimationTask* _task, Float _dt, int _limit, Read _read) -> Trace<decltype(_read())>
    {
        Trace<decltype(_read())> trace;
        bool done = false;
        _task->setFinishCallback([](void* _done) { *static_cast<bool*>(_done) = true; }, &done);
        TestObject object;
        object.startAnimation(_task);
        for (int f = 1; f <= _limit && !done; ++f) {
            frame(object, _dt);
            trace.values.push_back(_read());
            if (done)
                trace.doneFrame = f;
        }
        return trace;
    }

    // One frame of the object under a step of _dt seconds.
    void frame(cAnimatedObject& _object, Float _dt)
    {
        timer.step(_dt);
        _object.process();
    }

    UiTest::StepTimer timer;
    Journal journal;
};

} // namespace AnimationTest
