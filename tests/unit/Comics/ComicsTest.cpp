// The comics screen on a clock the test steps, over a small document: the
// scenes it builds with their closing camera points, the camera's easing and
// zoom, the items' fades, Next's fast-forward and scene changes, Skip, and
// documents without the story asked for.

#include "unit/Common/DamagedNumbers.h"
#include "unit/Common/ShellFixture.h"

#include "Comics/cComics.h"
#include "Comics/cComicsPyroItem.h"
#include "Comics/cComicsText.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"

#include <cmath>

using namespace Engine;
using namespace ShellTest;

namespace {

// Comics1: a scene of 10 s with a text line, multi-line texts at 3 and 5 s,
// a picture and still pictures, and a zoom from scale 1 at 2 s to 2 at 4 s;
// then two plain scenes. Comics2 has no scenes. Comics3 looks at (400, 300)
// at scale 2 throughout. Comics4 is three plain scenes of 5 s.
const char* const kDocument = R"(<?xml version="1.0"?>
<Comics>
 <NextButton position="740,570" size="100,40" deep="50" Visible="1" Enable="1"/>
 <SkipButton position="60,570" size="100,40" deep="50" Visible="1" Enable="1"/>
 <Fade position="400,300" size="800,600" deep="900" Visible="1" Enable="1"/>
 <Comics1>
  <Scene1 TimeShowing="10">
   <Texts><T Font="fonts/body.fnt" Texture="fonts/body.png" position="500,300" Multiplier="0.5" TimeShow="6"/></Texts>
   <MultilineTexts><M Font="fonts/body.fnt" Texture="fonts/body.png" TimeShow="3" TimeShowing="2"/><M Font="fonts/body.fnt" Texture="fonts/body.png" TimeShow="5"/></MultilineTexts>
   <Pictures>
    <P position="500,300" size="100,50" TimeShow="1" TimeShowing="2" SpeedShowing="2" SpeedHiding="4" Resize="1">
     <Effects><E EffectOffset="10,0" Visible="1" Enable="1"/></Effects>
    </P>
   </Pictures>
   <StaticPictures>
    <S TimeShow="0" SpeedShowing="5" TimeShowing="2"/>
    <S TimeShow="4" TimeShowing="4"/>
   </StaticPictures>
   <Cameras>
    <p1 pos="400,300" time="2"/>
    <p2 pos="400,300" time="4" scale="2" movement="1"/>
   </Cameras>
  </Scene1>
  <Scene2 TimeShowing="2"/>
  <Scene3 TimeShowing="2"/>
 </Comics1>
 <Comics2/>
 <Comics3>
  <Scene1 TimeShowing="5">
   <Pictures><P position="500,300" size="100,50" scale="1,0.5,1"/></Pictures>
   <Texts><T Font="fonts/body.fnt" Texture="fonts/body.png" position="500,300" Multiplier="0.5"/></Texts>
   <Cameras><p1 pos="400 300" scale="2"/></Cameras>
  </Scene1>
 </Comics3>
 <Comics4>
  <Scene1 TimeShowing="5"/><Scene2 TimeShowing="5"/><Scene3 TimeShowing="5"/>
 </Comics4>
</Comics>
)";

const Float kFrame = 0.05f;

class ComicsTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        putData("comics/comics.xml", kDocument);
        startShell();
    }
    void TearDown() override
    {
        if (cComics::exists())
            delete cComics::getInstance();
        timer.setTimeScale(1.0f);
        ShellFixture::TearDown();
    }

    // The screen of the kind with its scenes built, started and run one frame.
    cComics& play(Int _kind)
    {
        cComics* screen = new cComics(_kind);
        screen->loadScenes();
        screen->startComics();
        frame(kFrame);
        return *screen;
    }
    // Frames until the scene clock reaches the time.
    void runTo(cComics& _screen, Float _time)
    {
        for (int i = 0; i < 1000 && _screen.getSceneClock() < _time - 1e-4f; ++i)
            frame(kFrame);
    }
    template <class CONDITION>
    int framesUntil(CONDITION _condition, int _limit = 200, Float _delta = kFrame)
    {
        for (int frames = 0; frames <= _limit; ++frames) {
            if (_condition())
                return frames;
            frame(_delta);
        }
        return -1;
    }
};

} // namespace

