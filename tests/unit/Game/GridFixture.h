#pragma once
// Scratch grids of grid items drawn as text, one string per row:
//   '.' empty cell     '#' empty blocked cell
//   '0'..'5' a free item of that colour
//   'L' locked, 'C' caged (first kind), 'K' caged (second kind), 'X' blocked item, all of colour 0
//   'M' a multicolour item of colour 2
//   'n' an item of colour 0 without the auto-match flag
// and a recorder that stands in for the special items' silent effects.

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Matches/cMatchGraph.h"
#include "Game/Board/Matches/iBoardBonus.h"
#include "Game/Board/cCellTable.h"

#include <memory>
#include <string>
#include <vector>

namespace GridTest {

using namespace Engine;
using Item = cBasicItem;

struct Pos {
    UInt col;
    UInt row;
};

inline Item* makeItem(char _c)
{
    auto colour = [](int c) { return Item::eItemColor(c); };
    switch (_c) {
    case 'L':
        return new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_LOCKED);
    case 'C':
        return new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_CAGED1);
    case 'K':
        return new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_CAGED2);
    case 'X':
        return new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_BLOCKED);
    case 'M': {
        Item* item = new Item(Item::COLOR_2, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
        item->setMulticolor(true);
        return item;
    }
    case 'n': {
        Item* item = new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
        item->setAutoMatch(false);
        return item;
    }
    default:
        return new Item(colour(_c - '0'), Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    }
}

// Links both sides, as the board does when it places an item.
inline void place(cBasicCell* _cell, Item* _item)
{
    _item->setCell(_cell);
    _cell->setItem(_item);
}

// A cell table filled from the picture; it frees its items and cells.
class Grid {
public:
    explicit Grid(const std::vector<std::string>& _rows)
    {
        table.generateTable(_rows.empty() ? 0 : UInt(_rows[0].size()), UInt(_rows.size()));
        for (UInt r = 0; r < _rows.size(); ++r)
            for (UInt c = 0; c < _rows[r].size(); ++c) {
                const char mark = _rows[r][c];
                if (mark == '#')
                    table.getCell(c, r)->setBlocked(true);
                if (mark != '.' && mark != '#')
                    place(table.getCell(c, r), makeItem(mark));
            }
    }

    Item* at(UInt _col, UInt _row) { return table.getCell(_col, _row)->getItem(); }

    // The picture back, with '.' for empty cells and colours as digits.
    std::vector<std::string> colours()
    {
        std::vector<std::string> rows(table.getRows(), std::string(table.getCols(), '.'));
        for (cBasicCell* cell : table.getCells())
            if (Item* item = cell->getItem())
                rows[cell->getRow()][cell->getCol()] = char('0' + item->getColor());
        return rows;
    }
    // Every item's matching and matched flags, with each item's cell link checked.
    std::string flags()
    {
        std::string seen;
        for (cBasicCell* cell : table.getCells()) {
            Item* item = cell->getItem();
            seen += !item ? '.' : item->getCell() != cell ? '?' : char('0' + item->isMatching() + 2 * item->isMatched());
        }
        return seen;
    }

    cCellTable table;
};

// Records what the grid's bonus asks of the special items. `reach` is called for
// the patterns and bolts, so a test can make an effect hit cells.
class RecordingBonus : public iBoardBonus {
public:
    RecordingBonus() { iBoardBonus::current = this; }
    ~RecordingBonus() override { iBoardBonus::current = nullptr; }

    Bool getMatchLengths(UInt& _bomb, UInt& _line, UInt& _cross) override
    {
        _bomb = bomb;
        _line = line;
        _cross = cross;
        return matcher;
    }
    void silentExtinguish(const UInt& _upgrade, cBasicCell* _cell) override
    {
        note("extinguish " + std::to_string(_upgrade), _cell);
    }
    void silentBomb(const UInt& _upgrade, cBasicCell* _cell) override { note("bomb " + std::to_string(_upgrade), _cell); }
    void silentMatchBomb(cBasicCell* _cell) override { note("match bomb", _cell); }
    void silentLightningBolt(cBasicCell* _cell) override { note("cross bolt", _cell); }
    void lightningBolt(cBasicCell* _cell, const cBasicCell::eCellDirection& _direction) override
    {
        note("bolt " + std::to_string(_direction), _cell);
    }

    std::vector<std::string> calls;
    // Whether the item on the cell was still valid when its effect fired.
    std::vector<bool> validAtCall;
    UInt bomb = 4, line = 5, cross = 5;
    Bool matcher = true;
    // Run after the call is noted.
    void (*reach)(cBasicCell* _cell) = nullptr;

private:
    void note(const std::string& _what, cBasicCell* _cell)
    {
        calls.push_back(_what + " at " + std::to_string(_cell->getCol()) + "," + std::to_string(_cell->getRow()));
        validAtCall.push_back(_cell->getItem() && _cell->getItem()->isValid());
        if (reach)
            reach(_cell);
    }
};

} // namespace GridTest
