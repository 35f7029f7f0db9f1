#pragma once
// What a board item asks of the board, the level and the matcher while it lives
// on the board: the registry of live pieces, the item prototypes, the fill of a
// cell, the selection, the fall delays, the score and its fly texts, the
// matches of a swap, the move count and the hints. The board installs it while it exists; without one the item skips
// these calls, so a piece on a bare cell table still moves, falls and leaves.

#include "Game/Board/Items/cBasicItem.h"

#include "engine/util/Vector.h"

class cBasicMatch;
class cCell;
class cItem;

class iItemHost {
public:
    using eItemColor = cBasicItem::eItemColor;
    using eItemLevel = cBasicItem::eItemLevel;
    using eItemPrize = cBasicItem::eItemPrize;
    using eItemBlock = cBasicItem::eItemBlock;

    virtual ~iItemHost() = default;

    // Takes the piece out of the registry of live pieces (and out of the selection).
    virtual void removeItem(cItem* _item) = 0;
    // Whether a prototype of that colour and level exists.
    virtual Engine::Bool isItemAvailable(const eItemColor& _color, const eItemLevel& _level) = 0;
    // Records the colour as having reached the top level.
    virtual void putMaximumUpdate(const eItemColor& _color) = 0;
    // Seconds of fall delay per column.
    virtual Engine::Float getCalFallDelay() = 0;
    // Puts a new piece of that kind into the cell.
    virtual void fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                          const eItemBlock& _block) = 0;
    // The board's selection: the item becomes its first or second choice, or is forgotten.
    virtual void select(cItem& _item) = 0;
    // Whether a piece may be selected now.
    virtual Engine::Bool takesInput() { return true; }
    virtual void deselect(cItem* _item) = 0;
    // The size of one board cell.
    virtual Engine::Vector2 getCellSize() = 0;
    // The level's score.
    virtual void addScore(const Engine::Long& _score) = 0;
    // The matcher's fly text of a single score; the index picks its look.
    virtual void showSingleScores(const Engine::UInt& _index, const Engine::ULong& _score,
                                  const Engine::Vector2& _position) = 0;
    // A copy of the matcher's match prototype of that id; none when it has none.
    virtual cBasicMatch* createMatch(const Engine::String& _id) = 0;
    // Hands a filled match to the matcher, which owns it from then on.
    virtual void addMatch(cBasicMatch* _match) = 0;
    // The colour of the matcher's current combo.
    virtual eItemColor getComboColor() = 0;
    // Counts one move of the player.
    virtual void decStep() = 0;
    // The progress bar's crystal tip; whether it showed.
    virtual Engine::Bool showCrystalTip() = 0;
    // The locked piece nearest to the position that no key is opening yet, or none.
    virtual cItem* getNearestLockedItem(const Engine::Vector2& _position) = 0;

    static inline iItemHost* current = nullptr;
};
