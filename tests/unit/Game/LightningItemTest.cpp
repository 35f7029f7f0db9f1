// The lightning piece: which lines its bolts strike by its turn and upgrade,
// where the bolt picture lies, the pieces the bolt passes over, the depth and
// the delay it hands on, a chain of lightning pieces each firing once, the
// bolt without effects, the silent forms on grid records, and the picture's
// single fade-out.

#include "unit/Game/BlastFixture.h"
#include "unit/Game/GridFixture.h"

using namespace Engine;
using namespace BlastTest;

namespace {

// Cells are named "column,row" in these tests, and struck() lists them row by row, so an expected
// string shows which cells were hit and not the order in which the bolts hit them.
class LightningItemTest : public BlastFixture {};

} // namespace

TEST_F(LightningItemTest, TheBoltStrikesTheRowTheColumnOrBothByTurnAndUpgrade)
{
    // The piece under test stands at column 2, row 1 of a grid four wide and three high. A row
    // bolt therefore hits 0,1 to 3,1 and a column bolt 2,0 to 2,2. The upgraded piece fires both,
    // and its own cell counts once.
    const struct Case {
        const char* name;
        char kind;
        const char* cells;
        std::vector<Float> angles;
    } cases[] = {
        {"upgrade 0: the row", 'L', "0,1 1,1 2,1 3,1 ", {0.0f}},
        {"turned: the column", 'C', "2,0 2,1 2,2 ", {90.0f}},
        {"upgraded: the column, then the row", 'X', "2,0 0,1 1,1 2,1 3,1 2,2 ", {90.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        build({"0000", "00" + std::string(1, c.kind) + "0", "0000"});
        // Both calls come before destroy(), so the sound check at the end of the pass sees only
        // what this blast started.
        silence();
        heard();
        auto* lightning = static_cast<cLightningItem*>(at(2, 1));
        lightning->destroy();
        EXPECT_TRUE(lightning->hasExploded()) << c.name;
        EXPECT_EQ(struck(), c.cells) << c.name;
        std::vector<Float> angles;
        // The middle of the line follows from cells 60 wide: four columns are centred at x 120 and
        // three rows at y 90. The other coordinate is that of the fired piece.
        for (cLightningEffect* bolt : live<cLightningEffect>()) {
            angles.push_back(bolt->getAngle());
            // Without a board the bolt lies across the middle of its line.
            const Vector2 expected = bolt->getAngle() == 0.0f ? Vector2(120.0f, centre(2, 1).y)
                                                              : Vector2(centre(2, 1).x, 90.0f);
            EXPECT_EQ(bolt->getPosition(), expected) << c.name;
            EXPECT_TRUE(bolt->isDiscardAtEnd()) << c.name;
        }
        // Both lists are sorted before comparing, so the order in which the live effects are
        // returned does not matter.
        std::sort(angles.begin(), angles.end());
        std::vector<Float> wanted = c.angles;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(angles, wanted) << c.name;
        EXPECT_EQ(heard(), std::vector<std::string>{"bolt"}) << c.name << ": one voice, never overlapping";
        // The bolts would otherwise still be alive in the next pass and add their angles to its
        // list.
        registry->freeAll();
    }
}

TEST_F(LightningItemTest, TheBoltPassesOverEmptyInvalidAndBusyPiecesAndHandsOnItsDepthAfterTheDelay)
{
    // The dot leaves column 3 without a piece. With the start at column 4 and columns 2, 5 and 7
    // flagged below, only 0, 1, 6 and 8 can be struck.
    build({"000.00000"});
    at(2, 0)->setBusy(true);
    at(5, 0)->setMatched(true);
    at(7, 0)->setMatching(true);
    // Read before the bolt, so that the later check measures just the 0.25 added to it.
    const Float base = at(0, 0)->getDestroyDelay();
    // CELL_RIGHT picks the line, not one side of it: columns 0 and 1, left of the start, are
    // struck as well. The 3 arrives as the score multiplier of the struck pieces.
    cLightningItem::lightningBoltWithEffect(cell(4, 0), cBasicCell::CELL_RIGHT, 3);
    EXPECT_FALSE(at(4, 0)->isDestroyed()) << "the start cell is left alone";
    for (UInt col : {2u, 5u, 7u})
        EXPECT_FALSE(at(col, 0)->isDestroyed()) << col;
    for (UInt col : {0u, 1u, 6u, 8u}) {
        cItem* item = at(col, 0);
        EXPECT_TRUE(item->isDestroyed()) << col;
        EXPECT_EQ(item->getScoreMultiplier(), 3) << col;
        EXPECT_FLOAT_EQ(item->getDestroyDelay(), base + 0.25f) << col << ": the picture's defer time";
    }
    EXPECT_EQ(live<cSimpleMatchEffect>().size(), 4u) << "a burst over each struck piece";
}

TEST_F(LightningItemTest, WithoutEffectsTheBoltStillStrikesAtOnce)
{
    build({"00000"});
    registry->setEnabled(false);
    const Float base = at(0, 0)->getDestroyDelay();
    silence();
    heard();
    // No frame runs between this call and the check, so the strike must be complete on return. The
    // start cell, column 2, is spared here too.
    cLightningItem::lightningBolt(cell(2, 0), 1);
    EXPECT_EQ(struck(), "0,0 1,0 3,0 4,0 ");
    EXPECT_FLOAT_EQ(at(0, 0)->getDestroyDelay(), base) << "no defer time without the picture";
    EXPECT_EQ(at(4, 0)->getScoreMultiplier(), 1);
    EXPECT_TRUE(heard().empty());
}

TEST_F(LightningItemTest, ALightningPieceStruckByABoltFiresItsOwnWhenItsTurnComes)
{
    build({"000", "L0C", "000"});
    auto* row = static_cast<cLightningItem*>(at(0, 1));
    auto* column = static_cast<cLightningItem*>(at(2, 1));
    row->destroy();
    EXPECT_EQ(struck(), "0,1 1,1 2,1 ");
    EXPECT_FALSE(column->hasExploded()) << "it waits for the defer time";
    EXPECT_EQ(live<cLightningEffect>().size(), 1u);
    // 40 frames of 0.02 make 0.8 seconds, past the 0.25 defer time but well within the 5 seconds a
    // bolt lives. That is why the first bolt is still counted beside the second.
    for (int i = 0; i < 40; ++i)
        frame(0.02f);
    EXPECT_EQ(struck(), "2,0 0,1 1,1 2,1 2,2 ") << "the column piece's own column";
    EXPECT_EQ(live<cLightningEffect>().size(), 2u) << "each piece fired once";
}

TEST_F(LightningItemTest, TheSilentFormsDestroyAtOnceAndLeaveTheStartingRecord)
{
    GridTest::Grid grid({"0000", "0550", "0000"});
    for (UInt col : {1u, 2u})
        grid.at(col, 1)->setLevel(cBasicItem::LEVEL_2);
    grid.at(3, 1)->setMatched(true);
    cSpecialBonus::link();
    // The bolt clears columns 1 to 3 of the top row and spares its start, 0,0.
    cLightningItem::lightningBolt(static_cast<cBasicCell*>(grid.table.getCell(0, 0)), cBasicCell::CELL_RIGHT);
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"0...", "0550", "0000"}));
    // Two lightning records on one row reach each other; each fires once.
    grid.at(1, 1)->destroy();
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"0...", "...0", "0..0"}))
        << "both crosses; the matched record stays";
}

