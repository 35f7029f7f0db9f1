#pragma once
// The scoring's host while no board installs one: the game sounds and the
// tutorial tips when they exist; no board to hint or to hold the texts, and no
// level to take the score.

#include "Game/Board/Matches/iScoringHost.h"

class cScoringHost : public iScoringHost {
public:
    void hintColor(const cBasicItem::eItemColor& _color) override;
    void addScore(const Engine::Long& _score) override;
    void playComboMatch(Engine::Int _combo) override;
    Engine::Bool isTipPossible(eTip _tip) override;
    // The player's record of the tips shown.
    Engine::Bool isTipDone(eTip _tip) override;
    void showTip(eTip _tip, const Engine::Vector2& _position) override;
    Engine::cView* getBoardView() override;
};
