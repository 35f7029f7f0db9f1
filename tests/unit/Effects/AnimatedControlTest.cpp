// Controls with their own task list: the control's step before the tasks,
// tasks standing still while the process pass skips the control, copies that
// start without tasks, and tasks deleted with their control.

#include "unit/Common/AnimationTaskFixture.h"
#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"

#include "Common/cMoveTask.h"
#include "Effects/cAnimatedControl.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cPicture.h"
#include "engine/util/ErrorCallStack.h"

#include <memory>

using namespace AnimationTest;
using namespace Engine;
using UiTest::FakeXML;

namespace {

using AnimatedPicture = cAnimatedControl<cPicture>;

class AnimatedControls : public UiTest::UiFixture {
protected:
    void TearDown() override
    {
        UiFixture::TearDown();
        EXPECT_TRUE(UI::getDrawList().empty());
    }

    // A shown, enabled picture that plays its frames.
    std::unique_ptr<AnimatedPicture> makePicture()
    {
        auto picture = std::make_unique<AnimatedPicture>(nullptr);
        FakeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"PlayAnimation", L"1"}, {L"frames_count", L"4"}});
        picture->loadXML(&xml);
        return picture;
    }

    Journal journal;
};

// What the picture's own step saw.
struct SeenByStep {
    Vector2 position;
    Float animPos = -1;
    int calls = 0;
} seen;
void recordStep(cPicture* _picture)
{
    seen.position = _picture->getPosition();
    seen.animPos = _picture->getAnimPos();
    ++seen.calls;
}

} // namespace

TEST_F(AnimatedControls, ThePictureStepsFirstThenItsMoveInTheSameFrame)
{
    auto picture = makePicture();
    EXPECT_EQ(picture->getType(), 2u);
    picture->processCallback = recordStep;
    seen = {};
    picture->startAnimation((new cMoveTask(picture.get()))->setFrom({0, 0})->setTo({100, 0})->setSpeed(50));
    EXPECT_EQ(picture->getPosition(), Vector2(0, 0));

    frame(0.5f);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.position, Vector2(0, 0)) << "the task stepped before the picture";
    EXPECT_FLOAT_EQ(picture->getAnimPos(), 0.5f);
    EXPECT_EQ(picture->getPosition(), Vector2(25, 0));

    // Stepped as an animated object, it is the same whole step.
    cAnimatedObject* asObject = picture.get();
    timer.step(0.5f);
    asObject->process();
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(picture->getPosition(), Vector2(50, 0));

    cAnimatedControl<cControl> plain(nullptr);
    EXPECT_EQ(plain.getType(), 1u);
}

TEST_F(AnimatedControls, TasksStandStillWhileTheProcessPassSkipsTheControl)
{
    auto picture = makePicture();
    auto* waiting = new JournalTask(journal, "t", 100);
    waiting->setDelay(0.05f);
    picture->startAnimation(waiting);

    picture->disable();
    for (int f = 0; f < 3; ++f)
        frame(0.05f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(waiting->delayLeft(), 0.05f);
    picture->enable();

    // A fade in from nothing at the default speed takes four frames of 0.025 s.
    picture->hide();
    picture->showTransparently();
    for (int f = 0; f < 4; ++f)
        frame(0.025f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(waiting->delayLeft(), 0.05f);

    frame(0.05f);
    EXPECT_EQ(journal, (Journal{"t.start"}));
    frame(0.05f);
    EXPECT_EQ(journal, (Journal{"t.start", "t.step"}));
}

TEST_F(AnimatedControls, CopiesStartWithoutTasks)
{
    auto prototype = makePicture();
    prototype->startAnimation(new JournalTask(journal, "running", 100));
    prototype->setPosition({7, 8});
    {
        std::vector<std::unique_ptr<AnimatedPicture>> copies;
        for (int i = 0; i < 3; ++i) {
            copies.push_back(std::make_unique<AnimatedPicture>(*prototype));
            EXPECT_FALSE(copies.back()->isAnimated());
            EXPECT_EQ(copies.back()->getPosition(), Vector2(7, 8));
        }
        frame(0.1f);
    }
    // The copies went without touching the prototype's task, which stepped once.
    EXPECT_EQ(journal, (Journal{"running.start", "running.step"}));
    EXPECT_TRUE(prototype->isAnimated());
}

TEST_F(AnimatedControls, DestroyingTheControlDeletesItsTasksUnfinished)
{
    CallbackCounter finished;
    {
        auto picture = makePicture();
        auto* task = new JournalTask(journal, "running", 100);
        task->setFinishCallback(count, &finished);
        picture->startAnimation(task);
        picture->startAnimation((new JournalTask(journal, "waiting"))->setDelay(1));
        frame(0.1f);
    }
    EXPECT_EQ(journal, (Journal{"running.start", "running.step", "running.deleted", "waiting.deleted"}));
    EXPECT_EQ(finished.calls, 0);
}

TEST_F(AnimatedControls, AFailingTaskIsReportedUnderTheTemplatesSignature)
{
    auto picture = makePicture();
    auto* task = new JournalTask(journal, "stuck");
    task->onStep = [] { throw "cannot step"; };
    picture->startAnimation(task);
    timer.step(0.1f);
    try {
        picture->process();
        FAIL() << "the failure was swallowed";
    } catch (const cString& e) {
        EXPECT_EQ(e, "template <class _BaseClass>void cAnimatedControl<_BaseClass>::process()\n"
                     "void cAnimatedObject::process()\ncannot step");
    }
    EXPECT_TRUE(picture->isAnimated());
}
