/*
 * Answers the board's questions about tips by passing them to the tutorial manager and to the
 * level's optional hooks. The target is looked up anew on each call, so nothing here outlives a
 * level. A missing manager, hook or bar gives a neutral answer: false, 0 or the point (-1, -1).
 */
#include "Game/Board/cBoardTipHost.h"

#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/cRect.h"

using namespace Engine;

namespace {

const Vector2 kNowhere(-1.0f, -1.0f);

} // namespace

Bool cBoardTipHost::isTipPossible(eTip _tip)
{
    return cTutorials::exists() && cTutorials::getInstance()->isPossible(_tip);
}

Bool cBoardTipHost::isTipDone(eTip _tip) { return cTutorials::exists() && cTutorials::getInstance()->isDone(_tip); }

void cBoardTipHost::showItemTip(eTip _tip, cItem* _item, const Vector2& _position)
{
    if (cTutorials::exists())
        cTutorials::getInstance()->tryShowTip(_tip, _item, _position, false);
}

void cBoardTipHost::showScreenTip(eTip _tip, const Vector2& _position)
{
    if (cTutorials::exists())
        cTutorials::getInstance()->tryShowTip(_position, cRect(), _tip, nullptr, nullptr);
}

Long cBoardTipHost::getLevelScore() { return cLevelLinks::getLevelScore ? cLevelLinks::getLevelScore() : 0; }

Vector2 cBoardTipHost::getProgressTipPosition()
{
    // Both the hook and the bar it returns may be null, so each is tested in turn.
    cProgressBar* bar = cLevelLinks::getLevelProgressBar ? cLevelLinks::getLevelProgressBar() : nullptr;
    return bar ? bar->getPositionOfProgress() : kNowhere;
}

Vector2 cBoardTipHost::getTimeBarPosition()
{
    cTimeBar* bar = cLevelLinks::getLevelTimeBar ? cLevelLinks::getLevelTimeBar() : nullptr;
    return bar ? bar->getPosition() : kNowhere;
}

Bool cBoardTipHost::areMovesOut()
{
    cTimeBar* bar = cLevelLinks::getLevelTimeBar ? cLevelLinks::getLevelTimeBar() : nullptr;
    // Without a bar the moves never count as out, which holds back the board's tip for that case.
    return bar && bar->areMovesOut();
}

Bool cBoardTipHost::isTipOpen() { return cTutorials::exists() && cTutorials::getInstance()->getOpenTip() != nullptr; }
