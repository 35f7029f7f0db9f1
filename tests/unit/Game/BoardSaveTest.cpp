/*
 * Checks how a board is turned into a byte record and read back. The tests build a Grid from rows
 * of text, pass it through saveBoardRecord or loadBoardRecord with a RecordFile in memory, and
 * compare raw bytes, a picture of the colours or the pools. Loading fills the column pools and
 * leaves the cells alone, so pieces still have to pour in afterwards. A bad record has to throw,
 * and after a corrupt entry the pools must be empty.
 */
#include "Game/Board/BoardRecord.h"

#include "unit/Game/GridFixture.h"
#include "unit/Game/HudFixture.h"
#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

namespace {

using namespace GridTest;
using HudTest::RecordFile;
using Colours = std::vector<cBasicItem::eItemColor>;

const Colours newPlayer = {Item::COLOR_1, Item::COLOR_2, Item::COLOR_4};
const Colours everyColour = {Item::COLOR_0, Item::COLOR_1, Item::COLOR_2, Item::COLOR_3, Item::COLOR_4, Item::COLOR_5};

std::string record(std::initializer_list<int> _bytes)
{
    // Taking ints lets a test write 255 as it is; the cast keeps the low eight bits, which is the
    // byte that marks an empty cell.
    std::string bytes;
    for (int b : _bytes)
        bytes += char(b);
    return bytes;
}

// What one pool holds, front first, as colour/level/prize/block digits.
std::string poolText(cCellTable& _table, UInt _index)
{
    std::string text;
    for (cBasicItem* item : _table.getPool(_index)) {
        text += char('0' + item->getColor());
        text += char('0' + item->getLevel());
        text += char('0' + item->getPrize());
        text += char('0' + item->getBlock());
        text += ' ';
    }
    return text;
}

TEST(BoardSaveTest, SmallBoardSavesByteExact)
{
    Grid grid({"1.", "2.", "4L"});
    grid.at(0, 2)->setLevel(Item::LEVEL_2);
    grid.at(0, 2)->setPrize(Item::PRIZE_KEY);
    RecordFile file;
    saveBoardRecord(grid.table, &file);
    // The row and column counts come first, four bytes each with the low byte first, then the
    // cells row by row as colour, level, prize, block. The 4 at LEVEL_2 with a key becomes 4, 2,
    // 2, 0, and the L beside it is colour 0 with block 1.
    EXPECT_EQ(file.bytes, record({3, 0, 0, 0,    2, 0, 0, 0,
                                  1, 0, 0, 0,    255, 255, 255, 255,
                                  2, 0, 0, 0,    255, 255, 255, 255,
                                  4, 2, 2, 0,    0, 0, 0, 1}));
}

// The saved record as a picture: a colour digit per piece, '.' for an empty cell.
std::vector<std::string> savedPicture(const std::string& _bytes, UInt _rows, UInt _cols)
{
    std::vector<std::string> rows(_rows, std::string(_cols, '.'));
    for (UInt r = 0; r < _rows; ++r)
        for (UInt c = 0; c < _cols; ++c) {
            // Skips 8 bytes of counts, then 4 per cell: row 1, column 0 of a two-column board is
            // at 8 + 4 * 2 = 16. Where char is signed, 255 would read as -1 without the cast and
            // an empty cell would pass for a piece.
            const unsigned char colour = static_cast<unsigned char>(_bytes.at(8 + 4 * (r * _cols + c)));
            if (colour != 255)
                rows[r][c] = char('0' + colour);
        }
    return rows;
}

// A board saved in motion (a continued level still pouring in, the refill after
// a match) is written as it will come to rest: closing the game then loses no
// piece that was falling, waiting in the spawn cell or queued in a pool.
TEST(BoardSaveTest, PiecesInMotionAreSavedWhereTheyWillRest)
{
    // Pieces stack from the bottom: over a 2 with two free cells, the queue "34" puts 3 just above
    // it and 4 on top. The spawn cell's piece lands before the queue, and what finds no room is
    // left out of the record. In the blocked case the 2 under the block keeps its row, though the
    // cell below it is empty.
    struct Case {
        const char* what;
        std::vector<std::string> grid;
        std::string pool;  // column 0's queue, front first
        char spawn;        // the piece in column 0's spawn cell, or '.'
        std::vector<std::string> saved;
    } cases[] = {
        {"falling pieces keep their order", {"1.", ".2", "3.", ".4"}, "", '.', {"..", "..", "12", "34"}},
        {"the pool pours in after them", {".", ".", "2"}, "34", '.', {"4", "3", "2"}},
        {"the spawn cell's piece before the pool", {".", ".", "2"}, "1", '5', {"1", "5", "2"}},
        {"a queue longer than the room is cut", {".", "2"}, "345", '.', {"3", "2"}},
        {"a blocked cell ends the run", {".", "#", "2", "."}, "3", '.', {"3", ".", "2", "."}},
    };
    for (const Case& each : cases) {
        Grid grid(each.grid);
        for (char mark : each.pool)
            grid.table.pushPool(0, *makeItem(mark));
        cBasicCell* spawn = grid.table.getSpawnCells()[0];
        if (each.spawn != '.')
            place(spawn, makeItem(each.spawn));
        RecordFile file;
        saveBoardRecord(grid.table, &file);
        EXPECT_EQ(savedPicture(file.bytes, grid.table.getRows(), grid.table.getCols()), each.saved) << each.what;
        EXPECT_EQ(grid.table.poolTotalSize(), UInt(each.pool.size())) << each.what << ": saving changes nothing";
        // The cell is emptied before the release, so it does not keep a pointer to a released
        // piece.
        if (cBasicItem* item = spawn->getItem()) {
            spawn->setItem(nullptr);
            item->release();
        }
    }
}

TEST(BoardSaveTest, LoadQueuesEachColumnLowestCellFirst)
{
    Grid saved({"12", "2.", "4L"});
    saved.at(0, 0)->setPrize(Item::PRIZE_CRYSTAL);
    RecordFile file;
    saveBoardRecord(saved.table, &file);

    Grid target({"..", "..", ".."});
    // The lock is colour 0, which newPlayer lacks, so everyColour is needed here. The gap in
    // column 1 queues nothing: only the lock and the 2 come out.
    loadBoardRecord(target.table, &file, everyColour);
    // The full column pours bottom first, so it comes to rest in its saved order.
    EXPECT_EQ(poolText(target.table, 0), "4000 2000 1010 ");
    EXPECT_EQ(poolText(target.table, 1), "0001 2000 ");
    EXPECT_EQ(target.colours(), (std::vector<std::string>{"..", "..", ".."})) << "cells stay untouched";
    for (cBasicItem* item : target.table.getPool(0)) {
        EXPECT_EQ(item->getCell(), nullptr);
        EXPECT_TRUE(item->isAutoMatch());
    }
}

TEST(BoardSaveTest, EmptyCellsLoadEmptyWhateverTheirOtherBytes)
{
    Grid target({".."});
    // Colour 255 alone makes a cell empty; the 9s after it would be refused in a piece's entry.
    RecordFile file(record({1, 0, 0, 0, 2, 0, 0, 0, 255, 9, 9, 9, 255, 255, 255, 255}));
    loadBoardRecord(target.table, &file, newPlayer);
    EXPECT_EQ(target.table.poolTotalSize(), 0u);
}

TEST(BoardSaveTest, CountsAreCheckedRowsFirst)
{
    Grid target({"..", "..", ".."}); // 3 rows, 2 columns
    // The first case has both counts wrong for this board, and the rows message must win; the last
    // record ends inside the first count.
    struct Case {
        std::string bytes;
        std::string failure;
    } cases[] = {
        {record({2, 0, 0, 0, 3, 0, 0, 0}), "Rows count not valid!"}, // rows and cols swapped
        {record({3, 0, 0, 0, 3, 0, 0, 0}), "Columns count not valid!"},
        {record({3, 0, 0}), "Board record too short!"},
    };
    for (const Case& each : cases) {
        RecordFile file(each.bytes);
        const std::string failure =
            TestSupport::failureOf([&] { loadBoardRecord(target.table, &file, everyColour); });
        EXPECT_NE(failure.find(each.failure), std::string::npos) << failure;
    }
}

TEST(BoardSaveTest, CorruptEntriesThrowAndQueueNothing)
{
    // Each entry is the second cell of a board of two rows and one column. The short one leaves 14
    // bytes of the 16 needed; the last is well formed but has a colour that newPlayer lacks.
    struct Case {
        const char* what;
        std::vector<int> entry;
        const char* failure;
    } cases[] = {
        {"short", {1, 0}, "Board record too short!"},
        {"colour 9", {9, 0, 0, 0}, "Board record entry not valid!"},
        {"level 3", {1, 3, 0, 0}, "Board record entry not valid!"},
        {"prize 3", {1, 0, 3, 0}, "Board record entry not valid!"},
        {"block 5", {1, 0, 0, 5}, "Board record entry not valid!"},
        {"colour 0 locked", {0, 0, 0, 1}, "Board record colour not available!"},
    };
    for (const Case& each : cases) {
        Grid target({".", "."});
        // The first cell is sound, so a refusal must also drop what was read before it.
        std::string bytes = record({2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
        for (int b : each.entry)
            bytes += char(b);
        RecordFile file(bytes);
        const std::string failure = TestSupport::failureOf([&] { loadBoardRecord(target.table, &file, newPlayer); });
        EXPECT_NE(failure.find(each.failure), std::string::npos) << each.what << ": " << failure;
        EXPECT_EQ(target.table.poolTotalSize(), 0u) << each.what;
    }
}

} // namespace
