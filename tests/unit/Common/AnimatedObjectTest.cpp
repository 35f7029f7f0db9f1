// The task list of an animated object: start delays, the order of steps and
// finish callbacks within a frame, ownership, and failures on the way out.

#include "unit/Common/AnimationTaskFixture.h"

#include "engine/util/ErrorCallStack.h"

#include <cmath>
#include <new>

using namespace AnimationTest;
using Engine::cString;

namespace {

// Drives objects frame by frame with journalling tasks and compares the order of the entries with
// the expected one. A task handed to startAnimation belongs to the object, which starts it at once
// or after its delay, steps it in process() and, once a step reports it done, takes it out of the
// list, finishes it and deletes it. Deletion is journalled too, so the tests see ownership as well
// as order. The last two tests call start() and finish() directly on tasks held on the stack, with
// no object involved.
struct CallbackLog {
    Journal* journal;
    std::string entry;
};
void writeEntry(void* _data)
{
    // The cast checks nothing, so the datum must be a CallbackLog that is still alive when the
    // callback runs.
    auto* log = static_cast<CallbackLog*>(_data);
    log->journal->push_back(log->entry);
}

class AnimatedObjects : public AnimationFixture {};

} // namespace

TEST_F(AnimatedObjects, TaskWithoutDelayStartsInsideStartAnimationAndStepsInTheSameFrame)
{
    TestObject object;
    CallbackLog started{&journal, "a.startCallback"};
    auto* task = new JournalTask(journal, "a");
    task->setStartCallback(writeEntry, &started);
    object.startAnimation(task);
    EXPECT_EQ(journal, (Journal{"a.start", "a.startCallback"}));
    EXPECT_TRUE(object.isAnimated());

    frame(object, 0.2f);
    EXPECT_EQ(journal, (Journal{"a.start", "a.startCallback", "a.step", "a.finish", "a.deleted"}));
    EXPECT_FALSE(object.isAnimated());
}

TEST_F(AnimatedObjects, DelayCountsDownAndTheFirstStepComesInTheFrameAfterTheStart)
{
    struct Case {
        Float delay;
        int startFrame; // 0: inside startAnimation
        int firstStepFrame;
    };
    // With frames of 0.2 s a delay of 0.5 goes 0.3, 0.1, -0.1 and so starts in frame 3. A delay of
    // 0.2 reaches exactly 0 in frame 1, which already counts as over. Zero, negative and NAN
    // delays start inside startAnimation.
    for (const Case& c : {Case{0.5f, 3, 4}, Case{0.2f, 1, 2}, Case{0.0f, 0, 1}, Case{-1.0f, 0, 1},
                          Case{NAN, 0, 1}}) {
        SCOPED_TRACE(c.delay);
        // The previous pass's object deleted its task on leaving the scope and left "t.deleted"
        // behind; the emptiness test after startAnimation needs a clean journal.
        journal.clear();
        TestObject object;
        // A hundred steps keep the task unfinished over the five frames, so the pointer stays
        // valid for the checks after the loop.
        auto* task = new JournalTask(journal, "t", 100);
        task->setDelay(c.delay);
        object.startAnimation(task);
        int startFrame = journal.empty() ? -1 : 0;
        int firstStepFrame = -1;
        for (int f = 1; f <= 5; ++f) {
            EXPECT_TRUE(object.isAnimated());
            frame(object, 0.2f);
            if (startFrame < 0 && std::count(journal.begin(), journal.end(), "t.start"))
                startFrame = f;
            if (firstStepFrame < 0 && std::count(journal.begin(), journal.end(), "t.step"))
                firstStepFrame = f;
        }
        EXPECT_EQ(startFrame, c.startFrame);
        EXPECT_EQ(firstStepFrame, c.firstStepFrame);
        // The overshoot of the wait is left in the delay, not carried into the first step.
        EXPECT_FLOAT_EQ(task->stepTimes.front(), 0.2f);
        if (c.delay > 0.0f) {
            EXPECT_LE(task->delayLeft(), 0.0f);
        }
    }
}

