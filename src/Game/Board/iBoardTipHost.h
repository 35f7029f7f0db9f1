#pragma once
// What the board's tip check asks of the tutorials and the level, behind one
// interface, so that the order of the tips is tested without a tutorial manager
// or a level. Without one installed the board uses `cBoardTipHost`.

#include "Tutorial/eTip.h"

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

class cItem;

class iBoardTipHost {
public:
    virtual ~iBoardTipHost() = default;

    // Not done, no tip open and nothing in the way.
    virtual Engine::Bool isTipPossible(eTip _tip) = 0;
    virtual Engine::Bool isTipDone(eTip _tip) = 0;
    // At the item's cell, pointing at `_position`; (-1, -1) is the item itself.
    virtual void showItemTip(eTip _tip, cItem* _item, const Engine::Vector2& _position) = 0;
    // Pointing at a place on the screen, with nothing highlighted.
    virtual void showScreenTip(eTip _tip, const Engine::Vector2& _position) = 0;
    virtual Engine::Long getLevelScore() = 0;
    // Where the progress bar's tip points, and the time bar's.
    virtual Engine::Vector2 getProgressTipPosition() = 0;
    virtual Engine::Vector2 getTimeBarPosition() = 0;
    // The level counts moves and has none left (it goes on until the gauge is full).
    virtual Engine::Bool areMovesOut() = 0;
    // A tip is up, or still fading out after its close.
    virtual Engine::Bool isTipOpen() = 0;

    static inline iBoardTipHost* current = nullptr;
};
