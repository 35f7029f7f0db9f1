#include "Game/Board/cBoard.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Specials/cDraggingItem.h"
#include "Game/Board/Items/cRollingItem.h"
#include "Game/Board/cBoardTipHost.h"

#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"

#include <limits>
#include <typeinfo>

using namespace Engine;

// Hints and tips: the hinted piece, the colour hint, and the tips the board
// offers while it is settled, with the possible-move hint after a quiet while.
// A settled board whose pass found nothing to do comes to rest here.

namespace {

iBoardTipHost& tipHost()
{
    static cBoardTipHost running;
    return iBoardTipHost::current ? *iBoardTipHost::current : running;
}

Float tipsFrameTime()
{
    const cTimer* timer = cTimer::getInstance();
    return timer ? timer->getDelta() : 0.0f;
}

// Whether the piece's own tip check can show anything. The plain pieces' only
// shows the tip of the prize they carry; any other class may have tips of its
// own and is asked.
Bool offersOwnTip(const cItem& _item)
{
    if (_item.getPrize() != cBasicItem::PRIZE_NONE)
        return true;
    const std::type_info& type = typeid(_item);
    return type != typeid(cItem) && type != typeid(cRollingItem) && type != typeid(cDraggingItem);
}

} // namespace

void cBoard::clearHint()
{
    ENGINE_TRY
        if (hintedItem)
            hintedItem->highlight(false);
        hintedItem = nullptr;
    ENGINE_CATCH("void cBoard::clearHint()")
}

void cBoard::hintColor(const eItemColor& _color)
{
    ENGINE_TRY
        hintedColor = _color;
        // A highlight may make or drop views; the walk keeps to the pieces it started with.
        const std::vector<cItem*> items = itemRegistry;
        for (cItem* item : items)
            item->highlight(item->cBasicItem::getColor() == _color);
    ENGINE_CATCH("void cBoard::hintColor( const eItemColor& _color )")
}

void cBoard::checkTips()
{
    ENGINE_TRY
        // At rest every piece was ready when the board came to rest, and none
        // has stirred since: they need no second look. Only the pass below
        // changes the list, so the walk needs no copy of it.
        if (boardAtRest) {
            offerTips(restTipPieces, true);
            return;
        }
        const std::vector<cItem*> items = itemRegistry;
        Bool unsettled = false;
        for (cItem* item : items)
            if (!item->canShowTutorial()) {
                // A piece left resting turned away would hold back every tip and
                // the remedy for a board without moves for good: it turns round.
                if (cRollingItem* rolling = dynamic_cast<cRollingItem*>(item))
                    rolling->turnFrontUp();
                unsettled = true;
            }
        // The possible-move hint waits for a quiet while: pieces on the move
        // (a move made, a fall) start the wait again.
        if (unsettled) {
            hintAccumulator = 0.0f;
            return;
        }
        if (quietPass) {
            // Whatever the tips below set going stirs the board again.
            boardAtRest = true;
            restFollowed = followedPiece();
            restTipPieces.clear();
            for (cItem* item : items)
                if (offersOwnTip(*item))
                    restTipPieces.push_back(item);
        }
        offerTips(items, false);
    ENGINE_CATCH("void cBoard::checkTips()")
}

Float cBoard::hintWait() const
{
    if (tipHost().isTipOpen())
        return std::numeric_limits<Float>::infinity();
    return MoveHintPeriod - hintAccumulator;
}

void cBoard::offerTips(const std::vector<cItem*>& _pieces, Bool _resting)
{
    ENGINE_TRY
        iBoardTipHost& host = tipHost();
        if (host.isTipPossible(Tip_ROUND_START)) {
            cBasicItem::sPossibleMove move;
            move.color = cBasicItem::COLOR_ANY;
            if (getPossibleMove(move))
                if (cItem* first = dynamic_cast<cItem*>(move.first))
                    host.showItemTip(Tip_ROUND_START, first, Vector2(-1.0f, -1.0f));
        } else if (host.isTipDone(Tip_ROUND_START) && host.isTipPossible(Tip_PROGRESS_BAR) && host.getLevelScore() > 0) {
            host.showScreenTip(Tip_PROGRESS_BAR, host.getProgressTipPosition());
        } else if (host.isTipDone(Tip_PROGRESS_BAR) && host.isTipPossible(Tip_TIME_BAR)) {
            host.showScreenTip(Tip_TIME_BAR, host.getTimeBarPosition());
        } else if (host.isTipDone(Tip_TIME_BAR) && host.isTipPossible(Tip_FINISH_GAME_TONUS) && host.areMovesOut()) {
            // A level out of moves goes on: once, the moves box says so.
            host.showScreenTip(Tip_FINISH_GAME_TONUS, host.getTimeBarPosition());
        } else {
            for (cItem* item : _pieces)
                if (_resting || (item->isValid() && item->isIdle()))
                    item->checkTutorialShow();
        }

        // The hint waits for the player's own quiet time: none passes while a
        // tip holds the player's eye, and the wait starts anew once it closes.
        if (host.isTipOpen()) {
            hintAccumulator = 0.0f;
            return;
        }
        hintAccumulator += tipsFrameTime();
        if (MoveHintPeriod <= hintAccumulator) {
            findPossibleMove();
            hintAccumulator = 0.0f;
        }
    ENGINE_CATCH("void cBoard::offerTips( const std::vector<cItem*>& _pieces, Bool _resting )")
}
