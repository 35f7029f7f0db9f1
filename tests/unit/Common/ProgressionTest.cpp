// A player's way through the story: finished levels, stages, acts, medal
// streaks and difficulty, saved after every step.

#include "unit/Common/PlayerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace Engine;

namespace {

using ProgressionTest = PlayerTest::PlayerFixture;

// Drives the balance rules through completeLevel and completeAct and checks what they leave in the
// player and in the profile file. Stars work as money: a level adds them to the earned stars,
// which then buy the current act's stages in order, and what is left over carries on into the next
// act. The medal moves the difficulty and the streaks. Most tests use a small set of rules with
// two acts, and the last one runs the shipped data. The rules are loaded before the player is
// opened.
constexpr UInt kNone = 0;
constexpr UInt kBronze = 1;
constexpr UInt kSilver = 2;
constexpr UInt kGold = 3;

} // namespace

TEST_F(ProgressionTest, NewPlayerWalksThroughAnActIntoTheNext)
{
    startWith();
    cBalance& rules = loadBalance();
    cPlayer& player = openPlayer(L"Walker");

    // The values expected after the action. The three medal numbers are streaks, not totals: a
    // different medal, or none, sets the others back to 0.
    struct Step {
        std::function<void()> action;
        const char* what;
        UInt act, stage;
        ULong difficulty, earned;
        UInt gold, silver, bronze;
    };
    // Builds an action to be run later from the table. The numbers are copied into it, since the
    // parameters are gone by the time the step runs; the rules are held by reference and must
    // outlive the steps.
    const auto level = [&rules](ULong scores, ULong stars, UInt medal) {
        return [&rules, scores, stars, medal] { rules.completeLevel(scores, stars, medal); };
    };
    const auto act = [&rules] { rules.completeAct(); };
    // The first act has stages needing 100, 30 and 30 stars and difficulties 2 to
    // 5; the second stages needing 10 and 20 and difficulties 1 to 2.
    const std::vector<Step> steps = {
        {level(100, 50, kGold), "gold from 0 is raised to the act's minimum", 0, 0, 2, 50, 1, 0, 0},
        {level(200, 60, kGold), "110 stars buy the first stage", 0, 1, 3, 10, 2, 0, 0},
        {level(300, 20, kSilver), "silver keeps the difficulty", 0, 2, 3, 0, 0, 1, 0},
        {level(50, 10, kBronze), "bronze goes back to the minimum", 0, 2, 2, 10, 0, 0, 1},
        {level(0, 80, kNone), "the last stage: the rest stays earned", 0, 3, 2, 60, 0, 0, 0},
        {act, "the next act spends 60 stars on both its stages", 1, 2, 1, 30, 0, 0, 0},
        {act, "the last act completes the story and keeps the difficulty", 2, 0, 1, 30, 0, 0, 0},
    };
    // The steps share one player, so their order matters. Earned stars go 50, 110 - 100 = 10, 30 -
    // 30 = 0, 10, 90 - 30 = 60, then 60 - 10 - 20 = 30 in the second act.
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(player.getCurrentAct(), step.act) << step.what;
        EXPECT_EQ(player.getCurrentStage(), step.stage) << step.what;
        EXPECT_EQ(player.getDifficulty(), step.difficulty) << step.what;
        EXPECT_EQ(player.getEarnedStars(), step.earned) << step.what;
        EXPECT_EQ(player.getGoldGamesCount(), step.gold) << step.what;
        EXPECT_EQ(player.getSilverGamesCount(), step.silver) << step.what;
        EXPECT_EQ(player.getBronzeGamesCount(), step.bronze) << step.what;
    }
    EXPECT_EQ(player.getLevelsComplete(), 5u);
    // The sum of what the levels gave, 50 + 60 + 20 + 10 + 80; buying stages lowers only the
    // earned stars.
    EXPECT_EQ(player.getStars(), 220u);
    EXPECT_EQ(player.getScores(), 650u);
    EXPECT_EQ(player.getMinDifficulty(), 1u) << "fixed when the second act began";
    EXPECT_TRUE(player.isActComplete(0));
    EXPECT_TRUE(player.isActComplete(1));
    EXPECT_TRUE(player.isStoryComplete());
    EXPECT_TRUE(player.isItemAvailable(0, 0)) << "entering act 1 brings colour 0";
    EXPECT_TRUE(player.isItemUpgraded(0, 0));
    EXPECT_FALSE(player.isItemAvailable(3, 0));

    // Every step saved the player: the profile file has the last totals.
    const std::string saved = propertyFile();
    EXPECT_NE(saved.find(ConfigTest::utf16(L"<prop Name=\"pi_Stars\" Val=\"220\" Type=\"ULong\" />", false)),
              std::string::npos);
    EXPECT_NE(saved.find(ConfigTest::utf16(L"<prop Name=\"gp_StoryComplete\" Val=\"1\" Type=\"Bool\" />", false)),
              std::string::npos);

    // After the story, levels go on at the last act's random stage.
    rules.setRandomStage(0);
    // The current act is now one past the last. 30 + 25 = 55 stars would pay for five stages at 10
    // each, but only two are bought, which leaves 35.
    rules.completeLevel(0, 25, kSilver);
    EXPECT_EQ(player.getCurrentAct(), 2u);
    EXPECT_EQ(player.getCurrentStage(), 2u) << "two stages of 10 bought, capped at the act's two stages";
    EXPECT_EQ(player.getEarnedStars(), 35u);
}

