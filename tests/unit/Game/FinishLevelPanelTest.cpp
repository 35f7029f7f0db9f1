// The finish-level panel: the medal, time bonus and rewards it records at the
// zone boundaries; the play-back of the score count-up and the zone drains
// with their suns and sounds at a fixed frame time; the skip; and the edge
// data that must still end the animation (no start time, no time bonus, marks
// out of order).

#include "unit/Game/LevelPanelFixture.h"

#include "Common/cBalance.h"
#include "Game/cCurrencyText.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cProgressBar.h"
#include "Shop/cHeartsButton.h"

#include "engine/Ui/cPicture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace LevelPanelTest;

namespace {

// One act, one stage worth 1000 scores; a level of start time `_start`.
std::string balanceWith(const std::string& _start)
{
    // Six colours with three levels each, and an empty Upgrade0 in each level.
    std::string upgrades = "<Upgrades>";
    for (int color = 0; color < 6; ++color) {
        upgrades += "<Color" + std::to_string(color) + ">";
        for (int level = 0; level < 3; ++level)
            upgrades += "<Level" + std::to_string(level) + "><Upgrade0/></Level" + std::to_string(level) + ">";
        upgrades += "</Color" + std::to_string(color) + ">";
    }
    upgrades += "</Upgrades>";
    // The expectations below are built from these numbers. 1000 win scores divided by the start
    // time give the bonus per unit of time left. LevelStars holds the stars for no medal, bronze,
    // silver and gold, and what a full zone adds. LevelScores holds the flat bonus 8 and the
    // scores of each medal, which add up to 100, 300 and 600.
    return R"(<?xml version="1.0"?>
<Balance>
 <TimePack time="7"/><DefaultItem/><Hearts/>
 <Acts count="1">
  <Act0 minDifficulty="0" rangeDifficulty="0">
   <Stages count="1"><Stage0 needStars="1000000" winScores="1000"/></Stages>
   <LevelStars normal="1" bronze="2" silver="3" gold="4" bronzeBonus="10" silverBonus="20" goldBonus="30"/>
   <LevelScores normalBonus="8" bronzeBonus="100" silverBonus="200" goldBonus="300"/>
   <Time><Row difficulty="0" bronze="30" silver="60" gold="90" start=")" +
           _start + R"("/></Time>
   <ItemScores>
    <Crystal>0</Crystal><ForceCrystalWeight>0</ForceCrystalWeight>
    <FreeMultiplier>1</FreeMultiplier><BlockedMultiplier>1</BlockedMultiplier>
    <Match><Level0><Up0>1</Up0></Level0><Level1><Up0>1</Up0></Level1><Level2><Up0>1</Up0></Level2></Match>
    <Blockers><Free>0</Free><Locked>0</Locked><Binded1>0</Binded1><Binded2>0</Binded2><Blocked>0</Blocked></Blockers>
    <LongMatch><Length0>1</Length0></LongMatch><ComboMatch/>
   </ItemScores>
   <MatchLength/>
  </Act0>
 </Acts>
 )" + upgrades + R"(
</Balance>
)";
}

// Each sound its own sample rate, so that a play on the fake output tells which sound it was.
enum : unsigned { kTick = 8100, kStars = 8200, kDrain = 8300, kSun1 = 8401, kSun2 = 8402, kSun3 = 8403 };

// ScoresTime 2 sets the count-up to 1000 / 2 = 500 scores a second. Closing by mouse and by Escape
// are both switched on, so the skip tests can show that neither hides the panel. Back2 answers the
// background index 2 that levelOf() links.
const char* const kPanel = R"(<FinishLevelPanel Picture="ui/frame.png" position="400,290" size="520,460"
    CloseByMouse="1" CloseByEscape="1" Visible="0" Enable="0" ScoresTime="2" ScoreSndTiming="0.1" StarsSndTiming="0.1">
  <Sun1 Picture="ui/frame.png" position="290,195" size="72,72" Visible="1" Enable="1"/>
  <Sun2 Picture="ui/frame.png" position="400,175" size="72,72" Visible="1" Enable="1"/>
  <Sun3 Picture="ui/frame.png" position="510,195" size="72,72" Visible="1" Enable="1"/>
  <Heart Picture="ui/frame.png" position="400,440" size="40,36" Visible="1" Enable="1"/>
  <ScoresText Font="fonts/body.fnt" Texture="fonts/body.png" Localized="0" position="410,300" Visible="1" Enable="1"/>
  <StarsText Font="fonts/body.fnt" Texture="fonts/body.png" Localized="0" position="400,380" Visible="1" Enable="1"/>
  <Back2 Picture="ui/frame.png" position="400,290" size="480,150" Visible="1" Enable="1"/>
