#pragma once
// Tasks that write what happens to them into a journal, an animated object
// whose list the test can read, and a frame clock the test steps.

#include "Common/cAnimatedObject.h"
#include "Common/cAnimationTask.h"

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

class AnimationFixture : public ::testing::Test {
protected:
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
