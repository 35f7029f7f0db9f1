// The grid item: the run search on boards drawn as text at match lengths 3 and
// 4, the possible-move search, the cell links, the level-2 bonus, and the fast
// count of a graph-less search against the full walk on random boards.

#include "unit/Common/PlayerFixture.h"
#include "unit/Game/GridFixture.h"

#include "Game/Board/Matches/cBasicMatch.h"

#include "engine/util/Random.h"

#include <gtest/gtest.h>

using namespace GridTest;

namespace {

class BasicItemTest : public PlayerTest::PlayerFixture {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves a test body before its own reset line, so the flag is cleared
        // here as well and cannot leak into the next test.
        matchPassActive = false;
        PlayerFixture::TearDown();
    }
    // The fixture's rules ask for runs of 4 in the first act; without rules the length is 3.
    void useLength(UInt _length)
    {
        // Length 3 is what the search uses without rules, so stopping the fixture is enough to get
        // it.
        if (_length == 3) {
            stop();
            return;
        }
        // Rules that are already loaded are kept, so a row of cases of length 4 loads them once.
        if (!balance) {
            startWith();
            loadBalance();
        }
        // Any length but 3 has to be the one the loaded rules give. A failure here returns only
        // from this helper; the calling test goes on.
        ASSERT_EQ(balance->getMatchLengthForMatch(), _length);
    }
};

} // namespace

TEST_F(BasicItemTest, RunSearchFindsRunsOfTheMatchLengthAndTheirCrossingRuns)
{
    // Positions are column first, then row, with row 0 at the top. Nodes and arcs are the counts
    // expected in the graph, both 0 when nothing is found.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Pos start;
        UInt length;
        bool pass;
        bool found;
        UInt nodes;
        UInt arcs;
    };
    // An item shared by two runs counts once, and there is one arc fewer than nodes: the L has 3 +
    // 3 - 1 = 5 nodes and 4 arcs, the last case 3 + 4 - 1 = 6 nodes and 5 arcs. Each step asks
    // only the two neighbours. In 0M22 the 0 joins M and M joins the 2s, which makes 4 nodes,
    // while in 0M0 the step from M to the second 0 fails and leaves a run of two.
    const std::vector<Case> cases = {
        {"I3 from its middle", {"0", "0", "0"}, {0, 1}, 3, false, true, 3, 2},
        {"two of a colour", {"0", "0", "1"}, {0, 0}, 3, false, false, 0, 0},
        {"I4, two above and one below", {"0", "0", "0", "0"}, {0, 2}, 3, false, true, 4, 3},
        {"L from its corner", {"000", "0..", "0.."}, {0, 0}, 3, false, true, 5, 4},
        {"L from an arm end: the end does not look across", {"000", "0..", "0.."}, {2, 0}, 3, false, true, 3, 2},
        {"T from its bar end: the middle looks across", {"000", ".0.", ".0."}, {0, 0}, 3, false, true, 5, 4},
        {"a multicolour item ends a run of another colour", {"0M0"}, {0, 0}, 3, false, false, 0, 0},
        {"from a multicolour item only its own colour goes on", {"0M0"}, {1, 0}, 3, false, false, 0, 0},
        {"past a multicolour item to its colour", {"0M22"}, {0, 0}, 3, false, true, 4, 3},
        {"a multicolour item between its own colour", {"2M2"}, {1, 0}, 3, false, true, 3, 2},
        {"locked items never join", {"0L0"}, {0, 0}, 3, false, false, 0, 0},
        {"a locked item never starts", {"0L0", "LLL"}, {1, 0}, 3, false, false, 0, 0},
        {"blocked items never join", {"0X0"}, {0, 0}, 3, false, false, 0, 0},
        {"caged items of the first kind join", {"0C0"}, {0, 0}, 3, false, true, 3, 2},
        {"caged items of the second kind start", {"K00"}, {0, 0}, 3, false, true, 3, 2},
        {"no auto-match while the pass runs", {"0n0"}, {0, 0}, 3, true, false, 0, 0},
        {"no auto-match outside the pass", {"0n0"}, {0, 0}, 3, false, true, 3, 2},
        {"L = 4: a run of three", {"000"}, {0, 0}, 4, false, false, 0, 0},
        {"L = 4: a run of four", {"0000"}, {3, 0}, 4, false, true, 4, 3},
        {"L = 4: runs of three on both axes are no match", {"0..", "0..", "000"}, {0, 2}, 4, false, false, 0, 0},
        {"L = 4: three through the start crossed at an inner item by four",
         {".0..", ".0..", "000.", ".0.."}, {0, 2}, 4, false, true, 6, 5},
    };
    for (const Case& c : cases) {
        // The length has to be in place before the search, which reads it when it starts.
        useLength(c.length);
        Grid grid(c.rows);
        matchPassActive = c.pass;
        Item* start = grid.at(c.start.col, c.start.row);
        ASSERT_NE(start, nullptr) << c.name;
        // The search marks items while it walks, so the flags are compared before and after. A
        // mark left behind would keep that item out of later searches.
        const std::string flagsBefore = grid.flags();
        cMatchGraph graph;
        EXPECT_EQ(start->checkMatch(&graph), c.found) << c.name;
        EXPECT_EQ(graph.getNodeCount(), c.nodes) << c.name;
        EXPECT_EQ(graph.getArcList().size(), c.arcs) << c.name;
        // A failed search leaves the graph without a first node, so callers can't mistake a
        // partial run for a match.
        EXPECT_EQ(graph.getFirstNode(), c.found ? start : nullptr) << c.name;
        // Runs on the same grid straight after the walk with a graph, so both forms have to agree
        // and neither may depend on marks left by the other.
        EXPECT_EQ(start->checkMatch(nullptr), c.found) << c.name << ": without a graph";
        EXPECT_EQ(grid.flags(), flagsBefore) << c.name << ": flags restored";
        matchPassActive = false;
    }
}