</FinishLevelPanel>)";

// Counts the ways on instead of starting the shop.
class cCountingPanel : public cFinishLevelPanel {
public:
    using cFinishLevelPanel::cFinishLevelPanel;
    void saveAndContinue() override { ++continued; }
    int continued = 0;
};

// Fixture for a panel over a level that has just ended. Call levelOf() once to open the managers
// and the balance, then ending() for each panel, then startAnimation(), which records the rewards,
// and runToEnd(), which plays them back frame by frame. Meanwhile the fixture notes when the suns
// light and which sounds start, and measures the player's gains against the totals taken in
// ending().
class FinishLevelPanelTest : public LevelPanelFixture {
protected:
    void SetUp() override
    {
        LevelPanelFixture::SetUp();
        putData("shop/heartsbutton.xml", TextTest::shipped("shop/heartsbutton.xml"));
        putData("game/finish.xml", kPanel);
        // Builds the sound map together with one wave file per name; the sample rate of the file
        // is what heardSince() reads to tell the sounds apart.
        std::string map = "<?xml version=\"1.0\"?>\n<GameSounds>";
        const std::pair<const char*, unsigned> sounds[] = {
            {"LevelFinishScoresGet", kTick}, {"LevelFinishStarsGet", kStars}, {"LevelFinishTimeSpend", kDrain},
            {"LevelFinishSunGet1", kSun1},   {"LevelFinishSunGet2", kSun2},   {"LevelFinishSunGet3", kSun3}};
        for (const auto& [name, rate] : sounds) {
            const std::string file = "sounds/" + std::to_string(rate) + ".wav";
            putData(file, SoundTest::wavFile(1, rate, 8, 100));
            map += "<" + std::string(name) + ">" + file + "</" + name + ">";
        }
        putData("sounds/gamesounds.xml", map + "</GameSounds>\n");
    }
    void TearDown() override
    {
        // The link hands out the progress bar made under root, so it is cleared before root goes.
        // The pointers to the bar and the panel are nulled without a delete, as both were made
        // with root as their parent.
        cLevelLinks::getLevelProgressBar = nullptr;
        cLevelLinks::getLevelBackIndex = nullptr;
        progress = nullptr;
        panel = nullptr;
        root.reset();
        balance.reset();
        LevelPanelFixture::TearDown();
    }

    // The managers, the balance over the start time and a level's progress bar
    // and time bar; once per test.
    void levelOf(const std::string& _start = "100")
    {
        // The file goes in first, ahead of open() and of the balance made below.
        putData("balance.xml", balanceWith(_start));
        open(0, "<SunAppearing LiveTime=\"1\"/><SunGlow1/><SunGlow2/><SunGlow3/><SunSparcles/>");
        balance = std::make_unique<cBalance>();
        progress = new cProgressBar(root.get());
        // With a maximum of 100 the progress reads as a percentage.
        progress->setMaxProgress(100);
        // The lambda captures nothing, which works because progress is a static member.
        cLevelLinks::getLevelProgressBar = [] { return progress; };
        cLevelLinks::getLevelBackIndex = [] { return Int(2); };
    }
    // A new panel over the level as it ends: a full progress bar, the time
    // bar's marks and its time left (shown as `_shown`).
    cFinishLevelPanel* ending(Float _left, Float _shown, Vector2 _silverBronze = Vector2(60, 30))
    {
        // A test may call this several times; the old panel goes before a new one is made under
        // the same root.
        if (panel)
            delete panel;
        lit.clear();
        log.clear();
        progress->setProgress(100);
        levelBar->setGoldTime(90);
        levelBar->setSilverTime(_silverBronze.x);
        levelBar->setBronzeTime(_silverBronze.y);
        levelBar->setTime(_shown);
        // Makes the time left differ from the time shown. For 45 left and 70 shown, 70 is set
        // above and -25 is appended here, so the bar still shows 70 when the panel reads 45 left.
        if (_left != _shown)
            levelBar->appendTime(_left - _shown, false);
        panel = new cCountingPanel(root.get());
        panel->loadXML(resources->getXML("game/finish.xml"));
        panel->show();
        panel->enable();
        // Marks the plays so far as seen, so that they are not taken later for sounds of the
        // animation.
        heardSince();
        // Taken before startAnimation(), which is where the rewards are recorded.
        before = {stars(), cPlayer::getInstance()->getScores(), cPlayer::getInstance()->getLevelsComplete()};
        return panel;
    }
    // What the player gained since the panel was made.
    ULong starsGained() const { return stars() - before.stars; }
    ULong scoresGained() const { return cPlayer::getInstance()->getScores() - before.scores; }
    ULong levelsGained() const { return cPlayer::getInstance()->getLevelsComplete() - before.levels; }

