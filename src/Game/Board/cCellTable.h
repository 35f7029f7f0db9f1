#pragma once
// The grid logic of the board, with no picture: a column-major grid of linked
// cells, one spawn cell above each column, one item pool per column, and the
// passes that let items fall, ask them for matches and search a possible move.
// The items decide; the table only visits them in a fixed order.

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cBasicCell.h"

#include <list>
#include <vector>

class cCellTable {
public:
    using eCellDirection = cBasicCell::eCellDirection;
    using CELLS = std::vector<cBasicCell*>;
    // The grid-level item records one column receives next, first in first out.
    using POOL = std::list<cBasicItem*>;

    cCellTable();
    cCellTable(const cCellTable&) = delete;
    cCellTable& operator=(const cCellTable&) = delete;

    virtual const eCellDirection& getFallDirection() const;
    virtual void setFallDirection(const eCellDirection& _direction);
    virtual CELLS& getCells();
    virtual CELLS& getSpawnCells();
    virtual Engine::UInt getCellCount();
    // None outside the grid (unsigned, so a wrapped negative value gives none).
    virtual cBasicCell* getCell(const Engine::UInt& _col, const Engine::UInt& _row);
    virtual ~cCellTable() noexcept(false);
    virtual Engine::Bool checkMatches();
    virtual Engine::Bool findPossibleMove(cBasicItem::sPossibleMove& _move, const Engine::Bool& _shuffle);
    virtual Engine::Bool processMatches();
    virtual void fall();
    virtual void fill();
    virtual cBasicCell* cellConstructor();
    virtual void generateTable(const Engine::UInt& _cols, const Engine::UInt& _rows);
    virtual void clearAll();
    virtual void generatePool(const Engine::UInt _count);
    virtual void clearPools();
    virtual POOL& getPool(const Engine::UInt& _index);
    virtual void pushPool(const Engine::UInt& _index, cBasicItem& _item);
    virtual Engine::Bool pullPool(const Engine::UInt& _index, cBasicItem*& _item);
    virtual Engine::UInt poolTotalSize();

    Engine::UInt getCols() const { return cols; }
    Engine::UInt getRows() const { return rows; }

protected:
    cBasicCell* firstCell = nullptr;
    CELLS cells;
    std::vector<std::vector<cBasicCell*>> grid;
    CELLS spawnCells;
    eCellDirection fallDirection = cBasicCell::CELL_DOWN;
    Engine::UInt cols = 0;
    Engine::UInt rows = 0;
    std::vector<POOL> pools;

private:
    // Spawn cells made by the table's own constructor are bare cells that nothing
    // else frees; those of a board are its child views and go with it.
    void freeOwnSpawnCells();
    Engine::Bool ownsSpawnCells = false;
    // Reused by the shuffled search, so that repeated searches allocate nothing.
    std::vector<cBasicItem*> moveOrder;
};
