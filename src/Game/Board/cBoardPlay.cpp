#include "Game/Board/cBoard.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/cCell.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Tutorial/cTutorials.h"
#include "Tutorial/iTip.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include <algorithm>
#include <utility>

using namespace Engine;

// The play loop: `starting` and `playing` set the play task, which each frame
// lets pieces fall, finds the automatic matches, has the matcher run them,
// pours new pieces in and looks after the move hint; after `finish` the
// filling task settles the board until it is full and still, then the level's
// callback takes over. A pass that found nothing to do with every piece ready
// brings the board to rest (`boardAtRest`): until something stirs it, the
// frames skip the pass and only the tips and the hint's wait go on.

namespace {

constexpr UInt kRemedyDestroyCount = 5;

// Uniform in 0..i from 15-bit draws, two joined once the range outgrows one.
UInt drawUpTo(UInt _i)
{
    const ULongLong range = ULongLong(_i) + 1;
    if (range <= 32768)
        return UInt((ULongLong(nextRandom()) * range) >> 15);
    const ULongLong wide = (ULongLong(nextRandom()) << 15) | ULongLong(nextRandom());
    return UInt((wide * range) >> 30);
}

// Written out rather than std::shuffle, so that a seed gives one order everywhere.
std::vector<cItem*> shuffled(std::vector<cItem*> _items)
{
    for (UInt i = 1; i < _items.size(); ++i)
        std::swap(_items[i], _items[drawUpTo(i)]);
    return _items;
}

cTutorials* tutorials() { return cTutorials::exists() ? cTutorials::getInstance() : nullptr; }

// Raised only while the automatic search walks the cells, whatever it throws.
class cAutoMatchPass {
public:
    cAutoMatchPass() { autoMatchPass = true; }
    ~cAutoMatchPass() { autoMatchPass = false; }
    cAutoMatchPass(const cAutoMatchPass&) = delete;
    cAutoMatchPass& operator=(const cAutoMatchPass&) = delete;
};

// The move search tries each swap and undoes it: a board at rest stays so.
class cRestKept {
public:
    cRestKept() : kept(boardAtRest) {}
    ~cRestKept() { boardAtRest = kept; }
    cRestKept(const cRestKept&) = delete;
    cRestKept& operator=(const cRestKept&) = delete;

private:
    Bool kept;
};

} // namespace

void cBoard::process()
{
    ENGINE_TRY
        cBorder::process();
        cPersonage::process();
    ENGINE_CATCH("void cBoard::process()")
}

Float cBoard::restFor() const
{
    if (!restsAs(typeid(cBoard)) || !animations.empty())
        return 0.0f;
    const Float still = pictureRest();
    if (!task)
        return still;
    // Any other task (the filling at the end) moves pieces every frame.
    if (task->step != &cBoard::taskPlayingProc || !isAtRest())
        return 0.0f;
    return std::min(still, hintWait());
}

void cBoard::starting()
{
    ENGINE_TRY
        if (isWaiting())
            return;
        state = WAITING;
        stirBoard();
        clearColorsDone();
        setAutoMatchEnable(false);
        matchingSwitch = false;
        playing();
    ENGINE_CATCH("void cBoard::starting()")
}

void cBoard::playing()
{
    ENGINE_TRY
        if (!isWaiting())
            return;
        state = PLAYING;
        stirBoard();
        matchingSwitch = true;
        setAutoMatchEnable(true);
        setTask(new cTask(nullptr, &cBoard::taskPlayingProc, &cBoard::taskStartFillingProc, this));
    ENGINE_CATCH("void cBoard::playing()")
}

void cBoard::finish(cGame* _game)
{
    ENGINE_TRY
        state = FINISHED;
        stirBoard();
        finishCallback = onFinishBoard;
        finishCallbackData = _game;
        matchingSwitch = false;
        setAutoMatchEnable(false);
        if (cMatcher::exists())
            cMatcher::getInstance()->cancel();
        const std::vector<cItem*> items = itemRegistry;
        for (cItem* item : items)
            item->forceFree();
        if (cGameSounds* sounds = cGameSounds::getInstance()) {
            sounds->playIfNotPlaying("LevelFinishTheme", 0, 2);
            sounds->play("EndLevel");
        }
    ENGINE_CATCH("void cBoard::finish( cGame* _game )")
}