TEST_F(BasicItemTest, ArcsPointAwayFromWhereTheRunsSearchBegan)
{
    Grid grid({"0", "0", "0"});
    Item* top = grid.at(0, 0);
    Item* middle = grid.at(0, 1);
    Item* bottom = grid.at(0, 2);
    cMatchGraph graph;
    ASSERT_TRUE(middle->checkMatch(&graph));
    // The search starts in the middle of the column, so it makes one arc each way, and both have
    // the middle item as their first end.
    ASSERT_EQ(graph.getArcList().size(), 2u);
    // The order of the list is part of the result: down is searched before up, and the nodes
    // follow in the same order behind the start.
    const cMatchGraph::sArc* down = graph.getArcList()[0];
    const cMatchGraph::sArc* up = graph.getArcList()[1];
    EXPECT_TRUE(down->item1 == middle && down->item2 == bottom && down->direction == cBasicCell::CELL_DOWN);
    EXPECT_TRUE(up->item1 == middle && up->item2 == top && up->direction == cBasicCell::CELL_UP);
    EXPECT_EQ(graph.getNodeList(), (cMatchGraph::NODES_LIST{middle, bottom, top}));
}

TEST_F(BasicItemTest, AnItemAlreadyMatchingIsNeverVisitedAndKeepsItsFlag)
{
    Grid grid({"0000"});
    grid.at(2, 0)->setMatching(true);
    cMatchGraph graph;
    // With item 2 left out, the start reaches only item 1, a run of two. Item 3 is cut off behind
    // the gap.
    EXPECT_FALSE(grid.at(0, 0)->checkMatch(&graph));
    EXPECT_FALSE(grid.at(0, 0)->checkMatch(nullptr));
    EXPECT_FALSE(grid.at(2, 0)->checkMatch(nullptr)) << "an invalid item starts nothing";
    // A matching item reads as 1 in the flags text and a matched one as 2. The failed searches
    // neither clear the foreign mark nor add their own.
    EXPECT_EQ(grid.flags(), "0010");
    // Matched and matching differ here: only the matching flag keeps an item out of a run, so all
    // four now join.
    grid.at(3, 0)->setMatched(true);
    grid.at(2, 0)->setMatching(false);
    EXPECT_TRUE(grid.at(0, 0)->checkMatch(nullptr)) << "a matched neighbour still joins a run";
    EXPECT_EQ(grid.flags(), "0002");
}