    // Runs frames until the animation ends (at most `_limit`), recording the suns as they light.
    int runToEnd(cFinishLevelPanel* _panel, int _limit = 2000)
    {
        int frames = 0;
        // The limit keeps a play-back that does not end from hanging the test; the caller then
        // finds isFinished() false. 2000 frames of 0.05 s are 100 s.
        for (; frames < _limit && !_panel->isFinished(); ++frames) {
            frame(0.05f);
            // With the suns lighting in order, lit.size() <= k holds until sun k has been noted,
            // so each is recorded once, with the time left in the frame where it first shows.
            for (UInt k = 0; k < 3; ++k)
                if (_panel->getSun(k)->isVisible() && lit.size() <= k)
                    lit.push_back({k + 1, levelBar->getTime()});
            // Called in each frame so that the log keeps the order in which the sounds start.
            heardSince();
        }
        return frames;
    }
    // The sounds started since the last call, by their rates; a sound still
    // playing from its last start is not heard again.
    std::vector<unsigned> heardSince()
    {
        std::vector<unsigned> heard;
        // Sources can appear between calls; a new one begins at zero plays, so its first play
        // counts as new.
        playsSeen.resize(audio.sources.size(), 0);
        for (size_t i = 0; i < audio.sources.size(); ++i) {
            SoundTest::FakeSource& source = *audio.sources[i];
            if (source.plays == playsSeen[i])
                continue;
            playsSeen[i] = source.plays;
            if (auto* buffer = dynamic_cast<SoundTest::HeldBuffer*>(source.buffer))
                heard.push_back(buffer->fake.rate);
        }
        // The log leaves out the ticks of both counters and folds a sound repeated in a row into
        // one entry: drain, drain, sun 1 is kept as drain, sun 1.
        for (unsigned rate : heard)
            if (rate != kTick && rate != kStars && (log.empty() || log.back() != rate))
                log.push_back(rate);
        return heard;
    }
    bool drainPlaying() const
    {
        // Asks the sources and not the log, because the log tells when a looped sound started but
        // not whether it has stopped.
        for (const auto& source : audio.sources) {
            auto* buffer = dynamic_cast<SoundTest::HeldBuffer*>(source->buffer);
            if (buffer && buffer->fake.rate == kDrain && source->isPlaying())
                return true;
        }
        return false;
    }
    void mouse(Bool _press, const Vector2& _at)
    {
        // The pointer moves first, so that the button change is handled at the new place; the
        // frame then delivers it.
        pointAt(_at);
        system->mouse->records.push_back({kMouseButtonOffset, _press ? UInt(kInputPressedBit) : 0u});
        frame(0.05f);
    }
    static int litCount(const cFinishLevelPanel* _panel)
    {
        int count = 0;
        for (UInt k = 0; k < 3; ++k)
            count += _panel->getSun(k)->isVisible() ? 1 : 0;
        return count;
    }

    struct Totals {
        ULong stars, scores, levels;
    };
    struct Lit {
        UInt sun;
        Float timeLeft;
    };
    static inline cProgressBar* progress = nullptr;
    cCountingPanel* panel = nullptr;
    Totals before{};
    std::unique_ptr<cBalance> balance;
    std::vector<Lit> lit;
    // Plays already reported, by the index of the source in audio.sources.
    std::vector<int> playsSeen;
    std::vector<unsigned> log;
};

