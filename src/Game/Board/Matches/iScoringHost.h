#pragma once
// What the match scoring needs of the board, the level, the game sounds and the
// tutorial tips, behind one interface, so that the rules run and are tested
// without them. The board installs its own while it exists; without one the
// matcher uses `cScoringHost`.

#include "Game/Board/Items/cBasicItem.h"
#include "Tutorial/eTip.h"

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {
class cView;
}

class iScoringHost {
public:
    virtual ~iScoringHost() = default;

    // Singles out the board's items of the combo colour.
    virtual void hintColor(const cBasicItem::eItemColor& _color) = 0;
    // Adds a match's score to the level.
    virtual void addScore(const Engine::Long& _score) = 0;
    virtual void playComboMatch(Engine::Int _combo) = 0;
    virtual Engine::Bool isTipPossible(eTip _tip) = 0;
    virtual Engine::Bool isTipDone(eTip _tip) = 0;
    virtual void showTip(eTip _tip, const Engine::Vector2& _position) = 0;
    // The view the score texts rise in; null keeps them where they were made.
    virtual Engine::cView* getBoardView() = 0;

    static inline iScoringHost* current = nullptr;
};
