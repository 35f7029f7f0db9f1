/*
 * Keeps a cell's ties to its item, table and neighbours. The fall search reads the links that
 * setLink writes, and both release and the destructor go through unlinkItem.
 */
#include "Game/Board/cBasicCell.h"

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cCellTable.h"

using namespace Engine;

cBasicCell::cBasicCell(cCellTable* _table) : table(_table) {}

// The item is not told of the copy and still points at the cell it knew, so unlinkItem on the copy
// leaves the item's side alone.
cBasicCell::cBasicCell(const cBasicCell& _prototype)
    : item(_prototype.item), blocked(_prototype.blocked), table(_prototype.table), poolIndex(_prototype.poolIndex)
{
}

void cBasicCell::setTable(cCellTable* _table) { table = _table; }
const UInt& cBasicCell::getPoolIndex() const { return poolIndex; }
void cBasicCell::setPoolIndex(const UInt& _index) { poolIndex = _index; }
void cBasicCell::setBlocked(const Bool& _blocked) { blocked = _blocked; }
const UInt& cBasicCell::getCol() const { return position.x; }
void cBasicCell::setCol(const UInt& _col) { position.x = _col; }
const UInt& cBasicCell::getRow() const { return position.y; }
void cBasicCell::setRow(const UInt& _row) { position.y = _row; }
const Point2& cBasicCell::getPosition() const { return position; }
void cBasicCell::setPosition(const Point2& _position) { position = _position; }

cBasicCell::~cBasicCell() noexcept(false) { unlinkItem(); }

void cBasicCell::unlinkItem()
{
    // The item is asked for its cell here, so it must still be alive when the cell goes.
    if (item && item->getCell() == this)
        item->setCell(nullptr);
    item = nullptr;
}

void cBasicCell::release()
{
    unlinkItem();
    delete this;
}

cBasicCell* cBasicCell::getFallCell() const
{
    if (!table)
        return nullptr;
    return getFallCell(table->getFallDirection());
}

cBasicCell* cBasicCell::getFallCell(const eCellDirection& _direction) const
{
    cBasicCell* next = getNeighbor(_direction);
    if (!next || next->getItem() || next->isBlocked())
        return nullptr;
    return next;
}

void cBasicCell::setLink(const eCellDirection& _direction, cBasicCell* _cell)
{
    // Only this side is written; the neighbour's link back takes its own call in the opposite
    // direction.
    if (_direction >= CELL_NONE)
        return;
    links[_direction].cell = _cell;
    links[_direction].direction = _direction;
}
