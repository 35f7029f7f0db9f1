// The dragon's run: its turns and mirror, when its mouth closes, its tail of
// three pieces per step even without effects, the run that ends facing right,
// the two-piece dragon match, the colours it never eats and a step of no time.

#include "unit/Game/SnakeFixture.h"

#include "Effects/cEffectsManager.h"

#include <algorithm>

using namespace Engine;
using namespace SnakeTest;

namespace {

class FireSnakeItemTest : public SnakeFixture {
protected:
    // The cast gives null when the cell holds some other piece, so the column and row must be
    // those of the dragon.
    cFireSnakeItem* dragon(UInt _col, UInt _row) { return dynamic_cast<cFireSnakeItem*>(at(_col, _row)); }
    void dragOn(UInt _col, UInt _row)
    {
        pointAt(centre(_col, _row));
        for (int i = 0; i < 30; ++i)
            step(0.02f);
    }
    void letGo()
    {
        releaseButton();
        for (int i = 0; i < 30; ++i)
            step(0.02f);
    }
    // Matches the whole label, and searches only the list that this one call of heard() returns.
    bool heardSound(const std::string& _label)
    {
        const std::vector<std::string> got = heard();
        return std::find(got.begin(), got.end(), _label) != got.end();
    }
};

} // namespace

TEST_F(FireSnakeItemTest, TurnsByTheDirectionTableAndMirrorsForLeftAndUp)
{
    // Rows: from; columns: to (0 down, 1 left, 2 up, 3 right).
    const Float plain[4][4] = {{0, -90, 0, 90}, {90, 0, -90, 0}, {0, 90, 0, -90}, {-90, 0, 90, 0}};
    grid({"d"});
    cFireSnakeItem* head = dragon(0, 0);
    for (Int from = 0; from < 4; ++from)
        for (Int to = 0; to < 4; ++to) {
            // Left (1) and up (2) are the two directions drawn mirrored; down and right are plain.
            const Bool mirrorBefore = from == 1 || from == 2;
            const Bool mirrorAfter = to == 1 || to == 2;
            // Straight to the state "facing `from`" through a turn from the opposite side.
            head->setNextDirection(from);
            head->rotatingPrepare();
            // Zeroed after the first turn so that the angle read below owes nothing to it. When
            // from equals to, the second turn has to leave this zero as it is.
            head->setAngle(0.0f);
            ASSERT_EQ(head->getEatDirection(), from);
            ASSERT_EQ(head->isMirrored(), mirrorBefore);
            head->setNextDirection(to);
            head->rotatingPrepare();
            // The table holds for an unchanged mirror; a turn that flips the mirror flips the
            // sign. Down to left is -90 in the table and the mirror goes on, so 90 is expected;
            // left to up stays mirrored and keeps -90. Opposite directions are 0 in the table,
            // since the mirror alone shows the half turn.
            const Float expected = from == to ? 0.0f : (mirrorBefore != mirrorAfter ? -1.0f : 1.0f) * plain[from][to];
            EXPECT_FLOAT_EQ(head->getAngle(), expected) << from << " to " << to;
            EXPECT_EQ(head->isMirrored(), mirrorAfter) << from << " to " << to;
            EXPECT_EQ(head->getInverceX(), mirrorAfter) << from << " to " << to;
        }
}

TEST_F(FireSnakeItemTest, LoadRefusesAStepOfNoTimeAndAnUnknownDirection)
{
    cFireSnakeItem* stuck = snakePrototype<cFireSnakeItem>("Stuck");
    EXPECT_FLOAT_EQ(stuck->getEatTime(), 1.0f);
    EXPECT_EQ(stuck->getEatDirection(), 3);
    // The contrast to the fallbacks above, 1 s and facing right: a usable time is kept as given.
    EXPECT_FLOAT_EQ(static_cast<cFireSnakeItem*>(kinds['d'])->getEatTime(), 0.2f);
}

TEST_F(FireSnakeItemTest, PressAndReleaseWithoutMovingFacesRightAndLeavesNothing)
{
    grid({"d4"});
    board->matchPrototypes = true;
    cFireSnakeItem* head = dragon(0, 0);
    pressAt(0, 0);
    // The pointer stays on the dragon's own cell, so this only lets 0.6 s pass with the button
    // held.
    dragOn(0, 0);
    letGo();
    EXPECT_FALSE(head->isCreeping());
    EXPECT_FALSE(head->isBusy());
    EXPECT_EQ(head->getEatDirection(), 3);
    EXPECT_FALSE(head->isMirrored());
    EXPECT_EQ(head->getStartEffect(), nullptr);
    EXPECT_TRUE(head->getTail().empty());
    // A press that goes nowhere must not cost the player a move, nor hand the board a match of the
    // head alone.
    EXPECT_EQ(board->steps, 0);
    EXPECT_TRUE(board->matches.empty());
}

