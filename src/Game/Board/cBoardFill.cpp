#include "Game/Board/cBoard.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCursor.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>

using namespace Engine;

// Filling and piece creation. A first form: plain clones of the prototypes,
// no blockers, no random planning yet.

cItem* cBoard::createItem(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                          const eItemBlock& _block)
{
    ENGINE_TRY
        cItem* proto = getItemProto(_color, _level);
        if (!proto)
            proto = getItemProto(_color, cBasicItem::LEVEL_0);
        if (!proto)
            return nullptr;
        cItem* item = proto->clone();
        item->setPrize(_prize);
        item->setBlock(_block);
        item->show();
        itemRegistry.push_back(item);
        return item;
    ENGINE_CATCH("cItem* cBoard::createItem(...)")
}

Bool cBoard::isItemAvailable(const eItemColor& _color, const eItemLevel& _level)
{
    return getItemProto(_color, _level) != nullptr;
}

void cBoard::fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                      const eItemBlock& _block)
{
    ENGINE_TRY
        if (cItem* item = createItem(_color, _level, _prize, _block))
            fillCell(_cell, item);
    ENGINE_CATCH("void cBoard::fillCell(cCell* _cell, ...)")
}

void cBoard::fillCell(cCell* _cell, cItem* _item)
{
    ENGINE_TRY
        if (!_cell || !_item)
            return;
        _cell->setItem(_item);
        _item->setCell(_cell);
        _item->setPositionBase(_cell->Engine::cControl::getPosition());
    ENGINE_CATCH("void cBoard::fillCell(cCell* _cell, cItem* _item)")
}

void cBoard::removeItem(cItem* _item)
{
    ENGINE_TRY
        clearHint();
        if (cursor && (_item == selectedItem || cursor->getParent() == _item))
            cursor->clear();
        if (_item == selectedItem)
            selectedItem = nullptr;
        itemRegistry.erase(std::remove(itemRegistry.begin(), itemRegistry.end(), _item), itemRegistry.end());
    ENGINE_CATCH("void cBoard::removeItem(cItem* _item)")
}

void cBoard::fill() { cCellTable::fill(); }

void cBoard::fillRandom(const Bool&) {}

void cBoard::fillLoad() {}
