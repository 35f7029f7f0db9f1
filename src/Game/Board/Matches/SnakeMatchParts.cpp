/*
 * Small stateless helpers for snake matches that look up the scoring host, effects manager, player
 * or matcher at each call. Where the one they need does not exist they do nothing or return null
 * or 0.
 */
#include "Game/Board/Matches/SnakeMatchParts.h"

#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/iScoringHost.h"

#include "engine/util/Conversions.h"

using namespace Engine;

namespace SnakeMatchParts {

cView* boardView() { return iScoringHost::current ? iScoringHost::current->getBoardView() : nullptr; }

void burst(cBasicItem::eItemColor _color, Float _delay, const Vector2& _position, Bool _enable)
{
    if (!cEffectsManager::exists())
        return;
    // The effect is found by the colour's number, so colour 3 asks for "SimpleMatch3".
    cSimpleMatchEffect* effect =
        cEffectsManager::getInstance()->createEffect<cSimpleMatchEffect>("SimpleMatch" + toString(Int(_color)));
    if (!effect)
        return;
    // Without a board the effect still starts, only with no parent set here.
    if (cView* board = boardView())
        effect->setParent(board);
    effect->setStartDelay(_delay);
    effect->setPosition(_position);
    effect->show();
    if (_enable)
        effect->enable();
    effect->startEffect();
}

void recordLength(UInt _length)
{
    if (!cPlayer::exists())
        return;
    cPlayer* player = cPlayer::getInstance();
    // The record only grows; an equal or shorter match leaves it alone.
    if (player->getMaxMatchLengthByOneSnake() < _length)
        player->setMaxMatchLengthByOneSnake(_length);
}

Int comboFor(cBasicItem::eItemColor _color)
{
    if (!cMatcher::exists() || cMatcher::getInstance()->getComboColor() != _color)
        return 0;
    return Int(cMatcher::getInstance()->getComboCount());
}

cItem* itemOf(cBasicItem* _node) { return dynamic_cast<cItem*>(_node); }

// The qualified call bypasses overrides of getPosition() in the item classes. The item must not be
// null, so a result of itemOf() needs a check first.
Vector2 positionOf(const cItem* _item) { return _item->Engine::cControl::getPosition(); }

} // namespace SnakeMatchParts
