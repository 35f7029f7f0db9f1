/*
 * Turns the destruction of one piece into a colour sort of the line it stands on. match() notes
 * which axis the run that took the piece lies on; destroy() then calls sortItems(), which gathers
 * free pieces and their cells through buildLine(), sorts the two lists separately and pairs them
 * by index. The recorded direction and the sorted flag carry over between these steps, so a match
 * has to be seen before the destruction to choose the line.
 */
#include "Game/Board/Items/Specials/cSortItem.h"

#include "Common/cGameSounds.h"
#include "Game/Board/cCellTable.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include <algorithm>

using namespace Engine;

namespace {

// One reusable instance per name, so that a sound never overlaps itself.
constexpr Int kReusable = 2;

// The direction wraps modulo four: 3 + 2 = 5 becomes 1, the opposite side. A null cell gives null,
// so calls can be nested at the board's edge.
cCell* neighbour(cCell* _cell, UInt _direction)
{
    return _cell ? _cell->getNeighborCell(cBasicCell::eCellDirection(_direction % 4)) : nullptr;
}

Bool isFree(const cItem* _item) { return _item && _item->isValid() && _item->isIdle(); }

} // namespace

cSortItem::cSortItem(cView* _parent) : cDraggingItem(_parent) {}

cSortItem::cSortItem(const cSortItem& _item)
    : cDraggingItem(_item), sorted(_item.sorted), sortDirection(_item.sortDirection)
{
}

cSortItem::~cSortItem() noexcept = default;

cSortItem* cSortItem::clone()
{
    ENGINE_TRY
        return new cSortItem(*this);
    ENGINE_CATCH("cSortItem* cSortItem::clone()")
}

Float cSortItem::restFor() const
{
    return restsAs(typeid(cSortItem)) ? draggingRest() : 0.0f;
}

// Only a neighbour already flagged as matched, and fitting this piece, proves a run on its axis.
// With none the direction stays as it was, and sortItems() draws one if that is CELL_NONE.
void cSortItem::match()
{
    ENGINE_TRY
        // Vertical first, so that a piece in both a column and a row match keeps the column.
        for (UInt d = 0; d < 2; ++d) {
            Bool counts = false;
            for (UInt side : {d, d + 2}) {
                const cBasicItem* next = getNeighborItem(eCellDirection(side));
                if (next && next->isMatched() && canMatchingWith(next)) {
                    counts = true;
                    break;
                }
            }
            // When both axes count, pass 0 stores its direction and pass 1 then finds neither
            // CELL_NONE nor its own value, so the first one stays.
            if (counts && (sortDirection == cBasicCell::CELL_NONE || sortDirection == eCellDirection(d)))
                sortDirection = eCellDirection(d);
        }
        // Comes last because matching may go on to destroy the piece, and the sort then reads the
        // direction.
        cDraggingItem::match();
    ENGINE_CATCH("void cSortItem::match()")
}

// The sort goes first, while getCell() still leads to the line; the flag keeps a repeated destroy
// from sorting again.
void cSortItem::destroy()
{
    ENGINE_TRY
        if (!sorted)
            sortItems();
        cDraggingItem::destroy();
    ENGINE_CATCH("void cSortItem::destroy()")
}

// Gathers the start cell, then one side outwards, then the other, so the lists are not in board
// order. Both grow together, and a null cell adds nothing.
void cSortItem::buildLine(cCell* _cell, std::vector<cItem*>& _items, std::vector<cCell*>& _cells)
{
    ENGINE_TRY
        if (!_cell)
            return;
        const auto take = [&](cCell* _at) {
            cItem* item = dynamic_cast<cItem*>(_at->getItem());
            // Never itself: it leaves the board right after the sort.
            if (item != this && isFree(item)) {
                _items.push_back(item);
                _cells.push_back(_at);
            }
        };
        take(_cell);
        // Bounded by the grid's size, so that badly linked cells cannot loop.
        const cCellTable* table = _cell->getTable();
        // No straight line is longer than this: on a grid of 8 columns and 9 rows a side stops
        // after 17 steps at the latest.
        const UInt limit = table ? table->getCols() + table->getRows() : 64;
        for (UInt side : {UInt(sortDirection), UInt(sortDirection) + 2}) {
            cCell* at = neighbour(_cell, side);
            for (UInt steps = 0; at && steps < limit; ++steps, at = neighbour(at, side))
                take(at);
        }
    ENGINE_CATCH("void cSortItem::buildLine( cCell* _cell, ITEMS_LIST& _items, CELLS_LIST& _cells )")
}

