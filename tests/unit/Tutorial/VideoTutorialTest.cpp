// The clip's loop: fade in, the frames once, fade out, a wait, again; its
// times from the layout; a new clip restarting the loop.

#include "unit/Ui/DialogFixture.h"
#include "unit/Ui/FakeXML.h"

#include "Tutorial/cVideoTutorial.h"

#include <vector>

using namespace Engine;

namespace {

// Steps a tutorial clip through its loop by hand and checks state, alpha and frame position as it
// goes. The fixture creates the view after its picture is in place, and the constructor already
// begins a first fade-in. A test may load times from a fake layout, then chooses a clip with
// setVideoState, which restarts the loop, and advances it with tick. A tick moves the timer before
// the view reads it, so states follow from counting: at 0.25 s a step, a fade of 1 s takes four.
class VideoTutorialTest : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        putData("tutorial/clips/clip0.png", TextTest::shipped("tutorial/clips/clip0.png"));
        begin();
        video = new cVideoTutorial(root.get());
    }
    void TearDown() override
    {
        // The view goes before the base's teardown, because it was created on the root that the
        // base provides.
        delete video;
        DialogFixture::TearDown();
    }
    void load(ATTRIBUTE_MAP _attributes)
    {
        UiTest::FakeXML xml(std::move(_attributes));
        video->loadXML(&xml);
    }
    // One frame of the clip alone.
    void tick(Float _dt)
    {
        timer.step(_dt);
        video->process();
    }

    cVideoTutorial* video = nullptr;
};

TEST_F(VideoTutorialTest, OneCycleFadesInPlaysOnceFadesOutWaitsAndStartsAgain)
{
    EXPECT_EQ(video->getState(), VideoState_FadingIn) << "started by the constructor";
    EXPECT_FLOAT_EQ(video->getAlpha(), 0.0f);
    // In order: picture, rows, columns, frames and the clip's length in seconds.
    video->setVideoState({"tutorial/clips/clip0.png", 2, 4, 8, 0.5f});
    EXPECT_EQ(video->getPictures().size(), 1u);

    // Defaults of 1 s each, a clip of 0.5 s, frames of 0.25 s.
    struct Step {
        eVideoState state;
        Float alpha;
    };
    // Row n is the view after tick n. The clip reaches its end on tick 6 and passes it on tick 7;
    // the wait lasts from tick 10 to tick 14. The new fade-in starts there at alpha 0 and takes
    // its first step a tick later, unlike the fade-out.
    const std::vector<Step> steps = {
        {VideoState_FadingIn, 0.25f},  {VideoState_FadingIn, 0.5f},  {VideoState_FadingIn, 0.75f},
        {VideoState_Playing, 1.0f},    {VideoState_Playing, 1.0f},   {VideoState_Playing, 1.0f},
        // Past the clip's end: the fade-out starts and takes its first step in the same frame.
        {VideoState_FadingOut, 0.75f}, {VideoState_FadingOut, 0.5f}, {VideoState_FadingOut, 0.25f},
        {VideoState_Waiting, 0.0f},    {VideoState_Waiting, 0.0f},   {VideoState_Waiting, 0.0f},
        {VideoState_Waiting, 0.0f},    {VideoState_FadingIn, 0.0f},  {VideoState_FadingIn, 0.25f},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        tick(0.25f);
        EXPECT_EQ(video->getState(), steps[i].state) << "frame " << i + 1;
        EXPECT_NEAR(video->getAlpha(), steps[i].alpha, 1e-5f) << "frame " << i + 1;
    }
    EXPECT_FLOAT_EQ(video->getAnimPos(), 0.0f) << "back at the first frame, still while fading in";
    EXPECT_FALSE(video->getPlayAnimation());
}