TEST_F(ProgressionTest, DifficultyStaysInTheActsRange)
{
    startWith();
    cBalance& rules = loadBalance();
    cPlayer& player = openPlayer(L"Climber");
    // The first act: minDifficulty 2, rangeDifficulty 3.
    struct Case {
        ULong difficulty, lowest;
        UInt medal;
        ULong expected;
    };
    // Gold adds one, up to the player's lowest difficulty plus the range, and the result is never
    // under the act's minimum. With lowest 2 the top is 2 + 3 = 5, so 9 comes down to 5. With
    // lowest 0 the top is 3, so 3 stays, while 0 + 1 = 1 is raised to 2.
    for (const Case& c : std::vector<Case>{{4, 2, kGold, 5},
                                           {5, 2, kGold, 5},
                                           {9, 2, kGold, 5},
                                           {0, 0, kGold, 2},
                                           {2, 0, kGold, 3},
                                           {3, 0, kGold, 3},
                                           {4, 2, kSilver, 4},
                                           {4, 2, kBronze, 2},
                                           {4, 2, kNone, 2}}) {
        player.setDifficulty(c.difficulty);
        player.setMinDifficulty(c.lowest);
        rules.completeLevel(0, 0, c.medal);
        EXPECT_EQ(player.getDifficulty(), c.expected)
            << "from " << c.difficulty << " with lowest " << c.lowest << " and medal " << c.medal;
    }
}

TEST_F(ProgressionTest, TotalsWrapAsTheProfileValuesDo)
{
    startWith();
    cBalance& rules = loadBalance();
    cPlayer& player = openPlayer(L"Rich");
    // Both totals start just under 2^32 = 4294967296. Adding 2 stars gives 2^32 + 1, which wraps
    // to 1; adding 10 scores gives 2^32 + 4, which wraps to 4.
    player.setStars(4294967295u);
    player.setScores(4294967290u);
    rules.completeLevel(10, 2, kSilver);
    EXPECT_EQ(player.getStars(), 1u);
    EXPECT_EQ(player.getScores(), 4u);
}

