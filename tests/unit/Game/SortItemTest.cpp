// The sorting piece: the orientation a match leaves, the lines it collects by
// upgrade (shifted inwards at the edges), the colour order with ties kept in
// collection order, matched pieces left alone, its sound, acting once, and the
// random orientation outside a match.

#include "unit/Game/SpecialItemFixture.h"

#include "Game/Board/Items/Specials/cSortItem.h"

#include <set>

using namespace Engine;
using namespace SpecialItemTest;

namespace {

// A sorting piece that stays on its cell when destroyed, so that it can be destroyed twice.
class KeptSort : public cSortItem {
public:
    using cSortItem::cSortItem;
    // The board holds copies of the prototype, so without this the copy would be an ordinary
    // cSortItem and lose the empty release.
    KeptSort* clone() override { return new KeptSort(*this); }
    void release() override {}
};

class SortItemTest : public SpecialItemFixture {
protected:
    void putMoreData() override
    {
        // The base writes its own sounds/gamesounds.xml, so it has to run before the map below is
        // written.
        SpecialItemFixture::putMoreData();
        putData("game/board/items/sort.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Sorter ItemColor=\"2\" ItemLevel=\"2\" size=\"60,60\" deep=\"30\" diameter=\"46\">"
                "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/></Sorter>\n"
                "</Items>\n");
        putData("sounds/greenmix.wav", SoundTest::wavFile(1, 8000, 8, 140));
        labels[140] = "greenmix";
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ElementMove1>sounds/move1.wav</ElementMove1>\n"
                                         "  <BonusGreenMix>sounds/greenmix.wav</BonusGreenMix>\n"
                                         "</GameSounds>\n");
    }
    void SetUp() override
    {
        SpecialItemFixture::SetUp();
        // Kept under its own name as well, because tests change the upgrade on the prototype and
        // pieces built afterwards copy it.
        kinds['s'] = sorter = loaded<cSortItem>();
    }

    template <class T>
    T* loaded(UInt _upgrade = 0)
    {
        // If the tag is missing, the failure is recorded and the item is returned without its data
        // rather than read through a null node.
        T* item = new T(root);
        item->setUpgrade(_upgrade);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/sort.xml")->get("Sorter", node));
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }
    cSortItem* sortAt(UInt _col, UInt _row) { return dynamic_cast<cSortItem*>(at(_col, _row)); }
    // Pieces of these cells flagged as in the realised match, as the matcher leaves them.
    void matched(const std::vector<std::pair<UInt, UInt>>& _cells)
    {
        // Each cell named must hold a piece, since the result of at() is used without a check for
        // null.
        for (const auto& place : _cells) {
            at(place.first, place.second)->setMatched(true);
            at(place.first, place.second)->setMatching(true);
        }
    }
    // The grid as rows of colour digits, 's' for a sorting piece and '.' for an empty cell.
    std::vector<std::string> colours()
    {
        // Filled with '.' first, so cells without a piece need no step of their own. The sorting
        // piece has colour 2 and gets the letter 's' to stand apart from plain pieces of that
        // colour.
        std::vector<std::string> rows(table->getRows(), std::string(table->getCols(), '.'));
        for (cBasicCell* each : table->getCells())
            if (cBasicItem* item = each->getItem())
                rows[each->getRow()][each->getCol()] =
                    dynamic_cast<cSortItem*>(item) ? 's' : char('0' + item->getColor());
        return rows;
    }
    // Every piece's link and cell agree, and no piece stands on two cells.
    std::string linksBroken()
    {
        // A piece knows one cell only, so if it stood on two, at least one of them would disagree
        // and be listed. An empty string means that all links agree.
        std::string broken;
        for (cBasicCell* each : table->getCells())
            if (each->getItem() && each->getItem()->getCell() != each)
                broken += std::to_string(each->getCol()) + "," + std::to_string(each->getRow()) + " ";
        return broken;
    }

    cSortItem* sorter = nullptr;
};

} // namespace

