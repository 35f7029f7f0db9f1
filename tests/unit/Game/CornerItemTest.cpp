// The corner pieces' match: the shapes a corner completes with the runs in all
// four directions, the cases it refuses, a run that passes through it, and the
// universal corner's trial of each neighbour's colour, its sound, and the
// colour and flags it leaves behind.

#include "unit/Game/SpecialItemFixture.h"

using namespace Engine;
using namespace SpecialItemTest;

namespace {

// Lays out small grids of pieces and asks a corner, plain or universal, whether it completes a
// match. build() takes one string per row, and at() takes the column first, so in {"120", "00c"}
// the corner is at(2, 1). A check fills a cBasicMatch, whose nodes are compared by count or by
// order, and afterwards matchingLeft() makes sure that the search has cleared its temporary flags.
// `boardPlaying` turns matching on and off, so a test that clears it sets it again before going
// on.
class CornerItemTest : public SpecialItemFixture {
protected:
    // No piece on the grid, nor the piece given, is left flagged as matching.
    std::string matchingLeft(cItem* _extra = nullptr)
    {
        // An empty string means that nothing is flagged; otherwise the text names the cells, which
        // makes a failed comparison readable.
        std::string flagged;
        for (cBasicCell* each : table->getCells())
            if (each->getItem() && each->getItem()->isMatching())
                flagged += std::to_string(each->getCol()) + "," + std::to_string(each->getRow()) + " ";
        if (_extra && _extra->isMatching())
            flagged += "the corner";
        return flagged;
    }
    // The cells of the match's nodes, in the order added.
    static std::string cellsOf(cBasicMatch& _match)
    {
        // Each entry ends with a space, so the expected strings in the tests need the trailing one
        // too.
        std::string cells;
        for (cBasicItem* node : _match.getNodeList())
            cells += std::to_string(node->getCell()->getCol()) + "," + std::to_string(node->getCell()->getRow()) + " ";
        return cells;
    }
};

} // namespace

