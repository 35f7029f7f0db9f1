// The fire snake's match: the timeline of the eaten path, where the snake
// ends, its level-up, the bomb of a levelled snake and the bursts' ids.

#include "unit/Game/SnakeMatchFixture.h"

#include "Game/Board/Matches/cDragonMatch.h"
#include "Game/Board/Matches/cTypicalMatch.h"

#include <gtest/gtest.h>

using namespace SnakeTest;

namespace {

// The snake waits at (0, 1) under the left end of the row it eats. A test builds the match with
// eat, runs it, then reads delays, cells and bursts back. Bombs go through a static hook that just
// records them here.
class DragonMatchTest : public SnakeMatchFixture {
protected:
    void putMoreData() override
    {
        SnakeMatchFixture::putMoreData();
        putData("sounds/dragon.wav", SoundTest::wavFile(1, 8000, 8, 300));
        // The 300 given to the wave file is also the key of its label, which is how a played sound
        // comes back from heard() as "dragon".
        labels[300] = "dragon";
        putData("sounds/gamesounds.xml",
                "<?xml version=\"1.0\"?>\n<GameSounds><BonusRedDragon>sounds/dragon.wav</BonusRedDragon></GameSounds>\n");
    }
    void SetUp() override
    {
        SnakeMatchFixture::SetUp();
        table->build(7, 2);
        snake = place(blue, 0, 1);
        // The list is static and outlives a single test, so it is emptied before the hook can add
        // to it.
        explosions.clear();
        // The lambda captures nothing and reaches the list because that is static.
        cDragonMatch::bombExplosion = [](cCell* _cell, UInt _multiplier) {
            explosions.push_back({_cell, _multiplier});
        };
    }
    void TearDown() override
    {
        // The hook is static as well; left in place it would go on recording for tests that
        // follow.
        cDragonMatch::bombExplosion = nullptr;
        SnakeMatchFixture::TearDown();
    }
    // The path runs along row 0 from column 0, so its last piece lies at (_count - 1, 0). The
    // match is returned unrun, letting a test look at it or cancel it first.
    cDragonMatch* eat(UInt _count, UInt _level = 0)
    {
        return along(new cDragonMatch(), snake, row(0, _count), _level);
    }

