// The electro snake's match: the timeline of the eaten path, the strikes of a
// levelled snake at the nearest idle piece of each eaten piece's colour, and
// the search behind them.

#include "unit/Game/SnakeMatchFixture.h"

#include "Game/Board/Matches/cElectroSnakeMatch.h"
#include "Game/Board/Matches/cTypicalMatch.h"

#include <gtest/gtest.h>

using namespace SnakeTest;

namespace {

class ElectroSnakeMatchTest : public SnakeMatchFixture {
protected:
    void SetUp() override
    {
        SnakeMatchFixture::SetUp();
        table->build(6, 6);
        snake = place(blue, 5, 5);
    }
    // The path's pieces, then pieces of the snake's colour in every empty cell,
    // so that nothing can fall and every piece left is idle.
    cElectroSnakeMatch* along(const std::vector<std::pair<UInt, UInt>>& _cells, UInt _level)
    {
        cElectroSnakeMatch* match = SnakeMatchFixture::along(new cElectroSnakeMatch(), snake, _cells, _level);
        for (cBasicCell* each : table->getCells())
            if (!each->getItem())
                place(blue, each->getCol(), each->getRow());
        return match;
    }
    cItem* snake = nullptr;
};

TEST_F(ElectroSnakeMatchTest, ThePathIsEatenPieceByPiece)
{
    const struct {
        UInt level;
        std::vector<Float> delays;
    } cases[] = {
        {0, {0.0f, 0.175f, 0.35f, 0.525f}},  // the match time over the path
        {2, {0.0f, 0.2f, 0.4f, 0.6f}},       // the time per piece, whatever the length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        table->build(6, 6);
        snake = place(blue, 5, 5);
        cElectroSnakeMatch* match = along(row(0, 4), c.level);
        EXPECT_EQ(match->getColor(), cBasicItem::COLOR_3);
        match->match();
        for (UInt i = 0; i < 4; ++i) {
            EXPECT_TRUE(path[i]->isDestroyed());
            EXPECT_NEAR(eatenAfter(path[i]), c.delays[i], 1e-5f) << "piece " << i;
        }
        EXPECT_FALSE(snake->isDestroyed()) << "the snake stays";
        EXPECT_EQ(snake->getCell(), cell(5, 5));
        EXPECT_TRUE(strips().empty()) << "no idle piece of the path's colour is left to strike";
        const auto started = bursts();
        ASSERT_EQ(started.size(), 4u);
        for (UInt i = 0; i < 4; ++i) {
            EXPECT_NEAR(started[i].first, c.delays[i], 1e-5f);
            EXPECT_FLOAT_EQ(started[i].second, 0.5f) << "the snake's colour, without the level";
        }
        clearEffects();
    }
}

TEST_F(ElectroSnakeMatchTest, TheStripPointsFromTheEatenPieceToTheStruckOne)
{
    const struct {
        UInt col, row;
        Float angle;
    } cases[] = {{2, 0, 90.0f}, {2, 4, -90.0f}, {4, 2, 0.0f}, {0, 2, 180.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        table->build(6, 6);
        snake = place(blue, 5, 5);
        cItem* near = place(plain, c.col, c.row);
        along({{2, 2}}, 1)->match();
        EXPECT_TRUE(near->isDestroyed());
        EXPECT_NEAR(eatenAfter(near), 0.0f, 1e-6f);
        const std::vector<cScaleEffect*> made = strips();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(made[0]->getAngle(), c.angle, 1e-3f);
        EXPECT_FLOAT_EQ(made[0]->getStripLength(), 2 * kCell);
        EXPECT_EQ(made[0]->getPosition(), centre(2, 2));
        EXPECT_FLOAT_EQ(made[0]->getDeathDelay(), 0.1f) << "its own death delay after the eaten piece's delay 0";
        EXPECT_EQ(bursts().size(), 2u) << "at the eaten piece and at the struck one";
        clearEffects();
    }
}

TEST_F(ElectroSnakeMatchTest, ANearPieceIsStruckOnce)
{
    // The path (1,0) then (2,0); (1,1) is nearest to both, (4,0) is left for the second.
    cItem* first = place(plain, 1, 1);
    cItem* second = place(plain, 4, 0);
    place(blue, 3, 0);  // another colour is never struck
    along({{1, 0}, {2, 0}}, 1)->match();
    EXPECT_NEAR(eatenAfter(first), 0.0f, 1e-6f);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_NEAR(eatenAfter(second), 0.2f, 1e-6f) << "with the delay of the piece that found it";
    std::vector<Float> delays;
    for (cScaleEffect* strip : strips())
        delays.push_back(strip->getDelay());
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays, (std::vector<Float>{0.0f, 0.2f}));
    clearEffects();
}

TEST_F(ElectroSnakeMatchTest, TheSearchTakesTheFirstNearestInDirectionOrderAndLeavesNoMarks)
{
    table->build(12, 12);
    cItem* start = place(plain, 0, 0);
    start->setBusy(true);
    // Everything else is of another colour: the search walks the whole board.
    for (UInt col = 0; col < 12; ++col)
        for (UInt row = 0; row < 12; ++row)
            if (col || row)
                place(blue, col, row);
    cElectroSnakeMatch match;
    EXPECT_EQ(match.findNearItem(*start, cBasicItem::COLOR_0), nullptr);
    for (cBasicCell* each : table->getCells())
        EXPECT_EQ(each->getSearchTag(), 0u);

    // Two at the same distance: down (direction 0) comes before left (direction 1).
    table->build(5, 5);
    for (UInt col = 0; col < 5; ++col)
        for (UInt row = 3; row < 5; ++row)
            if (col != 2 || row != 3)
                place(blue, col, row);
    start = place(plain, 2, 2);
    start->setBusy(true);
    place(plain, 1, 2);
    cItem* below = place(plain, 2, 3);
    cItem* busy = place(plain, 2, 1);
    busy->setBusy(true);
    EXPECT_EQ(match.findNearItem(*start, cBasicItem::COLOR_0), below);
}

TEST_F(ElectroSnakeMatchTest, CancelFreesThePiecesOfTheirFlags)
{
    cElectroSnakeMatch* match = along(row(0, 3), 1);
    match->forEach(&cTypicalMatch::eachBusyEnable);
    match->cancel();
    for (cItem* item : path) {
        EXPECT_FALSE(item->isBusy());
        EXPECT_FALSE(item->isMatched());
        EXPECT_FALSE(item->isDestroyed());
    }
}

} // namespace
