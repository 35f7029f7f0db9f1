/*
 * Builds a column-major grid, links its cells to their neighbours and runs the passes over it:
 * falling, collecting matches and searching for a possible move. A pass visits the cells and asks
 * the piece in each, so the rules for what falls or matches live in the items. generateTable() has
 * to come first, since it sizes the grid, the pools and the spawn cells. Cells and pieces, pooled
 * ones included, are given up through release(), and clearAll() leaves an empty table that can be
 * generated again.
 */
#include "Game/Board/cCellTable.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/cMatcher.h"

#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include <typeinfo>
#include <utility>

using namespace Engine;

namespace {

// Uniform in 0..i: the whole part of (r / 32768) × (i + 1), with two draws joined
// into 30 bits once the range outgrows one 15-bit draw.
UInt drawUpTo(UInt _i)
{
    // Widened to 64 bits before the addition, so the largest UInt does not wrap to 0. With _i = 2
    // the range is 3: a draw of 20000 gives 60000 >> 15 = 1, and the largest 15-bit draw, 32767,
    // gives 98301 >> 15 = 2, so the result stays within _i.
    const ULongLong range = ULongLong(_i) + 1;
    if (range <= 32768)
        return UInt((ULongLong(nextRandom()) * range) >> 15);
    const ULongLong wide = (ULongLong(nextRandom()) << 15) | ULongLong(nextRandom());
    // The joined draw is below 2^30 and the range at most 2^32, so the product stays below 2^62
    // and cannot overflow.
    return UInt((wide * range) >> 30);
}

} // namespace

cCellTable::cCellTable() = default;

const cCellTable::eCellDirection& cCellTable::getFallDirection() const { return fallDirection; }
void cCellTable::setFallDirection(const eCellDirection& _direction) { fallDirection = _direction; }
cCellTable::CELLS& cCellTable::getCells() { return cells; }
cCellTable::CELLS& cCellTable::getSpawnCells() { return spawnCells; }
UInt cCellTable::getCellCount() { return UInt(cells.size()); }

cBasicCell* cCellTable::getCell(const UInt& _col, const UInt& _row)
{
    if (_col >= cols || _row >= rows)
        return nullptr;
    return grid[_col][_row];
}

// The derived part is already gone here, so these calls reach cCellTable's own versions and an
// overriding clearAll() does not run.
cCellTable::~cCellTable() noexcept(false)
{
    ENGINE_TRY
        clearAll();
        freeOwnSpawnCells();
    ENGINE_CATCH("cCellTable::~cCellTable()")
}

// The list is emptied in both cases, but the cells are released only when the table owns them;
// releasing a board's spawn cells here would free views that their parent also frees.
void cCellTable::freeOwnSpawnCells()
{
    if (ownsSpawnCells)
        for (cBasicCell* cell : spawnCells)
            cell->release();
    spawnCells.clear();
    ownsSpawnCells = false;
}

Bool cCellTable::checkMatches()
{
    ENGINE_TRY
        const cBasicItem::cLengthScope length;
        // In the loop below the call stands before `|| found` so that each piece is asked even
        // after a match has turned up. The other way round, short-circuiting would skip the
        // remaining pieces.
        Bool found = false;
        for (cBasicCell* cell : cells)
            if (cBasicItem* item = cell->getItem())
                found = item->checkMatch(nullptr) || found;
        return found;
    ENGINE_CATCH("const Bool cCellTable::checkMatches()")
}

// Stops at the first piece that reports a move. Unshuffled, that is the first in cell order, so
// the same board favours the same corner; shuffled, the pieces are asked in random order.
Bool cCellTable::findPossibleMove(cBasicItem::sPossibleMove& _move, const Bool& _shuffle)
{
    ENGINE_TRY
        const cBasicItem::cLengthScope length;
        if (!_shuffle) {
            for (cBasicCell* cell : cells)
                if (cBasicItem* item = cell->getItem())
                    if (item->findPossibleMatch(_move))
                        return true;
            return false;
        }
        // Pointers left from the last search may belong to pieces released since, so the list is
        // emptied before anything reads it.
        moveOrder.clear();
        for (cBasicCell* cell : cells)
            if (cBasicItem* item = cell->getItem())
                moveOrder.push_back(item);
        // Written out rather than std::shuffle: a fixed seed must give a fixed order
        // on every standard library.
        for (UInt i = 1; i < moveOrder.size(); ++i)
            std::swap(moveOrder[i], moveOrder[drawUpTo(i)]);
        for (cBasicItem* item : moveOrder)
            if (item->findPossibleMatch(_move))
                return true;
        return false;
    ENGINE_CATCH("const Bool cCellTable::findPossibleMove( cBasicItem::sPossibleMove& _move, const Bool& _shuffle )")
}

Bool cCellTable::processMatches()
{
    ENGINE_TRY
        const cBasicItem::cLengthScope length;
        // With no matcher to hand them to, a found match would only be thrown away.
        if (!cMatcher::exists())
            return false;
        cMatcher* matcher = cMatcher::getInstance();
        Bool handed = false;
        for (cBasicCell* cell : cells) {
            cBasicItem* item = cell->getItem();
            if (cBasicMatch* match = item ? item->findMatch() : nullptr) {
                // Marked before it is handed over, so the matcher receives the match with its flag
                // already set.
                match->setAutoMatch(autoMatchPass);
                matcher->addTestMatch(match);
                handed = true;
            }
        }
        return handed;
    ENGINE_CATCH("const Bool cCellTable::processMatches()")
}

