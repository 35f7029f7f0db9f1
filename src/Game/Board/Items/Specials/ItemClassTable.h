#pragma once
// The class of each item prototype by colour and level: the board asks here for
// a new, empty prototype and loads its document itself.

#include "Game/Board/Items/cBasicItem.h"

namespace Engine {
class cView;
}
class cItem;

cItem* makeItemPrototype(Engine::cView* _board, cBasicItem::eItemColor _color, cBasicItem::eItemLevel _level);
