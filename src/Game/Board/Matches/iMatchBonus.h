#pragma once
// What a typical match's visible bonus needs of the special items: the bomb
// and the bolts with their effects, scored with the match's combo. The special
// items install it once they exist; while none is installed no bonus is made.

#include "Game/Board/cBasicCell.h"

#include "engine/util/Types.h"

class cBoardPattern;
class cCell;

class iMatchBonus {
public:
    virtual ~iMatchBonus() = default;

    // The pattern exploded around the cell, with its effects.
    virtual void bombExplosion(const cBoardPattern& _pattern, cCell* _cell, Engine::UInt _multiplier) = 0;
    // One bolt with its effect from the cell in the direction.
    virtual void lightningBoltWithEffect(cCell* _cell, const cBasicCell::eCellDirection& _direction,
                                         Engine::UInt _multiplier) = 0;
    // Two bolts with their effects, down and left: a cross through the cell.
    virtual void lightningBolt(cCell* _cell, Engine::UInt _multiplier) = 0;

    static inline iMatchBonus* current = nullptr;
};
