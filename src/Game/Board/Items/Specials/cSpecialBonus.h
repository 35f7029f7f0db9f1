#pragma once
// The special pieces' side of the bonus that matches and destroyed grid
// records earn: the silent bomb and bolts for the grid model and the base
// match, the visible bomb and bolts a long typical match earns, and the visible
// explosion that ends a levelled fire snake's match.
// `link` installs it once for the whole game.

#include "Game/Board/Matches/iBoardBonus.h"
#include "Game/Board/Matches/iMatchBonus.h"

class cSpecialBonus : public iBoardBonus, public iMatchBonus {
public:
    Engine::Bool getMatchLengths(Engine::UInt& _bomb, Engine::UInt& _line, Engine::UInt& _cross) override;
    void silentExtinguish(const Engine::UInt& _upgrade, cBasicCell* _cell) override;
    void silentBomb(const Engine::UInt& _upgrade, cBasicCell* _cell) override;
    void silentMatchBomb(cBasicCell* _cell) override;
    void silentLightningBolt(cBasicCell* _cell) override;
    void lightningBolt(cBasicCell* _cell, const cBasicCell::eCellDirection& _direction) override;

    void bombExplosion(const cBoardPattern& _pattern, cCell* _cell, Engine::UInt _multiplier) override;
    void lightningBoltWithEffect(cCell* _cell, const cBasicCell::eCellDirection& _direction,
                                 Engine::UInt _multiplier) override;
    void lightningBolt(cCell* _cell, Engine::UInt _multiplier) override;

    // Makes the game's bonus and the fire snake's explosion this one.
    static void link();
    static void unlink();
};
