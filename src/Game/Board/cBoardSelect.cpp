#include "Game/Board/cBoard.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cLockedItem.h"

using namespace Engine;

// Selection. A first form: no selection yet.

void cBoard::select(const cItem&) {}
void cBoard::selectFirst(cItem&) {}
void cBoard::selectSecond(cItem&) {}
void cBoard::deselect(cItem&) {}
void cBoard::deselect() {}
Bool cBoard::locksFilter(cItem*) { return false; }
cLockedItem* cBoard::getNeerLockedItem(const Vector2&) { return nullptr; }
