#pragma once
// A cell of the board grid with no picture: its place, its four neighbour links,
// the item lying on it (not owned), whether it is blocked, the table that owns
// it and the pool that feeds it.

#include "Game/Board/GridTypes.h"

class cCellTable;
class cBasicItem;

class cBasicCell {
public:
    enum eCellDirection : Engine::UInt {
        CELL_DOWN = 0,
        CELL_LEFT = 1,
        CELL_UP = 2,
        CELL_RIGHT = 3,
        // An unlinked neighbour slot.
        CELL_NONE = 4,
    };

    struct sLink {
        cBasicCell* cell = nullptr;
        eCellDirection direction = CELL_NONE;
    };

    static eCellDirection opposite(eCellDirection _direction)
    {
        return eCellDirection((_direction + 2) & 3);
    }

    explicit cBasicCell(cCellTable* _table = nullptr);
    // Takes the item pointer, the blocked flag, the table and the pool index; the
    // copy starts unlinked at column 0, row 0.
    cBasicCell(const cBasicCell& _prototype);
    cBasicCell& operator=(const cBasicCell&) = delete;

    // Written here so that the searches' calls through a cell can be inlined.
    virtual cBasicItem* getItem() const { return item; }
    virtual void setItem(cBasicItem* _item) { item = _item; }
    virtual cCellTable* getTable() const { return table; }
    virtual void setTable(cCellTable* _table);
    virtual const Engine::UInt& getPoolIndex() const;
    virtual void setPoolIndex(const Engine::UInt& _index);
    virtual const Engine::Bool& isBlocked() const { return blocked; }
    virtual void setBlocked(const Engine::Bool& _blocked);
    virtual const Engine::UInt& getCol() const;
    virtual void setCol(const Engine::UInt& _col);
    virtual const Engine::UInt& getRow() const;
    virtual void setRow(const Engine::UInt& _row);
    virtual const Point2& getPosition() const;
    virtual void setPosition(const Point2& _position);
    virtual ~cBasicCell() noexcept(false);
    // Unhooks the item (its side only when it points back here) and deletes the cell.
    virtual void release();
    // None for an unlinked slot and for a direction outside 0 to 3.
    virtual cBasicCell* getNeighbor(const eCellDirection& _direction) const
    {
        return _direction < CELL_NONE ? links[_direction].cell : nullptr;
    }
    // The fall target in the table's fall direction; none without a table.
    virtual cBasicCell* getFallCell() const;
    // The neighbour when it exists, holds no item and is not blocked.
    virtual cBasicCell* getFallCell(const eCellDirection& _direction) const;

    void setLink(const eCellDirection& _direction, cBasicCell* _cell);

    // Plain reads for the hot loops of the searches (direction 0 to 3); the
    // virtual operations above are the interface.
    cBasicCell* linkAt(eCellDirection _direction) const { return links[_direction].cell; }
    cBasicItem* heldItem() const { return item; }

    // Scratch word of the searches that walk the cells; 0 while none runs.
    const Engine::UInt& getSearchTag() const { return searchTag; }
    void setSearchTag(const Engine::UInt& _tag) { searchTag = _tag; }
    const Engine::UInt& getVisited() const { return searchTag; }
    void setVisited(const Engine::UInt& _tag) { searchTag = _tag; }

protected:
    // Clears the item's side of the link when it still points here, then the cell's.
    void unlinkItem();

    sLink links[4];
    cBasicItem* item = nullptr;
    Engine::Bool blocked = false;
    cCellTable* table = nullptr;
    Engine::UInt poolIndex = 0;
    Point2 position;
    Engine::UInt searchTag = 0;
};