TEST_F(BasicItemTest, PossibleMoveSwapsEachNeighbourAndPutsTheGridBack)
{
    // In a found move, first is the item whose run the swap completes and second is the one it
    // changes places with. Both are named by their cells before the swap.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Pos item;
        Item::eItemColor filter;
        bool found;
        Pos first;
        Pos second;
    };
    // The item 1 at (1,1): swapped with its left neighbour, the neighbour's 0 completes the column.
    const std::vector<std::string> leftMove = {"304", "015", "304"};
    // In the case that tries down before right, both swaps would work: down completes the bottom
    // row 111, right completes the last column. The result shows that the search stops at the
    // first. The COLOR_0 case fails although the run is made of 0s, because the filter looks at
    // the asked item, which is a 1.
    const std::vector<Case> cases = {
        {"the neighbour's run after the swap", leftMove, {1, 1}, Item::COLOR_ANY, true, {0, 1}, {1, 1}},
        {"the filter matches the asked item", leftMove, {1, 1}, Item::COLOR_1, true, {0, 1}, {1, 1}},
        {"the filter is the asked item's colour only", leftMove, {1, 1}, Item::COLOR_0, false, {}, {}},
        {"the asked item's own run", {".0", "01", ".0"}, {0, 1}, Item::COLOR_ANY, true, {0, 1}, {1, 1}},
        {"down is tried before right", {"..1", ".12", "101"}, {1, 1}, Item::COLOR_ANY, true, {1, 1}, {1, 2}},
        {"a caged item at once", {"C1", ".0", ".0"}, {0, 0}, Item::COLOR_ANY, false, {}, {}},
        {"a locked item at once", {"L1", ".0", ".0"}, {0, 0}, Item::COLOR_ANY, false, {}, {}},
        {"a caged neighbour is not swapped", {"1C", "0.", "0."}, {0, 0}, Item::COLOR_ANY, false, {}, {}},
    };
    for (const Case& c : cases) {
        Grid grid(c.rows);
        const auto before = grid.colours();
        Item* keep = grid.at(c.item.col, c.item.row);
        Item::sPossibleMove move;
        move.color = c.filter;
        // Both ends are preset to the asked item, so a failed search that wrote to them would
        // show.
        move.first = move.second = keep;
        EXPECT_EQ(keep->findPossibleMatch(move), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(move.first, grid.at(c.first.col, c.first.row)) << c.name;
            EXPECT_EQ(move.second, grid.at(c.second.col, c.second.row)) << c.name;
        } else {
            EXPECT_TRUE(move.first == keep && move.second == keep) << c.name << ": the move keeps its items";
        }
        // The search really swaps items on the grid to test them, so each swap has to be undone,
        // whether or not it found a run.
        EXPECT_EQ(grid.colours(), before) << c.name;
        EXPECT_EQ(grid.flags().find_first_of("123?"), std::string::npos) << c.name;
    }
}