// The direction comes from direct neighbours that are both matched and of the piece's own colour,
// 2 here. A vertical one gives CELL_DOWN even when a horizontal one is matched as well; without
// any, the direction stays CELL_NONE.
TEST_F(SortItemTest, AMatchRecordsItsOrientationAndAVerticalOneWins)
{
    const struct Case {
        const char* name;
        std::vector<std::pair<UInt, UInt>> matched;
        Bool otherColour;
        cBasicItem::eCellDirection direction;
    } cases[] = {
        {"a column", {{1, 0}, {1, 2}}, false, cBasicCell::CELL_DOWN},
        {"a row", {{0, 1}, {2, 1}}, false, cBasicCell::CELL_LEFT},
        {"a row on one side only", {{2, 1}}, false, cBasicCell::CELL_LEFT},
        {"a row and a column", {{0, 1}, {1, 2}}, false, cBasicCell::CELL_DOWN},
        {"matched neighbours of another colour", {{1, 0}, {0, 1}}, true, cBasicCell::CELL_NONE},
        {"same colour but not matched", {}, false, cBasicCell::CELL_NONE},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so flags and colours set for the one before do not carry over.
        build({"121", "2s2", "121"});
        for (const auto& place : c.matched) {
            at(place.first, place.second)->setMatched(true);
            if (c.otherColour)
                at(place.first, place.second)->cBasicItem::setColor(cBasicItem::COLOR_4);
        }
        cSortItem* piece = sortAt(1, 1);
        piece->match();
        EXPECT_EQ(piece->getSortDirection(), c.direction) << c.name;
        EXPECT_TRUE(piece->isMatched()) << c.name << ": then matched as any piece";
    }
}

// The free pieces 3, 0, 5 and 1 are sorted to 0, 1, 3, 5 and dealt from left to right into the
// cells they came from, columns 0, 1, 5 and 6. The matched 2s beside the piece are passed over,
// which gives 012.235; the second row is not touched.
TEST_F(SortItemTest, AHorizontalMatchSortsTheRestOfItsRowAndLeavesTheMatchedPiecesInPlace)
{
    build({"302s251", "4444444"});
    cItem* left = at(2, 0);
    cItem* right = at(4, 0);
    matched({{2, 0}, {4, 0}});
    cSortItem* piece = sortAt(3, 0);
    piece->match();
    // Drops whatever match() itself has started, so the journal below holds just the sounds of the
    // frames that follow.
    silence();
    heard();
    frames(20, 0.02f);
    EXPECT_EQ(colours(), (std::vector<std::string>{"012.235", "4444444"}));
    EXPECT_EQ(at(2, 0), left);
    EXPECT_EQ(at(4, 0), right);
    EXPECT_EQ(linksBroken(), "");
    EXPECT_EQ(heard(), std::vector<std::string>{"greenmix"});
    // The cells hold their new pieces already, while the pieces are still on their way; 0.8
    // seconds more bring them to the centres.
    frames(40, 0.02f);
    EXPECT_EQ(at(0, 0)->getPosition(), centre(0, 0)) << "the pieces roll into their cells";
    EXPECT_EQ(at(6, 0)->getPosition(), centre(6, 0));
}

// Lines that would fall outside the board are taken from the inner side instead. All lines
// collected are sorted as one lot and filled one after another: in the third case, columns 1 and 2
// hold 3, 0, 1 and 1, 2, 0, so column 1 becomes 0, 0, 1 and column 2 becomes 1, 2, 3.
TEST_F(SortItemTest, UpgradedItSortsNeighbouringLinesShiftedInwardsAtTheEdges)
{
    // A vertical match in the sorting piece's column; its own column has nothing free.
    const struct Case {
        const char* name;
        UInt upgrade;
        std::vector<std::string> grid;
        UInt col;
        std::vector<std::string> sorted;
    } cases[] = {
        {"upgrade 1, last column: the column to the left", 1, {"132", "20s", "012"}, 2, {"102", "21.", "032"}},
        {"upgrade 1, first column: the column to the right", 1, {"231", "s02", "210"}, 0, {"201", ".12", "230"}},
        {"upgrade 2, first column: the next two columns", 2, {"2312", "s020", "2101"}, 0, {"2012", ".020", "2131"}},
        {"upgrade 2, last column: the two columns before it", 2, {"2132", "020s", "1012"}, 3,
         {"2012", "002.", "1132"}},
        {"upgrade 0: its own column only", 0, {"132", "20s", "012"}, 2, {"132", "20.", "012"}},
    };
    for (const Case& c : cases) {
        // Has to come before build, which copies the prototype onto the board.
        sorter->setUpgrade(c.upgrade);
        build(c.grid);
        // The two pieces above and below are matched, so the piece's own column gives nothing to
        // sort and any change comes from the neighbouring ones.
        matched({{c.col, 0}, {c.col, 2}});
        sortAt(c.col, 1)->match();
        frames(20, 0.02f);
        EXPECT_EQ(colours(), c.sorted) << c.name;
        EXPECT_EQ(linksBroken(), "") << c.name;
    }
}

