#pragma once
// What the grid item's destroy and the base match's bonus need of the special
// items and of the matcher's settings, behind one interface: the special items
// install it once they exist. While none is installed the bonus is skipped.

#include "Game/Board/cBasicCell.h"

class iBoardBonus {
public:
    virtual ~iBoardBonus() = default;

    // The matcher's bomb, line-lightning and cross-lightning lengths; false while
    // there is no matcher.
    virtual Engine::Bool getMatchLengths(Engine::UInt& _bomb, Engine::UInt& _line, Engine::UInt& _cross) = 0;
    // The extinguisher pattern of that index, applied around the cell without effects.
    virtual void silentExtinguish(const Engine::UInt& _upgrade, cBasicCell* _cell) = 0;
    // The bomb pattern of that index, exploded around the cell without effects.
    virtual void silentBomb(const Engine::UInt& _upgrade, cBasicCell* _cell) = 0;
    // The matcher's match bomb pattern, exploded around the cell without effects.
    virtual void silentMatchBomb(cBasicCell* _cell) = 0;
    // Two bolts without effects, down and left: a cross through the cell.
    virtual void silentLightningBolt(cBasicCell* _cell) = 0;
    // One bolt without effects from the cell in the direction.
    virtual void lightningBolt(cBasicCell* _cell, const cBasicCell::eCellDirection& _direction) = 0;

    static inline iBoardBonus* current = nullptr;
};
