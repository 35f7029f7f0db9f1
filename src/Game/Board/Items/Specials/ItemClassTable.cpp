#include "Game/Board/Items/Specials/ItemClassTable.h"

#include "Game/Board/Items/cItem.h"

using namespace Engine;

cItem* makeItemPrototype(cView* _board, cBasicItem::eItemColor, cBasicItem::eItemLevel)
{
    // Every kind is a plain piece until the special pieces exist.
    return new cItem(_board);
}