// Two things are checked for each time left: what startAnimation() records at once, and what the
// play-back shows at its end.
TEST_F(FinishLevelPanelTest, MedalBonusAndRecordedRewardsAtTheZoneBoundaries)
{
    // Start time 100 and 1000 win scores: 10 bonus scores per unit of time left.
    // Stars: the reached medal's own stars plus its bonus × the zone's fill;
    // scores: bonus + base + normal bonus 8 + the bonus scores of each medal up to it.
    struct Case {
        const char* what;
        Float left, shown;
        Int medal;
        ULong stars, scores;
    };
    // With 75 left the gold zone from 60 to 90 is half full, so the stars are 4 + 30 / 2 = 19 and
    // the scores 750 + 1000 + 8 + 600 = 2358. With 45 left the silver zone from 30 to 60 is half
    // full: 3 + 20 / 2 = 13 stars and 450 + 1000 + 8 + 300 = 1758 scores. A time exactly on a mark
    // belongs to the zone above it.
    const Case cases[] = {
        {"exactly silver: gold with an empty gold zone", 60, 60, 3, 4, 600 + 1000 + 8 + 600},
        {"half the gold zone", 75, 75, 3, 4 + 15, 750 + 1000 + 8 + 600},
        {"exactly bronze: silver with an empty silver zone", 30, 30, 2, 3, 300 + 1000 + 8 + 300},
        {"half the silver zone", 45, 45, 2, 3 + 10, 450 + 1000 + 8 + 300},
        // A medal below gold also needs the shown time inside its zone.
        {"silver time left but still shown above silver: none", 45, 70, 0, 1, 450 + 1000 + 8},
        {"exactly none left: bronze", 0, 0, 1, 2, 1000 + 8 + 100},
        {"overdrawn: no medal and no bonus", -5, -5, 0, 1, 1000 + 8},
    };
    levelOf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ending(c.left, c.shown)->startAnimation();
        EXPECT_EQ(panel->getMedal(), c.medal);
        EXPECT_EQ(starsGained(), c.stars) << "recorded stars";
        EXPECT_EQ(scoresGained(), c.scores) << "recorded scores";
        EXPECT_EQ(levelsGained(), 1u);

        runToEnd(panel);
        ASSERT_TRUE(panel->isFinished());
        EXPECT_EQ(litCount(panel), c.medal);
        EXPECT_EQ(panel->getStarsText()->getValue(), c.stars) << "shown stars end at the recorded ones";
        EXPECT_EQ(panel->getScoresText()->getValue(), c.scores - 8) << "shown scores lack the normal bonus";
        EXPECT_EQ(levelsGained(), 1u) << "the play-back records nothing more";
        // The time bar ends at zero whatever the medal, even for the overdrawn level that began at
        // -5.
        EXPECT_EQ(levelBar->getTime(), 0.0f);
    }
}

TEST_F(FinishLevelPanelTest, GoldPlaysCountUpThenThreeDrainsEachLightingItsSun)
{
    levelOf();
    ending(75, 75);
    cHeartsButton* button = cHeartsButton::getInstance();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), panel);
    ASSERT_NE(panel->getBack(), nullptr) << "the frame of the level's background index 2";
    EXPECT_FALSE(panel->getHeart()->isVisible());
    panel->startAnimation();
    EXPECT_TRUE(button->isLocked()) << "no continuing while the result plays";
    EXPECT_FLOAT_EQ(panel->getScoresSpeed(), 500.0f) << "1000 base scores over ScoresTime 2";

    // The count-up: 750 bonus scores at 500 a second while the progress bar drains.
    frame(0.05f);
    frame(0.05f);
    // Two frames are 0.1 s and count 50 of the 750 bonus scores, so the bar stands near 93.3.
    EXPECT_NEAR(progress->getProgress(), 100.0f * (1.0f - 50.0f / 750.0f), 0.5f);
    EXPECT_EQ(litCount(panel), 0);

    const int frames = runToEnd(panel);
    // 200 frames are 10 s, an upper bound for the rest of the show.
    EXPECT_LT(frames, 200);
    EXPECT_EQ(progress->getProgress(), 0.0f);
    ASSERT_EQ(lit.size(), 3u);
    // Each sun lights when its zone has drained: the gold zone to 60, silver to 30, bronze to 0.
    const Float drainedTo[] = {60, 30, 0};
    for (UInt k = 0; k < 3; ++k) {
        EXPECT_EQ(lit[k].sun, k + 1);
        EXPECT_FLOAT_EQ(lit[k].timeLeft, drainedTo[k]);
    }
    // One drain and one sun per zone; the ticks of the counters are filtered out by heardSince().
    const std::vector<unsigned> expected = {kDrain, kSun1, kDrain, kSun2, kDrain, kSun3};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(drainPlaying()) << "the looped drain sound stops with each drain";
    EXPECT_FALSE(button->isLocked());
    EXPECT_EQ(panel->getStarsText()->getValue(), 19u);
    // 750 bonus, 1000 base and 600 for three medals; the normal bonus 8 is recorded but not shown.
    EXPECT_EQ(panel->getTotalScores(), 2350);

    // Escape after the end changes nothing and does not close the panel.
    panel->closedByEscape();
    // A frame is run so that a close asked for by Escape would have had time to take effect.
    frame(0.05f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getTotalScores(), 2350);
}