TEST_F(BasicItemTest, MovesFallsSwapsAndReleasesKeepBothSidesOfTheLink)
{
    // Column 0 is full, column 1 has a gap above a blocked cell, and column 2 has room at the
    // bottom. The three cover the different answers about falling.
    Grid grid({"01.", "2.3", "4#."});
    Item* a = grid.at(0, 0);
    Item* b = grid.at(1, 0);
    Item* c = grid.at(0, 1);
    Item* d = grid.at(2, 1);
    cCellTable& table = grid.table;

    EXPECT_TRUE(a->canMove(table.getCell(1, 0)));
    EXPECT_TRUE(a->canMove(table.getCell(0, 1)));
    EXPECT_FALSE(a->canMove(table.getCell(2, 0))) << "two steps away";
    EXPECT_FALSE(a->canMove(table.getCell(1, 1))) << "diagonal";
    EXPECT_FALSE(grid.at(0, 2)->canMove(table.getCell(1, 2))) << "a blocked neighbour";
    Item loose;
    EXPECT_FALSE(loose.canMove(table.getCell(0, 0))) << "no cell of its own";

    EXPECT_FALSE(a->canFall()) << "a full column";
    EXPECT_TRUE(b->canFall()) << "an empty cell below";
    EXPECT_FALSE(grid.at(0, 2)->canFall()) << "the bottom row";
    EXPECT_TRUE(d->canFall());
    // The cell below (1,1) is blocked and empty: it may fall there but never does.
    Item* e = new Item(Item::COLOR_5, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    place(table.getCell(1, 1), e);
    // canFall and fall differ on purpose in this check: the first is true over a blocked empty
    // cell, the second still refuses to move the item.
    EXPECT_TRUE(e->canFall());
    EXPECT_FALSE(e->fall());
    EXPECT_TRUE(b->canFall()) << "the item below it may fall";
    // Both sides of the link are undone before the delete, so the table keeps no pointer to the
    // deleted item.
    table.getCell(1, 1)->setItem(nullptr);
    e->setCell(nullptr);
    delete e;

    // With the extra item gone the cell is free again, and the fall has to update three things:
    // the item's cell, the new cell's item and the old cell, which becomes empty.
    EXPECT_TRUE(b->fall());
    EXPECT_EQ(b->getCell(), table.getCell(1, 1));
    EXPECT_EQ(table.getCell(1, 1)->getItem(), b);
    EXPECT_EQ(table.getCell(1, 0)->getItem(), nullptr);
    EXPECT_FALSE(b->fall()) << "blocked below";

    a->swap(*c);
    EXPECT_EQ(a->getCell(), table.getCell(0, 1));
    EXPECT_EQ(c->getCell(), table.getCell(0, 0));
    EXPECT_EQ(table.getCell(0, 0)->getItem(), c);
    EXPECT_EQ(table.getCell(0, 1)->getItem(), a);

    // An item whose cell already holds another leaves that link alone.
    cBasicCell* cell = d->getCell();
    Item* stale = new Item();
    // setCell changes the item's side only. The cell goes on holding d, which is how an item with
    // a one-sided link comes about.
    stale->setCell(cell);
    stale->release();
    EXPECT_EQ(cell->getItem(), d);
    EXPECT_EQ(d->getCell(), cell);
    // Here the cell does hold the item being released, so this time the link is cleared.
    d->release();
    EXPECT_EQ(cell->getItem(), nullptr);
}

TEST_F(BasicItemTest, LevelTwoDestroyFiresItsSilentEffectAfterItIsMarkedInvalid)
{
    struct Case {
        char colour;
        UInt upgrade;
        std::vector<std::string> calls;
    };
    // The number in the extinguish and bomb calls is the item's upgrade; the cross bolt carries
    // none. Colours 0 and 2 have no effect of their own even at level 2.
    const std::vector<Case> cases = {
        {'3', 2, {"extinguish 2 at 1,0"}},
        {'4', 1, {"bomb 1 at 1,0"}},
        {'5', 0, {"cross bolt at 1,0"}},
        {'0', 1, {}},
        {'2', 0, {}},
    };
    for (const Case& c : cases) {
        RecordingBonus bonus;
        Grid grid({std::string("0") + c.colour + "0"});
        Item* item = grid.at(1, 0);
        item->setLevel(Item::LEVEL_2);
        item->setUpgrade(c.upgrade);
        item->destroy();
        EXPECT_EQ(bonus.calls, c.calls) << c.colour;
        // The item has to be invalid by the time its effect runs, or an effect that reaches its
        // own cell would destroy it a second time.
        for (bool valid : bonus.validAtCall)
            EXPECT_FALSE(valid) << c.colour;
        EXPECT_EQ(grid.table.getCell(1, 0)->getItem(), nullptr);
    }
    {
        Grid grid({"040"});
        grid.at(1, 0)->setLevel(Item::LEVEL_1);
        RecordingBonus bonus;
        grid.at(1, 0)->destroy();
        EXPECT_TRUE(bonus.calls.empty()) << "level 1 has no effect";
    }
}

TEST_F(BasicItemTest, TwoLevelTwoBombsInEachOthersReachDestroyEachOtherOnce)
{
    RecordingBonus bonus;
    // Static so that the lambda can use it without a capture. It has to be set once the grid
    // exists and before the first destroy.
    static cCellTable* table = nullptr;
    // A bomb over the whole grid, own cell included: destroys every valid item.
    bonus.reach = [](cBasicCell*) {
        // The validity test ends the recursion. The first bomb is already invalid when its reach
        // runs; it destroys the 1 and then the second bomb, whose own reach finds no valid item
        // left.
        for (cBasicCell* cell : table->getCells())
            if (Item* item = cell->getItem())
                if (item->isValid())
                    item->destroy();
    };
    Grid grid({"414"});
    table = &grid.table;
    grid.at(0, 0)->setLevel(Item::LEVEL_2);
    grid.at(2, 0)->setLevel(Item::LEVEL_2);
    grid.at(0, 0)->destroy();
    EXPECT_EQ(bonus.calls, (std::vector<std::string>{"bomb 0 at 0,0", "bomb 0 at 2,0"}));
    EXPECT_EQ(grid.colours(), (std::vector<std::string>{"..."}));
}

TEST_F(BasicItemTest, MatchDestroysAndTheDefaultRecordDescribesItself)
{
    Grid grid({"0"});
    cBasicCell* cell = grid.table.getCell(0, 0);
    // The whole text is compared, so a new field or a changed default shows up here.
    EXPECT_EQ(cell->getItem()->_toString(),
              "Clr: 0, Lvl: 0, Prz: 0, Blk: 0, Upg: 0, Multi: 0, M-ing: 0, M-ed: 0, Valid: 1, Auto-m: 1, Idle: 1, "
              "M-able: 1, I-able: 1");
    cell->getItem()->match();
    EXPECT_EQ(cell->getItem(), nullptr);

    Item source(Item::COLOR_3, Item::LEVEL_1, Item::PRIZE_KEY, Item::BLOCK_CAGED1);
    // Only the item's side of the link is set. That is enough to show that a copy takes over the
    // upgrade and the tag but not the cell.
    source.setCell(cell);
    source.setUpgrade(2);
    source.setTag(5);
    const Item copy(source);
    EXPECT_EQ(copy.getCell(), nullptr);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix; the fields after Multi are left open.
    EXPECT_EQ(copy._toString().rfind("Clr: 3, Lvl: 1, Prz: 2, Blk: 2, Upg: 2, Multi: 0", 0), 0u);
    EXPECT_EQ(copy.getTag(), 5u);
    source.setCell(nullptr);
}

namespace {

// A random 8 × 8 picture: mostly three colours, with gaps and every special kind.
std::vector<std::string> randomBoard(bool _plain)
{
    std::vector<std::string> rows(8, std::string(8, '.'));
    for (std::string& row : rows)
        for (char& mark : row) {
            // Rolls below 20 give one board cell in five a special mark, chosen by the remainder:
            // roll 10 gives 10 % 8 = 2, the C. The roll is drawn for plain boards too, where its
            // value is ignored.
            const Int roll = nextRandom() % 100;
            if (_plain || roll >= 20)
                mark = char('0' + nextRandom() % 3);
            else
                mark = ".MCLKXn#"[roll % 8];
        }
    return rows;
}

// The longest straight run through (c, r) in the picture, counted on plain colours.
bool runAt(const std::vector<std::string>& _rows, int _c, int _r)
{
    const char colour = _rows[_r][_c];
    // The bounds are tested before the picture is read, so the loops below can step off the edge
    // and stop there.
    const auto same = [&](int c, int r) { return c >= 0 && r >= 0 && c < 8 && r < 8 && _rows[r][c] == colour; };
    // Both counts start at 1 for the cell itself. The limit of 3 is fixed, so this matches the
    // search only while no rules ask for another length.
    int across = 1, down = 1;
    for (int c = _c - 1; same(c, _r); --c)
        ++across;
    for (int c = _c + 1; same(c, _r); ++c)
        ++across;
    for (int r = _r - 1; same(_c, r); --r)
        ++down;
    for (int r = _r + 1; same(_c, r); ++r)
        ++down;
    return across >= 3 || down >= 3;
}

} // namespace

TEST_F(BasicItemTest, TheCountWithoutAGraphAnswersAsTheFullWalkOnRandomBoards)
{
    // A fixed seed gives the same boards on each run, so the board number in a failure message
    // leads back to the same picture.
    seedRandom(11);
    for (UInt length : {3u, 4u}) {
        useLength(length);
        for (int board = 0; board < 150; ++board) {
            Grid grid(randomBoard(false));
            // Every fourth board is searched with the pass running, so the items without
            // auto-match are tried both ways.
            matchPassActive = board % 4 == 0;
            const std::string flags = grid.flags();
            // All starts share one grid, so a mark left by one search could change the answer of
            // the next.
            for (cBasicCell* cell : grid.table.getCells()) {
                Item* item = cell->getItem();
                if (!item)
                    continue;
                cMatchGraph graph;
                const bool full = item->checkMatch(&graph);
                ASSERT_EQ(item->checkMatch(nullptr), full)
                    << "L " << length << ", board " << board << ", cell " << cell->getCol() << "," << cell->getRow();
                // Ties the answer to the graph: a match has at least the match length in nodes,
                // and a failed search has to stay below it.
                ASSERT_EQ(full, graph.getNodeCount() >= length);
            }
            EXPECT_EQ(grid.flags(), flags);
            matchPassActive = false;
        }
    }
}

TEST_F(BasicItemTest, PossibleMoveAgreesWithSwapsOnAPlainArray)
{
    seedRandom(5);
    // The directions are down, left, up, right. The order has to be the one the item's search
    // uses, because both stop at the first swap that works.
    const int dc[4] = {0, -1, 0, 1};
    const int dr[4] = {1, 0, -1, 0};
    for (int board = 0; board < 100; ++board) {
        const std::vector<std::string> rows = randomBoard(true);
        Grid grid(rows);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                Pos first{}, second{};
                bool expected = false;
                for (int d = 0; d < 4 && !expected; ++d) {
                    const int nc = c + dc[d], nr = r + dr[d];
                    if (nc < 0 || nr < 0 || nc >= 8 || nr >= 8)
                        continue;
                    std::vector<std::string> swapped = rows;
                    std::swap(swapped[r][c], swapped[nr][nc]);
                    // The asked item now stands in the neighbour's cell and is tested first; the
                    // neighbour's run counts only when the asked item has none.
                    if (runAt(swapped, nc, nr)) {
                        expected = true;
                        first = {UInt(c), UInt(r)};
                        second = {UInt(nc), UInt(nr)};
                    } else if (runAt(swapped, c, r)) {
                        expected = true;
                        first = {UInt(nc), UInt(nr)};
                        second = {UInt(c), UInt(r)};
                    }
                }
                // The move is left with its default filter, which has to admit every colour, since
                // the expected result pays no heed to colour.
                Item::sPossibleMove move;
                ASSERT_EQ(grid.at(c, r)->findPossibleMatch(move), expected) << "board " << board << " at " << c << "," << r;
                if (expected) {
                    EXPECT_EQ(move.first, grid.at(first.col, first.row));
                    EXPECT_EQ(move.second, grid.at(second.col, second.row));
                }
            }
        EXPECT_EQ(grid.colours(), rows);
    }
}