TEST_F(AnimatedObjects, TheWaitOfHalfASecondUnderStepsOfTwoTenthsLeavesMinusOneTenth)
{
    TestObject object;
    auto* task = new JournalTask(journal, "t", 100);
    task->setDelay(0.5f);
    object.startAnimation(task);
    frame(object, 0.2f);
    EXPECT_NEAR(task->delayLeft(), 0.3f, 1e-6f);
    frame(object, 0.2f);
    frame(object, 0.2f);
    EXPECT_NEAR(task->delayLeft(), -0.1f, 1e-6f);
}

TEST_F(AnimatedObjects, TasksDoneInOneFrameFinishInListOrderAfterEveryStep)
{
    TestObject object;
    auto* a = new JournalTask(journal, "a");
    auto* b = new JournalTask(journal, "b", 2);
    auto* c = new JournalTask(journal, "c");
    std::vector<size_t> countsAtFinish;
    std::vector<bool> selfListed;
    // The hook runs inside finish(), before the task is deleted, so it sees the list as finish
    // callbacks see it.
    a->onFinish = [&] { countsAtFinish.push_back(object.count()); selfListed.push_back(object.holds(a)); };
    c->onFinish = [&] { countsAtFinish.push_back(object.count()); selfListed.push_back(object.holds(c)); };
    object.startAnimation(a);
    object.startAnimation(b);
    object.startAnimation(c);
    journal.clear();

    frame(object, 0.1f);
    EXPECT_EQ(journal, (Journal{"a.step", "b.step", "c.step", "a.finish", "a.deleted", "c.finish", "c.deleted"}));
    // Done tasks leave the list one by one, each just before its own finish: a sees b and c (2), c
    // sees only b (1). Removing both beforehand would give 1 and 1.
    EXPECT_EQ(countsAtFinish, (std::vector<size_t>{2, 1}));
    EXPECT_EQ(selfListed, (std::vector<bool>{false, false}));
    EXPECT_EQ(object.count(), 1u);
}

TEST_F(AnimatedObjects, TaskStartedByAFinishCallbackRunsFromTheNextFrame)
{
    TestObject object;
    auto* first = new JournalTask(journal, "first");
    bool animatedInCallback = true;
    first->onFinish = [&] {
        // The flag begins as true, so the check below also fails if the callback never runs. It
        // turns false because the finishing task, the only one, has already left the list.
        animatedInCallback = object.isAnimated();
        object.startAnimation(new JournalTask(journal, "next"));
    };
    object.startAnimation(first);
    journal.clear();

    frame(object, 0.1f);
    EXPECT_FALSE(animatedInCallback);
    // "next" starts within the callback but has no step here, since finishing comes after the walk
    // over the steps. The old task is deleted only once its finish has returned.
    EXPECT_EQ(journal, (Journal{"first.step", "first.finish", "next.start", "first.deleted"}));
    journal.clear();
    frame(object, 0.1f);
    EXPECT_EQ(journal, (Journal{"next.step", "next.finish", "next.deleted"}));
}

TEST_F(AnimatedObjects, TaskStartedDuringTheWalkStepsInTheSameWalk)
{
    TestObject object;
    auto* waiting = new JournalTask(journal, "waiting", 100);
    waiting->setDelay(0.1f);
    // This hook runs while process() is walking the list, so the list must bear an append during
    // the walk. The new task is reached later in that same walk, whereas the waiting one has only
    // started and takes no step yet.
    waiting->onStart = [&] { object.startAnimation(new JournalTask(journal, "late")); };
    object.startAnimation(waiting);

    frame(object, 0.1f);
    EXPECT_EQ(journal, (Journal{"waiting.start", "late.start", "late.step", "late.finish", "late.deleted"}));
    object.stopAllAnimations();
}

TEST_F(AnimatedObjects, StoppingDeletesWithoutFinishing)
{
    TestObject object;
    auto* a = new JournalTask(journal, "a", 100);
    auto* b = new JournalTask(journal, "b", 100);
    b->setDelay(1.0f);
    object.startAnimation(a);
    object.startAnimation(b);
    object.stopAnimation(a);
    EXPECT_EQ(object.count(), 1u);
    object.stopAnimation(nullptr);
    // A task that was never handed over is taken and deleted too.
    object.stopAnimation(new JournalTask(journal, "stray"));
    object.stopAllAnimations();
    EXPECT_FALSE(object.isAnimated());
    // There is no "b.start", because b was still in its delay when it was deleted.
    EXPECT_EQ(journal, (Journal{"a.start", "a.deleted", "stray.deleted", "b.deleted"}));

    journal.clear();
    {
        TestObject doomed;
        doomed.startAnimation(new JournalTask(journal, "c", 100));
        doomed.startAnimation((new JournalTask(journal, "d"))->setDelay(5.0f));
    }
    EXPECT_EQ(journal, (Journal{"c.start", "c.deleted", "d.deleted"}));

    object.startAnimation(nullptr);
    EXPECT_FALSE(object.isAnimated());
}