TEST_F(FinishLevelPanelTest, TheHeartsButtonGoesOnOnlyOnceTheAnimationHasEnded)
{
    levelOf();
    ending(30, 30)->startAnimation();
    cHeartsButton* button = cHeartsButton::getInstance();
    const Vector2 at = button->getPosition();
    // The frame between pointing and clicking lets the button notice the pointer over it, and the
    // last one lets the click act.
    const auto press = [this, at] {
        pointAt(at);
        frame(0.05f);
        cButtonPrototype::click(nullptr);
        cButtonPrototype::unclick(nullptr);
        frame(0.05f);
    };
    press();
    EXPECT_EQ(panel->continued, 0) << "locked while the result plays";
    runToEnd(panel);
    press();
    EXPECT_EQ(panel->continued, 1);
}

TEST_F(FinishLevelPanelTest, EnterAndSpaceGoOnAsPlayDoesOnceTheAnimationHasEnded)
{
    levelOf();
    for (UInt code : {KEY_RETURN, KEY_SPACE}) {
        SCOPED_TRACE(code);
        // Each key gets a new panel, so continued starts from zero again.
        ending(30, 30)->startAnimation();
        key(code);
        EXPECT_EQ(panel->continued, 0) << "the key went on while the result played";
        runToEnd(panel);
        key(code);
        EXPECT_EQ(panel->continued, 1);
        // The panel has gone on once by now, so a reaction while hidden would show as 2.
        panel->hide();
        key(code);
        EXPECT_EQ(panel->continued, 1) << "a hidden panel went on";
    }
}

TEST_F(FinishLevelPanelTest, SkipDuringTheCountUpLightsEverySunInThatFrame)
{
    levelOf();
    ending(75, 75)->startAnimation();
    frame(0.05f);
    ASSERT_EQ(litCount(panel), 0);
    // The checks follow with no frame in between, so the skip has to finish the whole result
    // within this call.
    panel->closedByEscape();
    EXPECT_TRUE(panel->isFinished());
    EXPECT_EQ(litCount(panel), 3);
    EXPECT_EQ(panel->getSunIndex(), 3);
    // The same figures as after a full play-back: 4 + 15 stars and 750 + 1000 + 600 scores.
    EXPECT_EQ(panel->getStarsText()->getValue(), 19u);
    EXPECT_EQ(panel->getScoresText()->getValue(), 2350u);
    EXPECT_EQ(levelBar->getTime(), 0.0f);
    EXPECT_FALSE(cHeartsButton::getInstance()->isLocked());
    EXPECT_FALSE(drainPlaying());
    // The rewards were recorded at the start, so a skip must not record the level again.
    EXPECT_EQ(levelsGained(), 1u);

    frame(0.05f);
    EXPECT_TRUE(panel->isVisible()) << "a skip never closes the panel";

    // A click outside the panel during the first drain: the suns still to come light at once.
    ending(75, 75)->startAnimation();
    // Stops as soon as the first sun is lit, with two still to come; 100 frames, or 5 s, bound the
    // wait.
    for (int i = 0; i < 100 && litCount(panel) == 0; ++i)
        frame(0.05f);
    ASSERT_EQ(litCount(panel), 1);
    // The point 20,20 lies outside the panel, which sits at 400,290 and is 520 by 460.
    mouse(true, Vector2(20, 20));
    mouse(false, Vector2(20, 20));
    EXPECT_TRUE(panel->isFinished());
    EXPECT_EQ(litCount(panel), 3);
    EXPECT_EQ(panel->getStarsText()->getValue(), 19u);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(FinishLevelPanelTest, NoTimeBonusAndMarksOutOfOrderStillEnd)
{
    struct Case {
        const char* what;
        Float left;
        Vector2 silverBronze;
        Int medal;
        ULong scores;
    };
    // With no time left the bonus is 0, so the progress bar cannot be lowered by the share of the
    // bonus already counted. With silver at 20 and bronze at 50, a time of 70 is above both marks
    // and still earns gold: 700 + 1000 + 8 + 600.
    const Case cases[] = {
        {"no time bonus: the bar empties without 0 / 0", 0, Vector2(60, 30), 1, 1000 + 8 + 100},
        {"silver mark below bronze", 70, Vector2(20, 50), 3, 700 + 1000 + 8 + 600},
    };
    levelOf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ending(c.left, c.left, c.silverBronze)->startAnimation();
        EXPECT_EQ(panel->getMedal(), c.medal);
        EXPECT_EQ(scoresGained(), c.scores);
        runToEnd(panel, 400);
        EXPECT_TRUE(panel->isFinished());
        EXPECT_EQ(litCount(panel), c.medal);
        // A NaN would fail the next comparison as well; this check names the cause.
        EXPECT_FALSE(std::isnan(progress->getProgress()));
        EXPECT_EQ(progress->getProgress(), 0.0f);
        EXPECT_FALSE(cHeartsButton::getInstance()->isLocked());
        EXPECT_FALSE(drainPlaying());
    }
}

