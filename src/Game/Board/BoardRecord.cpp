#include "Game/Board/BoardRecord.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>

using namespace Engine;

namespace {

constexpr unsigned char EMPTY_CELL = 255;

void writeCount(iFile* _file, UInt _value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(_value), static_cast<unsigned char>(_value >> 8),
                                    static_cast<unsigned char>(_value >> 16), static_cast<unsigned char>(_value >> 24)};
    _file->write(bytes, 4);
}

void readExactly(iFile* _file, unsigned char* _bytes, ULong _length)
{
    if (_file->read(_bytes, _length) != _length)
        throw String("Board record too short!");
}

UInt readCount(iFile* _file)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    readExactly(_file, bytes, 4);
    return UInt(bytes[0]) | UInt(bytes[1]) << 8 | UInt(bytes[2]) << 16 | UInt(bytes[3]) << 24;
}

// The piece each cell holds once the board has settled, by row * cols + col.
// A board saved while pieces fall or still wait in the column pools (a continued
// level pouring in, the refill after a match) is recorded as it will come to
// rest, so that no piece in flight or in a pool is lost on the way to the file.
// In each column the pieces fall in order, lowest first, then the one in the
// spawn cell, then the pool's queue; a blocked cell ends the run they fall along.
std::vector<const cBasicItem*> restingItems(cCellTable& _table)
{
    const UInt rows = _table.getRows();
    const UInt cols = _table.getCols();
    std::vector<const cBasicItem*> resting(size_t(rows) * cols, nullptr);
    for (UInt r = 0; r < rows; ++r)
        for (UInt c = 0; c < cols; ++c)
            resting[size_t(r) * cols + c] = _table.getCell(c, r)->getItem();

    const cCellTable::eCellDirection direction = _table.getFallDirection();
    std::vector<cBasicCell*> run;
    std::vector<const cBasicItem*> falling;
    for (cBasicCell* spawn : _table.getSpawnCells()) {
        run.clear();
        for (cBasicCell* cell = spawn->getNeighbor(direction); cell && !cell->isBlocked() && run.size() < resting.size();
             cell = cell->getNeighbor(direction))
            run.push_back(cell);
        falling.clear();
        for (auto it = run.rbegin(); it != run.rend(); ++it)
            if (const cBasicItem* item = (*it)->getItem())
                falling.push_back(item);
        if (const cBasicItem* item = spawn->getItem())
            falling.push_back(item);
        for (const cBasicItem* item : _table.getPool(spawn->getPoolIndex()))
            falling.push_back(item);
        for (size_t k = 0; k < run.size(); ++k) {
            const cBasicCell* cell = run[run.size() - 1 - k];
            resting[size_t(cell->getRow()) * cols + cell->getCol()] = k < falling.size() ? falling[k] : nullptr;
        }
    }
    return resting;
}

} // namespace

void saveBoardRecord(cCellTable& _table, iFile* _file)
{
    ENGINE_TRY
        const UInt rows = _table.getRows();
        const UInt cols = _table.getCols();
        writeCount(_file, rows);
        writeCount(_file, cols);
        const std::vector<const cBasicItem*> resting = restingItems(_table);
        for (UInt r = 0; r < rows; ++r)
            for (UInt c = 0; c < cols; ++c) {
                unsigned char entry[4] = {EMPTY_CELL, EMPTY_CELL, EMPTY_CELL, EMPTY_CELL};
                if (const cBasicItem* item = resting[size_t(r) * cols + c]) {
                    entry[0] = static_cast<unsigned char>(item->getColor());
                    entry[1] = static_cast<unsigned char>(item->getLevel());
                    entry[2] = static_cast<unsigned char>(item->getPrize());
                    entry[3] = static_cast<unsigned char>(item->getBlock());
                }
                _file->write(entry, 4);
            }
    ENGINE_CATCH("void saveBoardRecord( cCellTable& _table, iFile* _file )")
}

const char* const kBoardOfAnotherSize = "Board record of another size";

void loadBoardRecord(cCellTable& _table, iFile* _file, const std::vector<cBasicItem::eItemColor>& _availableColors)
{
    ENGINE_TRY
        const UInt rows = _table.getRows();
        const UInt cols = _table.getCols();
        const UInt savedRows = readCount(_file);
        const UInt savedCols = readCount(_file);
        if (savedRows != rows || savedCols != cols) {
            // A whole record of another grid was written before the board document
            // changed: it is not damaged, and a board that fits can still use it.
            const ULong here = _file->seek(0, SEEK_FROM_CURRENT);
            const ULongLong entries = ULongLong(savedRows) * savedCols;
            if (entries != 0 && _file->getSize() >= here && ULongLong(_file->getSize() - here) == entries * 4)
                throw String(kBoardOfAnotherSize) + " (" + std::to_string(savedCols) + " x "
                    + std::to_string(savedRows) + ", the board is " + std::to_string(cols) + " x "
                    + std::to_string(rows) + ")!";
            throw String(savedRows != rows ? "Rows count not valid!" : "Columns count not valid!");
        }

        // The scratch table frees the records read so far if an entry is refused.
        cCellTable scratch;
        scratch.generateTable(cols, rows);
        for (UInt r = 0; r < rows; ++r)
            for (UInt c = 0; c < cols; ++c) {
                unsigned char entry[4] = {0, 0, 0, 0};
                readExactly(_file, entry, 4);
                if (entry[0] == EMPTY_CELL)
                    continue;
                const auto colour = cBasicItem::eItemColor(entry[0]);
                if (entry[0] > cBasicItem::COLOR_5 || entry[1] > cBasicItem::LEVEL_2 ||
                    entry[2] > cBasicItem::PRIZE_KEY || entry[3] > cBasicItem::BLOCK_BLOCKED)
                    throw String("Board record entry not valid!");
                if (std::find(_availableColors.begin(), _availableColors.end(), colour) == _availableColors.end())
                    throw String("Board record colour not available!");
                cBasicCell* cell = scratch.getCell(c, r);
                cBasicItem* item = new cBasicItem(colour, cBasicItem::eItemLevel(entry[1]),
                                                  cBasicItem::eItemPrize(entry[2]), cBasicItem::eItemBlock(entry[3]));
                // Linked both ways so that the scratch table frees it like any of its pieces.
                item->setCell(cell);
                cell->setItem(item);
            }

        // Last cell first (column-major), so each column's lowest saved piece is
        // queued first and pours in first.
        cCellTable::CELLS& cells = scratch.getCells();
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            cBasicCell* cell = *it;
            cBasicItem* item = cell->getItem();
            if (!item)
                continue;
            cell->setItem(nullptr);
            item->setCell(nullptr);
            _table.pushPool(cell->getPoolIndex(), *item);
        }
    ENGINE_CATCH("void loadBoardRecord( cCellTable& _table, iFile* _file, const std::vector<cBasicItem::eItemColor>& _availableColors )")
}