TEST_F(AnimatedObjects, FailuresCarryTheSignatureTextsAndLeaveTheListAsItWas)
{
    TestObject object;
    auto* failing = new JournalTask(journal, "failing");
    // The hook throws before JournalTask::finish reaches the base finish, so the text expected
    // below carries only the signature of process().
    failing->onFinish = [] { throw "no callback target"; };
    auto* waiting = new JournalTask(journal, "waiting", 100);
    object.startAnimation(failing);
    object.startAnimation(waiting);
    try {
        frame(object, 0.1f);
        FAIL() << "the failure was swallowed";
    } catch (const cString& e) {
        EXPECT_EQ(e, "void cAnimatedObject::process()\nno callback target");
    }
    // The failed task was already out of the list and is gone; the other stays.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "failing.deleted"), 1);
    EXPECT_TRUE(object.holds(waiting));

    struct Refusing : JournalTask {
        using JournalTask::JournalTask;
        // Throws before anything is journalled or the base start is called.
        void start() override { throw "cannot place"; }
    };
    auto* refusing = new Refusing(journal, "refusing");
    try {
        object.startAnimation(refusing);
        FAIL() << "the failure was swallowed";
    } catch (const cString& e) {
        EXPECT_EQ(e, "void cAnimatedObject::startAnimation( cAnimationTask * task )\ncannot place");
    }
    EXPECT_FALSE(object.holds(refusing));
    // A task whose start threw was not kept by the object, so it still belongs to the caller, who
    // has to delete it.
    delete refusing;
}

TEST_F(AnimatedObjects, CallbackFailuresNameTheTaskPhase)
{
    struct Case {
        bool atStart;
        const char* text;
    };
    for (const Case& c : {Case{true, "void cAnimationTask::start( )\nboom"},
                          Case{false, "void cAnimationTask::finish( )\nboom"}}) {
        // The task is on the stack and must not be handed to an object, which would delete it.
        // Calling the phase directly also leaves just that phase's signature in the text.
        JournalTask task(journal, "t");
        fCallback boom = [](void*) { throw "boom"; };
        if (c.atStart)
            task.setStartCallback(boom, nullptr);
        else
            task.setFinishCallback(boom, nullptr);
        try {
            c.atStart ? task.start() : task.finish();
            ADD_FAILURE() << "the failure was swallowed";
        } catch (const cString& e) {
            EXPECT_EQ(e, c.text);
        }
    }
}

TEST_F(AnimatedObjects, ATaskHidesItsViewAtItsEndOnlyWhileThatViewLives)
{
    // Storage of our own lets a second view be built at exactly the address of the first. Views
    // placed here need an explicit destructor call, as nothing else ends their life.
    alignas(Engine::cView) unsigned char place[sizeof(Engine::cView)];
    auto* view = new (place) Engine::cView(nullptr);
    view->show();
    JournalTask ending(journal, "a");
    ending.hideOnFinish(view);
    ending.finish();
    EXPECT_FALSE(view->isVisible());

    view->show();
    JournalTask late(journal, "b");
    late.hideOnFinish(view);
    view->~cView();
    // A view made later at the same address is not the one the task was given.
    auto* newcomer = new (place) Engine::cView(nullptr);
    newcomer->show();
    late.finish();
    // A task that merely compared or kept the raw pointer would hide the newcomer here; it has to
    // notice that the view it was given has died.
    EXPECT_TRUE(newcomer->isVisible());
    newcomer->~cView();
    JournalTask none(journal, "c");
    // A null view is accepted and leaves finish() with nothing to hide.
    none.hideOnFinish(nullptr);
    none.finish();
}
