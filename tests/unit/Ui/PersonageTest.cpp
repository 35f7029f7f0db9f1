/*
 * Checks how a personage runs its current task: setTask starts it, process steps it, and a step
 * that reports done, or finishTask, ends it. LoggedTask gives cTask three static procedures with a
 * Script as their datum, and these and its destructor write into one Log, so comparing that list
 * checks the exact order of calls. The Script must outlive the task, because the end procedure
 * reads it after the task has been deleted. The Log is declared ahead of the walker in each test,
 * so it still exists when the walker's destruction deletes a task that is left.
 */
#include "engine/Ui/cPersonage.h"
#include "engine/util/ErrorCallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

using Log = std::vector<std::string>;

class Walker;

// What one task does; the procedures read it through the task's datum.
struct Script {
    std::string name;
    // Must be set before a LoggedTask is built from the script, as its constructor reads the
    // owner's log.
    Walker* owner = nullptr;
    // Counted down by the step procedure itself, so running a script uses it up.
    int stepsUntilDone = 1;
    Script* nextFromEnd = nullptr;  // given by the end procedure
    Script* nextFromStep = nullptr; // given by the step before it reports done
    bool throwOnStart = false;
};

// Logs into a list that outlives it, since its task is deleted after its own members.
class Walker : public cPersonage {
public:
    explicit Walker(Log& _log) : log(_log) {}
    Log& log;
    cTask* current() const { return task; }
    bool idle() const { return task == nullptr; }
};

// Records its own deletion, which only works through the virtual destructor.
class LoggedTask : public cTask {
public:
    // Copies the name and binds the log directly, so the destructor needs neither script nor
    // walker; a task left at the end of a test is deleted after its local Script is gone.
    LoggedTask(Script& _script, bool _withStep = true)
        : cTask(taskWalkStart, _withStep ? taskWalkProc : nullptr, taskWalkEnd, &_script), name(_script.name),
          log(_script.owner->log)
    {
    }
    ~LoggedTask() override { log.push_back(name + ".deleted"); }

    static void taskWalkStart(void* _data)
    {
        auto* s = static_cast<Script*>(_data);
        s->owner->log.push_back(s->name + ".start");
        if (s->throwOnStart)
            throw "cannot start";
    }
    // With stepsUntilDone at 2 the first call leaves 1 and reports not done, the second leaves 0
    // and reports done.
    static Bool taskWalkProc(void* _data)
    {
        auto* s = static_cast<Script*>(_data);
        s->owner->log.push_back(s->name + ".step");
        if (--s->stepsUntilDone > 0)
            return false;
        // setTask deletes the very task whose step is running; from here on only the Script may be
        // touched, never the task.
        if (s->nextFromStep)
            s->owner->setTask(new LoggedTask(*s->nextFromStep));
        return true;
    }
    static void taskWalkEnd(void* _data)
    {
        auto* s = static_cast<Script*>(_data);
        s->owner->log.push_back(s->name + ".end");
        if (s->nextFromEnd)
            s->owner->setTask(new LoggedTask(*s->nextFromEnd));
    }

private:
    std::string name;
    Log& log;
};

} // namespace

TEST(Personage, TaskStepsUntilDoneThenIsDeletedBeforeItsEnd)
{
    Log log;
    Walker walker(log);
    Script walk{"W", &walker, 2};
    walker.setTask(new LoggedTask(walk));
    walker.process();
    walker.process();
    EXPECT_EQ(log, (Log{"W.start", "W.step", "W.step", "W.deleted", "W.end"}));
    EXPECT_TRUE(walker.idle());
    // An idle walker has nothing to step, so the log stays at its five entries.
    walker.process();
    EXPECT_EQ(log.size(), 5u);
}

TEST(Personage, EndProcedureChainsTheNextTaskWhichStepsNextFrame)
{
    Log log;
    Walker walker(log);
    Script fall{"Fall", &walker, 1};
    Script wait{"Wait", &walker, 1};
    fall.nextFromEnd = &wait;
    walker.setTask(new LoggedTask(fall));

    walker.process();
    EXPECT_EQ(log, (Log{"Fall.start", "Fall.step", "Fall.deleted", "Fall.end", "Wait.start"}));
    EXPECT_FALSE(walker.idle()) << "the chained task stays current";

    log.clear();
    walker.process();
    EXPECT_EQ(log, (Log{"Wait.step", "Wait.deleted", "Wait.end"}));
}

// process ends whatever is current once the step reports done. By then that is Next, so Next ends
// without one of its 5 steps, and Swap, already replaced, never logs an end.
TEST(Personage, StepThatGivesANewTaskEndsTheNewOneAtOnce)
{
    Log log;
    Walker walker(log);
    Script swap{"Swap", &walker, 1};
    Script next{"Next", &walker, 5};
    swap.nextFromStep = &next;
    walker.setTask(new LoggedTask(swap));

    walker.process();
    EXPECT_EQ(log, (Log{"Swap.start", "Swap.step", "Swap.deleted", "Next.start", "Next.deleted", "Next.end"}));
    EXPECT_TRUE(walker.idle());
}