TEST_F(FireSnakeItemTest, OneStepOntoAColourFourPieceMakesATwoPieceMatch)
{
    grid({"d4"});
    board->matchPrototypes = true;
    cFireSnakeItem* head = dragon(0, 0);
    pressAt(0, 0);
    dragOn(0, 0);
    pointAt(centre(1, 0));
    // Three frames make 0.06 s, well inside the 0.2 s eat time, so the checks below see the step
    // while it runs.
    for (int i = 0; i < 3; ++i)
        step(0.02f);
    EXPECT_NE(head->getStartEffect(), nullptr) << "the first step lays the start";
    EXPECT_TRUE(head->isEating());
    for (int i = 0; i < 30; ++i)
        step(0.02f);
    EXPECT_NEAR(head->getPosition().x, centre(1, 0).x, 0.01f) << "the head walked onto the piece";
    // The list is dropped here so that the explosion looked for below is one heard after the
    // release.
    heard();
    letGo();
    EXPECT_EQ(board->steps, 1);
    ASSERT_EQ(board->matches.size(), 1u);
    // The two nodes are the dragon itself and the one piece it ate.
    EXPECT_EQ(board->matches.back()->getNodeList().size(), 2u);
    EXPECT_TRUE(board->matches.back()->isFirstNodeFixed()) << "the player's move, not a cascade: it counts for combos";
    EXPECT_TRUE(at(1, 0)->isMatched());
    EXPECT_TRUE(heardSound("explosion"));
    EXPECT_EQ(head->getStartEffect(), nullptr);
}

TEST_F(FireSnakeItemTest, NeverEatsOtherColours)
{
    // The row has no 4, the piece the dragon eats in the other tests, so each column offers one it
    // must refuse.
    grid({"d0135"});
    cFireSnakeItem* head = dragon(0, 0);
    pressAt(0, 0);
    for (UInt col = 1; col < 5; ++col) {
        dragOn(col, 0);
        EXPECT_FALSE(at(col, 0)->isMatching()) << col;
    }
    EXPECT_EQ(head->getReachableCells().size(), 1u);
    letGo();
    EXPECT_FALSE(head->isCreeping());
}

TEST_F(FireSnakeItemTest, TheTailHoldsThreeEntriesPerStepWithEffectsMissing)
{
    registry->setEnabled(false);
    grid({"d444"});
    board->matchPrototypes = true;
    cFireSnakeItem* head = dragon(0, 0);
    pressAt(0, 0);
    dragOn(0, 0);
    dragOn(1, 0);
    EXPECT_TRUE(head->getTail().empty()) << "the first step has only its start";
    dragOn(2, 0);
    // The first step lays only its start, and each later one adds three entries, so the size is 3
    // * (steps - 1): 0, 3, then 6 after the third step. Stepping back takes off the last three.
    EXPECT_EQ(head->getTail().size(), 3u);
    dragOn(3, 0);
    EXPECT_EQ(head->getTail().size(), 6u);
    dragOn(2, 0);
    EXPECT_EQ(head->getTail().size(), 3u);
    EXPECT_FALSE(at(3, 0)->isMatching());
    EXPECT_EQ(head->getEatDirection(), 3) << "backing to the left faces away, to the right";
    EXPECT_FALSE(head->isMirrored());
    letGo();
    // Backing off column 3 released its piece, so the match is the dragon with the pieces of
    // columns 1 and 2.
    EXPECT_EQ(board->matches.back()->getNodeList().size(), 3u);
}

TEST_F(FireSnakeItemTest, TheMouthClosesOnlyWhenNoStepFollows)
{
    grid({"d444"});
    board->matchPrototypes = true;
    cFireSnakeItem* head = dragon(0, 0);
    pressAt(0, 0);
    dragOn(0, 0);
    // Two steps queued at once: the first keeps its mouth open.
    pointAt(centre(2, 0));
    // Nine frames make 0.18 s, just short of the 0.2 s eat time: the first step is still under way
    // with the second waiting.
    for (int i = 0; i < 9; ++i)
        step(0.02f);
    EXPECT_FALSE(head->isEatReversed()) << "more is queued";
    for (int i = 0; i < 12; ++i)
        step(0.02f);
    // By the end of this loop 29 frames, or 0.58 s, have passed since the pointer moved. That is
    // more than twice the eat time, and nothing is queued behind the second step.
    for (int i = 0; i < 8; ++i)
        step(0.02f);
    EXPECT_TRUE(head->isEatReversed()) << "the last step closes";
    letGo();
}
