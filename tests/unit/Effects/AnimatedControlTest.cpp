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

// With no task in its list the control rests as the picture it wraps: a
// looping animation moves, one played past its end (or its start, played
// backwards) shows its last frame and rests, and so does a frame shown without
// playing. A task in the list moves it, waiting or running; a class built on
// it that says nothing of its own rest moves.
TEST_F(AnimatedControls, ItRestsAsThePictureItWrapsAndMovesWhileATaskRuns)
{
    struct Case {
        const char* what;
        ATTRIBUTE_MAP attributes;
        Float played;
        bool moves;
    };
    const Case cases[] = {
        {"a frame shown without playing", {}, 1.0f, false},
        {"a looping animation", {{L"PlayAnimation", L"1"}}, 1.0f, true},
        {"a non-looping animation under way", {{L"PlayAnimation", L"1"}, {L"anim_loop", L"0"}}, 0.2f, true},
        {"a non-looping animation past its end", {{L"PlayAnimation", L"1"}, {L"anim_loop", L"0"}}, 0.5f, false},
        {"played backwards, under way",
         {{L"PlayAnimation", L"1"}, {L"anim_loop", L"0"}, {L"anim_inverce", L"1"}, {L"anim_position", L"0.4"}},
         0.2f,
         true},
        {"played backwards, past its start",
         {{L"PlayAnimation", L"1"}, {L"anim_loop", L"0"}, {L"anim_inverce", L"1"}, {L"anim_position", L"0.4"}},
         0.5f,
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ATTRIBUTE_MAP attributes = each.attributes;
        for (const auto& common : ATTRIBUTE_MAP{{L"Visible", L"1"}, {L"Enable", L"1"}, {L"frames_count", L"4"},
                                                         {L"anim_columns", L"4"}, {L"anim_length", L"0.4"}})
            attributes.insert(common);
        FakeXML xml(attributes);
        cPicture plain(nullptr);
        plain.loadXML(&xml);
        AnimatedPicture wrapped(nullptr);
        wrapped.loadXML(&xml);
        if (each.attributes.empty()) {
            plain.setAnimFrame(2);
            wrapped.setAnimFrame(2);
        }
        cFrameRest rest;
        for (Float t = 0.0f; t < each.played - 1e-4f; t += 0.05f)
            rest = UiTest::runRestingFrame(timer, 0.05f);
        EXPECT_EQ(rest.isMoving(), each.moves) << "moving: " << UiTest::movingViews();
        EXPECT_EQ(!(plain.restFor() > 0.0f), each.moves) << "the picture alone";
        EXPECT_EQ(!(wrapped.restFor() > 0.0f), each.moves) << "the picture with its task list";

        if (!each.moves) {
            auto* waiting = new JournalTask(journal, "waiting", 2);
            waiting->setDelay(0.1f);
            wrapped.startAnimation(waiting);
            int frames = 0;
            for (;; ++frames) {
                const cFrameRest during = UiTest::runRestingFrame(timer, 0.05f);
                // The frame its last step ends in leaves nothing to do.
                if (!wrapped.isAnimated() || frames == 20) {
                    EXPECT_FALSE(during.isMoving()) << "the task is done";
                    break;
                }
                EXPECT_TRUE(during.isMoving()) << "frame " << frames << " of the task";
            }
            EXPECT_GE(frames, 2) << "its delay and its steps each took frames";
            EXPECT_FALSE(wrapped.isAnimated());
        }
    }

    // Built on it, with a step of its own it does not tell.
    struct Drifting : AnimatedPicture {
        using AnimatedPicture::AnimatedPicture;
        void process() override
        {
            AnimatedPicture::process();
            setPosition(getPosition() + Vector2(1.0f, 0.0f));
        }
    };
    Drifting drifting(nullptr);
    FakeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}});
    drifting.loadXML(&xml);
    EXPECT_TRUE(UiTest::runRestingFrame(timer, 0.05f).isMoving());
}
