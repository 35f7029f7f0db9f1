// The rules tables: what the loader reads and refuses, and the answers of the
// queries for the player's act, stage and difficulty.

#include "unit/Common/PlayerFixture.h"

#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <vector>

using namespace Engine;
using PlayerTest::balanceXml;

namespace {

class BalanceTest : public PlayerTest::PlayerFixture {
protected:
    // A player in the fixture's rules at the place given.
    cPlayer& playerAt(UInt act, UInt stage, ULong difficulty)
    {
        cPlayer& player = cPlayer::exists() ? *cPlayer::getInstance() : openPlayer(L"Tester");
        player.setCurrentAct(act);
        player.setCurrentStage(stage);
        player.setDifficulty(difficulty);
        return player;
    }

    // How often each blocker kind comes in many draws, as shares of the draws.
    std::map<UInt, double> blockerShares(Bool canLocked, Bool canBlocked)
    {
        constexpr int kDraws = 20000;
        seedRandom(7);
        std::map<UInt, double> shares;
        for (int i = 0; i < kDraws; ++i)
            shares[balance->getBlocker(canLocked, canBlocked)] += 1.0 / kDraws;
        return shares;
    }
};

// The document with every match of the pattern replaced.
std::string changed(const std::string& pattern, const std::string& replacement)
{
    const std::string document = balanceXml();
    const std::string result = std::regex_replace(document, std::regex(pattern), replacement);
    EXPECT_NE(result, document) << pattern;
    return result;
}

// Renames every element of the tag, so that it is missing where the loader looks.
std::string tag(const std::string& name) { return "(</?)" + name + "\\b"; }

} // namespace

TEST_F(BalanceTest, LoaderRefusesWhatTheRulesNeedWithItsMessage)
{
    struct Case {
        std::string from;
        std::string to;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"<TimePack time=\"7\"/>", "", "TimePack not found!"},
        {tag("DefaultItem"), "$1Item", "DefaultItem not found!"},
        {tag("Hearts"), "$1Heart", "Hearts not found!"},
        {tag("Acts"), "$1Act", "Acts not found!"},
        {tag("Upgrades"), "$1Upgrade", "Upgrades not found!"},
        {"<Acts count=\"2\">", "<Acts count=\"3\">", "Act2 not found!"},
        {tag("Stages"), "$1Stage", "Stages not found!"},
        {"<Stages count=\"3\">", "<Stages count=\"4\">", "Stage3 not found!"},
        {"lockedProbability=\"0.5\"", "lockedProbability=\"1\"", "Stage1: Incorrect blockers probabilities (sum > 1)!"},
        {"lockedProbability=\"-0.2\"", "lockedProbability=\"-1.2\"",
         "Stage1: Incorrect blockers probabilities (sum < 0)!"},
        {tag("LevelStars"), "$1LevelStar", "LevelStars not found!"},
        {tag("LevelScores"), "$1LevelScore", "LevelScores not found!"},
        {tag("Time"), "$1Times", "Time not found!"},
        {"<Time><Row difficulty=\"3\"/><Row difficulty=\"5\" bronze=\"6\"/></Time>", "<Time/>",
         "Time for act 1 is emplty!"},
        {tag("ItemScores"), "$1ItemScore", "ItemScores not found!"},
        {"<Crystal>40</Crystal>", "", "Crystal not found!"},
        {"<ForceCrystalWeight>0.5</ForceCrystalWeight>", "", "ForceCrystalWeight not found!"},
        {"<FreeMultiplier>1</FreeMultiplier>", "", "FreeMultiplier not found!"},
        {"<BlockedMultiplier>2</BlockedMultiplier>", "", "BlockedMultiplier not found!"},
        {tag("Match"), "$1Matches", "Match not found!"},
        {"<Level1><Up0>20</Up0><Up1>21</Up1><Up2>22</Up2></Level1>", "", "Level1 not found!"},
        {tag("Up1"), "$1Up3", "Up1 not found!"},
        {tag("Blockers"), "$1Blocker", "Blockers not found!"},
        {"<Free>0</Free>", "", "Blockers:Free not found!"},
        {"<Binded2>3</Binded2>", "", "Blockers:Binded2 not found!"},
        {"<Blocked>4</Blocked>", "", "Blockers:Blocked not found!"},
        {tag("LongMatch"), "$1LongMatches", "LongMatch not found!"},
        {"<Length5>2</Length5>", "", "Length5 not found!"},
        {"<LongMatch>", "<LongMatch max=\"1\">", "Length1 not found!"},
        {tag("ComboMatch"), "$1Combos", "ComboMatch not found!"},
        {"<Combo2>9</Combo2>", "", "Combo2 not found!"},
        {tag("MatchLength"), "$1Length", "MatchLength not found!"},
        {tag("Color3"), "$1Color9", "Color3 not found!"},
        {"<Level2><Upgrade0/></Level2></Color5>", "</Color5>", "Level2 not found!"},
        {"<Upgrade2 Price=\"40\"/>", "", "Upgrade2 not found!"},
        // Refused so that no query reads outside the tables in the middle of a level.
        {"<Acts count=\"2\">", "<Acts count=\"0\">", "Acts count is 0!"},
        {"<Acts count=\"2\">", "<Acts>", "Acts count is 0!"},
        {"<Stages count=\"2\">", "<Stages>", "Stages count for act 1 is 0!"},
        {"<Level2><Up0>30</Up0></Level2>", "<Level2/>", "Match Level2 for act 0 is empty!"},
        {"<LongMatch min=\"4\" max=\"6\">", "<LongMatch min=\"7\" max=\"6\">", "LongMatch for act 0: min > max!"},
        // A count that sizes a table the queries build: refused before any query can allocate it.
        {"crystals=\"3\"", "crystals=\"1001\"", "Stage0 for act 0: crystals count is above 1000!"},
        {"crystals=\"3\"", "crystals=\"4000000000\"", "Stage0 for act 0: crystals count is above 1000!"},
        {"crystals=\"3\"", "crystals=\"4294967295\"", "Stage0 for act 0: crystals count is above 1000!"},
    };
    for (const Case& c : cases) {
        startWith("profiles=\"profiles\"", changed(c.from, c.to));
        const std::string failure = TestSupport::failureOf([&] { loadBalance(); });
        EXPECT_EQ(failure.substr(failure.rfind('\n') + 1), c.message) << c.from << " -> " << c.to;
        EXPECT_EQ(failure.rfind("cBalance::cBalance()\nvoid cBalance::loadXML(iXML* xml_doc)\n", 0), 0u) << failure;
        EXPECT_FALSE(cBalance::exists()) << c.message;
        stop();
    }
}