    cItem* snake = nullptr;
    static inline std::vector<std::pair<cCell*, UInt>> explosions;
};

// The match length counts the snake too, and piece i goes at i / length: three pieces give a
// length of 4 and delays of 0, 0.25 and 0.5. The snake shares the delay of the last piece.
TEST_F(DragonMatchTest, ThePathIsEatenOverTheMatchTimeAndTheSnakeGoesWithTheLastPiece)
{
    const struct {
        UInt count;
        std::vector<Float> delays;
    } cases[] = {
        {1, {0.0f}},  // one step holding the snake and the piece; step 1/2 unused
        {3, {0.0f, 0.25f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Each pass needs its own board, as the match before it destroyed the pieces and moved the
        // snake.
        table->build(7, 2);
        snake = place(blue, 0, 1);
        cCell* home = cell(0, 1);
        cDragonMatch* match = eat(c.count);
        EXPECT_EQ(match->getColor(), cBasicItem::COLOR_3) << "the snake's colour";
        EXPECT_FALSE(match->isCrossMatch());
        match->match();
        for (UInt i = 0; i < c.count; ++i) {
            EXPECT_TRUE(path[i]->isDestroyed());
            EXPECT_NEAR(eatenAfter(path[i]), c.delays[i], 1e-5f) << "piece " << i;
            EXPECT_EQ(path[i]->getMatchLength(), Int(c.count) + 1);
            EXPECT_TRUE(path[i]->isBusy());
        }
        EXPECT_TRUE(snake->isDestroyed());
        EXPECT_NEAR(eatenAfter(snake), c.delays.back(), 1e-5f) << "with the last piece eaten";
        EXPECT_EQ(snake->getMatchLength(), Int(c.count) + 1);
        cCell* last = cell(c.count - 1, 0);
        // The snake takes over the cell of the last piece, which therefore holds the snake and no
        // longer the piece eaten there.
        EXPECT_EQ(snake->getCell(), last);
        EXPECT_EQ(last->getItem(), snake);
        EXPECT_EQ(home->getItem(), nullptr) << "the snake's old cell is let go";
        std::vector<Float> burstDelays;
        for (const auto& [delay, live] : bursts()) {
            burstDelays.push_back(delay);
            EXPECT_FLOAT_EQ(live, 0.5f) << "the colour-only id, never the one with the level";
        }
        std::vector<Float> expected = c.delays;
        // Putting the zero in front keeps the list in ascending order: three pieces give 0, 0,
        // 0.25, 0.5, four bursts in all.
        expected.insert(expected.begin(), 0.0f);  // the snake's own burst
        // The sizes must agree before the loop indexes both lists, so a mismatch stops the test
        // here.
        ASSERT_EQ(burstDelays.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(burstDelays[i], expected[i], 1e-5f);
        EXPECT_TRUE(explosions.empty()) << "a snake of level 0 ends without a bomb";
        // Bursts left over from this pass would be counted in the next one.
        clearEffects();
        silence();
    }
    EXPECT_EQ(heard(), (std::vector<std::string>{"dragon", "dragon"}));
}

// Tests both sides of the limit: a path of exactly the upgrade length leaves the level alone, one
// piece more raises it by 1.
TEST_F(DragonMatchTest, TheSnakeRisesOnlyAboveTheUpgradeLength)
{
    balance = std::make_unique<cBalance>();
    const UInt upgrade = balance->getMatchLengthForUpgrade();
    // The longer path has upgrade + 1 pieces and must fit into the row of seven.
    ASSERT_LT(upgrade + 1, 7u);
    for (const UInt count : {upgrade, upgrade + 1}) {
        table->build(7, 2);
        snake = place(blue, 0, 1);
        eat(count)->match();
        EXPECT_EQ(snake->getLvlUp(), count > upgrade ? 1 : 0) << count << " pieces";
    }
}

// Three pieces end at column 2, so the bomb is expected there and not at the snake's starting
// cell.
TEST_F(DragonMatchTest, ALevelledSnakeEndsWithABombWhereItAteLast)
{
    cDragonMatch* match = eat(3, 1);
    match->match();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0].first, cell(2, 0));
    EXPECT_EQ(explosions[0].second, 0u) << "no combo running";
}

TEST_F(DragonMatchTest, CancelFreesThePiecesOfTheirFlags)
{
    cDragonMatch* match = eat(3);
    // The busy flag is set by hand, since the match is not run here and cancel would otherwise
    // find no such flag to clear.
    match->forEach(&cTypicalMatch::eachBusyEnable);
    match->cancel();
    for (cItem* item : path) {
        EXPECT_FALSE(item->isBusy());
        EXPECT_FALSE(item->isMatched());
        EXPECT_FALSE(item->isMatching());
        EXPECT_FALSE(item->isDestroyed());
    }
}

// The snake is both a node of the path and the match's dragon. Two nodes give a length of 3, so
// the piece after it goes at 1/3, and the two bursts are one for the snake and one for that piece.
TEST_F(DragonMatchTest, TheSnakeAsFirstNodeIsHandledOnce)
{
    table->build(7, 2);
    cDragonMatch* match = new cDragonMatch();
    snake = place(blue, 0, 1);
    cItem* next = place(plain, 1, 1);
    match->addNode(snake);
    match->addNode(next);
    match->addArc(snake, next, cBasicCell::CELL_RIGHT);
    match->setFirstNode(snake);
    match->setDragon(snake);
    // The nodes, the arc, the first node and the dragon are in place before the analysis, and the
    // analysis runs before the match.
    match->analyze();
    match->match();
    EXPECT_EQ(snake->getMatchLength(), 3) << "no path-item handling for the snake";
    EXPECT_EQ(snake->getCell(), cell(1, 1));
    EXPECT_NEAR(eatenAfter(next), 1.0f / 3, 1e-5f);
    EXPECT_EQ(bursts().size(), 2u);
}

} // namespace
