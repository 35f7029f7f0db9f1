#pragma once
// The match of an ordinary run of one colour. It waits until its pieces stand
// still, then plays as a wave spreading from the main piece through the graph,
// one layer per step, the steps spread over "MatchTime": bursts, the pieces'
// delayed disappearance, particle waves to the neighbours, strips of light
// along the matched lines, and dust flying to the progress bar. Before the wave
// it may raise one piece a level and records the longest match; after it, a
// long or crossed match sets off the bonus its length and shape earn.

#include "Game/Board/Matches/cBasicMatch.h"

#include <vector>

namespace Engine {
class iXML;
class cView;
}
class cItem;

class cTypicalMatch : public cBasicMatch {
public:
    // In the order pieces were added, so that the effects of a step are reproducible.
    using WAVE_ITEMS = std::vector<cItem*>;

    cTypicalMatch();
    cTypicalMatch(const cTypicalMatch& _prototype);
    ~cTypicalMatch() noexcept(false) override;

    Engine::Vector2 getMainPoint() const override;
    Engine::Bool isReady() const override;
    void analyze() override;
    void match() override;
    virtual void loadXML(Engine::iXML* _node);

    static void eachBusyEnable(NODE_TYPE* _node);
    static void eachBusyDisable(NODE_TYPE* _node);

    // Where the dust flies, in board coordinates: the end of the level's
    // progress bar. The level sets it while it lives; without it no dust flies.
    static inline Engine::Vector2 (*progressPoint)() = nullptr;

    Engine::Float getMatchTime() const { return matchTime; }
    Engine::UInt getCoreCount() const { return coreCount; }
    Engine::Bool getCoreRandom() const { return coreRandom; }

private:
    static cItem* itemOf(NODE_TYPE* _node);
    static void clearTags(NODE_TYPE* _node);
    static void addWaveItem(WAVE_ITEMS& _items, cItem* _item);

    void chooseLevelUp();
    Engine::UInt countLayers();
    void flyDust(cItem* _main);
    void waveTo(cItem* _from, cItem* _to, Engine::cView* _board);
    void layCores(cItem* _from, cItem* _to, Engine::Float _angle, Engine::cView* _board);
    void burst(cItem* _item, Engine::cView* _board, Engine::Int _combo);
    void makeBonus(Engine::Int _combo);

    WAVE_ITEMS waveItems;
    Engine::Float matchTime = 1.4f;
    Engine::Float waveTime = 0.0f;
    Engine::UInt coreCount = 1;
    Engine::Bool coreRandom = false;
};
