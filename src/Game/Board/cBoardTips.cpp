#include "Game/Board/cBoard.h"

#include "Game/Board/Items/cItem.h"

using namespace Engine;

// Hints and tips. A first form: the hint highlight only.

void cBoard::clearHint()
{
    if (hintedItem)
        hintedItem->highlight(false);
    hintedItem = nullptr;
}

void cBoard::hintColor(const eItemColor& _color) { hintedColor = _color; }

void cBoard::checkTips() {}
