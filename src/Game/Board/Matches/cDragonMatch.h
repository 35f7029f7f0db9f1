#pragma once
// The match of the fire snake led over a path of pieces: the snake eats the
// path one piece after another, beginning with itself and the first piece,
// over "MatchTime", then takes the cell of the last piece it ate and goes with
// it; a levelled snake ends there with a bomb explosion. Ready at once.

#include "Game/Board/Matches/cBasicMatch.h"

#include <vector>

namespace Engine {
class iXML;
}
class cCell;
class cItem;

class cDragonMatch : public cBasicMatch {
public:
    // In the order added, so that the last piece of a step is reproducible.
    using WAVE_ITEMS = std::vector<cItem*>;

    cDragonMatch();
    cDragonMatch(const cDragonMatch& _prototype);
    ~cDragonMatch() noexcept(false) override;

    Engine::Vector2 getMainPoint() const override;
    void analyze() override;
    void match() override;
    void cancel() override;
    virtual void setDragon(cItem* _dragon);
    virtual void setLevel(const Engine::UInt& _level);
    virtual void setBodyMatch(const cMatchGraph& _graph);
    virtual void loadXML(Engine::iXML* _node);

    // The bomb's explosion of the matcher's match-bomb pattern around a cell,
    // with its effects and a score multiplier; the bomb piece installs it.
    // Without it a levelled snake ends without the explosion.
    static inline void (*bombExplosion)(cCell* _cell, Engine::UInt _multiplier) = nullptr;

    cItem* getDragon() const { return dragon; }
    Engine::UInt getLevel() const { return level; }
    Engine::Float getMatchTime() const { return matchTime; }

private:
    void addWaveItem(cItem* _item);
    // The snake takes the cell of the last piece it ate and goes with it.
    void finish(cItem* _last, Engine::Int _combo);

    cItem* dragon = nullptr;
    Engine::UInt level = 0;
    WAVE_ITEMS waveItems;
    Engine::Float matchTime = 1.0f;
    Engine::Float waveTime = 0.0f;
};
