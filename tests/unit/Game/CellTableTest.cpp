// The cell table with real grid items: the grid and its links, the spawn cells,
// the pools, the fall passes, the match pass into the matcher's test queue and
// the possible-move search, plain and shuffled.

#include "unit/Game/GridFixture.h"
#include "unit/support/FailureText.h"

#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/cMatcher.h"

#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace GridTest;

namespace {

using Dir = cBasicCell::eCellDirection;

// Column comes before row. A null cell gives "none", so that links() can print cells at the border
// of the grid.
std::string place(cBasicCell* _cell)
{
    if (!_cell)
        return "none";
    return std::to_string(_cell->getCol()) + "," + std::to_string(_cell->getRow());
}

// The four neighbours of a cell, down, left, up, right.
std::string links(cBasicCell* _cell)
{
    std::string text;
    // The cast relies on the first four direction values being down, left, up and right, from 0 to
    // 3.
    for (UInt d = 0; d < 4; ++d)
        text += (d ? " " : "") + place(_cell->getNeighbor(Dir(d)));
    return text;
}

// Notes every fall it is asked for.
class FallingItem : public cBasicItem {
public:
    // The log is held by reference and must outlive the item, so the fall test declares it ahead
    // of the table that holds the items.
    FallingItem(std::vector<std::string>& _log) : cBasicItem(COLOR_1, LEVEL_0, PRIZE_NONE, BLOCK_FREE), log(_log) {}
    Bool fall() override
    {
        // Noted before the base class moves the item, so an entry is the cell in which the item
        // was asked, whether or not it then moved.
        log.push_back(place(getCell()));
        return cBasicItem::fall();
    }
    std::vector<std::string>& log;
};

// A match that notes its automatic flag when the matcher takes it in.
class NotingMatch : public cBasicMatch {
public:
    void analyze() override
    {
        seen.push_back(isAutoMatch());
        cBasicMatch::analyze();
    }
    // Static because the matches are created during the table's pass, where the test has no handle
    // on them. The list keeps its entries between runs, so it has to be cleared before use.
    static inline std::vector<bool> seen;
};

class NotingItem : public cBasicItem {
public:
    using cBasicItem::cBasicItem;
    cBasicMatch* createMatch() override { return new NotingMatch(); }
};

// Notes where it is asked for a move and answers as told.
class AskedItem : public cBasicItem {
public:
    explicit AskedItem(std::vector<std::string>& _log) : log(_log) {}
    Bool findPossibleMatch(sPossibleMove& _move) override
    {
        log.push_back(place(getCell()));
        // Only first is filled in; second stays as the caller had it, so a test may look at first
        // alone.
        if (answer)
            _move.first = this;
        return answer;
    }
    std::vector<std::string>& log;
    bool answer = false;
};

} // namespace