// A strict order, as the sort needs: a cell compared with itself gives false. For a row sort, row
// 2 column 5 comes before row 3 column 0; for a column sort the same cells compare 5 with 0 and
// come the other way round.
Bool cSortItem::CompareCells(const cCell* _first, const cCell* _second) const
{
    const Bool row = sortDirection == cBasicCell::CELL_LEFT || sortDirection == cBasicCell::CELL_RIGHT;
    const UInt major1 = row ? _first->getRow() : _first->getCol();
    const UInt major2 = row ? _second->getRow() : _second->getCol();
    if (major1 != major2)
        return major1 < major2;
    const UInt minor1 = row ? _first->getCol() : _first->getRow();
    const UInt minor2 = row ? _second->getCol() : _second->getRow();
    return minor1 < minor2;
}

void cSortItem::sortItems()
{
    ENGINE_TRY
        sorted = true;
        // The draw is scaled to 0..3. Values 0 and 2 name the same line, as do 1 and 3, because
        // buildLine() walks both ways.
        if (sortDirection >= cBasicCell::CELL_NONE)
            sortDirection = eCellDirection(UInt(nextRandom()) * 4u / UInt(kRandomMax + 1));

        cCell* own = getCell();
        buildLine(own, lineItems, lineCells);
        const UInt d = sortDirection;
        const UInt upgrade = getUpgrade();
        // Adding 1 or 3 turns a quarter off the line, so the step lands in a neighbouring line;
        // the second is tried when the first is off the board.
        if (own && upgrade == 1) {
            cCell* side = neighbour(own, d + 1);
            buildLine(side ? side : neighbour(own, d + 3), lineItems, lineCells);
        } else if (own && upgrade >= 2) {
            // Three adjacent lines, shifted inwards at the board's edge.
            cCell* first = neighbour(own, d + 1);
            // A missing side is replaced by the line two steps away on the other side: a piece in
            // column 0 sorts columns 0, 1 and 2.
            buildLine(first ? first : neighbour(neighbour(own, d + 3), d + 3), lineItems, lineCells);
            cCell* second = neighbour(own, d + 3);
            buildLine(second ? second : neighbour(neighbour(own, d + 1), d + 1), lineItems, lineCells);
        }
        if (lineItems.empty())
            return;

        // Colours 3, 1, 2, 1 become 1, 1, 2, 3, and equal colours keep the order they were
        // gathered in.
        std::stable_sort(lineItems.begin(), lineItems.end(), [](const cItem* _a, const cItem* _b) {
            return _a->cBasicItem::getColor() < _b->cBasicItem::getColor();
        });
        std::stable_sort(lineCells.begin(), lineCells.end(),
                         [this](const cCell* _a, const cCell* _b) { return CompareCells(_a, _b); });
        // The cells are exactly those the pieces stood on, so every cell gets one piece.
        for (size_t k = 0; k < lineItems.size(); ++k) {
            lineItems[k]->setBusy(false);
            lineItems[k]->move(lineCells[k]);
        }
        lineItems.clear();
        lineCells.clear();
        if (cGameSounds* sounds = cGameSounds::exists() ? cGameSounds::getInstance() : nullptr)
            sounds->playIfNotPlaying("BonusGreenMix", 0, kReusable);
    ENGINE_CATCH("void cSortItem::sortItems()")
}

void cSortItem::checkTutorialShow()
{
    ENGINE_TRY
        cDraggingItem::checkTutorialShow();
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && tutorials->isPossible(Tip_SORT_ELEMENT))
            tutorials->tryShowTip(Tip_SORT_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cSortItem::checkTutorialShow()")
}

// Passes true and does not ask isPossible(), unlike the check above.
void cSortItem::reshowTutorial()
{
    ENGINE_TRY
        cDraggingItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_SORT_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cSortItem::reshowTutorial()")
}
