// The board item's travels on a headless board whose fall pass the test runs
// once a frame: falls that chain through empty cells and land once with one
// sound and one bounce, the fall delay, the accelerated move, and the bounce,
// which never swings past the board's edge.

#include "unit/Game/ItemFixture.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace ItemTest;

namespace {

class ItemMoveTest : public ItemFixture {
protected:
    // A piece of colour 3 with the shipped timings (600 units a second, no acceleration).
    cItem* piece()
    {
        if (!balance)
            balance = std::make_unique<cBalance>();
        if (!proto)
            proto = prototype("Blue");
        return proto;
    }
    static std::vector<std::string> landings(const std::vector<std::string>& _heard)
    {
        std::vector<std::string> found;
        for (const std::string& sound : _heard)
            if (sound.rfind("fall", 0) == 0)
                found.push_back(sound);
        return found;
    }

    cItem* proto = nullptr;
};

} // namespace

TEST_F(ItemMoveTest, FallsThroughEmptyCellsAndLandsOnceWithOneSoundAndOneBounce)
{
    table->build(1, 3);
    cItem* item = place(piece(), 0, 0);
    int bounces = 0, stops = 0;
    Bool wasBouncing = false;
    for (int f = 0; f < 120; ++f) {
        step(1.0f / 60.0f);
        if (item->isInertMoving() && !wasBouncing)
            ++bounces;
        wasBouncing = item->isInertMoving();
        if (!item->isMoving() && !item->isInertMoving() && item->getPosition().y < centre(0, 2).y)
            ++stops;
    }
    EXPECT_EQ(stops, 0) << "no rest on the way";
    EXPECT_EQ(bounces, 1);
    EXPECT_EQ(landings(heard()).size(), 1u);
    EXPECT_EQ(item->getCell(), cell(0, 2));
    EXPECT_EQ(cell(0, 0)->getItem(), nullptr);
    EXPECT_EQ(cell(0, 1)->getItem(), nullptr);
    EXPECT_EQ(item->getPosition(), centre(0, 2));
    EXPECT_FALSE(item->hasTask());

    // A move to a point ends silently, without a bounce.
    item->move(Vector2(200.0f, 150.0f));
    for (int f = 0; f < 60; ++f)
        step(1.0f / 60.0f);
    EXPECT_EQ(item->getPosition(), Vector2(200.0f, 150.0f));
    EXPECT_FALSE(item->isInertMoving());
    EXPECT_TRUE(landings(heard()).empty());
}

TEST_F(ItemMoveTest, FallDelayIsTakenOffByEveryCallOfTheFallPass)
{
    table->build(1, 2);
    cItem* item = place(piece(), 0, 0);
    item->setFallDelay(0.3f);
    timer.step(0.15f);
    table->fall();
    EXPECT_EQ(item->getCell(), cell(0, 0));
    // A pass that repeats in the same frame counts again.
    table->fall();
    EXPECT_EQ(item->getCell(), cell(0, 0));
    EXPECT_FALSE(item->isMoving());
    EXPECT_LE(item->getFallDelay(), 0.0f);
    table->fall();
    EXPECT_EQ(item->getCell(), cell(0, 1));
    EXPECT_EQ(item->getPosition(), centre(0, 0)) << "the move runs from the next frame on";
    frame(0.05f);
    EXPECT_GT(item->getPosition().y, centre(0, 0).y);
}

TEST_F(ItemMoveTest, AcceleratedMovesStopExactlyOnTheTarget)
{
    table->build(6, 1);
    const struct {
        Float acceleration;
        std::vector<Float> xs;
    } cases[] = {
        {0.0f, {90.0f, 150.0f, 210.0f, 270.0f, 330.0f}},
        // 600, then 1100, 1600, 2100 units a second: the third step is clamped.
        {5000.0f, {140.0f, 300.0f, 330.0f}},
    };
    for (const auto& c : cases) {
        cItem* item = place(piece(), 0, 0);
        item->setAccelerationSpeed(c.acceleration);
        item->move(Vector2(330.0f, 30.0f));
        for (size_t f = 0; f < c.xs.size(); ++f) {
            ASSERT_TRUE(item->isMoving()) << c.acceleration << " stopped before frame " << f + 1;
            frame(0.1f);
            EXPECT_NEAR(item->getPosition().x, c.xs[f], 1e-3f) << c.acceleration << ", frame " << f + 1;
        }
        EXPECT_FALSE(item->isMoving()) << c.acceleration;
        EXPECT_EQ(item->getPosition(), Vector2(330.0f, 30.0f)) << c.acceleration;
        const Float speed = std::hypot(item->getMoveVelocity().x, item->getMoveVelocity().y);
        EXPECT_NEAR(speed, 600.0f + c.acceleration * 0.1f * Float(c.xs.size()), 0.5f) << c.acceleration;
        item->release();
    }
}