TEST_F(ComicsTest, ScenesEndOnTheirOwnLengthAndTheCameraClosesAtTheLastItemTime)
{
    cComics screen(0);
    ASSERT_TRUE(screen.isFound());
    EXPECT_TRUE(screen.getScenes().empty()) << "the scenes come with loadScenes";
    screen.loadScenes();

    const auto& scenes = screen.getScenes();
    ASSERT_EQ(scenes.size(), 3u);
    const cComics::sScene& first = scenes[0];
    EXPECT_FLOAT_EQ(first.TimeShowing, 10.0f);
    EXPECT_EQ(first.texts.size(), 1u);
    EXPECT_EQ(first.multilineTexts.size(), 2u);
    EXPECT_EQ(first.pictures.size(), 1u);
    EXPECT_EQ(first.stillPictures.size(), 2u);
    EXPECT_EQ(first.textTimes, (std::list<Float>{3.0f, 5.0f}));
    EXPECT_EQ(screen.getPendingTimes(), first.textTimes);

    // The latest item ends at 4 + 4 = 8 s, after the last camera point (4 s);
    // a text line's own "TimeShow" is not read.
    ASSERT_EQ(first.cameras.size(), 3u);
    const cCameraProperty& closing = first.cameras[2];
    EXPECT_FLOAT_EQ(closing.time, 8.0f);
    EXPECT_FLOAT_EQ(closing.scale, 2.0f);
    EXPECT_EQ(closing.movement, 1u);
    EXPECT_FLOAT_EQ(closing.centre.x, 400.0f);
    EXPECT_FLOAT_EQ(first.cameras[0].scale, 1.0f) << "an absent scale is 1";
    EXPECT_EQ(first.texts[0]->getTimeShow(), 0.0f);

    // Without cameras: the neutral point and its copy at time 0.
    const cComics::sScene& plain = scenes[1];
    EXPECT_FLOAT_EQ(plain.TimeShowing, 2.0f);
    ASSERT_EQ(plain.cameras.size(), 2u);
    for (const cCameraProperty& point : plain.cameras) {
        EXPECT_FLOAT_EQ(point.time, 0.0f);
        EXPECT_FLOAT_EQ(point.scale, 1.0f);
        EXPECT_FLOAT_EQ(point.centre.x, 0.0f);
    }
}

TEST_F(ComicsTest, TheEasingOfTheNextPointShapesEachWay)
{
    const struct {
        UInt movement;
        Float at, fraction;
    } cases[] = {
        {0, 0.25f, 0.25f},  {0, 0.75f, 0.75f},  {1, 0.25f, 0.125f}, {1, 0.75f, 0.875f},
        {2, 0.25f, 0.0625f}, {2, 0.75f, 0.9375f}, {7, 0.25f, 0.0625f}, {1, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "movement " << c.movement << " at " << c.at);
        // The first point's own easing must not count.
        const std::vector<cCameraProperty> points = {cCameraProperty({0.0f, 0.0f}, 1.0f, 2.0f, 5 - c.movement),
                                                     cCameraProperty({100.0f, 40.0f}, 3.0f, 4.0f, c.movement)};
        Vector2 centre;
        Float scale = 0.0f;
        cCameraProperty::cameraAt(points, 2.0f + 2.0f * c.at, centre, scale);
        EXPECT_NEAR(centre.x, 100.0f * c.fraction, 1e-3f);
        EXPECT_NEAR(centre.y, 40.0f * c.fraction, 1e-3f);
        EXPECT_NEAR(scale, 1.0f + 2.0f * c.fraction, 1e-4f);
    }

    // Before the first point and after the last the camera holds that point.
    const std::vector<cCameraProperty> points = {cCameraProperty({10.0f, 20.0f}, 1.5f, 2.0f),
                                                 cCameraProperty({30.0f, 40.0f}, 2.5f, 3.0f)};
    for (auto [time, x, scale] : {std::tuple{0.0f, 10.0f, 1.5f}, std::tuple{9.0f, 30.0f, 2.5f}}) {
        Vector2 centre;
        Float s = 0.0f;
        cCameraProperty::cameraAt(points, time, centre, s);
        EXPECT_FLOAT_EQ(centre.x, x) << time;
        EXPECT_FLOAT_EQ(s, scale) << time;
    }
}