TEST(Personage, ReplacingOrDestroyingDropsATaskWithoutItsEnd)
{
    Log log;
    Walker* walker = new Walker(log);
    Script first{"A", walker, 9};
    Script second{"B", walker, 9};
    walker->setTask(new LoggedTask(first));
    walker->setTask(new LoggedTask(second));
    EXPECT_EQ(log, (Log{"A.start", "A.deleted", "B.start"}));

    walker->setTask(nullptr);
    EXPECT_TRUE(walker->idle());
    EXPECT_EQ(log.back(), "B.deleted");

    Script third{"C", walker, 9};
    walker->setTask(new LoggedTask(third));
    log.clear();
    delete walker;
    EXPECT_EQ(log, (Log{"C.deleted"}));
}

TEST(Personage, TheCurrentTaskGivenAgainStartsAgainAndStaysAlive)
{
    Log log;
    Walker walker(log);
    Script script{"A", &walker, 2};
    auto* task = new LoggedTask(script);
    walker.setTask(task);
    // The same pointer must not be deleted as the outgoing task; only its start procedure runs a
    // second time.
    walker.setTask(task);
    EXPECT_EQ(walker.current(), task);
    walker.process();
    walker.process();
    EXPECT_EQ(log, (Log{"A.start", "A.start", "A.step", "A.step", "A.deleted", "A.end"}));
    EXPECT_TRUE(walker.idle());
}

TEST(Personage, FinishTaskEndsWithoutStepping)
{
    Log log;
    Walker walker(log);
    walker.finishTask();
    EXPECT_TRUE(log.empty()) << "idle: nothing happens";

    Script walk{"W", &walker, 9};
    walker.setTask(new LoggedTask(walk));
    walker.finishTask();
    EXPECT_EQ(log, (Log{"W.start", "W.deleted", "W.end"}));
    EXPECT_TRUE(walker.idle());
}

TEST(Personage, TaskWithoutStepIsNeverSteppedOrEnded)
{
    Log log;
    Walker walker(log);
    Script stand{"S", &walker};
    walker.setTask(new LoggedTask(stand, false));
    // Without a step procedure neither process nor finishTask touches the task, which stays
    // current until the walker is destroyed.
    walker.process();
    walker.finishTask();
    EXPECT_EQ(log, (Log{"S.start"}));
    EXPECT_FALSE(walker.idle());
}

TEST(Personage, KeptTaskIsNotDeletedButForgotten)
{
    Log log;
    Walker walker(log);
    Script walk{"W", &walker, 1};
    auto* task = new LoggedTask(walk);
    task->keep = true;
    walker.setTask(task);
    walker.process();
    EXPECT_EQ(log, (Log{"W.start", "W.step", "W.end"}));
    EXPECT_TRUE(walker.idle());
    // The walker has let go of a kept task, so the test has to free it.
    delete task;
}

TEST(Personage, FailuresKeepTheStateAndNameTheOperation)
{
    Log log;
    Walker walker(log);
    Script broken{"X", &walker};
    broken.throwOnStart = true;
    try {
        walker.setTask(new LoggedTask(broken));
        FAIL();
    } catch (const cString& e) {
        EXPECT_EQ(e, "void setTask(cTask * _task)\ncannot start");
    }
    EXPECT_FALSE(walker.idle()) << "a start that fails leaves its task current";

    walker.setTask(new cTask(nullptr, [](void*) -> Bool { throw "bad step"; }, nullptr, nullptr));
    try {
        walker.process();
        FAIL();
    } catch (const cString& e) {
        EXPECT_EQ(e, "void cPersonage::process()\nbad step");
    }

    // The step is never called here, but finishTask leaves a task without one alone, so it has to
    // be given for the end to run.
    walker.setTask(new cTask(nullptr, [](void*) -> Bool { return false; }, [](void*) { throw "bad end"; }, nullptr));
    try {
        walker.finishTask();
        FAIL();
    } catch (const cString& e) {
        EXPECT_EQ(e, "void cPersonage::finishTask()\nbad end");
    }
    EXPECT_TRUE(walker.idle()) << "an end that fails leaves the personage idle";
}

TEST(Personage, CopyStartsIdle)
{
    Log log;
    Walker walker(log);
    Script walk{"W", &walker, 9};
    walker.setTask(new LoggedTask(walk));
    // If the copy took over the pointer, both walkers would delete the same task.
    Walker copy(walker);
    EXPECT_TRUE(copy.idle());
    EXPECT_FALSE(walker.idle());
}
