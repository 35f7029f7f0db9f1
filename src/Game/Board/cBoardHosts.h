#pragma once
// The board's answers to what its pieces and the matcher ask: the registry of
// live pieces, the prototypes, the selection and the fill go to the board; the
// score and the move count to the level through its links; the matches to the
// matcher; the tutorials' questions about a piece (valid, idle, where it and
// its cell are) to the piece. Installed by the board for its lifetime.

#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Items/iItemRegistry.h"
#include "Game/Board/Matches/cScoringHost.h"

#include "engine/util/cRect.h"

class cBoard;

class cBoardHosts : public iItemHost, public iItemRegistry, public cScoringHost {
public:
    explicit cBoardHosts(cBoard* _board);
    ~cBoardHosts() override;

    // iItemHost
    void removeItem(cItem* _item) override;
    Engine::Bool isItemAvailable(const eItemColor& _color, const eItemLevel& _level) override;
    void putMaximumUpdate(const eItemColor& _color) override;
    Engine::Float getCalFallDelay() override;
    void fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                  const eItemBlock& _block) override;
    void select(cItem& _item) override;
    Engine::Bool takesInput() override;
    void deselect(cItem* _item) override;
    Engine::Vector2 getCellSize() override;
    void addScore(const Engine::Long& _score) override;
    void showSingleScores(const Engine::UInt& _index, const Engine::ULong& _score,
                          const Engine::Vector2& _position) override;
    cBasicMatch* createMatch(const Engine::String& _id) override;
    void addMatch(cBasicMatch* _match) override;
    eItemColor getComboColor() override;
    void decStep() override;
    Engine::Bool showCrystalTip() override;
    cItem* getNearestLockedItem(const Engine::Vector2& _position) override;

    // iItemRegistry
    std::vector<cItem*> getLiveItems() override;

    // the scoring host's board parts
    void hintColor(const cBasicItem::eItemColor& _color) override;
    Engine::cView* getBoardView() override;

private:
    cBoard* board;
    iItemHost* previousItemHost;
    iItemRegistry* previousRegistry;
    iScoringHost* previousScoringHost;
    Engine::Bool (*previousItemValid)(cItem*);
    Engine::Bool (*previousItemIdle)(cItem*);
    Engine::Vector2 (*previousItemPosition)(cItem*);
    Engine::Bool (*previousItemCell)(cItem*, Engine::Vector2&, Engine::Vector2&);
    Engine::Bool (*previousTipArea)(Engine::cRect&);
};
