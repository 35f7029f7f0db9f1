#pragma once
// The sorting piece: when it is destroyed it orders the free pieces of its
// row or column (and, upgraded, of one or two neighbouring lines) by colour,
// lowest colour first, each piece rolling into its new cell. The line follows
// the match that took it; destroyed outside a match it picks one at random.

#include "Game/Board/Items/Specials/cDraggingItem.h"

#include <vector>

class cSortItem : public cDraggingItem {
public:
    using cItem::match;

    explicit cSortItem(Engine::cView* _parent);
    // Starts with empty lists; the flag and the direction are copied.
    cSortItem(const cSortItem& _item);
    ~cSortItem() noexcept override;

    // As a held piece; the sorted pieces roll by themselves.
    Engine::Float restFor() const override;

    void checkTutorialShow() override;
    cSortItem* clone() override;
    void reshowTutorial() override;

    void destroy() override;
    // Records the match's orientation (a vertical one wins), then matches.
    void match() override;

    // Collects, moves and sounds once.
    virtual void sortItems();
    // Appends the valid, idle pieces of the line through the cell and their cells.
    virtual void buildLine(cCell* _cell, std::vector<cItem*>& _items, std::vector<cCell*>& _cells);
    // Row-major for a row, column-major for a column.
    virtual Engine::Bool CompareCells(const cCell* _first, const cCell* _second) const;

    Engine::Bool isSorted() const { return sorted; }
    eCellDirection getSortDirection() const { return sortDirection; }

private:
    std::vector<cItem*> lineItems;
    std::vector<cCell*> lineCells;
    Engine::Bool sorted = false;
    eCellDirection sortDirection = cBasicCell::CELL_NONE;
};