TEST_F(ComicsTest, TheCameraMovesItemsAwayFromItsCentreAndScalesThem)
{
    cComics& screen = play(2);
    const cComics::sScene& scene = screen.getScenes()[0];
    cComics::cComicsPyroItem* picture = scene.pictures[0];
    EXPECT_FLOAT_EQ(picture->getPosition().x, 600.0f);
    EXPECT_FLOAT_EQ(picture->getPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(picture->getScale().x, 2.0f);
    EXPECT_FLOAT_EQ(picture->getScale().y, 1.0f);
    EXPECT_FLOAT_EQ(picture->getSize().x, 100.0f) << "without Resize the size stays";
    cComics::cComicsText* text = scene.texts[0];
    EXPECT_FLOAT_EQ(text->getPosition().x, 600.0f);
    EXPECT_FLOAT_EQ(text->getMultiplier(), 1.0f);
    EXPECT_TRUE(text->isVisible()) << "a text line shows from the scene's start";
    EXPECT_FLOAT_EQ(text->getAlpha(), 1.0f);
}

TEST_F(ComicsTest, TheZoomFollowsTheCameraPointsAndCarriesTheEffects)
{
    cComics& screen = play(0);
    cComics::cComicsPyroItem* picture = screen.getScenes()[0].pictures[0];
    runTo(screen, 3.0f);
    // Half way from scale 1 (2 s) to 2 (4 s), eased quadratically: 1.5.
    EXPECT_NEAR(picture->getScale().x, 1.5f, 0.01f);
    EXPECT_NEAR(picture->getSize().x, 150.0f, 1.0f) << "Resize sets the size too";
    EXPECT_NEAR(picture->getPosition().x, 550.0f, 0.5f);
    const cComicsPicture::sEffect& effect = picture->getEffects().front();
    EXPECT_NEAR(effect.effect->getPyroData().scale, 1.5f, 0.01f);
    EXPECT_NEAR(effect.effect->getPosition().x, 550.0f + 15.0f, 0.5f);
}

TEST_F(ComicsTest, ItemsFadeInAndOutAtTheirSpeeds)
{
    cComics& screen = play(0);
    const cComics::sScene& scene = screen.getScenes()[0];
    auto* picture = scene.pictures[0];
    auto* early = scene.stillPictures[0];
    auto* late = scene.stillPictures[1];

    // Shown at the scene's start: full alpha at once although it has a speed.
    EXPECT_TRUE(early->isVisible());
    EXPECT_FLOAT_EQ(early->getAlpha(), 1.0f);
    EXPECT_FALSE(picture->isVisible());

    // Shown at 1 s, from alpha 0 at 2 a second.
    runTo(screen, 1.0f);
    frame(kFrame);
    ASSERT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->getEffects().front().effect->isStarted());
    runTo(screen, 1.3f);
    EXPECT_NEAR(picture->getAlpha(), 0.5f, 0.11f);
    runTo(screen, 2.0f);
    EXPECT_FLOAT_EQ(picture->getAlpha(), 1.0f);

    // Two seconds after its showing it starts hiding at 4 a second: gone about 0.25 s later.
    runTo(screen, 3.1f);
    EXPECT_LT(picture->getAlpha(), 1.0f);
    EXPECT_FALSE(picture->getEffects().front().effect->isStarted()) << "its effects stop";
    runTo(screen, 3.4f);
    EXPECT_FALSE(picture->isVisible());

    // "SpeedHiding" absent: gone within a frame of its 2 s. Without "SpeedShowing" at full alpha.
    EXPECT_FALSE(early->isVisible());
    EXPECT_FALSE(late->isVisible());
    runTo(screen, 4.0f);
    frame(kFrame);
    EXPECT_TRUE(late->isVisible());
    EXPECT_FLOAT_EQ(late->getAlpha(), 1.0f);
}

TEST_F(ComicsTest, AnItemWithoutHidingSpeedVanishesInTheFrameAfterItsTime)
{
    cComics& screen = play(0);
    auto* early = screen.getScenes()[0].stillPictures[0];
    int shownFrames = framesUntil([&] { return !early->isVisible(); });
    // Shown in the first frame, counted down 2 s in 0.05 s frames, then hidden in the next.
    EXPECT_GE(shownFrames, 39);
    EXPECT_LE(shownFrames, 42);
}

