// Pieces made by the board, and the refill plan: blockers and prizes within the
// rules, no ready-made match, a move to make, poured bottom first in a wave.

#include "unit/Game/BoardFixture.h"

#include "Effects/cComboHighlightEffect.h"
#include "Game/Board/Items/Prizes/cPrize.h"
#include "Game/Board/Items/cCagedItem.h"
#include "Game/Board/Items/cInformalItem.h"
#include "Game/Board/Items/cLockedItem.h"

#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace BoardTest;

namespace {

const Colours everyColour = {Item::COLOR_0, Item::COLOR_1, Item::COLOR_2,
                             Item::COLOR_3, Item::COLOR_4, Item::COLOR_5};

// Colour (c + 2r) mod 6: no run of three and no swap that makes one.
const std::vector<std::string> noMoveRows = {"012345", "234501", "450123", "012345", "234501", "450123"};

// Helpers to judge a plan without letting it fall. The board keeps a plan as one pool of records
// per column; the tests copy these onto a separate table and ask that table about matches and
// moves.
class BoardFillTest : public BoardFixture {
protected:
    // Links cell and piece both ways. Positions are left alone, as the table checks work on cells
    // and not on coordinates.
    static void place(cBasicCell* _cell, cBasicItem* _item)
    {
        _item->setCell(_cell);
        _cell->setItem(_item);
    }
    // What the pools would pour, column by column, put on a plain table: the
    // front record of a pool lands lowest.
    struct Poured {
        // The table to ask, together with the copies in the order they were poured.
        cCellTable table;
        std::vector<cBasicItem*> records;
    };
    // Fills its argument instead of returning a result, because a fatal GoogleTest check can only
    // be used in a function that returns void. It starts from an empty table, so it suits plans
    // made for an empty board.
    void pour(Poured& _poured)
    {
        _poured.table.generateTable(kCols, kRows);
        for (UInt c = 0; c < kCols; ++c) {
            // Starts one past the bottom and is lowered before use, so the first record of six
            // lands in row 5 and the last in row 0.
            UInt row = kRows;
            for (cBasicItem* record : board->getPool(c)) {
                ASSERT_GT(row, 0u) << "more records than cells in column " << c;
                // A copy is placed because the records stay with the pools and must keep having no
                // cell.
                cBasicItem* copy = new cBasicItem(*record);
                cBasicCell* cell = _poured.table.getCell(c, --row);
                copy->setCell(cell);
                cell->setItem(copy);
                _poured.records.push_back(copy);
            }
        }
    }
    // All records, column by column and front first within a column. The pointers belong to the
    // pools, so the list has to be taken anew after each plan.
    std::vector<cBasicItem*> planned()
    {
        std::vector<cBasicItem*> all;
        for (UInt c = 0; c < kCols; ++c)
            for (cBasicItem* record : board->getPool(c))
                all.push_back(record);
        return all;
    }
};

TEST_F(BoardFillTest, CreateItemBuildsTheRequestedKind)
{
    // Level 2 is opened because several cases ask for it; otherwise the free piece would fall back
    // to a lower level.
    open(everyColour, 2);
    // The first four fields are the request, then the class expected, then the four values the
    // piece must end up with. They differ where a rule steps in: a locked or caged piece drops to
    // level 0, and the unknown prize 3 and block 7 become none and free.
    struct Case {
        Item::eItemColor colour;
        Item::eItemLevel level;
        Item::eItemPrize prize;
        Item::eItemBlock block;
        // A reference, because type_info cannot be copied; the objects typeid refers to last until
        // the program ends.
        const std::type_info& kind;
        Item::eItemColor colourOut;
        Item::eItemLevel levelOut;
        Item::eItemPrize prizeOut;
        Item::eItemBlock blockOut;
    } cases[] = {
        {Item::COLOR_3, Item::LEVEL_2, Item::PRIZE_NONE, Item::BLOCK_LOCKED, typeid(cLockedItem), Item::COLOR_3,
         Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_LOCKED},
        {Item::COLOR_3, Item::LEVEL_0, Item::PRIZE_CRYSTAL, Item::BLOCK_CAGED1, typeid(cCagedItem), Item::COLOR_3,
         Item::LEVEL_0, Item::PRIZE_CRYSTAL, Item::BLOCK_CAGED1},
        {Item::COLOR_3, Item::LEVEL_1, Item::PRIZE_NONE, Item::BLOCK_CAGED2, typeid(cCagedItem), Item::COLOR_3,
         Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_CAGED2},
        // The blocked piece is the informal prototype's colour, whatever was asked.
        {Item::COLOR_3, Item::LEVEL_2, Item::PRIZE_NONE, Item::BLOCK_BLOCKED, typeid(cInformalItem), Item::COLOR_1,
         Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_BLOCKED},
        // A free piece is a copy of its prototype, of whatever class the class table gave it (void below).
        {Item::COLOR_2, Item::LEVEL_2, Item::PRIZE_KEY, Item::BLOCK_FREE, typeid(void), Item::COLOR_2, Item::LEVEL_2,
         Item::PRIZE_KEY, Item::BLOCK_FREE},
        {Item::COLOR_2, Item::LEVEL_1, Item::eItemPrize(3), Item::eItemBlock(7), typeid(void), Item::COLOR_2,
         Item::LEVEL_1, Item::PRIZE_NONE, Item::BLOCK_FREE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + "/" + std::to_string(c.level) + "/" + std::to_string(c.prize) + "/"
                     + std::to_string(c.block));
        cItem* item = board->createItem(c.colour, c.level, c.prize, c.block);
        ASSERT_NE(item, nullptr);
        // void can be the type of no object, so it is free to mark the cases where the class has
        // to be looked up from the prototype.
        if (c.kind == typeid(void)) {
            const cItem& proto = *board->getItemProto(c.colourOut, c.levelOut);
            // On a dereferenced pointer to a polymorphic class typeid gives the actual class, so a
            // copy cut down to its base would be caught here.
            EXPECT_EQ(typeid(*item), typeid(proto));
        }
        else
            EXPECT_EQ(typeid(*item), c.kind);
        EXPECT_EQ(item->cBasicItem::getColor(), c.colourOut);
        EXPECT_EQ(item->getLevel(), c.levelOut);
        EXPECT_EQ(item->getPrize(), c.prizeOut);
        EXPECT_EQ(item->getBlock(), c.blockOut);
        EXPECT_EQ(item->getParent(), board);
        EXPECT_TRUE(item->isVisible());
        // A new piece is added at the end of the registry, which the size check after the loop
        // relies on as well.
        EXPECT_EQ(cBoard::getItemRegistry().back(), item);
        if (c.prizeOut == Item::PRIZE_NONE) {
            EXPECT_EQ(item->getPrizeView(), nullptr);
        } else {
            ASSERT_NE(item->getPrizeView(), nullptr);
            EXPECT_EQ(item->getPrizeView()->getParent(), item);
            // The prize is a child of its piece and is drawn at the same depth.
            EXPECT_EQ(item->getPrizeView()->getDeep(), item->getDeep());
        }
    }
    EXPECT_EQ(cBoard::getItemRegistry().size(), std::size(cases)) << "in creation order, one entry each";
}

// A board that lacks the second bound blocker and the key, as a board whose
// data has no such documents.
class ScantBoard : public FixtureBoard {
public:
    explicit ScantBoard(cView* _parent) : FixtureBoard(_parent)
    {
        // The index is the value of the block, here BLOCK_CAGED2, and below that of the prize,
        // PRIZE_KEY. The pointers are set to null after the delete so that neither the board's
        // lookup nor its destructor touches a freed prototype.
        delete blockerProtos[3];
        blockerProtos[3] = nullptr;
        delete prizeProtos[2];
        prizeProtos[2] = nullptr;
    }
};

TEST_F(BoardFillTest, CreateItemFallsBackToWhatExists)
{
    // Only colours 2 and 4 are opened, and no upper level. The requests below therefore each miss
    // something: a blocker, a level with a key, and at last the colour itself.
    open<ScantBoard>({Item::COLOR_2, Item::COLOR_4});

    cItem* bound = board->createItem(Item::COLOR_2, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_CAGED2);
    ASSERT_NE(bound, nullptr);
    const cItem& proto = *board->getItemProto(Item::COLOR_2, Item::LEVEL_0);
    EXPECT_EQ(typeid(*bound), typeid(proto))
        << "no bound prototype: a plain piece";
    EXPECT_EQ(bound->getBlock(), Item::BLOCK_CAGED2) << "that still carries the block";

    // Two fallbacks in one request: level 2 becomes level 0 and the key is dropped, yet a piece is
    // still made.
    cItem* upper = board->createItem(Item::COLOR_4, Item::LEVEL_2, Item::PRIZE_KEY, Item::BLOCK_FREE);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->getLevel(), Item::LEVEL_0) << "the player owns level 0 only";
    EXPECT_EQ(upper->getPrize(), Item::PRIZE_NONE) << "no key prototype";

