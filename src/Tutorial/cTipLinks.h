#pragma once
// What the tutorials ask of the board, its items, the buy-steps panel and the
// achievement popup, reached through these links so that the tips work before
// those exist. Their owners set the links while they live; a null link means
// "not there": no dark cells, no visible panel or popup, and an item that is
// valid and idle but stands on no cell.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"
#include "engine/util/cRect.h"

class cItem;

class cTipLinks {
public:
    static inline Engine::Bool (*isDarkCells)() = nullptr;
    static inline Engine::Bool (*isBuyStepsPanelVisible)() = nullptr;
    static inline Engine::Bool (*isAchievementPopupVisible)() = nullptr;

    static inline Engine::Bool (*isItemValid)(cItem* _item) = nullptr;
    static inline Engine::Bool (*isItemIdle)(cItem* _item) = nullptr;
    static inline Engine::Vector2 (*getItemPosition)(cItem* _item) = nullptr;
    // The centre and size of the cell the item stands on; false without a cell.
    static inline Engine::Bool (*getItemCell)(cItem* _item, Engine::Vector2& _centre, Engine::Vector2& _size) = nullptr;
    // Where a tip's panel may stand without covering the screen's own controls
    // (the board's area in a level); false when the whole screen may be used.
    static inline Engine::Bool (*getTipArea)(Engine::cRect& _area) = nullptr;

    // The answers with the defaults above.
    static Engine::Bool darkCells() { return isDarkCells && isDarkCells(); }
    static Engine::Bool buyStepsPanelVisible() { return isBuyStepsPanelVisible && isBuyStepsPanelVisible(); }
    static Engine::Bool achievementPopupVisible() { return isAchievementPopupVisible && isAchievementPopupVisible(); }
    static Engine::Bool itemValid(cItem* _item) { return _item && (!isItemValid || isItemValid(_item)); }
    static Engine::Bool itemIdle(cItem* _item) { return !isItemIdle || isItemIdle(_item); }
    static Engine::Vector2 itemPosition(cItem* _item)
    {
        return getItemPosition ? getItemPosition(_item) : Engine::Vector2(-1.0f, -1.0f);
    }
    static Engine::Bool tipArea(Engine::cRect& _area) { return getTipArea && getTipArea(_area); }
    static Engine::Bool itemCell(cItem* _item, Engine::Vector2& _centre, Engine::Vector2& _size)
    {
        return _item && getItemCell && getItemCell(_item, _centre, _size);
    }
};