// Repeats whole passes until one moves nothing, so it ends only because each piece's fall()
// eventually returns false.
void cCellTable::fall()
{
    ENGINE_TRY
        Bool moved = true;
        while (moved) {
            moved = false;
            // Rows run from the last to the first, so with a downward fall a lower piece is asked
            // before the one above it and can make room within the same pass. The test decrements
            // r after comparing, so the body sees rows - 1 down to 0 and the unsigned counter
            // never wraps inside it.
            for (UInt c = 0; c < cols; ++c)
                for (UInt r = rows; r-- > 0;)
                    if (cBasicItem* item = grid[c][r]->getItem())
                        moved = item->fall() || moved;
        }
    ENGINE_CATCH("void cCellTable::fall()")
}

void cCellTable::fill() {}

cBasicCell* cCellTable::cellConstructor()
{
    ENGINE_TRY
        return new cBasicCell(this);
    ENGINE_CATCH("cBasicCell* cCellTable::cellConstructor()")
}

// The old table is freed first, so a zero size leaves an empty one with no columns or rows.
void cCellTable::generateTable(const UInt& _cols, const UInt& _rows)
{
    ENGINE_TRY
        clearAll();
        freeOwnSpawnCells();
        if (_cols == 0 || _rows == 0)
            return;
        cols = _cols;
        rows = _rows;
        generatePool(cols);
        grid.assign(cols, std::vector<cBasicCell*>(rows, nullptr));
        cells.reserve(size_t(cols) * rows);
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r) {
                cBasicCell* cell = cellConstructor();
                grid[c][r] = cell;
                cell->setPoolIndex(c);
                cell->setCol(c);
                cell->setRow(r);
                // The flat list runs column by column: with 3 rows, column 2, row 1 is at index 2
                // * 3 + 1 = 7.
                cells.push_back(cell);
            }
        firstCell = grid[0][0];
        // Linking needs a second loop, because a cell's right and lower neighbours do not exist
        // yet while the grid is being filled. At column or row 0 the subtraction wraps to the
        // largest UInt, which getCell() answers with null, so border links are null.
        for (cBasicCell* cell : cells) {
            const UInt c = cell->getCol();
            const UInt r = cell->getRow();
            cell->setLink(cBasicCell::CELL_DOWN, getCell(c, r + 1));
            cell->setLink(cBasicCell::CELL_LEFT, getCell(c - 1, r));
            cell->setLink(cBasicCell::CELL_UP, getCell(c, r - 1));
            cell->setLink(cBasicCell::CELL_RIGHT, getCell(c + 1, r));
        }
        for (UInt c = 0; c < cols; ++c) {
            cBasicCell* spawn = cellConstructor();
            // The exact type decides: a derived class that overrides cellConstructor() to make
            // another type keeps the table from releasing those cells.
            ownsSpawnCells = typeid(*spawn) == typeid(cBasicCell);
            spawn->setPoolIndex(c);
            spawn->setCol(c);
            spawn->setRow(0);
            spawn->setLink(fallDirection, grid[c][0]);
            spawnCells.push_back(spawn);
        }
    ENGINE_CATCH("void cCellTable::generateTable( const UInt& _cols, const UInt& _rows )")
}

// Spawn cells are not touched here; generateTable() and the destructor free them separately.
void cCellTable::clearAll()
{
    ENGINE_TRY
        for (cBasicCell* cell : cells) {
            if (cBasicItem* item = cell->getItem())
                item->release();
            cell->release();
        }
        cells.clear();
        grid.clear();
        firstCell = nullptr;
        cols = rows = 0;
        clearPools();
    ENGINE_CATCH("void cCellTable::clearAll()")
}

void cCellTable::generatePool(const UInt _count)
{
    // The queued pieces are released first, since clearing the vector would only drop their
    // pointers.
    ENGINE_TRY
        clearPools();
        pools.clear();
        pools.resize(_count);
    ENGINE_CATCH("void cCellTable::generatePool( const UInt _count )")
}

void cCellTable::clearPools()
{
    ENGINE_TRY
        for (POOL& pool : pools) {
            while (!pool.empty()) {
                cBasicItem* item = pool.front();
                pool.pop_front();
                item->release();
            }
        }
    ENGINE_CATCH("void cCellTable::clearPools()")
}

cCellTable::POOL& cCellTable::getPool(const UInt& _index)
{
    ENGINE_TRY
        if (_index >= pools.size())
            throw String("Pool ") + toString(Int(_index)) + " not found!";
        return pools[_index];
    ENGINE_CATCH("cCellTable::POOL& cCellTable::getPool( const UInt& _index )")
}

// The pool keeps the address, so the piece must outlive its stay there; clearPools() releases
// whatever has not been pulled.
void cCellTable::pushPool(const UInt& _index, cBasicItem& _item)
{
    ENGINE_TRY
        getPool(_index).push_back(&_item);
    ENGINE_CATCH("void cCellTable::pushPool( const UInt& _index, cBasicItem& _item )")
}

// A pulled piece leaves the pool, so clearPools() no longer releases it. An empty pool is a normal
// result, false with a null piece, while an unknown index throws from getPool().
Bool cCellTable::pullPool(const UInt& _index, cBasicItem*& _item)
{
    ENGINE_TRY
        POOL& pool = getPool(_index);
        if (pool.empty()) {
            _item = nullptr;
            return false;
        }
        _item = pool.front();
        pool.pop_front();
        return true;
    ENGINE_CATCH("const Bool cCellTable::pullPool( const UInt& _index, cBasicItem*& _item )")
}

UInt cCellTable::poolTotalSize()
{
    UInt total = 0;
    for (const POOL& pool : pools)
        total += UInt(pool.size());
    return total;
}