TEST_F(BalanceTest, LoaderReadsAttributesAndTextsWithTheirDefaults)
{
    startWith();
    cBalance& rules = loadBalance();
    EXPECT_FALSE(rules.isAutoComboEnable());
    EXPECT_FALSE(rules.isMultiplyStarsBonusByDif()) << "\"true\" is not a Bool and keeps the default";
    EXPECT_FLOAT_EQ(rules.getTimePackTime(), 7.0f);
    EXPECT_FLOAT_EQ(rules.getTimePerHeart(), 60.0f);
    EXPECT_EQ(rules.getStartHeartsCount(), 3u);
    EXPECT_EQ(rules.getHeartsCount(), 4u);
    EXPECT_EQ(rules.getTonusCost(), 12u);
    EXPECT_EQ(rules.getOnTellAFriend(), 0u);
    EXPECT_FLOAT_EQ(rules.defaultItem.movingSpeed, 500.0f);
    EXPECT_EQ(rules.defaultItem.eyesCloseDelay, Vector2(1.0f, 2.0f));
    EXPECT_EQ(rules.defaultItem.eyesOpenDelay, Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(rules.defaultItem.interchangeDistantion, 0.15f);
    EXPECT_FLOAT_EQ(rules.defaultItem.afterDestroyWaitTime, 0.5f);

    const sActData& first = rules.getActData(0);
    EXPECT_EQ(first.StarsPerHearts, 1u);
    EXPECT_FLOAT_EQ(first.forceCrystalWeight, 0.5f);
    EXPECT_FLOAT_EQ(first.blockedMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(first.comboMatchTime, 1.0f);
    const sActData& second = rules.getActData(1);
    EXPECT_EQ(second.normalStars, 0u) << "level stars without a value start at 0";
    EXPECT_EQ(second.goldBonusScores, 0u);
    EXPECT_EQ(second.comboScores, std::vector<ULong>{0}) << "max 0 reads no Combo element";
    EXPECT_TRUE(second.blockersOnlyStart);
    EXPECT_EQ(second.matchLength, 3u);
    EXPECT_EQ(second.upgrade2Length, 4u);

    // Rows end sorted by difficulty; a row without "start" starts at its gold time.
    std::vector<std::vector<Float>> rows;
    for (const sRoundTimes& row : first.roundTimes)
        rows.push_back({Float(row.difficulty), row.bronze, row.silver, row.gold, row.start});
    EXPECT_EQ(rows, (std::vector<std::vector<Float>>{{0, 1, 2, 3, 4}, {2, 10, 20, 30, 30}, {5, 10, 20, 50, 50}}));

    // Range ends of the blocker draw: running totals, -1 for a kind never drawn.
    struct Ends {
        UInt act, stage;
        std::vector<Float> ends;
    };
    for (const Ends& e : std::vector<Ends>{{0, 0, {0.25f, 0.5f, 0.75f, 1.0f}},
                                           {0, 1, {0.5f, 1.0f, -1.0f, -1.0f}},
                                           {0, 2, {0.1f, 0.3f, 0.6f, 1.0f}},
                                           {1, 1, {-1.0f, 0.5f, 1.0f, -1.0f}}}) {
        const sStageData& stage = rules.getStageData(e.act, e.stage);
        const std::vector<Float> got = {stage.lockedProbability, stage.binded1Probability,
                                        stage.binded2Probability, stage.blockedProbability};
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], e.ends[k], 1e-6) << "act " << e.act << " stage " << e.stage << " kind " << k;
    }

    EXPECT_EQ(rules.getUpgrade(2, 1, 1).Price, 16u) << "ULong in hexadecimal";
    EXPECT_EQ(rules.getUpgrade(2, 1, 1).CoinPrice, 3u);
    EXPECT_TRUE(rules.getUpgrade(2, 1, 1).Autobuy);
    EXPECT_EQ(rules.getUpgrade(2, 1, 1).NeedHouseCount, 2u);
    EXPECT_EQ(rules.getMaxUpgrade(2, 1), 2u);
    EXPECT_EQ(rules.getMaxUpgrade(0, 0), 0u) << "no MaxUpgrade: one step";
    // Outside the tables: a record of zeros, not a read out of bounds.
    EXPECT_EQ(rules.getUpgrade(2, 1, 3).Price, 0u);
    EXPECT_EQ(rules.getUpgrade(6, 0, 0).NeedHouseCount, 0u);
    EXPECT_EQ(rules.getMaxUpgrade(0, 3), 0u);

    const char* refused = nullptr;
    try {
        cBalance again;
    } catch (const char* e) {
        refused = e;
    }
    EXPECT_STREQ(refused, "Object already exist.");
}

