#include "Game/Board/cBoard.h"

#include "Common/cSlideTask.h"
#include "Game/Board/cCell.h"
#include "Game/cLevelLinks.h"

#include "engine/graphics/iGraphics.h"
#include "engine/runtime/cLogic.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

// Slides, fades and cell lighting. The board slides between its home and one
// screen height above it: `slideBoard` while a window covers the level,
// `fadeBoard` at the start and the end of a level.

namespace {

Float screenHeight()
{
    const iGraphics* graphics = iGraphics::getInstance();
    return graphics ? Float(graphics->getHeight()) : 0.0f;
}

// Replaces any running slide, without its callback, by one that starts from
// its own end (above home when coming in, at home when going out).
cSlideTask* startSlide(cBoard* _board, cAnimatedObject* _animations, const Bool& _showing, fCallback _onEnd)
{
    _animations->stopAllAnimations();
    const Vector2& home = _board->getHomePosition();
    auto* task = new cSlideTask(_board);
    task->setFrom(Vector2(home.x, home.y - screenHeight()))
        ->setTo(home)
        ->setTime(_board->getShowingTime())
        ->setForward(_showing);
    task->setFinishCallback(_onEnd, _board);
    _animations->startAnimation(task);
    return task;
}

// A slide-out kept the frames running so that it ends though the game pauses
// meanwhile; once it ends, or a slide-in cuts it short, they rest again, and a
// pause that came meanwhile silences the game now.
void endSlideOutHold()
{
    cLogic* logic = cLogic::getInstance();
    if (!logic || !logic->keepRunning)
        return;
    logic->keepRunning = false;
    if (logic->isPaused())
        if (cSoundManager* sounds = cSoundManager::getInstance()) {
            sounds->pauseAll(true);
            sounds->pauseMusic(true);
        }
}

void levelPlaying()
{
    if (cLevelLinks::onLevelPlaying)
        cLevelLinks::onLevelPlaying();
}

} // namespace

void cBoard::absoluteProcess()
{
    ENGINE_TRY
        cBorder::absoluteProcess();
        cAnimatedObject::process();
    ENGINE_CATCH("void cBoard::absoluteProcess()")
}

void cBoard::slideBoard(const Bool& _showing)
{
    ENGINE_TRY
        if (isWaiting() || isFinished())
            return;
        if (homePosition.x == -1.0f)
            homePosition = getPosition();
        if (_showing == showing)
            return;
        // Only a board a slide took away comes back by a slide. One that its
        // level's fade-in has not brought yet (a question answered during the
        // loading) waits for that fade, which starts the level.
        if (_showing && !slidAway)
            return;
        if (_showing && slideTask)
            endSlideOutHold();
        slidAway = !_showing;
        showing = _showing;
        disable();
        slideTask = startSlide(this, this, _showing, _showing ? &cBoard::onSlidedDown : &cBoard::onSlidedUp);
        setAlphaRecursive(1.0f);
        show();
        parentAbsoluteFlag = true;
        absoluteEnable();
        // The slide-out must end even though the game pauses meanwhile.
        if (!_showing)
            if (cLogic* logic = cLogic::getInstance())
                logic->keepRunning = true;
    ENGINE_CATCH("void cBoard::slideBoard( const Bool& _showing )")
}

void cBoard::fadeBoard(const Bool& _showing)
{
    ENGINE_TRY
        if (isWaiting() || isPlaying())
            return;
        if (homePosition.x == -1.0f)
            homePosition = getPosition();
        if (_showing == showing)
            return;
        showing = _showing;
        slidAway = false;
        startOnArrival = _showing;
        slideTask = startSlide(this, this, _showing, _showing ? &cBoard::onFadedOn : &cBoard::onFadedOff);
        disable();
        show();
        parentAbsoluteFlag = true;
        absoluteEnable();
    ENGINE_CATCH("void cBoard::fadeBoard( const Bool& _showing )")
}

cBoard* cBoard::endTransition(Bool _shown)
{
    if (!cBoard::exists())
        return nullptr;
    cBoard* board = cBoard::getInstance();
    board->slideTask = nullptr;
    board->absoluteDisable();
    if (_shown) {
        board->enable();
    } else {
        board->disable();
        board->hide();
    }
    return board;
}

void cBoard::onSlidedUp(void*)
{
    ENGINE_TRY
        if (!endTransition(false))
            return;
        endSlideOutHold();
    ENGINE_CATCH("void cBoard::onSlidedUp(void* _data)")
}

void cBoard::onSlidedDown(void*)
{
    ENGINE_TRY
        cBoard* board = endTransition(true);
        if (!board)
            return;
        if (board->startOnArrival) {
            board->startOnArrival = false;
            board->starting();
        }
        levelPlaying();
    ENGINE_CATCH("void cBoard::onSlidedDown(void* _data)")
}

void cBoard::onFadedOn(void*)
{
    ENGINE_TRY
        if (cBoard* board = endTransition(true)) {
            board->startOnArrival = false;
            board->starting();
            levelPlaying();
        }
    ENGINE_CATCH("void cBoard::onFadedOn(void* _data)")
}

void cBoard::setLeaveCallback(fCallback _callback, void* _data)
{
    leaveCallback = _callback;
    leaveCallbackData = _data;
}

void cBoard::onFadedOff(void*)
{
    ENGINE_TRY
        cBoard* board = endTransition(false);
        if (!board || !board->leaveCallback)
            return;
        const fCallback callback = board->leaveCallback;
        board->leaveCallback = nullptr;
        callback(board->leaveCallbackData);
    ENGINE_CATCH("void cBoard::onFadedOff(void* _data)")
}

void cBoard::darkAllCells()
{
    ENGINE_TRY
        for (cBasicCell* cell : getCells())
            if (auto* boardCell = dynamic_cast<cCell*>(cell))
                boardCell->highlight(true);
    ENGINE_CATCH("void cBoard::darkAllCells()")
}

void cBoard::lightCell(cCell* _cell)
{
    ENGINE_TRY
        if (_cell)
            _cell->highlight(false);
    ENGINE_CATCH("void cBoard::lightCell( cCell* _cell )")
}

void cBoard::lightAllCells()
{
    ENGINE_TRY
        for (cBasicCell* cell : getCells())
            if (auto* boardCell = dynamic_cast<cCell*>(cell))
                boardCell->highlight(false);
    ENGINE_CATCH("void cBoard::lightAllCells()")
}

Bool cBoard::isDarkCells()
{
    for (cBasicCell* cell : getCells())
        if (auto* boardCell = dynamic_cast<cCell*>(cell); boardCell && boardCell->isHighlighted())
            return true;
    return false;
}