// All four free pieces have colour 1. Collected outwards they come as b, a, c, d and fill columns
// 0, 1, 5, 6 in that order, so a and b change places while c and d stay.
TEST_F(SortItemTest, PiecesOfOneColourKeepTheirCollectionOrder)
{
    // Collected from the piece outwards: to the left first, then to the right.
    build({"112s211"});
    cItem* a = at(0, 0);
    cItem* b = at(1, 0);
    cItem* c = at(5, 0);
    cItem* d = at(6, 0);
    matched({{2, 0}, {4, 0}});
    sortAt(3, 0)->match();
    frames(20, 0.02f);
    EXPECT_EQ(at(0, 0), b);
    EXPECT_EQ(at(1, 0), a);
    EXPECT_EQ(at(5, 0), c);
    EXPECT_EQ(at(6, 0), d);

    // Down the column before up it, walking past a busy piece, which stays.
    sorter->setUpgrade(1);
    build({"202", "03s", "002"});
    cItem* upper = at(1, 0);
    cItem* busy = at(1, 1);
    cItem* lower = at(1, 2);
    // Colour 3 would sort behind both 0s and end in the bottom cell; being busy, it keeps the
    // middle one. The lower 0 is collected first and so takes the top cell.
    busy->setBusy(true);
    matched({{2, 0}, {2, 2}});
    sortAt(2, 1)->match();
    frames(20, 0.02f);
    EXPECT_EQ(at(1, 0), lower);
    EXPECT_EQ(at(1, 1), busy);
    EXPECT_EQ(at(1, 2), upper);
}

TEST_F(SortItemTest, WithNoFreePieceNothingMovesAndNoSoundPlays)
{
    build({"2s2", "4.4"});
    matched({{0, 0}, {2, 0}});
    // Cleared before the match this time, so a sound started by match() itself would be noticed
    // too.
    silence();
    heard();
    sortAt(1, 0)->match();
    frames(20, 0.02f);
    EXPECT_EQ(colours(), (std::vector<std::string>{"2.2", "4.4"}));
    EXPECT_TRUE(heard().empty());
}

TEST_F(SortItemTest, ASecondDestroyDoesNotSortAgain)
{
    // An ordinary sorting piece leaves its cell when destroyed; this one stays and can be asked
    // twice.
    kinds['k'] = loaded<KeptSort>();
    build({"3k1", "502"});
    cSortItem* piece = sortAt(1, 0);
    silence();
    heard();
    piece->destroy();
    EXPECT_TRUE(piece->isSorted());
    EXPECT_EQ(heard(), std::vector<std::string>{"greenmix"});
    // Brought to rest, so that pieces still rolling are not the reason why the second destroy
    // moves nothing.
    for (cBasicCell* each : table->getCells())
        if (cItem* item = dynamic_cast<cItem*>(each->getItem()))
            item->stopMoving();
    // Outside a match the orientation is random, so the grid is compared with what the first sort
    // left, not with a fixed result.
    const std::vector<std::string> once = colours();
    silence();
    piece->destroy();
    EXPECT_EQ(colours(), once);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(piece->clone()->isSorted()) << "a copy of a sorted piece is sorted";
}

// Runs 40 seeds, from 1 to 39001, and compares the direction with one worked out from the same
// generator.
TEST_F(SortItemTest, OutsideAMatchTheOrientationComesFromTheEnginesGenerator)
{
    std::set<UInt> seen;
    // Seeds far apart: the first values of nearby small seeds are all small.
    for (UInt seed = 1; seed <= 40000; seed += 1000) {
        build({"3s1", "502"});
        seedRandom(seed);
        // Scales a value below 32768 to a direction from 0 to 3: 20000 gives 80000 / 32768, which
        // is cut to 2.
        const UInt expected = UInt(nextRandom()) * 4u / 32768u;
        // Seeded again after the value was drawn, so that destroy() starts from the same state. It
        // must use the first value for the direction; a draw before that would shift the result.
        seedRandom(seed);
        cSortItem* piece = sortAt(1, 0);
        piece->destroy();
        EXPECT_EQ(UInt(piece->getSortDirection()), expected) << seed;
        EXPECT_LT(UInt(piece->getSortDirection()), 4u) << seed;
        seen.insert(piece->getSortDirection());
        frame(0.02f);
    }
    EXPECT_EQ(seen.size(), 4u) << "every direction comes up";
}