// The corner counts itself and the runs on all sides together. In the L of four it has two 0s to
// the left and one above: 2 + 1 + 1 = 4. A single neighbour gives only 2, below the three a match
// needs, and then no node may be added.
TEST_F(CornerItemTest, ACornerMatchesTheRunsOfAllFourDirectionsTogether)
{
    const struct Case {
        const char* name;
        std::vector<std::string> grid;
        UInt col, row;
        Bool result;
        UInt nodes;
    } cases[] = {
        {"an L of four", {"120", "00c"}, 2, 1, true, 4},
        {"an L of three", {"20", "0c"}, 1, 1, true, 3},
        {"a cross of five", {"101", "0c0", "202"}, 1, 1, true, 5},
        {"a straight line ending on it", {"00c"}, 2, 0, true, 3},
        {"a single neighbour of its colour", {"21", "0c"}, 1, 1, false, 0},
        {"neighbours of other colours only", {"12", "3c"}, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        build(c.grid);
        cBasicMatch match;
        EXPECT_EQ(at(c.col, c.row)->checkMatch(&match), c.result) << c.name;
        EXPECT_EQ(match.getNodeCount(), c.nodes) << c.name << ": " << cellsOf(match);
        EXPECT_EQ(matchingLeft(), "") << c.name;
        // Without a match object the check only answers. Asking again on the same grid also shows
        // that the first check left nothing behind that changes the result.
        EXPECT_EQ(at(c.col, c.row)->checkMatch(nullptr), c.result) << c.name << ", asked without a match";
    }
}

TEST_F(CornerItemTest, ACornerRefusesWhenMatchedWithoutACellOrWhileMatchingIsOff)
{
    const struct Case {
        const char* name;
        Bool matched;
        Bool placed;
        Bool playing;
    } cases[] = {
        {"already matched", true, true, true},
        {"no cell", false, false, true},
        {"matching switched off", false, true, false},
    };
    for (const Case& c : cases) {
        // With a corner at 1,1 this is the L of three that matches in the test above, so a refusal
        // can come only from the condition under test.
        build({"20", "0."});
        cItem* corner = c.placed ? place(kinds['c'], 1, 1) : kinds['c']->clone();
        corner->setMatched(c.matched);
        boardPlaying = c.playing;
        cBasicMatch match;
        EXPECT_FALSE(corner->checkMatch(&match)) << c.name;
        EXPECT_EQ(match.getNodeCount(), 0u) << c.name;
        EXPECT_EQ(matchingLeft(), "") << c.name;
        boardPlaying = true;
        if (!c.placed)
            discard(corner);
    }
}

TEST_F(CornerItemTest, ARunThroughACornerGoesStraightOn)
{
    build({"0c0", "121"});
    cBasicMatch match;
    // The check starts from the plain piece at the left end, and the corner takes part as an
    // ordinary piece of colour 0 in the middle of the run.
    EXPECT_TRUE(at(0, 0)->checkMatch(&match));
    EXPECT_EQ(cellsOf(match), "0,0 1,0 2,0 ");
    EXPECT_EQ(matchingLeft(), "");
}

TEST_F(CornerItemTest, AUniversalCornerMatchesEachColourThatCompletesAShape)
{
    build({"341", "531", "22u"});
    cItem* corner = at(2, 2);
    cBasicMatch match;
    EXPECT_TRUE(corner->checkMatch(&match));
    // The corner belongs to both runs but is listed once, at the front.
    EXPECT_EQ(cellsOf(match), "2,2 1,2 0,2 2,1 2,0 ") << "the left run in colour 2, then the run above in colour 1";
    // The qualified call reads the colour of the base class and bypasses any override, so it shows
    // whether the last colour tried was put back.
    EXPECT_EQ(corner->cBasicItem::getColor(), cBasicItem::COLOR_0) << "its own colour again";
    EXPECT_EQ(matchingLeft(corner), "");
    EXPECT_TRUE(corner->checkMatch(nullptr));
    EXPECT_EQ(corner->cBasicItem::getColor(), cBasicItem::COLOR_0);

    // Down and right in one colour: the trial for down reaches both.
    build({"u31", "324"});
    corner = at(0, 0);
    cBasicMatch bend;
    EXPECT_TRUE(corner->checkMatch(&bend));
    // Each side has a single 3, too few alone; the corner joins them into three. The later trial
    // to the right must not add the same cells again.
    EXPECT_EQ(cellsOf(bend), "0,0 0,1 1,0 ");
    EXPECT_EQ(corner->cBasicItem::getColor(), cBasicItem::COLOR_0);
    EXPECT_EQ(matchingLeft(corner), "");

    // Two of one colour on one side only.
    build({"u3", "24"});
    // The right neighbour has colour 3 and the lower one colour 2, so either trial collects the
    // corner and one piece, one short of a match.
    cBasicMatch none;
    EXPECT_FALSE(at(0, 0)->checkMatch(&none));
    EXPECT_EQ(none.getNodeCount(), 0u);
    EXPECT_EQ(at(0, 0)->cBasicItem::getColor(), cBasicItem::COLOR_0);
}

TEST_F(CornerItemTest, AUniversalCornerRefusesWithoutACellOrWhileMatchingIsOff)
{
    cItem* loose = kinds['u']->clone();
    EXPECT_FALSE(loose->checkMatch(nullptr)) << "no neighbours to take a colour from";
    discard(loose);

    build({"11u"});
    boardPlaying = false;
    EXPECT_FALSE(at(2, 0)->checkMatch(nullptr));
    boardPlaying = true;
    // The same grid matches once matching is on, so the refusal above was due to the switch and
    // not to the layout.
    EXPECT_TRUE(at(2, 0)->checkMatch(nullptr));
}

TEST_F(CornerItemTest, AMatchedUniversalCornerPlaysItsSoundWithoutOverlapping)
{
    build({"11u", "22u"});
    silence();
    heard();
    at(2, 0)->match();
    at(2, 1)->match();
    // Both corners are matched with no frame in between. The second adds no sound, yet it must
    // still become matched, as the next lines check.
    EXPECT_EQ(heard(), std::vector<std::string>{"brownexp"}) << "one instance, still playing";
    EXPECT_TRUE(at(2, 0)->isMatched());
    EXPECT_TRUE(at(2, 1)->isMatched());
}