TEST(CellTableTest, GenerateTableBuildsColumnMajorLinkedCellsAndOneSpawnCellPerColumn)
{
    cCellTable one;
    one.generateTable(1, 1);
    ASSERT_EQ(one.getCellCount(), 1u);
    cBasicCell* only = one.getCell(0, 0);
    EXPECT_EQ(links(only), "none none none none");
    ASSERT_EQ(one.getSpawnCells().size(), 1u);
    cBasicCell* spawn = one.getSpawnCells()[0];
    EXPECT_EQ(links(spawn), "0,0 none none none") << "linked one way, in the fall direction";
    EXPECT_EQ(only->getNeighbor(cBasicCell::CELL_UP), nullptr);
    EXPECT_EQ(only->getNeighbor(Dir(7)), nullptr) << "a direction out of range";
    EXPECT_EQ(spawn->getTable(), &one);

    cCellTable table;
    table.generateTable(3, 2);
    std::vector<std::string> order, linked;
    for (cBasicCell* cell : table.getCells()) {
        order.push_back(place(cell) + " pool " + std::to_string(cell->getPoolIndex()));
        linked.push_back(links(cell));
        EXPECT_EQ(cell, table.getCell(cell->getCol(), cell->getRow()));
        EXPECT_EQ(cell->getTable(), &table);
    }
    // Cells lie column by column, so a cell's index is column × rows + row: with two rows, 1,0
    // comes third, at 1 × 2 + 0. The pool index is the column.
    EXPECT_EQ(order, (std::vector<std::string>{"0,0 pool 0", "0,1 pool 0", "1,0 pool 1", "1,1 pool 1", "2,0 pool 2",
                                               "2,1 pool 2"}));
    EXPECT_EQ(linked, (std::vector<std::string>{"0,1 none none 1,0", "none none 0,0 1,1", "1,1 0,0 none 2,0",
                                                "none 0,1 1,0 2,1", "2,1 1,0 none none", "none 1,1 2,0 none"}));
    ASSERT_EQ(table.getSpawnCells().size(), 3u);
    for (UInt c = 0; c < 3; ++c) {
        cBasicCell* each = table.getSpawnCells()[c];
        // A spawn cell carries the same column, row and pool as the top cell under it, so
        // coordinates cannot tell the two apart. The count of 0 shows that it is not among the
        // board's own cells.
        EXPECT_EQ(place(each) + " pool " + std::to_string(each->getPoolIndex()), std::to_string(c) + ",0 pool " + std::to_string(c));
        EXPECT_EQ(each->getNeighbor(cBasicCell::CELL_DOWN), table.getCell(c, 0));
        EXPECT_EQ(std::count(table.getCells().begin(), table.getCells().end(), each), 0);
    }
    for (auto [c, r] : std::vector<std::pair<UInt, UInt>>{{3, 0}, {0, 2}, {UInt(-1), 0}, {0, UInt(-1)}})
        EXPECT_EQ(table.getCell(c, r), nullptr) << c << "," << r;
    EXPECT_EQ(table.getPool(2).size(), 0u);
}

TEST(CellTableTest, AnEmptyTableAcceptsEveryOperation)
{
    cCellTable table;
    table.generateTable(2, 2);
    // Gives the next generateTable() something to release: the item now belongs to the table, and
    // its pool has to be empty afterwards.
    table.pushPool(1, *new cBasicItem());
    for (auto [cols, rows] : std::vector<std::pair<UInt, UInt>>{{0, 3}, {3, 0}}) {
        table.generateTable(cols, rows);
        EXPECT_EQ(table.getCellCount(), 0u);
        EXPECT_EQ(table.getCell(0, 0), nullptr);
        EXPECT_TRUE(table.getSpawnCells().empty());
        EXPECT_EQ(table.poolTotalSize(), 0u);
        EXPECT_EQ(table.getPool(1).size(), 0u) << "the pools made before stay, empty";
        table.fall();
        EXPECT_FALSE(table.checkMatches());
        EXPECT_FALSE(table.processMatches());
        cBasicItem::sPossibleMove move;
        EXPECT_FALSE(table.findPossibleMove(move, false));
        EXPECT_FALSE(table.findPossibleMove(move, true));
        table.clearAll();
    }
    cCellTable none;
    EXPECT_EQ(none.poolTotalSize(), 0u);
    cBasicItem* item = nullptr;
    // A table that was never generated has no pools, and asking for one is a failure that names
    // it. An existing but empty pool just makes pullPool() return false.
    const std::string failure = TestSupport::failureOf([&] { none.pullPool(0, item); });
    EXPECT_NE(failure.find("Pool 0 not found!"), std::string::npos) << failure;
}

TEST(CellTableTest, PoolsAreFirstInFirstOutAndClearAllReleasesEverything)
{
    Grid grid({"01", "23"});
    cCellTable& table = grid.table;
    cBasicItem* items[3] = {new cBasicItem(), new cBasicItem(), new cBasicItem()};
    for (cBasicItem* item : items)
        table.pushPool(1, *item);
    table.pushPool(0, *new cBasicItem());
    EXPECT_EQ(table.poolTotalSize(), 4u);
    cBasicItem* taken = nullptr;
    for (cBasicItem* item : items) {
        ASSERT_TRUE(table.pullPool(1, taken));
        EXPECT_EQ(taken, item);
        // Pulling hands the item over to the caller, so it is deleted here; items still in a pool
        // stay with the table.
        delete taken;
    }
    EXPECT_FALSE(table.pullPool(1, taken));
    // The pointer still held the item just deleted, so pullPool() must null it when the pool is
    // empty.
    EXPECT_EQ(taken, nullptr);
    EXPECT_EQ(table.poolTotalSize(), 1u);
    // This item can live on the stack because the push has to fail before the table takes it: two
    // columns give pools 0 and 1 only.
    cBasicItem stray;
    const std::string failure = TestSupport::failureOf([&] { table.pushPool(2, stray); });
    EXPECT_NE(failure.find("Pool 2 not found!"), std::string::npos) << failure;

    table.clearAll();
    EXPECT_EQ(table.getCellCount(), 0u);
    EXPECT_EQ(table.getCols() + table.getRows(), 0u);
    EXPECT_EQ(table.poolTotalSize(), 0u);
    EXPECT_EQ(table.getSpawnCells().size(), 2u) << "the spawn cells are not touched";
}