TEST_F(VideoTutorialTest, TheFramesPlayOnlyWhilePlayingAndASingleFrameClipShowsItsFrame)
{
    video->setVideoState({"tutorial/clips/clip0.png", 1, 1, 1, 0.5f});
    for (int i = 0; i < 4; ++i)
        tick(0.25f);
    ASSERT_EQ(video->getState(), VideoState_Playing);
    EXPECT_FLOAT_EQ(video->getAnimPos(), 0.0f) << "still while fading in";
    tick(0.25f);
    EXPECT_EQ(video->getAnimFrame(), 0u);
    tick(0.25f);
    EXPECT_EQ(video->getAnimFrame(), 0u);
    EXPECT_EQ(video->getState(), VideoState_Playing) << "at the end, not past it";
    tick(0.25f);
    EXPECT_EQ(video->getState(), VideoState_FadingOut);
    // Taken once the clip has ended, so frames that still ran would show as a changed position
    // after the next tick.
    const Float frozen = video->getAnimPos();
    tick(0.25f);
    EXPECT_EQ(video->getState(), VideoState_FadingOut) << "later ends of the clip are ignored";
    EXPECT_FLOAT_EQ(video->getAnimPos(), frozen);
}

// A time of 0 becomes 0.001 and one of -2 becomes 2.001, while the positive 0.5 stays as it is.
TEST_F(VideoTutorialTest, TimesOfZeroOrLessBecomeTheirSizePlusAMillisecond)
{
    load({{L"ShowTime", L"0"}, {L"HideTime", L"-2"}, {L"WaitTime", L"0.5"}});
    EXPECT_FLOAT_EQ(video->getShowTime(), 0.001f);
    EXPECT_FLOAT_EQ(video->getHideTime(), 2.001f);
    EXPECT_FLOAT_EQ(video->getWaitTime(), 0.5f);
    // Choosing the clip after the load starts a fade-in with the loaded time, in place of the one
    // begun by the constructor.
    video->setVideoState({"tutorial/clips/clip0.png", 2, 4, 8, 0.5f});
    tick(0.02f);
    EXPECT_EQ(video->getState(), VideoState_Playing) << "faded in within one frame";
    EXPECT_GE(video->getAlpha(), 1.0f) << "the last step may pass 1";
}

TEST_F(VideoTutorialTest, OddStatesAreNotRequestsAndANewClipRestartsTheLoop)
{
    video->setVideoState({"tutorial/clips/clip0.png", 2, 4, 8, 0.5f});
    // Leaves 0.75 s of the fade, so a request that restarted it would show as a timer of 1.
    tick(0.25f);
    for (eVideoState odd : {VideoState_FadingIn, VideoState_Playing, VideoState_FadingOut, VideoState_Waiting,
                            eVideoState(9)}) {
        video->setState(odd);
        EXPECT_EQ(video->getState(), VideoState_FadingIn) << odd;
        EXPECT_FLOAT_EQ(video->getTimer(), 0.75f) << odd;
    }

    // Nine ticks in all: four fading in, two playing, three fading out, so the new clip arrives at
    // alpha 0.25.
    for (int i = 0; i < 8; ++i)
        tick(0.25f);
    ASSERT_EQ(video->getState(), VideoState_FadingOut);
    video->setVideoState({"tutorial/clips/clip0.png", 1, 4, 4, 2.0f});
    EXPECT_EQ(video->getState(), VideoState_FadingIn);
    EXPECT_FLOAT_EQ(video->getTimer(), 1.0f);
    EXPECT_FLOAT_EQ(video->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(video->getAnimPos(), 0.0f);
    EXPECT_FALSE(video->getPlayAnimation());
    EXPECT_FALSE(video->getAnimLoop());
    EXPECT_EQ(video->getAnimRows(), 1u);
    EXPECT_EQ(video->getAnimColumns(), 4u);
    EXPECT_EQ(video->getFramesCount(), 4u);
    EXPECT_FLOAT_EQ(video->getAnimLength(), 2.0f);
}

} // namespace