Bool cBoard::taskPlayingProc(void* _data)
{
    ENGINE_TRY
        cBoard* board = static_cast<cBoard*>(_data);
        if (!board->isAtRest())
            board->playPass();
        if (!board->boardChanged)
            board->checkTips();
        else if (cTutorials* tips = tutorials())
            tips->hideTip(Tip_POSSIBLE_MOVE, false);
        board->boardChanged = false;
        board->quietPass = false;
        return board->isFinished();
    ENGINE_CATCH("Bool cBoard::taskPlayingProc( void* _data )")
}

void cBoard::playPass()
{
    ENGINE_TRY
        // The pass itself moves and matches pieces: only the tips, once every piece
        // is seen ready, may bring the board to rest again.
        stirBoard();
        fall();
        Bool found = false;
        if (AutoMatchEnable && matchingEnable)
            found = processMatches();
        Bool pending = false;
        if (cMatcher::exists()) {
            cMatcher* matcher = cMatcher::getInstance();
            found = matcher->matchAll() || found;
            pending = matcher->hasMatches();
        }
        fill();
        quietPass = !found && !pending && !boardChanged;
    ENGINE_CATCH("void cBoard::playPass()")
}

Bool cBoard::isAtRest() const
{
    if (!boardAtRest || boardChanged)
        return false;
    // A match queued from outside the pass (a swap, a booster) is the pass's to run.
    if (cMatcher::exists() && cMatcher::getInstance()->hasMatches())
        return false;
    // The key the open tip follows is spared by the automatic matches: another
    // tip, or none, may let it match.
    return followedPiece() == restFollowed;
}

cItem* cBoard::followedPiece()
{
    const cTutorials* tips = tutorials();
    iTip* open = tips ? tips->getOpenTip() : nullptr;
    return open ? open->getItem() : nullptr;
}

void cBoard::taskStartFillingProc(void* _data)
{
    ENGINE_TRY
        cBoard* board = static_cast<cBoard*>(_data);
        board->setTask(new cTask(nullptr, &cBoard::taskFillingProc, &cBoard::taskCallFinishCallback, board));
    ENGINE_CATCH("void cBoard::taskStartFillingProc( void* _data )")
}

Bool cBoard::taskFillingProc(void* _data)
{
    ENGINE_TRY
        cBoard* board = static_cast<cBoard*>(_data);
        board->fall();
        board->fill();
        for (cItem* item : itemRegistry)
            if (!item->isIdle())
                return false;
        return itemRegistry.size() >= board->getCellCount();
    ENGINE_CATCH("Bool cBoard::taskFillingProc( void* _data )")
}

void cBoard::taskCallFinishCallback(void* _data)
{
    ENGINE_TRY
        cBoard* board = static_cast<cBoard*>(_data);
        if (board->finishCallback)
            board->finishCallback(board->finishCallbackData);
    ENGINE_CATCH("void cBoard::taskCallFinishCallback( void* _data )")
}

void cBoard::fall()
{
    ENGINE_TRY
        // A copy: nothing a fall sets off may change the order of this pass.
        const std::vector<cItem*> items = itemRegistry;
        for (cItem* item : items)
            if (item->fall())
                boardChanged = true;
    ENGINE_CATCH("void cBoard::fall()")
}

Bool cBoard::processMatches()
{
    ENGINE_TRY
        const cBasicItem::cLengthScope length;
        const cAutoMatchPass pass;
        if (!cMatcher::exists())
            return false;
        cMatcher* matcher = cMatcher::getInstance();
        Bool found = false;
        for (cBasicCell* cell : cells) {
            cBasicItem* item = cell->getItem();
            if (cBasicMatch* match = item ? item->findMatch() : nullptr) {
                found = true;
                match->setAutoMatch(true);
                matcher->addMatch(match);
            }
        }
        return found;
    ENGINE_CATCH("Bool cBoard::processMatches()")
}

