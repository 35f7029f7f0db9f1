// Pictures: playing the frame animation forwards and backwards, the end of a
// non-looping run, and the owner's hooks.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cPicture.h"

using namespace Engine;
using namespace UiTest;

namespace {

// Adds a check to each test that no picture is left in the draw list. Pictures local to a test are
// destroyed before TearDown runs, so an entry found there would outlast its picture.
class Pictures : public UiFixture {
protected:
    void TearDown() override
    {
        UiFixture::TearDown();
        EXPECT_TRUE(UI::getDrawList().empty());
    }
};

// Counts the calls of the virtual hook, which shows how often a finished run reports its end.
class EndingPicture : public cPicture {
public:
    using cPicture::cPicture;
    void onAnimationEnd() override { ++ends; }
    int ends = 0;
};

// The hooks are plain function pointers, so their counts live in globals that the test has to
// reset itself.
int conditionRuns = 0;
Bool neverDone(cControl*)
{
    ++conditionRuns;
    return false;
}

Bool doneAtOnce(cControl*)
{
    ++conditionRuns;
    return true;
}

int hideCalls = 0;
void countPictureHide(cPicture*) { ++hideCalls; }

int processCalls = 0;
void countProcess(cPicture*) { ++processCalls; }

// The frame drawn after each step of `_dt`.
std::vector<UInt> framesOf(cPicture& _picture, StepTimer& _timer, std::vector<Float> _steps)
{
    std::vector<UInt> frames;
    for (Float dt : _steps) {
        runFrame(_timer, dt);
        // Asks for the sprite as drawing would, so a pending rebuild is done before the frame
        // number is read.
        _picture.getSprite();
        frames.push_back(_picture.getAnimFrame());
    }
    return frames;
}

} // namespace

// The run lasts one second, so each of the 4 frames covers 0.25. The first step of 0.125 puts the
// samples mid-frame, away from the borders: 0.375 gives frame 1, 0.875 frame 3, and 1.125 wraps to
// 0.125, frame 0. Backwards, 0 less 0.125 wraps to 0.875, so the first frame is 3.
TEST_F(Pictures, PlayingPictureStepsThroughItsFramesAndWraps)
{
    cPicture picture(nullptr);
    FakeXML xml({{L"Visible", L"1"}, {L"Enable", L"1"}, {L"PlayAnimation", L"1"}, {L"frames_count", L"4"},
                 {L"anim_columns", L"4"}});
    picture.loadXML(&xml);
    EXPECT_EQ(picture.getType(), 2u);
    EXPECT_EQ(framesOf(picture, timer, {0.125f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}),
              (std::vector<UInt>{0, 1, 2, 3, 0, 1}));

    picture.setAnimInverse(true);
    picture.setAnimPos(0.0f);
    EXPECT_EQ(framesOf(picture, timer, {0.125f, 0.25f, 0.25f, 0.25f, 0.25f}),
              (std::vector<UInt>{3, 2, 1, 0, 3}));
    EXPECT_FLOAT_EQ(picture.getAnimPos(), 0.875f);
}

TEST_F(Pictures, DisabledPictureKeepsItsPosition)
{
    cPicture picture(nullptr);
    picture.setPlayAnimation(true);
    picture.show();
    frame(0.25f);
    EXPECT_EQ(picture.getAnimPos(), 0.0f);
    picture.enable();
    // Only this step counts: the time that passed while disabled is not made up for.
    frame(0.25f);
    EXPECT_EQ(picture.getAnimPos(), 0.25f);
}

TEST_F(Pictures, NonLoopingRunPastItsEndCallsEndEveryFrame)
{
    EndingPicture picture(nullptr);
    picture.setPlayAnimation(true);
    picture.setAnimLoop(false);
    picture.show();
    picture.enable();
    frame(0.6f);
    EXPECT_EQ(picture.ends, 0);
    // The position reaches 1.2 here, past the end, which gives the first call. The two short
    // frames below start at the end or beyond it and add one each, making 3.
    frame(0.6f);
    picture.getSprite();
    EXPECT_EQ(picture.getAnimPos(), 1.0f);   // the rebuild clamps it to the end
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(picture.ends, 3);
}

TEST_F(Pictures, HooksRunEveryFrameOnEveryShowingAndOnEveryHiding)
{
    conditionRuns = hideCalls = processCalls = 0;
    cPicture picture(nullptr);
    picture.showCondition = &neverDone;
    picture.processCallback = &countProcess;
    picture.hideCallback = &countPictureHide;
    picture.show();
    picture.show();
    picture.enable();
    frame();
    EXPECT_EQ(conditionRuns, 2);   // one copy per showing
    EXPECT_EQ(processCalls, 1);

    // A condition that reports done runs once.
    cPicture once(nullptr);
    once.showCondition = &doneAtOnce;
    once.show();
    once.enable();
    // Reset after the showing, so only the two frames below are counted. The first picture is
    // still alive and its two copies run in both frames, which makes 4; the condition that is done
    // at once adds 1.
    conditionRuns = 0;
    frame();
    frame();
    EXPECT_EQ(conditionRuns, 4 + 1);

    picture.hide();
    EXPECT_EQ(hideCalls, 1);

    // Hiding a grandparent can tell a picture more than once.
    cPicture grandparent(nullptr);
    cPicture* parent = new cPicture(&grandparent);
    cPicture* child = new cPicture(parent);
    child->hideCallback = &countPictureHide;
    grandparent.show();
    parent->show();
    child->show();
    hideCalls = 0;
    grandparent.hide();
    // Only a lower bound, since the number of times the news reaches the child is not fixed.
    EXPECT_GE(hideCalls, 2);

    cPicture copy(picture);
    EXPECT_EQ(copy.hideCallback, &countPictureHide);
    EXPECT_EQ(copy.showCondition, &neverDone);
    EXPECT_EQ(copy.processCallback, &countProcess);
}