TEST_F(BalanceTest, WithoutAPlayerQueriesAnswerForTheFirstActAndStage)
{
    startWith();
    cBalance& rules = loadBalance();
    EXPECT_EQ(rules.getCurrentAct(), 0u);
    EXPECT_EQ(rules.getCurrentStage(), 0u);
    EXPECT_EQ(rules.getCurrentDifficulty(), 0u);
    EXPECT_EQ(rules.getActsCount(), 2u);
    EXPECT_EQ(rules.getActMaximumDifficulty(), 5u) << "the act's minimum plus its range";
    EXPECT_EQ(rules.getCurrentWinScores(), 500u);
    EXPECT_EQ(rules.getCrystals(), (std::vector<Float>{0.25f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(rules.getCurrentBlockers(), 2.0f);
    EXPECT_FLOAT_EQ(rules.getStartTime(), 4.0f);

    // The progression has nobody to move.
    rules.completeLevel(10, 500, 3);
    rules.completeAct();
    rules.incDifficulty();
    EXPECT_EQ(rules.getCurrentAct(), 0u);
}

TEST_F(BalanceTest, TheLargestCrystalsCountIsSpreadOverTheBar)
{
    startWith("profiles=\"profiles\"", changed("crystals=\"3\"", "crystals=\"1000\""));
    const std::vector<Float> crystals = loadBalance().getCrystals();
    ASSERT_EQ(crystals.size(), 1000u);
    EXPECT_FLOAT_EQ(crystals.front(), 1.0f / 1001.0f);
    EXPECT_FLOAT_EQ(crystals.back(), 1000.0f / 1001.0f);
}

TEST_F(BalanceTest, ActAndStageQueriesFollowThePlayer)
{
    startWith();
    cBalance& rules = loadBalance();
    cPlayer& player = playerAt(0, 0, 0);

    EXPECT_EQ(rules.getMatchScore(1, 9), 22u) << "beyond the last step: the last entry";
    EXPECT_EQ(rules.getMatchScore(1, 1), 21u);
    EXPECT_EQ(rules.getMatchScore(3, 0), 0u) << "no such item level";
    const std::vector<std::pair<UInt, Float>> longMatches = {{3, 1.0f}, {4, 1.5f}, {5, 2.0f}, {6, 3.0f}, {9, 3.0f}};
    for (const auto& [length, factor] : longMatches)
        EXPECT_FLOAT_EQ(rules.getLongMatchScore(length), factor) << length;
    EXPECT_EQ(rules.getComboMatchScore(0), 0u);
    EXPECT_EQ(rules.getComboMatchScore(2), 9u);
    EXPECT_EQ(rules.getComboMatchScore(7), 9u);
    EXPECT_EQ(rules.getUnblockScore(3), 3u);
    EXPECT_EQ(rules.getUnblockScore(5), 0u) << "no such blocker kind";
    EXPECT_EQ(rules.getCrystalScore(), 40u);
    EXPECT_EQ(rules.getMatchLengthForMatch(), 4u);
    EXPECT_EQ(rules.getMatchLengthForUpgrade(), 5u);
    EXPECT_EQ(rules.getMatchLengthForUpgrade2(), 6u);
    EXPECT_EQ(rules.getLevelNormalStars() + rules.getLevelBronzeStars() + rules.getLevelSilverStars(), 6u);
    EXPECT_EQ(rules.getLevelGoldStars(), 4u);
    EXPECT_EQ(rules.getLevelNormalBonusScores(), 8u);
    EXPECT_EQ(rules.getLevelGoldBonusScores(), 11u);
    EXPECT_EQ(rules.getLevelGoldBonusStars(), 0u) << "multiplied by difficulty 0";
    EXPECT_EQ(rules.getActMinimalDiffiulty(), 2u);
    EXPECT_EQ(rules.getActRangeDiffiulty(), 3u);
    EXPECT_EQ(rules.getActMaximumDifficulty(), 3u) << "the player's minimum 0 plus the range";

    // Difficulty: round times, blocker amount and bonus stars.
    struct AtDifficulty {
        ULong difficulty;
        Float bronze, start, blockers;
        ULong bronzeBonus, silverBonus, goldBonus;
    };
    for (const AtDifficulty& d : std::vector<AtDifficulty>{{0, 1, 4, 2.0f, 0, 0, 0},
                                                           {1, 1, 4, 3.5f, 5, 6, 7},
                                                           {2, 10, 30, 3.5f, 10, 12, 14},
                                                           {3, 10, 30, 5.0f, 15, 18, 21},
                                                           {4, 10, 30, 5.0f, 20, 24, 28},
                                                           {7, 10, 50, 8.0f, 35, 42, 49}}) {
        player.setDifficulty(d.difficulty);
        EXPECT_FLOAT_EQ(rules.getBronzeTime(), d.bronze) << d.difficulty;
        EXPECT_FLOAT_EQ(rules.getStartTime(), d.start) << d.difficulty;
        EXPECT_FLOAT_EQ(rules.getCurrentBlockers(), d.blockers) << d.difficulty;
        EXPECT_EQ(rules.getLevelBronzeBonusStars(), d.bronzeBonus) << d.difficulty;
        EXPECT_EQ(rules.getLevelSilverBonusStars(), d.silverBonus) << d.difficulty;
        EXPECT_EQ(rules.getLevelGoldBonusStars(), d.goldBonus) << d.difficulty;
    }
    EXPECT_FLOAT_EQ(rules.getSilverTime(), 20.0f);
    EXPECT_FLOAT_EQ(rules.getGoldTime(), 50.0f);

    // The second act: every row is above difficulty 1, so the first row answers.
    playerAt(1, 0, 1);
    EXPECT_FLOAT_EQ(rules.getBronzeTime(), 10.0f);
    playerAt(1, 0, 5);
    EXPECT_FLOAT_EQ(rules.getBronzeTime(), 6.0f);
    EXPECT_EQ(rules.getCurrentWinScores(), 2000u);
    EXPECT_TRUE(rules.isBlockersOnlyStart());
    EXPECT_FLOAT_EQ(rules.getLongMatchScore(0), 1.25f);
    EXPECT_FLOAT_EQ(rules.getLongMatchScore(5), 1.25f) << "above max: the factor of max";
    EXPECT_EQ(rules.getComboMatchScore(3), 0u);
    EXPECT_EQ(rules.getLevelGoldBonusStars(), 0u);

    // Stages past the last one answer for the last; acts past the last for the last act.
    playerAt(0, 3, 0);
    EXPECT_EQ(rules.getStageStarsNeed(), 30u);
    EXPECT_TRUE(rules.getCrystals().empty());
    playerAt(9, 0, 0);
    EXPECT_EQ(rules.getCrystalScore(), 80u);
    EXPECT_EQ(&rules.getActData(9), &rules.getActData(1));

    // With the story complete the stage is the last act's random stage, whatever the player's.
    rules.setRandomStage(1);
    for (UInt stage : {0u, 1u, 5u}) {
        playerAt(2, stage, 0);
        EXPECT_EQ(rules.getStageStarsNeed(), 20u) << stage;
    }
    rules.setRandomStage(0);
    EXPECT_EQ(rules.getStageStarsNeed(), 10u);
    EXPECT_EQ(&rules.getStageData(1, 7), &rules.getStageData(1, 1));
}

TEST_F(BalanceTest, RandomStageCoversTheLastActsStages)
{
    startWith();
    cBalance& rules = loadBalance();
    seedRandom(1);
    std::map<Int, int> seen;
    for (int i = 0; i < 200; ++i) {
        const Int stage = rules.chooseRandomStage();
        EXPECT_EQ(rules.getRandomStage(), stage);
        ++seen[stage];
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0], 60);
    EXPECT_GT(seen[1], 60);
    // Seed 1 draws 41 first: 41 / 32768 of two stages is stage 0; 18467 is stage 1.
    seedRandom(1);
    EXPECT_EQ(rules.chooseRandomStage(), 0);
    EXPECT_EQ(rules.chooseRandomStage(), 1);
}

TEST_F(BalanceTest, BlockerKindsComeWithTheirWeights)
{
    startWith();
    loadBalance();
    struct Case {
        UInt act, stage;
        Bool canLocked, canBlocked;
        std::map<UInt, double> shares;
    };
    const std::vector<Case> cases = {
        {0, 0, true, true, {{1, 0.25}, {2, 0.25}, {3, 0.25}, {4, 0.25}}},
        {0, 0, true, false, {{1, 1 / 3.0}, {2, 1 / 3.0}, {3, 1 / 3.0}}},
        {0, 0, false, false, {{2, 0.5}, {3, 0.5}}},
        {0, 0, false, true, {{2, 1 / 3.0}, {3, 1 / 3.0}, {4, 1 / 3.0}}},
        {0, 1, true, true, {{1, 0.5}, {2, 0.5}}},
        {0, 1, false, true, {{2, 1.0}}},
        {0, 2, true, true, {{1, 0.1}, {2, 0.2}, {3, 0.3}, {4, 0.4}}},
        {1, 1, true, false, {{2, 0.5}, {3, 0.5}}},
    };
    for (const Case& c : cases) {
        playerAt(c.act, c.stage, 0);
        const std::map<UInt, double> shares = blockerShares(c.canLocked, c.canBlocked);
        std::map<UInt, double> kinds;
        for (const auto& [kind, share] : shares)
            kinds[kind] = 0.0;
        for (const auto& [kind, share] : c.shares)
            kinds[kind] = 0.0;
        for (const auto& [kind, unused] : kinds) {
            const auto expected = c.shares.find(kind);
            const auto got = shares.find(kind);
            EXPECT_NEAR(got == shares.end() ? 0.0 : got->second,
                        expected == c.shares.end() ? 0.0 : expected->second, 0.02)
                << "act " << c.act << " stage " << c.stage << " locked " << c.canLocked << " blocked "
                << c.canBlocked << " kind " << kind;
        }
    }
}