namespace {

// Replaces a run operation, as the corner and ultra items do: it joins any colour.
class WildItem : public cBasicItem {
public:
    // Turns off the quick count for searches that meet this item; the count compares plain colours
    // and would not ask the override below.
    WildItem() { plainRun = false; }
    Bool canMatchingWith(const cBasicItem*) const override { return true; }
};

} // namespace

TEST_F(BasicItemTest, AnItemWithRunOperationsOfItsOwnTakesTheSearchWithoutAGraphToTheFullWalk)
{
    // The lower row has no run and no partner for the upper one, so the wild item in the gap
    // decides each result.
    Grid grid({"0.1", "232"});
    cBasicCell* middle = grid.table.getCell(1, 0);
    WildItem* wild = new WildItem();
    place(middle, wild);
    // From the 0 the run goes on past the wild item to the 1; from the 1 the plain rule refuses it.
    const std::vector<std::pair<Item*, bool>> starts = {{grid.at(0, 0), true}, {wild, true}, {grid.at(2, 0), false}};
    for (auto [start, found] : starts) {
        cMatchGraph graph;
        EXPECT_EQ(start->checkMatch(&graph), found);
        EXPECT_EQ(graph.getNodeCount(), found ? 3u : 0u);
        EXPECT_EQ(start->checkMatch(nullptr), found) << "the count alone would stop at the wild item";
    }
    // Six zeros: the gap is filled, and neither kind of search left a mark, found or not.
    EXPECT_EQ(grid.flags(), "000000");
}

TEST_F(BasicItemTest, ASearchHoldsTheMatchLengthItReadAtItsStartAndOnlyThen)
{
    Grid grid({"000", "121"});
    Item::sPossibleMove move;
    EXPECT_TRUE(grid.table.findPossibleMove(move, false)) << "length 3 without rules";
    {
        // The inner block sets how long the length is held. The rules change while it is open, yet
        // the item and the table both go on using 3.
        const Item::cLengthScope held;
        useLength(4);
        EXPECT_TRUE(grid.at(0, 0)->checkMatch(nullptr)) << "the length read when the scope opened";
        EXPECT_TRUE(grid.table.checkMatches());
    }
    // Now the length is 4, and the same row of three is no longer a match.
    EXPECT_FALSE(grid.at(0, 0)->checkMatch(nullptr)) << "the rules' length once the scope has closed";
    EXPECT_FALSE(grid.table.checkMatches());
}