TEST_F(ItemMoveTest, BounceSwingsForwardAboutFifteenUnitsAndEndsOnTheCellCentre)
{
    // A cell lies beyond the landing one: the swing goes on over it.
    table->build(1, 3);
    cItem* item = place(piece(), 0, 0);
    place(piece(), 0, 2);
    const Float home = centre(0, 1).y;
    Float peak = 0.0f;
    Bool bounced = false;
    for (int f = 0; f < 200 && !(bounced && !item->isInertMoving()); ++f) {
        step(1.0f / 240.0f);
        if (item->isInertMoving()) {
            bounced = true;
            peak = std::max(peak, item->getPosition().y - home);
            EXPECT_EQ(item->getPosition().x, centre(0, 1).x) << "along the fall only";
        }
    }
    ASSERT_TRUE(bounced);
    EXPECT_NEAR(peak, 15.1f, 0.1f);
    EXPECT_EQ(item->getPosition(), centre(0, 1));
    EXPECT_FALSE(item->hasTask());
}

TEST_F(ItemMoveTest, ABounceAtTheBoardsEdgeReboundsInsteadOfSwingingPastIt)
{
    // Pieces draw only inside the board's cells: a swing past the last cell
    // would show a piece cut off at the edge.
    const struct {
        UInt cols, rows, fromCol, fromRow, toCol, toRow;
        bool cellBeyond;
    } cases[] = {
        {1, 2, 0, 0, 0, 1, false}, // a fall into the bottom row
        {3, 1, 0, 0, 2, 0, false}, // a move into the last column
        {3, 1, 2, 0, 0, 0, false}, // and into the first
        {3, 1, 0, 0, 1, 0, true},  // into a middle column the swing goes on
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.fromCol) + "," + std::to_string(c.fromRow) + " to "
                               + std::to_string(c.toCol) + "," + std::to_string(c.toRow);
        table->build(c.cols, c.rows);
        cItem* item = place(piece(), c.fromCol, c.fromRow);
        const Vector2 home = centre(c.toCol, c.toRow);
        const Vector2 along = centre(c.toCol, c.toRow) - centre(c.fromCol, c.fromRow);
        const Float length = std::hypot(along.x, along.y);
        item->move(cell(c.toCol, c.toRow));
        Float ahead = 0.0f, back = 0.0f;
        Bool bounced = false;
        for (int f = 0; f < 400 && !(bounced && !item->isInertMoving()); ++f) {
            frame(1.0f / 240.0f);
            if (!item->isInertMoving())
                continue;
            bounced = true;
            const Vector2 off = item->getPosition() - home;
            const Float forward = (off.x * along.x + off.y * along.y) / length;
            ahead = std::max(ahead, forward);
            back = std::min(back, forward);
        }
        ASSERT_TRUE(bounced) << name;
        if (c.cellBeyond) {
            EXPECT_NEAR(ahead, 15.1f, 0.1f) << name;
        } else {
            EXPECT_LE(ahead, 0.0f) << name << ": past the edge";
            EXPECT_NEAR(back, -15.1f, 0.1f) << name << ": the same swing, away from the edge";
        }
        EXPECT_EQ(item->getPosition(), home) << name;
        item->release();
    }
}

TEST_F(ItemMoveTest, ABounceEndsAtOnceWhenTheCellBelowEmpties)
{
    table->build(1, 3);
    cItem* item = place(piece(), 0, 0);
    cItem* below = place(piece(), 0, 2);
    for (int f = 0; f < 60 && !item->isInertMoving(); ++f)
        step(1.0f / 120.0f);
    ASSERT_TRUE(item->isInertMoving());
    step(1.0f / 120.0f);
    ASSERT_TRUE(item->isInertMoving());
    ASSERT_NE(item->getPosition(), centre(0, 1)) << "mid-swing";

    // Emptied within the frame, before the board's next fall pass.
    below->release();
    frame(1.0f / 120.0f);
    EXPECT_FALSE(item->isInertMoving());
    EXPECT_EQ(item->getPosition(), centre(0, 1)) << "placed on its cell before it falls on";
    EXPECT_TRUE(item->isMoving());
    EXPECT_EQ(item->getCell(), cell(0, 2));
    for (int f = 0; f < 120; ++f)
        step(1.0f / 120.0f);
    EXPECT_EQ(item->getPosition(), centre(0, 2));
}

TEST_F(ItemMoveTest, MoveBackToTheOwnCellOnlyWhenIdle)
{
    table->build(2, 1);
    cItem* item = place(piece(), 0, 0);
    item->setPositionBase(Vector2(50.0f, 40.0f));
    item->setBusy(true);
    item->move();
    EXPECT_FALSE(item->hasTask()) << "a busy piece stays where it is";
    item->setBusy(false);
    item->move();
    ASSERT_TRUE(item->hasTask());
    for (int f = 0; f < 30; ++f)
        frame(1.0f / 60.0f);
    EXPECT_EQ(item->getPosition(), centre(0, 0));
}