TEST(CellTableTest, FallPassesGoByColumnThenBottomUpUntilNothingMoves)
{
    std::vector<std::string> log;
    cCellTable table;
    table.generateTable(3, 4);
    // Column 0 full; column 1 with gaps; column 2 held above a blocked cell.
    const std::vector<std::pair<UInt, UInt>> at = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {2, 0}};
    for (auto [c, r] : at)
        place(table.getCell(c, r), new FallingItem(log));
    cBasicItem* top = table.getCell(1, 0)->getItem();
    table.getCell(2, 1)->setBlocked(true);
    table.fall();
    // One pass asks all seven items, column by column and bottom up, and moves an item one cell at
    // most. In column 1 the item at 1,2 goes to 1,3 first, then 1,0 goes to 1,1; the second pass
    // takes that one on to 1,2. The third pass moves nothing, which ends the loop, so there are 3
    // × 7 = 21 entries.
    EXPECT_EQ(log, (std::vector<std::string>{"0,3", "0,2", "0,1", "0,0", "1,2", "1,0", "2,0",  // moves: 1,2 and 1,0
                                             "0,3", "0,2", "0,1", "0,0", "1,3", "1,1", "2,0",  // moves: 1,1
                                             "0,3", "0,2", "0,1", "0,0", "1,3", "1,2", "2,0"}));
    EXPECT_EQ(table.getCell(1, 2)->getItem(), top);
    EXPECT_EQ(top->getCell(), table.getCell(1, 2));
    EXPECT_EQ(table.getCell(1, 0)->getItem(), nullptr);
    EXPECT_NE(table.getCell(2, 0)->getItem(), nullptr) << "held above the blocked cell";
    EXPECT_EQ(table.getCell(2, 2)->getItem(), nullptr) << "nothing falls through it";
}

TEST(CellTableTest, CheckMatchesAsksEveryItem)
{
    Grid grid({"000", "121", "343"});
    EXPECT_TRUE(grid.table.checkMatches());
    // The top row is a run, but checkMatches() just answers and marks no item.
    EXPECT_EQ(grid.flags(), "000000000");
    Grid none({"010", "121", "343"});
    EXPECT_FALSE(none.table.checkMatches());
}

TEST(CellTableTest, PossibleMoveAsksInColumnMajorOrderOrInAShuffleOfTheSeed)
{
    std::vector<std::string> asked;
    cCellTable table;
    table.generateTable(3, 3);
    // The centre stays empty, leaving eight items, so the search also has to pass over a cell with
    // nothing in it.
    for (cBasicCell* cell : table.getCells())
        if (cell != table.getCell(1, 1))
            place(cell, new AskedItem(asked));
    // Two items report a move: (0,2) comes first by column, (1,0) by row.
    for (cBasicCell* cell : {table.getCell(0, 2), table.getCell(1, 0)})
        static_cast<AskedItem*>(cell->getItem())->answer = true;
    cBasicItem::sPossibleMove move;
    ASSERT_TRUE(table.findPossibleMove(move, false));
    // The search stops at the first yes, so 1,0 is not asked although it would answer too.
    EXPECT_EQ(asked, (std::vector<std::string>{"0,0", "0,1", "0,2"}));
    EXPECT_EQ(move.first, table.getCell(0, 2)->getItem());

    // The order the table must draw: for i from 1, j = whole part of r × (i + 1) / 32768.
    std::vector<std::string> order;
    for (cBasicCell* cell : table.getCells())
        if (cell->getItem())
            order.push_back(place(cell));
    seedRandom(3);
    // With r below 32768, j lies between 0 and i: for i = 1, r below 16384 gives 0 and the rest
    // give 1. The product is formed before the shift.
    for (size_t i = 1; i < order.size(); ++i)
        std::swap(order[i], order[size_t(nextRandom()) * (i + 1) >> 15]);
    // Eight items take seven exchanges. The eighth draw is kept for comparison: if the table drew
    // once more, say for the empty cell, its next number would come from further along the
    // sequence.
    const Int after = nextRandom();
    // With no item answering yes, the search runs to the end and the whole order is logged.
    for (AskedItem* item : {static_cast<AskedItem*>(table.getCell(0, 2)->getItem()),
                            static_cast<AskedItem*>(table.getCell(1, 0)->getItem())})
        item->answer = false;
    seedRandom(3);
    asked.clear();
    EXPECT_FALSE(table.findPossibleMove(move, true));
    EXPECT_EQ(asked, order);
    EXPECT_EQ(nextRandom(), after) << "one draw per exchange";
    EXPECT_NE(order.front(), "0,0") << "the seed does shuffle";
}

