#pragma once
// The match of the electro snake led over a path of pieces: the path is eaten
// piece by piece, each with a burst. A levelled snake also strikes, from every
// eaten piece, the nearest idle piece of that piece's colour with a lightning
// strip, and eats it too. The snake itself stays. Ready at once.

#include "Game/Board/Matches/cBasicMatch.h"

#include <vector>

namespace Engine {
class iXML;
}
class cItem;

class cElectroSnakeMatch : public cBasicMatch {
public:
    using WAVE_ITEMS = std::vector<cItem*>;

    cElectroSnakeMatch();
    cElectroSnakeMatch(const cElectroSnakeMatch& _prototype);
    ~cElectroSnakeMatch() noexcept(false) override;

    Engine::Vector2 getMainPoint() const override;
    void analyze() override;
    void match() override;
    void cancel() override;
    virtual void setDragon(cItem* _dragon);
    virtual void setLevel(const Engine::UInt& _level);
    virtual void loadXML(Engine::iXML* _node);

    // The idle piece of the colour nearest to the start piece's cell, found
    // breadth-first over the cells (neighbours in direction order 0-3); null
    // when there is none.
    cItem* findNearItem(const cItem& _start, const eItemColor& _color) const;

    cItem* getDragon() const { return dragon; }
    Engine::UInt getLevel() const { return level; }
    Engine::Float getTimePerItem() const { return timePerItem; }
    Engine::Float getMatchTime() const { return matchTime; }

private:
    // Eats the near piece with the path piece's delay: a strip from one to the
    // other and the burst of the snake's colour.
    void strike(cItem* _from, cItem* _to, Engine::Float _delay, Engine::Int _combo, eItemColor _burstColor);

    cItem* dragon = nullptr;
    Engine::UInt level = 0;
    WAVE_ITEMS waveItems;
    Engine::Float timePerItem = 0.2f;
    Engine::Float matchTime = 0.7f;
};