    const size_t before = cBoard::getItemRegistry().size();
    // For a colour without a prototype there is nothing to fall back on, so the result is null.
    // fillCell must take that in its stride: the cell stays empty and the registry does not grow.
    EXPECT_EQ(board->createItem(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE), nullptr);
    board->fillCell(cell(0, 0), Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    EXPECT_EQ(cell(0, 0)->getItem(), nullptr);
    EXPECT_EQ(cBoard::getItemRegistry().size(), before);
}

TEST_F(BoardFillTest, NewPiecesTakeTheHintAndTheFinishedState)
{
    open(everyColour);
    // The hint is given before any piece exists, so it must be the board that remembers it and
    // hands it to new pieces of that colour.
    board->hintColor(Item::COLOR_3);
    cItem* hinted = board->createItem(Item::COLOR_3, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    cItem* other = board->createItem(Item::COLOR_2, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    ASSERT_NE(hinted->getTouchEffect(), nullptr);
    EXPECT_TRUE(hinted->getTouchEffect()->isVisible());
    EXPECT_EQ(other->getTouchEffect(), nullptr);
    // Checked before finish, so that the lock found further down is known to come from the
    // finished state.
    EXPECT_FALSE(other->isLocked());

    board->finish(nullptr);
    cItem* late = board->createItem(Item::COLOR_2, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    EXPECT_TRUE(late->isLocked()) << "made free of every interaction at once";
}

TEST_F(BoardFillTest, FillCellPlacesWithEyesShutAndRemoveItemForgets)
{
    open(everyColour);
    cItem* item = board->createItem(Item::COLOR_1, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    // The eyes are opened first; otherwise finding them shut after fillCell would prove nothing.
    item->setEyesState(true);
    board->fillCell(cell(2, 3), item);
    EXPECT_EQ(cell(2, 3)->getItem(), item);
    EXPECT_EQ(item->getCell(), cell(2, 3));
    EXPECT_EQ(item->getPosition().x, cell(2, 3)->Engine::cControl::getPosition().x);
    EXPECT_EQ(item->getPosition().y, cell(2, 3)->Engine::cControl::getPosition().y);
    // Both the present state and the one the eyes are moving to have to be shut, or they would
    // open again by themselves.
    EXPECT_FALSE(item->getEyesState());
    EXPECT_FALSE(item->getEyesTarget());

    // Null on either side must do nothing: no crash, and cell 0,0 stays empty.
    board->fillCell(nullptr, item);
    board->fillCell(cell(0, 0), nullptr);
    EXPECT_EQ(cell(0, 0)->getItem(), nullptr);

    board->removeItem(nullptr);
    board->removeItem(item);
    // The piece was the only one made, so the registry is empty once it is removed; removing null
    // before it changed nothing.
    EXPECT_TRUE(cBoard::getItemRegistry().empty());
}

// Many seeds over an empty board of every colour, with the top-level pieces that
// allow blocked pieces and a crystal still to collect.
TEST_F(BoardFillTest, PlansKeepTheRulesOverManySeeds)
{
    open(everyColour, 2);
    // The bar asks for two crystals, yet each plan may hold only one, so this number tells the
    // rule of one at a time from a plain count.
    cBoard::crystalsToTake = [] { return 2u; };
    // A quarter of the cells: 0.25 of 36 gives at most 9 blockers.
    const int budget = int(0.25f * Float(kCols * kRows));
    int withMove = 0, withoutMatch = 0, withBlockersSeen = 0, withKeys = 0;
    const int seeds = 60;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fixed seed makes a failing plan repeatable, and the trace above names it.
        seedRandom(UInt(seed));
        board->fillRandom(true);
        ASSERT_EQ(board->poolTotalSize(), kCols * kRows);
        int crystals = 0, blockers = 0, locked = 0, keys = 0;
        for (cBasicItem* record : planned()) {
            const Item::eItemBlock block = record->getBlock();
            // A comparison adds 0 or 1, so these lines count without branches.
            blockers += block != Item::BLOCK_FREE;
            locked += block == Item::BLOCK_LOCKED;
            if (record->getPrize() == Item::PRIZE_KEY) {
                ++keys;
                EXPECT_NE(block, Item::BLOCK_LOCKED) << "a key on a locked cell";
                EXPECT_NE(block, Item::BLOCK_BLOCKED) << "a key on a blocked cell";
            }
            if (record->getPrize() == Item::PRIZE_CRYSTAL) {
                ++crystals;
                EXPECT_NE(block, Item::BLOCK_BLOCKED) << "a crystal on a blocked cell";
            }
            EXPECT_EQ(record->getLevel(), Item::LEVEL_0);
            EXPECT_TRUE(record->isAutoMatch());
            // Records are planned for a cell but do not point at it, since they get one only when
            // they are poured.
            EXPECT_EQ(record->getCell(), nullptr);
        }
        EXPECT_EQ(crystals, 1) << "one crystal while the bar wants more";
        EXPECT_LE(blockers, budget);
        // A key is there to open a lock, so a plan that starts from an empty board may not hold
        // more keys than locks.
        EXPECT_LE(keys, locked) << "keys only for the locked pieces";
        withBlockersSeen += blockers > 0;
        withKeys += keys > 0;

        Poured poured;
        pour(poured);
        cBasicItem::sPossibleMove move;
        // Counts the plans without a ready-made match; the next line counts those that leave the
        // player a move.
        withoutMatch += !poured.table.checkMatches();
        withMove += poured.table.findPossibleMove(move, false);
    }
    // Nine in ten, 54 of 60, and not all of them: the planner tries a limited number of times and
    // then keeps its last attempt, good or not.
    EXPECT_GE(withoutMatch, seeds * 9 / 10);
    EXPECT_GE(withMove, seeds * 9 / 10);
    // The rules above would also hold for plans without a single blocker or key, so these two make
    // sure that both did turn up.
    EXPECT_GT(withBlockersSeen, 0);
    EXPECT_GT(withKeys, 0);
}

// Columns of different heights: each planned record is chosen for the cell it
// was planned in, so only a pour that stacks every column as planned keeps the
// board free of runs.
TEST_F(BoardFillTest, PlansFitAroundThePiecesAlreadyThere)
{
    open({Item::COLOR_0, Item::COLOR_1, Item::COLOR_2});
    // The heights add up to 15, which leaves 21 cells to plan. They include an empty column and
    // one with a single free cell.
    const UInt heights[kCols] = {1, 4, 2, 5, 0, 3};
    for (UInt c = 0; c < kCols; ++c)
        for (UInt h = 0; h < heights[c]; ++h)
            put(c, kRows - 1 - h, Item::eItemColor((c + h) % 3));
    int withoutMatch = 0;
    const int seeds = 40;
    for (int seed = 1; seed <= seeds; ++seed) {
        seedRandom(UInt(seed));
        board->fillRandom(false);
        // A fresh table for each seed, with the pieces of the board copied in below the records.
        cCellTable poured;
        poured.generateTable(kCols, kRows);
        for (UInt c = 0; c < kCols; ++c) {
            UInt row = kRows;
            // Copies the pieces upwards until the first empty cell and leaves row on the lowest
            // piece-filled row reached. In column 1 with four pieces row ends at 2, and the two
            // records go to rows 1 and 0.
            for (; row > 0 && board->getCell(c, row - 1)->getItem(); --row)
                place(poured.getCell(c, row - 1), new cBasicItem(*board->getCell(c, row - 1)->getItem()));
            for (cBasicItem* record : board->getPool(c)) {
                ASSERT_GT(row, 0u);
                --row;
                place(poured.getCell(c, row), new cBasicItem(*record));
            }
            // The pool must hold exactly the free cells of its column, no fewer; too many are
            // caught by the check inside the loop.
            EXPECT_EQ(row, 0u) << "column " << c << " is filled to the top";
        }
        withoutMatch += !poured.checkMatches();
    }
    EXPECT_GE(withoutMatch, seeds * 9 / 10);
}

TEST_F(BoardFillTest, PiecesOnTheBoardCountAgainstThePlan)
{
    open(everyColour, 2);
    cBoard::crystalsToTake = [] { return 1u; };
    // Each case states what lies on the board and what the bar wants, then what the plan may add.
    struct Case {
        const char* what;
        bool crystalOnBoard;
        bool crystalMatching;
        bool withBlockers;
        UInt blockersOnBoard;
        UInt crystalsToTake;
        int crystalsPlanned;
        bool blockersPlanned;
    } cases[] = {
        {"a crystal wanted", false, false, true, 0, 1, 1, true},
        {"a crystal on the board", true, false, true, 0, 1, 0, true},
        {"a crystal being matched", true, true, true, 0, 1, 0, true},
        {"no crystal wanted", false, false, true, 0, 0, 0, true},
        {"without blockers", false, false, false, 0, 1, 1, false},
        {"the budget used up", false, false, true, 9, 1, 1, false},
    };
    // Static so that the lambda can read it without a capture; changing the variable then changes
    // the answer for the next case.
    static UInt wanted = 0;
    cBoard::crystalsToTake = [] { return wanted; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walks a copy of the registry, because releasing a piece takes it out of the registry
        // while the loop is running.
        for (cItem* item : std::vector<cItem*>(cBoard::getItemRegistry()))
            item->release();
        wanted = c.crystalsToTake;
        // The bottom row: the crystal first, then the blockers (caged, so nothing
        // asks for keys), the rest free.
        for (UInt k = 0; k < kCols * 2; ++k) {
            // k counts from left to right and then up: 0 to 5 fill row 5 and 6 to 11 fill row 4.
            // Twelve pieces are placed and 24 cells stay empty.
            const UInt col = k % kCols, row = kRows - 1 - k / kCols;
            const Item::eItemColor colour = Item::eItemColor((col + 2 * row) % 6);
            const Bool crystal = k == 0 && c.crystalOnBoard;
            // With nine blockers k runs from 1 to 9: the last five cells of row 5 and the first
            // four of row 4. That is the whole budget of 9 and leaves k = 0 for the crystal.
            const Item::eItemBlock block = k >= 1 && k <= c.blockersOnBoard ? Item::BLOCK_CAGED1 : Item::BLOCK_FREE;
            cItem* item = put(col, row, colour, block, crystal ? Item::PRIZE_CRYSTAL : Item::PRIZE_NONE);
            // A piece being matched still stands in its cell, but the plan treats it as leaving.
            if (crystal && c.crystalMatching)
                item->setMatching(true);
        }
        for (int seed = 1; seed <= 10; ++seed) {
            seedRandom(UInt(seed));
            board->fillRandom(c.withBlockers);
            int crystals = 0, blockers = 0;
            for (cBasicItem* record : planned()) {
                crystals += record->getPrize() == Item::PRIZE_CRYSTAL;
                blockers += record->getBlock() != Item::BLOCK_FREE;
            }
            EXPECT_EQ(crystals, c.crystalsPlanned) << "seed " << seed;
            // Where blockers are allowed their number is left to chance, so the count is checked
            // only where there must be none.
            if (!c.blockersPlanned) {
                EXPECT_EQ(blockers, 0) << "seed " << seed;
            }
            // The empty cells are 36 - 12 = 24. A crystal being matched frees its own cell too,
            // which makes 25.
            EXPECT_EQ(board->poolTotalSize(), kCols * kRows - kCols * 2 + (c.crystalMatching ? 1 : 0));
        }
    }
}

// One locked piece owes a key, seven bound ones leave one blocker of the
// budget of nine: with two empty cells, the one blocker left must not be a
// lock, or no cell would remain for the keys.
TEST_F(BoardFillTest, TheLastCellsAreKeptForTheKeysOwed)
{
    open(everyColour, 2);
    // The number of empty cells, and whether any of the forty plans may contain a lock. A new lock
    // would take one cell and bring the keys owed to two, so it needs three cells: with two it
    // must not appear, with three it can.
    struct Case {
        UInt empty;
        bool locksSeen;
    } cases[] = {{2, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.empty) + " empty cells");
        // A copy again, since release shortens the registry.
        for (cItem* item : std::vector<cItem*>(cBoard::getItemRegistry()))
            item->release();
        putRows(noMoveRows);
        // The gaps are at the left end of the top row, so no piece hangs over an empty cell and
        // nothing would settle.
        for (UInt k = 0; k < c.empty; ++k)
            at(k, 0)->release();
        // The colour is read before the piece is released and given to its replacement, so the
        // layout stays free of runs.
        const Item::eItemColor colour = at(5, 5)->cBasicItem::getColor();
        at(5, 5)->release();
        put(5, 5, colour, Item::BLOCK_LOCKED);
        // Five cells of the bottom row and two of the row above. With the lock at 5,5 that makes
        // eight blockers, one short of the nine allowed.
        const UInt bound[7][2] = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {0, 4}, {1, 4}};
        for (const auto& place : bound) {
            const Item::eItemColor own = at(place[0], place[1])->cBasicItem::getColor();
            at(place[0], place[1])->release();
            put(place[0], place[1], own, Item::BLOCK_CAGED1);
        }
        // Makes sure that each released piece was replaced, so that just the gaps at the top
        // remain to be planned.
        ASSERT_EQ(cBoard::getItemRegistry().size(), kCols * kRows - c.empty);
        bool locks = false;
        for (int seed = 1; seed <= 40; ++seed) {
            seedRandom(UInt(seed));
            board->fillRandom(true);
            int blockers = 0;
            for (cBasicItem* record : planned()) {
                blockers += record->getBlock() != Item::BLOCK_FREE;
                // Stays true once a lock has been seen in any seed.
                locks = locks || record->getBlock() == Item::BLOCK_LOCKED;
            }
            // Nine allowed less eight on the board leaves one at most, whichever kind it is.
            EXPECT_LE(blockers, 1) << "seed " << seed;
        }
        EXPECT_EQ(locks, c.locksSeen);
    }
}

TEST_F(BoardFillTest, TheCopySettlesBeforePlanning)
{
    open(everyColour);
    // The rows fill the whole board without a run, so neither an empty cell nor a match gives the
    // plan anything to do.
    putRows(noMoveRows);
    board->fillRandom(true);
    EXPECT_EQ(board->poolTotalSize(), 0u) << "a full board plans nothing";

    // A run of three in the bottom row: the copy matches it away, so its cells and
    // only those are planned, and the board itself is left as it is.
    at(0, 5)->cBasicItem::setColor(Item::COLOR_0);
    // The bottom row reads 4, 5, 0 at its left end, so recolouring the first two completes a run
    // of three with the 0 that is already there.
    at(1, 5)->cBasicItem::setColor(Item::COLOR_0);
    board->fillRandom(true);
    // The three matched cells are in different columns, and the pieces above settle by one, so
    // columns 0 to 2 need one record each and the others none.
    for (UInt c = 0; c < kCols; ++c)
        EXPECT_EQ(board->getPool(c).size(), c < 3 ? 1u : 0u) << "column " << c;
    // The plan works on a copy: the piece on the board keeps its colour and has not been marked as
    // matching.
    EXPECT_EQ(at(1, 5)->cBasicItem::getColor(), Item::COLOR_0);
    EXPECT_FALSE(at(1, 5)->isMatching());

    // A piece already being matched leaves its cell to the plan.
    at(4, 0)->setMatching(true);
    // The marked piece is in the top row, so nothing above it moves and column 4 gets a single
    // record.
    board->fillRandom(true);
    EXPECT_EQ(board->getPool(4).size(), 1u);
}

TEST_F(BoardFillTest, OneColourFailsEveryAttemptAndKeepsTheTenth)
{
    // With one colour a board of this size cannot be free of runs, so every attempt has to fail.
    open({Item::COLOR_2});
    // Seeded after the board is open, so that draws made while opening it do not upset the count.
    seedRandom(7);
    board->fillRandom(false);
    // The draw that follows the plan. Its value shows how far the plan has moved the generator on.
    const Int next = nextRandom();

    // Each record draws its colour, and one that completes a run all 20
    // recolourings. In the first attempt a record completes a run from the third
    // row or the third column on (all but 4 cells); later attempts find the
    // previous plan around every cell, so every record does.
    const int draws = (36 + 32 * 20) + 9 * (36 * 21);
    // Starts the same sequence again and skips the expected draws: 36 + 640 = 676 for the first
    // attempt and 9 times 756 = 6804 for the others, 7480 in all. One draw more or less in the
    // planner would put the two values out of step.
    seedRandom(7);
    for (int i = 0; i < draws; ++i)
        nextRandom();
    EXPECT_EQ(next, nextRandom()) << "ten attempts of draws, then no more";
    // The last attempt is kept although it has runs, so the board still gets a record for each of
    // its cells.
    EXPECT_EQ(board->poolTotalSize(), kCols * kRows);
    for (cBasicItem* record : planned())
        EXPECT_EQ(record->getColor(), Item::COLOR_2);
}

TEST_F(BoardFillTest, PoolsPourLowestFirstInADiagonalWave)
{
    open(everyColour);
    seedRandom(3);
    board->fillRandom(false);
    // Written down before the pour, because filling empties the pools.
    std::vector<std::string> pools;
    for (UInt c = 0; c < kCols; ++c)
        pools.push_back(poolText(c));

    // A frame passes first, so that the pour starts on a running clock.
    frame(1.0f / 60.0f);
    board->fill();
    EXPECT_TRUE(board->isBoardChanged());
    EXPECT_EQ(cell(0, 0)->getItem() != nullptr, true) << "the first column starts at once";
    // The fall delays of columns 1 to 5. Column 0 is left out, as its piece is already in the
    // board.
    std::vector<Float> delays;
    for (UInt c = 1; c < kCols; ++c) {
        cBasicCell* spawn = board->getSpawnCells()[c];
        // Fatal because the next line reads the delay of the waiting piece.
        ASSERT_NE(spawn->getItem(), nullptr) << "column " << c << " waits in its spawn cell";
        delays.push_back(static_cast<cItem*>(spawn->getItem())->getFallDelay());
    }
    // Compares neighbours and not absolute times, so the step of 0.05 is checked without depending
    // on where the wave begins.
    for (size_t i = 1; i < delays.size(); ++i)
        EXPECT_NEAR(delays[i] - delays[i - 1], 0.05f, 1e-4f) << "each column one fall delay after its left neighbour";

    // Runs until the board is full and at rest. The limit of 900 frames at 1/60 s is 15 seconds of
    // game time, so a piece that hangs fails the test instead of looping for ever.
    for (int i = 0; i < 900 && !(full() && idle()); ++i) {
        board->fall();
        board->fill();
        frame(1.0f / 60.0f);
    }
    // Fatal, as the loop below reads a piece from all the cells.
    ASSERT_TRUE(full() && idle());
    EXPECT_EQ(board->poolTotalSize(), 0u);
    for (UInt c = 0; c < kCols; ++c) {
        std::string column;
        // Tests and then lowers r, which gives rows 5 to 0. With an unsigned row a condition of r
        // >= 0 would be true for ever.
        for (UInt r = kRows; r-- > 0;) {
            cItem* item = at(c, r);
            // Colour, prize and block as one digit each, then a space: a free piece of colour 3
            // without a prize starts with a 3. The format and the order from the bottom have to
            // match poolText.
            column += char('0' + item->cBasicItem::getColor());
            column += char('0' + item->getPrize());
            column += char('0' + item->getBlock());
            column += ' ';
        }
        EXPECT_EQ(column, pools[c]) << "column " << c << " from the bottom up";
    }
}

// The refill a dry pool sets off, once a pass.
class CountingBoard : public FixtureBoard {
public:
    // Counts the calls that fill makes to fillRandom and can swallow them, which shows what a pass
    // does when the plan comes back empty.
    explicit CountingBoard(cView* _parent) : FixtureBoard(_parent) {}
    void fillRandom(const Bool& _withBlockers) override
    {
        ++refills;
        lastWithBlockers = _withBlockers;
        // With plans off the call is counted but the pools stay as they are, in this test empty.
        if (plans)
            cBoard::fillRandom(_withBlockers);
    }
    int refills = 0;
    Bool lastWithBlockers = false;
    Bool plans = true;
};

TEST_F(BoardFillTest, ADryPoolRefillsOncePerPass)
{
    // The same board that the fixture calls board, held by its own class so the counters can be
    // reached.
    CountingBoard* counting = &open<CountingBoard>(everyColour);

    board->fill();
    // All six pools are dry, yet one refill serves them all, because a plan covers the whole
    // board.
    EXPECT_EQ(counting->refills, 1);
    EXPECT_TRUE(counting->lastWithBlockers) << "the first act places blockers all the time";
    EXPECT_NE(cell(0, 0)->getItem(), nullptr) << "the first column falls at once";
    for (UInt c = 1; c < kCols; ++c)
        EXPECT_NE(board->getSpawnCells()[c]->getItem(), nullptr) << "column " << c;
    // One piece has left each of the six pools: 36 - 6 = 30 records remain.
    EXPECT_EQ(board->poolTotalSize(), kCols * (kRows - 1));

    // A refill that plans nothing ends the pass instead of asking again.
    for (cBasicCell* spawn : board->getSpawnCells())
        if (spawn->getItem())
            static_cast<cItem*>(spawn->getItem())->release();
    // The spawn cells were emptied above so that the columns ask for pieces again, and now the
    // pools are dry as well.
    board->clearPools();
    counting->plans = false;
    board->fill();
    // One call more than before. If fill asked again for each dry column, or until records came,
    // the count would be higher or the pass would not end.
    EXPECT_EQ(counting->refills, 2);
}

} // namespace