TEST_F(ComicsTest, NextFastForwardsToTheNextTextTimeThenMovesOn)
{
    cComics& screen = play(0);
    runTo(screen, 1.0f);
    cComics::onNext(screen.getNextButton());
    EXPECT_FLOAT_EQ(timer.getTimeScale(), 100.0f);
    frame(0.001f);
    EXPECT_FLOAT_EQ(timer.getTimeScale(), 100.0f);
    // Frames of 1 ms real time, 0.1 s of scene time each.
    const int frames = framesUntil([&] { return timer.getTimeScale() == 1.0f; }, 200, 0.001f);
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
    EXPECT_GE(screen.getSceneClock(), 3.0f);
    EXPECT_LT(screen.getSceneClock(), 3.11f);
    EXPECT_EQ(screen.getPendingTimes(), std::list<Float>{5.0f});
    EXPECT_FALSE(screen.getScenes()[0].multilineTexts[1]->isVisible());

    // The second text, then no text time is left: Next starts the next scene.
    cComics::onNext(nullptr);
    framesUntil([&] { return timer.getTimeScale() == 1.0f; }, 200, 0.001f);
    EXPECT_TRUE(screen.getPendingTimes().empty());
    cComics::onNext(nullptr);
    EXPECT_TRUE(screen.isSwitchPending());
    EXPECT_EQ(screen.getNextScene(), 1u);
    EXPECT_GE(framesUntil([&] { return screen.getCurrentScene() == 1u; }), 9) << "behind a 0.5 s fade";
    EXPECT_FALSE(screen.getScenes()[0].pictures[0]->isVisible());
    EXPECT_FALSE(screen.getScenes()[0].stillPictures[1]->isVisible());
    EXPECT_FLOAT_EQ(screen.getSceneClock(), 0.0f);
}

TEST_F(ComicsTest, TwoNextsDuringOneChangeMoveTwoScenesOn)
{
    cComics& screen = play(3);
    cComics::onNext(nullptr);
    frame(kFrame);
    cComics::onNext(nullptr);
    EXPECT_EQ(screen.getNextScene(), 2u);
    framesUntil([&] { return !screen.isSwitchPending(); });
    EXPECT_EQ(screen.getCurrentScene(), 2u);

    // After the last scene Next ends the story.
    frame(kFrame);
    cComics::onNext(nullptr);
    EXPECT_TRUE(screen.isEnding());
}

TEST_F(ComicsTest, ASceneEndsOnItsLengthAndTheLastEndsTheStory)
{
    openPlayer(L"Ann").setComicsState(0);
    cComics& screen = play(0);
    runTo(screen, 9.9f);
    const int frames = framesUntil([&] { return screen.isSwitchPending(); });
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 3);
    EXPECT_GE(framesUntil([&] { return screen.getCurrentScene() == 2u; }, 400), 40) << "the second scene's 2 s";
    EXPECT_GE(framesUntil([&] { return screen.isEnding(); }, 400), 40);
    EXPECT_FLOAT_EQ(screen.getFade()->getDeep(), 900.0f) << "the fade covers the buttons again";
    framesUntil([&] { return cPlayer::getInstance()->getComicsState() == 1; });
    EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 1u);
}

