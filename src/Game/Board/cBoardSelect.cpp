#include "Game/Board/cBoard.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cLockedItem.h"
#include "Game/Board/cCursor.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

// The selection: at most one selected piece, the first of a move, carrying the
// cursor. Items select and deselect themselves through the board.

namespace {

// The cursor may have gone with a piece that carried it; a new one then starts under the board.
cCursor* liveCursor(cBoard* _board)
{
    if (cCursor::exists())
        return cCursor::getInstance();
    auto* cursor = new cCursor(_board);
    // Its fades run in the process pass, which passes over disabled views.
    cursor->enable();
    return cursor;
}

} // namespace

void cBoard::select(const cItem& _item)
{
    ENGINE_TRY
        clearHint();
        // A player who picks a piece is not idle: the move hint waits anew.
        hintAccumulator = 0.0f;
        // The board never changes the item itself; it passes it on as the move's piece.
        cItem& item = const_cast<cItem&>(_item);
        if (selectedItem)
            selectSecond(item);
        else
            selectFirst(item);
    ENGINE_CATCH("void cBoard::select( const cItem& _item )")
}

void cBoard::selectFirst(cItem& _item)
{
    ENGINE_TRY
        clearHint();
        if (selectedItem && selectedItem != &_item)
            deselect();
        selectedItem = &_item;
        cursor = liveCursor(this);
        cursor->selectItem(&_item);
        boardChanged = true;
    ENGINE_CATCH("void cBoard::selectFirst( cItem& _item )")
}

void cBoard::selectSecond(cItem& _item)
{
    ENGINE_TRY
        clearHint();
        if (!selectedItem || selectedItem == &_item)
            return;
        if (selectedItem->interchange(_item)) {
            // Resets the second piece's own look; the board ignores it, as it is not the selected one.
            _item.deselect();
            deselect();
        } else {
            selectFirst(_item);
        }
    ENGINE_CATCH("void cBoard::selectSecond( cItem& _item )")
}

void cBoard::deselect(cItem& _item)
{
    ENGINE_TRY
        clearHint();
        if (&_item != selectedItem)
            return;
        selectedItem = nullptr;
        cursor = liveCursor(this);
        cursor->deselect();
        boardChanged = true;
    ENGINE_CATCH("void cBoard::deselect( cItem& _item )")
}

void cBoard::deselect()
{
    ENGINE_TRY
        clearHint();
        if (cItem* item = selectedItem)
            item->deselect();
        // Normally the item came back through `deselect(item)` already; this
        // ends the selection even when it did not.
        if (selectedItem) {
            deselect(*selectedItem);
        } else {
            cursor = liveCursor(this);
            cursor->deselect();
        }
        selectedItem = nullptr;
        boardChanged = true;
    ENGINE_CATCH("void cBoard::deselect()")
}

Bool cBoard::locksFilter(cItem* _item)
{
    return _item && _item->getBlock() == cBasicItem::BLOCK_LOCKED && !_item->isUnlocking();
}

cLockedItem* cBoard::getNeerLockedItem(const Vector2& _point)
{
    ENGINE_TRY
        cLockedItem* nearest = nullptr;
        Float best = -1.0f;
        for (cItem* item : itemRegistry) {
            // A piece on its way out is no key's target.
            if (!locksFilter(item) || item->isLeaving() || item->isReleased() || !item->isValid())
                continue;
            auto* locked = dynamic_cast<cLockedItem*>(item);
            if (!locked)
                continue;
            const Vector2 at = item->getPosition();
            const Float dx = at.x - _point.x;
            const Float dy = at.y - _point.y;
            const Float distance = dx * dx + dy * dy;
            if (!nearest || distance < best) {
                nearest = locked;
                best = distance;
            }
        }
        return nearest;
    ENGINE_CATCH("cLockedItem* cBoard::getNeerLockedItem( const Vector2& _point )")
}
