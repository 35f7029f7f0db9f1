/*
 * Picks the class of a new piece from a table of maker functions, with a row for each of six
 * colours and a column for each of three levels. Colour 1 at level 2, for example, gives a
 * cUltraItem, while level 0 gives a cDraggingItem in each row.
 */
#include "Game/Board/Items/Specials/ItemClassTable.h"

#include "Game/Board/Items/Specials/cBombItem.h"
#include "Game/Board/Items/Specials/cCornerItem.h"
#include "Game/Board/Items/Specials/cCornerUniversalItem.h"
#include "Game/Board/Items/Specials/cDragLineItem.h"
#include "Game/Board/Items/Specials/cDraggingItem.h"
#include "Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"
#include "Game/Board/Items/Specials/cExtinguisherItem.h"
#include "Game/Board/Items/Specials/cFrogItem.h"
#include "Game/Board/Items/Specials/cLightningItem.h"
#include "Game/Board/Items/Specials/cSortItem.h"
#include "Game/Board/Items/Specials/cUltraItem.h"

using namespace Engine;

namespace {

using fMake = cItem* (*)(cView* _board);

// Gives the constructors one common signature, since a constructor's address cannot be stored in a
// table.
template <class T>
cItem* make(cView* _board)
{
    return new T(_board);
}

// By colour, then level.
const fMake kClasses[6][3] = {
    {&make<cDraggingItem>, &make<cCornerItem>, &make<cCornerUniversalItem>},
    {&make<cDraggingItem>, &make<cDragLineItem>, &make<cUltraItem>},
    {&make<cDraggingItem>, &make<cFrogItem>, &make<cSortItem>},
    {&make<cDraggingItem>, &make<cDragLineItem>, &make<cExtinguisherItem>},
    {&make<cDraggingItem>, &make<cFireSnakeItem>, &make<cBombItem>},
    {&make<cDraggingItem>, &make<cElectroSnakeItem>, &make<cLightningItem>},
};

} // namespace

cItem* makeItemPrototype(cView* _board, cBasicItem::eItemColor _color, cBasicItem::eItemLevel _level)
{
    // Keeps the index inside the table: colour 6 or level 3 is already past the end and gets the
    // plain dragging piece.
    if (_color >= 6 || _level >= 3)
        return new cDraggingItem(_board);
    return kClasses[_color][_level](_board);
}
