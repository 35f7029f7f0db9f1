#pragma once
// What the two snake matches share: the view their effects go under, the
// bursts of the eaten pieces, the record of the longest snake match and the
// combo multiplier of the snake's colour.

#include "Game/Board/Items/cBasicItem.h"

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

class cItem;
namespace Engine {
class cView;
}

namespace SnakeMatchParts {
// The board view, or null while there is none.
Engine::cView* boardView();
// The burst of colour `_color` (the colour-only id) at the position after the
// delay; `_enable` also enables it. Nothing when the effect has no description.
void burst(cBasicItem::eItemColor _color, Engine::Float _delay, const Engine::Vector2& _position,
           Engine::Bool _enable);
// The player's longest match eaten by one snake.
void recordLength(Engine::UInt _length);
// The matcher's combo count when its combo colour is the colour, else 0.
Engine::Int comboFor(cBasicItem::eItemColor _color);
// The node's board piece, or null for a grid item that is no piece.
cItem* itemOf(cBasicItem* _node);
Engine::Vector2 positionOf(const cItem* _item);
} // namespace SnakeMatchParts