TEST_F(ComicsTest, DamagedNumbersStillLetTheStoryReachItsEndWithinMinutes)
{
    // A scene time that is no number or far too long kept the story on its scene for ever.
    for (const char* number : DamagedNumbers::kDamages) {
        SCOPED_TRACE(number);
        putData("comics/comics.xml", DamagedNumbers::damaged(kDocument, number));
        openPlayer(L"Ann").setComicsState(0);
        cComics& screen = play(0);
        // Three scenes of two minutes at most, in frames of a second.
        EXPECT_GE(framesUntil([&] { return screen.isEnding(); }, 400, 1.0f), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(ComicsTest, SkipDuringFastForwardEndsWithTheNormalSpeed)
{
    openPlayer(L"Ann").setComicsState(0);
    cComics& screen = play(0);
    EXPECT_FLOAT_EQ(screen.getFade()->getDeep(), 49.0f) << "under the buttons while playing";
    runTo(screen, 1.0f);
    cComics::onNext(nullptr);
    ASSERT_FLOAT_EQ(timer.getTimeScale(), 100.0f);
    cComics::onSkip(screen.getSkipButton());
    EXPECT_FLOAT_EQ(timer.getTimeScale(), 1.0f);
    EXPECT_TRUE(screen.isEnding());
    EXPECT_TRUE(screen.getNextButton()->isLocked());
    const int frames = framesUntil([&] { return cPlayer::getInstance()->getComicsState() == 1; });
    EXPECT_GE(frames, 10) << "after the 0.5 s fade to black";
    // A second end does not call the application again.
    cPlayer::getInstance()->setComicsState(0);
    cComics::onSkip(nullptr);
    cComics::onNext(nullptr);
    for (int i = 0; i < 20; ++i)
        frame(kFrame);
    EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 0u);
}

TEST_F(ComicsTest, AMissingStoryIsNotFoundAndAnEmptyOneFails)
{
    {
        cComics screen(4);
        EXPECT_FALSE(screen.isFound());
        screen.loadScenes();
        screen.startComics();
        EXPECT_FALSE(screen.isVisible()) << "nothing to play";
        frame(kFrame);
        cComics::onNext(nullptr);
    }
    cComics screen(1);
    EXPECT_TRUE(screen.isFound());
    try {
        screen.loadScenes();
        FAIL() << "no exception";
    } catch (const String& e) {
        EXPECT_NE(e.find("Comics scenes not found"), String::npos) << e;
    }
}

TEST_F(ComicsTest, TheAutomaticChoiceTakesTheFirstStoryOfLevelMinusOne)
{
    putData("comics/comics.xml", R"(<Comics><Comics1 level="2" Music="a"/><Comics2 Music="b"/>
      <Comics3 level="-1" Music="c"><Scene1 TimeShowing="1"/></Comics3><Comics4 level="-1"/></Comics>)");
    cComics screen(-1);
    EXPECT_TRUE(screen.isFound());
    EXPECT_EQ(screen.getKind(), 2);
    EXPECT_EQ(screen.getMusicName(), "c");
}

TEST_F(ComicsTest, TheShippedStoriesBuildFromFilesThatExist)
{
    logic.reset();
    stop();
    std::filesystem::copy(SHIPPED_DATA_DIR, data,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    startShell();
    for (auto [kind, count] : {std::pair{0, 2u + 1u}, std::pair{1, 2u}}) {
        SCOPED_TRACE(kind);
        StandIn::events().clear();
        {
            cComics screen(kind);
            ASSERT_TRUE(screen.isFound());
            screen.loadScenes();
            EXPECT_EQ(screen.getScenes().size(), count);
            EXPECT_GT(screen.getFadeOwnDepth(), screen.getNextButton()->getDeep())
                << "at the end the fade covers the buttons";
            for (const cComics::sScene& scene : screen.getScenes()) {
                EXPECT_FALSE(scene.pictures.empty());
                EXPECT_GT(scene.TimeShowing, scene.cameras.back().time) << "the camera settles before the end";
            }
        }
        int pictures = 0;
        for (const std::string& event : StandIn::events()) {
            if (event[0] != '+' || event.find('.') == std::string::npos || event.find(">null_atlas") != std::string::npos)
                continue;
            ++pictures;
            EXPECT_TRUE(std::filesystem::exists(data / event.substr(1))) << event;
        }
        EXPECT_GE(pictures, 3);
    }
}

TEST_F(ComicsTest, AStoryNotFoundEndsAtOnceAndTakesItsScreenAway)
{
    putData("comics/comics.xml", R"(<Comics><Fade deep="900" Visible="1" Enable="1"/><Comics2/></Comics>)");
    openPlayer(L"Ann").setComicsState(0);
    cComics* screen = new cComics(0);
    ASSERT_FALSE(screen->isFound());
    screen->fadeOutComics();
    EXPECT_GE(framesUntil([&] { return !cComics::exists(); }, 20), 1);
    EXPECT_FALSE(cComics::exists()) << "nothing else would discard it";
    EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 1u);
}
