#pragma once
// The board's tip host of the running game: the tutorial manager and the
// level's score and bars when they exist; none of them means no tip.

#include "Game/Board/iBoardTipHost.h"

class cBoardTipHost : public iBoardTipHost {
public:
    Engine::Bool isTipPossible(eTip _tip) override;
    Engine::Bool isTipDone(eTip _tip) override;
    void showItemTip(eTip _tip, cItem* _item, const Engine::Vector2& _position) override;
    void showScreenTip(eTip _tip, const Engine::Vector2& _position) override;
    Engine::Long getLevelScore() override;
    Engine::Vector2 getProgressTipPosition() override;
    Engine::Vector2 getTimeBarPosition() override;
    Engine::Bool areMovesOut() override;
    Engine::Bool isTipOpen() override;
};