TEST(CellTableTest, PossibleMoveOnRealItemsLeavesTheGridAsItWas)
{
    Grid grid({"010", "102", "323", "454"});
    cBasicItem::sPossibleMove move;
    ASSERT_TRUE(grid.table.findPossibleMove(move, false));
    // The first item by column with a move is the 1 at (1,0): the 0 below it completes the top row.
    EXPECT_EQ(place(move.first->getCell()) + " " + place(move.second->getCell()), "1,1 1,0");
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"010", "102", "323", "454"}));
    EXPECT_EQ(grid.flags(), "000000000000");
    // Each colour stands once in every row and column. One exchange can bring at most a second
    // piece of a colour into a line, so three in a line are out of reach.
    Grid stuck({"012", "120", "201"});
    EXPECT_FALSE(stuck.table.findPossibleMove(move, true));
}

TEST(CellTableTest, ProcessMatchesHandsEveryFoundMatchToTheTestQueue)
{
    cCellTable table;
    table.generateTable(3, 3);
    // Two runs: the top row and the right column, which share the corner (2,0).
    const char* picture[] = {"111", "231", "451"};
    for (UInt r = 0; r < 3; ++r)
        for (UInt c = 0; c < 3; ++c)
            place(table.getCell(c, r), new NotingItem(cBasicItem::eItemColor(picture[r][c] - '0'), cBasicItem::LEVEL_0,
                                                      cBasicItem::PRIZE_NONE, cBasicItem::BLOCK_FREE));
    EXPECT_FALSE(table.processMatches()) << "no matcher: nothing is handed over";

    cMatcher matcher;
    NotingMatch::seen.clear();
    // A global flag, which the matches report through isAutoMatch(). It is set back right after
    // the pass so that later tests do not inherit it.
    autoMatchPass = true;
    EXPECT_TRUE(table.processMatches());
    autoMatchPass = false;
    // The row from (0,0), the column from (2,1), and the survivor of their merge analysed again.
    EXPECT_EQ(NotingMatch::seen, (std::vector<bool>{true, true, true}));
    // The two runs of three share 2,0, so 3 + 3 - 1 = 5 cells are marked.
    for (auto [c, r] : std::vector<std::pair<UInt, UInt>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}})
        EXPECT_TRUE(table.getCell(c, r)->getItem()->isMatched()) << c << "," << r;
    EXPECT_FALSE(table.getCell(0, 1)->getItem()->isMatched());

    // The first call works off the queue; the second returns false because nothing is left to
    // test.
    EXPECT_TRUE(matcher.testMatchAll());
    EXPECT_FALSE(matcher.testMatchAll());
    std::string left;
    for (cBasicCell* cell : table.getCells())
        left += cell->getItem() ? '1' : '.';
    // A cell's character is at column × 3 + row: the dots at 0 and 3 are 0,0 and 1,0, and those at
    // 6 to 8 are the right column.
    EXPECT_EQ(left, ".11.11...") << "column-major: the top row and the right column are gone";
    EXPECT_FALSE(table.processMatches());
}