// Start, live time, one fade-out, then a forced show() to prove that the spent live time does not
// start a second fade.
TEST_F(LightningItemTest, TheBoltPictureFadesInAndOutOnce)
{
    auto* bolt = registry->createEffect<cLightningEffect>("Lightning");
    ASSERT_NE(bolt, nullptr);
    EXPECT_FLOAT_EQ(bolt->getDeferDestroyTime(), 0.25f);
    EXPECT_FLOAT_EQ(bolt->getLiveTime(), 5.0f);
    bolt->start(false);
    EXPECT_EQ(bolt->getFadeState(), 1);
    EXPECT_FLOAT_EQ(bolt->getRemainingTime(), 5.0f);
    int frames = 0;
    // 5 seconds at 0.02 a frame are about 250 frames. The limit of 400 keeps a bolt that never
    // fades from hanging the test, and the lower bound of 240 allows for rounding.
    while (bolt->getFadeState() != 2 && frames < 400) {
        EXPECT_TRUE(bolt->isVisible());
        frame(0.02f);
        ++frames;
    }
    EXPECT_GE(frames, 240) << "it stays for its live time";
    EXPECT_LE(bolt->getRemainingTime(), 0.0f);
    EXPECT_EQ(bolt->getFadeState(), 2) << "fading out";
    for (int i = 0; i < 20; ++i)
        frame(0.02f);
    EXPECT_FALSE(bolt->isVisible());
    // The remaining time is already at or below zero here, so a fade triggered by time alone would
    // hide the bolt again within these frames.
    bolt->show();
    for (int i = 0; i < 20; ++i)
        frame(0.02f);
    EXPECT_TRUE(bolt->isVisible()) << "it faded out once, not again";
    discard(bolt);
}
