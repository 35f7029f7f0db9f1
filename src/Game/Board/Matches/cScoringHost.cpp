/*
 * Passes the scoring's calls on to the sound, tutorial and player singletons, looking each one up
 * on every call, so a missing one means silence or a plain no.
 */
#include "Game/Board/Matches/cScoringHost.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/cRect.h"

using namespace Engine;

void cScoringHost::hintColor(const cBasicItem::eItemColor&) {}

void cScoringHost::addScore(const Long&) {}

void cScoringHost::playComboMatch(Int _combo)
{
    if (cGameSounds::exists())
        cGameSounds::getInstance()->playComboMatch(_combo);
}

Bool cScoringHost::isTipPossible(eTip _tip)
{
    return cTutorials::exists() && cTutorials::getInstance()->isPossible(_tip);
}

Bool cScoringHost::isTipDone(eTip _tip)
{
    return cPlayer::exists() && cPlayer::getInstance()->isTutorialShowed(UInt(_tip));
}

void cScoringHost::showTip(eTip _tip, const Vector2& _position)
{
    if (cTutorials::exists())
        cTutorials::getInstance()->tryShowTip(_position, cRect(), _tip, nullptr, nullptr);
}

// Null makes showScores() start the text without setting a parent.
cView* cScoringHost::getBoardView() { return nullptr; }