TEST_F(ProgressionTest, AFailedSaveIsLoggedAndTheStepStillCompletes)
{
    namespace fs = std::filesystem;
    const auto stored = [this](const wchar_t* property) {
        return propertyFile().find(ConfigTest::utf16(property, false)) != std::string::npos;
    };
    startWith();
    cBalance& rules = loadBalance();
    cPlayer& player = openPlayer(L"Walker");
    // A folder where the profile file goes: every save fails, as on a full disk.
    fs::create_directories(user / "profiles/00000001.xml");

    // 110 stars pay for the first stage, which costs 100. The failed save must neither throw out
    // of the step nor undo what it changed in memory.
    EXPECT_NO_THROW(rules.completeLevel(100, 110, kGold));
    EXPECT_EQ(player.getLevelsComplete(), 1u);
    EXPECT_EQ(player.getCurrentStage(), 1u) << "the stage was bought in memory";
    EXPECT_NO_THROW(rules.completeAct());
    EXPECT_EQ(player.getCurrentAct(), 1u);
    // The log is searched for the full signature, so renaming the method or its parameters means
    // changing this text too. The two steps are looked for separately, as both of their saves
    // failed.
    EXPECT_NE(syslog().find("void cBalance::completeLevel(ULong _scores, ULong _stars, UInt _medal)"),
              std::string::npos)
        << syslog();
    EXPECT_NE(syslog().find("void cBalance::completeAct()"), std::string::npos) << syslog();

    // The next save tries again and writes everything up to now.
    fs::remove(user / "profiles/00000001.xml");
    // Only this level is completed with the folder gone, yet the file must show two levels and act
    // 1: a save writes the player's whole state, not just the latest step.
    rules.completeLevel(0, 5, kSilver);
    EXPECT_TRUE(stored(L"<prop Name=\"gp_LevelsComplete\" Val=\"2\" Type=\"UInt\" />"));
    EXPECT_TRUE(stored(L"<prop Name=\"gp_CurrentAct\" Val=\"1\" Type=\"UInt\" />"));
}

TEST_F(ProgressionTest, ADamagedProfileListStillLetsProgressBeSaved)
{
    startWith();
    cBalance& rules = loadBalance();
    openPlayer(L"Walker");
    closePlayer();
    // The element is never closed, so the list can't be parsed. It is written between two
    // sessions, for the next opening to meet it.
    putUser("profiles/profiles.xml", "<Profiles NextID=\"2\"");

    openPlayer(L"Walker");
    EXPECT_NO_THROW(cPlayer::save());
    rules.completeLevel(100, 20, kSilver);
    EXPECT_EQ(syslog().find("ProfileID error."), std::string::npos) << syslog();
    closePlayer();

    cPlayer& next = openPlayer(L"Walker");
    EXPECT_TRUE(cProfile::getInstance()->isLoaded());
    EXPECT_EQ(next.getStars(), 20u) << "the next start reads what the session saved";
}

TEST_F(ProgressionTest, ShippedRulesLoadAndOpenAColourWithEachOfTheFirstThreeActs)
{
    // The fixture's own data is cleared first, so that the checks below see nothing but the
    // shipped files.
    std::filesystem::remove_all(data);
    std::filesystem::copy(SHIPPED_DATA_DIR, data, std::filesystem::copy_options::recursive);
    startManagers();
    constants = std::make_unique<cConstants>("sys/constants.xml");
    balance = std::make_unique<cBalance>();
    cBalance& rules = *balance;
    EXPECT_EQ(rules.getActsCount(), 4u);
    for (UInt act = 0; act < 4; ++act)
        EXPECT_FALSE(rules.getActData(act).stages.empty()) << act;
    for (UInt color = 0; color < 6; ++color)
        for (UInt level = 0; level < 3; ++level)
            EXPECT_GT(rules.getUpgrade(color, level, 0).Price, 0u) << color << " " << level;

    cPlayer& player = openPlayer(L"");
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Default");
    const std::vector<std::vector<UInt>> openedAfter = {{0, 1, 2, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}};
    // Stops before the fourth act, because the body reads the data of act + 1 and there is none at
    // index 4.
    for (UInt act = 0; act < 3; ++act) {
        rules.completeAct();
        EXPECT_EQ(player.getCurrentAct(), act + 1);
        EXPECT_EQ(player.getDifficulty(), rules.getActData(act + 1).minDifficulty);
        std::vector<UInt> opened;
        for (UInt color = 0; color < 6; ++color)
            if (player.isItemAvailable(color, 0))
                opened.push_back(color);
        // Colours are collected in rising order, so this compares the exact set: one opened too
        // early fails as well as one missing. The second act adds colour 3 and the third colour 5.
        EXPECT_EQ(opened, openedAfter[act]) << "after act " << act;
    }
    rules.completeAct();
    EXPECT_TRUE(player.isStoryComplete());
    // Equal to the number of acts, one past the last index: this is how a finished story looks.
    EXPECT_EQ(player.getCurrentAct(), 4u);
}