TEST_F(FinishLevelPanelTest, ALayoutWithoutSpeedsStillEnds)
{
    // With a zero time there is no span to derive a speed from, and the speeds given are zero too,
    // yet the animation must reach its end. This layout is loaded over the full one from ending(),
    // which already gave the panel its suns and texts.
    putData("game/still.xml", "<FinishLevelPanel ScoresTime=\"0\" ScoresSpeed=\"0\" TimeSpeed=\"0\"/>");
    levelOf();
    ending(75, 75);
    panel->loadXML(resources->getXML("game/still.xml"));
    panel->show();
    panel->enable();
    panel->startAnimation();
    // 100 frames are 5 s.
    runToEnd(panel, 100);
    EXPECT_TRUE(panel->isFinished());
    EXPECT_EQ(litCount(panel), 3);
    EXPECT_EQ(panel->getScoresText()->getValue(), 2350u);
}

TEST_F(FinishLevelPanelTest, HugeTimesAndCrawlingSpeedsStillEndWithinAMinute)
{
    // In order: times so long that the counters would barely move, times that are not usable
    // numbers, speeds close to zero, and speeds that are negative or not a number. The scores do
    // not depend on these values, so each layout must end with 2350 shown.
    const char* layouts[] = {
        "<FinishLevelPanel ScoresTime=\"1e30\" StarsTime=\"1e30\" TimeTime=\"1e30\"/>",
        "<FinishLevelPanel ScoresTime=\"nan\" StarsTime=\"-5\" TimeTime=\"inf\"/>",
        "<FinishLevelPanel ScoresTime=\"0\" StarsSpeed=\"1e-30\" ScoresSpeed=\"1e-30\" TimeSpeed=\"1e-30\"/>",
        "<FinishLevelPanel ScoresTime=\"0\" StarsSpeed=\"-3\" ScoresSpeed=\"nan\" TimeSpeed=\"-inf\"/>",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        // levelOf() is meant to run once per set-up, so each layout after the first gets a fresh
        // fixture. The comparison is between pointers: layout is copied from the array and equals
        // layouts[0] in the first pass alone.
        if (layout != layouts[0]) {
            TearDown();
            SetUp();
        }
        putData("game/damaged.xml", layout);
        levelOf();
        ending(75, 75);
        panel->loadXML(resources->getXML("game/damaged.xml"));
        panel->show();
        panel->enable();
        panel->startAnimation();
        // 1200 frames of 0.05 s: a minute of play.
        runToEnd(panel, 1200);
        EXPECT_TRUE(panel->isFinished());
        EXPECT_EQ(panel->getScoresText()->getValue(), 2350u);
    }
}

TEST_F(FinishLevelPanelTest, StartTimeZeroGivesNoBonusRate)
{
    // The bonus rate is the 1000 win scores divided by the start time, so a start of zero leaves
    // no rate and 45 left earns no bonus. The medal still goes by the marks: silver, with 100 +
    // 200 scores.
    levelOf("0");
    ending(45, 45)->startAnimation();
    EXPECT_EQ(panel->getMedal(), 2);
    EXPECT_EQ(scoresGained(), 1000u + 8 + 300);
    runToEnd(panel, 400);
    EXPECT_TRUE(panel->isFinished());
    EXPECT_EQ(litCount(panel), 2);
    // The shown scores leave out the normal bonus 8 here too.
    EXPECT_EQ(panel->getScoresText()->getValue(), 1000u + 300);
}

} // namespace