Bool cBoard::getPossibleMove(cBasicItem::sPossibleMove& _move)
{
    ENGINE_TRY
        const cRestKept rest;
        const cBasicItem::cLengthScope length;
        for (cItem* item : shuffled(itemRegistry))
            if (item->findPossibleMatch(_move) && _move.first && _move.second)
                return true;
        return false;
    ENGINE_CATCH("Bool cBoard::getPossibleMove( cItem::sPossibleMove& _move )")
}

void cBoard::findPossibleMove()
{
    ENGINE_TRY
        cBasicItem::sPossibleMove move;
        if (getPossibleMove(move)) {
            if (cTutorials* tips = tutorials()) {
                tips->hideTip(Tip_POSSIBLE_MOVE, false);
                if (tips->isPossible(Tip_POSSIBLE_MOVE))
                    tips->tryShowTip(Tip_POSSIBLE_MOVE, dynamic_cast<cItem*>(move.first), Vector2(-1.0f, -1.0f),
                                     false);
            }
            return;
        }
        // No move: one bound piece is set free, else a few pieces make room.
        for (cItem* item : itemRegistry) {
            const eItemBlock block = item->getBlock();
            if ((block == cBasicItem::BLOCK_CAGED1 || block == cBasicItem::BLOCK_CAGED2) && item->isIdle()) {
                item->replaceBy(item->cBasicItem::getColor(), item->getLevel(), item->getPrize(),
                                cBasicItem::BLOCK_FREE);
                return;
            }
        }
        const std::vector<cItem*> order = shuffled(itemRegistry);
        const size_t count = std::min<size_t>(kRemedyDestroyCount, order.size());
        for (size_t i = 0; i < count; ++i)
            if (!order[i]->isLeaving())
                order[i]->destroy();
    ENGINE_CATCH("void cBoard::findPossibleMove()")
}

void cBoard::updateCells()
{
    ENGINE_TRY
        const Float dx = delta.x;
        const Float dy = delta.y;
        directionDeltas[cBasicCell::CELL_DOWN] = Vector2(0.0f, dy * 0.5f);
        directionDeltas[cBasicCell::CELL_LEFT] = Vector2(-dx * 0.5f, 0.0f);
        directionDeltas[cBasicCell::CELL_UP] = Vector2(0.0f, -dy * 0.5f);
        directionDeltas[cBasicCell::CELL_RIGHT] = Vector2(dx * 0.5f, 0.0f);
        const Vector2 position = getPosition();
        const Float x0 = position.x - Float(cols - 1) * dx * 0.25f;
        const Float y0 = position.y - Float(rows - 1) * dy * 0.25f;
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r)
                if (cCell* cell = dynamic_cast<cCell*>(getCell(c, r))) {
                    cell->Engine::cControl::setPosition(Vector2(x0 + Float(c) * dx * 0.5f, y0 + Float(r) * dy * 0.5f));
                    cell->show();
                }
        for (UInt k = 0; k < spawnCells.size(); ++k)
            if (cCell* cell = dynamic_cast<cCell*>(spawnCells[k])) {
                cell->Engine::cControl::setPosition(Vector2(x0 + Float(k) * dx * 0.5f, y0 - dy * 0.5f));
                cell->hide();
            }
    ENGINE_CATCH("void cBoard::updateCells()")
}

void cBoard::putMaximumUpdate(void* _data)
{
    ENGINE_TRY
        if (!cPlayer::exists() || !_data)
            return;
        const UInt color = *static_cast<const UInt*>(_data);
        if (color >= 6)
            return;
        colorsDone[color] = true;
        for (Bool done : colorsDone)
            if (!done)
                return;
        cPlayer::getInstance()->setMakeAllTopItemsPerGame(true);
    ENGINE_CATCH("void cBoard::putMaximumUpdate( void* _data )")
}

void cBoard::setFinishCallback(fCallback _callback, void* _data)
{
    finishCallback = _callback;
    finishCallbackData = _data;
}
