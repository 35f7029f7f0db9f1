/*
 * Runs a level from its start count to the finish panel and turns board events into score.
 * startGame sets up the bars, fills the board and starts the count, after which OnCounterFinish
 * hands over the time bar and the board. The take methods price an event through cBalance, and
 * addScore puts it on the progress bar, whose progress is the source of the score. A full bar
 * leads through finishGame and OnFinishBoard to openFinishPanel, by way of OnBoardLeft when the
 * board must fade out first.
 */
#include "Game/cGame.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Game/Board/cBoard.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cProgressBar.h"
#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/util/ErrorCallStack.h"

#include <cmath>

using namespace Engine;

// The course of a level: its start, fresh or continued, its scores and its end.

namespace {

// Drops the fraction toward zero: 22.5 gives 22 and -22.5 gives -22.
Long truncated(Float _value) { return Long(std::trunc(_value)); }

} // namespace

void cGame::startGame(Bool _continue)
{
    ENGINE_TRY
        cBalance* balance = cBalance::getInstance();
        cPlayer* player = cPlayer::getInstance();
        const Bool continuing = _continue && isSaveGameExist();
        if (balance) {
            balance->prepareLevel();
            // A continued level takes back the stage kept in the player; a new one draws a stage
            // and stores it there for a later continue.
            if (continuing && player) {
                balance->setRandomStage(player->getLastRandomStage());
            } else {
                const Int stage = balance->chooseRandomStage();
                if (player)
                    player->setLastRandomStage(stage);
            }
            timeBar->setGoldTime(balance->getGoldTime());
            timeBar->setSilverTime(balance->getSilverTime());
            timeBar->setBronzeTime(balance->getBronzeTime());
        }
        timeBar->setRunning(true);
        timeBar->setScoring(false);
        timeBar->setTime(balance ? balance->getStartTime() : 0.0f);
        // Set running but disabled during the start count; OnCounterFinish enables it.
        timeBar->disable();

        menuButton->enable();
        buyStepsButton->enable();

        progressBar->startLevel(balance ? Float(balance->getCurrentWinScores()) : 0.0f,
                                balance ? balance->getCrystals() : std::vector<Float>());

        cBoard* board = cBoard::getInstance();
        if (continuing) {
            // When the save can't be loaded, the inner call does the whole start as a new level.
            // Returning here keeps the count from starting twice, and passing false keeps the
            // inner call out of this branch.
            if (!loadGame()) {
                startGame(false);
                return;
            }
            if (board)
                board->fillLoad();
        } else if (board) {
            board->fillRandom(true);
        }
        if (board) {
            // The count comes first, as for the Menu button.
            board->holdInput(true);
            board->fadeBoard(true);
        }

        // Cleared before the score is set, because getTotalScore leaves the level's score out
        // while this is on.
        scoreBanked = false;
        setScoreAndUpdate(truncated(progressBar->getProgress()));
        startSoundPending = true;
        startCounter->start(&cGame::OnCounterFinish, this);
    ENGINE_CATCH("void cGame::startGame( Bool _continue )")
}

// Ignores the pointer and asks getInstance(), so a count that ends without a level screen does
// nothing.
void cGame::OnCounterFinish(void*)
{
    ENGINE_TRY
        cGame* game = getInstance();
        if (!game)
            return;
        game->timeBar->enable();
        if (cBoard* board = cBoard::getInstance())
            board->holdInput(false);
        game->setScoreAndUpdate(truncated(game->progressBar->getProgress()));
    ENGINE_CATCH("void cGame::OnCounterFinish( void * _data )")
}

void cGame::addScore(const Long& _score)
{
    ENGINE_TRY
        if (_score == 0)
            return;
        progressBar->addProgress(Float(_score));
        // Read back from the bar instead of summed separately, so the bar keeps the fractions:
        // progress 10.6 plus 5 makes 15.6, a score of 15.
        setScoreAndUpdate(truncated(progressBar->getProgress()));
        restartEffect(scoresTextEffect);
        cBoard* board = cBoard::getInstance();
        // Points that arrive after the board has finished still count but don't end the level
        // again.
        if (progressBar->isFull() && !(board && board->isFinished()))
            finishGame();
    ENGINE_CATCH("void cGame::addScore( Long & _score )")
}

void cGame::takeDestroy(UInt _level, UInt _upgrade)
{
    ENGINE_TRY
        if (const cBalance* balance = cBalance::getInstance())
            addScore(Long(balance->getMatchScore(_level, _upgrade)));
    ENGINE_CATCH("void cGame::takeDestroy( UInt _level, UInt _upgrade )")
}

// Multiplies before truncating: a match score of 15 with a length factor of 1.5 adds 22.
void cGame::takeMatch(UInt _length, UInt _level, UInt _upgrade)
{
    ENGINE_TRY
        if (const cBalance* balance = cBalance::getInstance())
            addScore(truncated(Float(balance->getMatchScore(_level, _upgrade)) * balance->getLongMatchScore(_length)));
    ENGINE_CATCH("void cGame::takeMatch( UInt _length, UInt _level, UInt _upgrade )")
}

void cGame::takeUnblock(UInt _block)
{
    ENGINE_TRY
        if (const cBalance* balance = cBalance::getInstance())
            addScore(Long(balance->getUnblockScore(_block)));
    ENGINE_CATCH("void cGame::takeUnblock( cItem::eItemBlock _block )")
}

void cGame::takeCrystal()
{
    ENGINE_TRY
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("BreakCrystal");
        progressBar->openCrystall();
        // Needed apart from addScore, which returns early on 0 and isn't reached without a
        // balance.
        update();
        restartEffect(crystalTextEffect);
        if (const cBalance* balance = cBalance::getInstance())
            addScore(Long(balance->getCrystalScore()));
    ENGINE_CATCH("void cGame::takeCrystal()")
}

void cGame::decStep()
{
    ENGINE_TRY
        if (timeBar->getCountMode() == cTimeBar::kStepMode)
            timeBar->appendTime(-1.0f, false);
    ENGINE_CATCH("void cGame::decStep()")
}

void cGame::finishGame()
{
    ENGINE_TRY
        cBoard* board = cBoard::getInstance();
        // While the board waits the level goes on; a later scoring event that finds the bar full
        // tries again.
        if (board && board->isWaiting())
            return;
        if (board) {
            board->setFinishCallback(&cGame::OnFinishBoard, this);
            board->finish(this);
        }
        timeBar->setRunning(false);
        buyStepsButton->disable();
        menuButton->disable();
        progressBar->playFullEffect();
        // The save stays until the finish panel has recorded the win: a level
        // ended meanwhile (a kill, a crash) is continued, not lost.
    ENGINE_CATCH("void cGame::finishGame()")
}

void cGame::OnFinishBoard(void* _data)
{
    ENGINE_TRY
        cGame* game = static_cast<cGame*>(_data);
        // The pointer is compared with the current screen before it is used, so a callback for a
        // screen that is gone does nothing.
        if (!game || game != getInstance())
            return;
        game->onPause();
        game->startCounter->hide();
        // The panel opens once the board has gone: its pieces stand deeper
        // than the panel and would be drawn over it while they leave.
        cBoard* board = cBoard::getInstance();
        // Without a finished board on show there is no fade to wait for, and the panel opens at
        // once.
        if (board && board->isFinished() && board->isShowing()) {
            board->setLeaveCallback(&cGame::OnBoardLeft, game);
            board->fadeBoard(false);
            return;
        }
        game->openFinishPanel();
    ENGINE_CATCH("void cGame::OnFinishBoard( void * _data )")
}

void cGame::OnBoardLeft(void* _data)
{
    ENGINE_TRY
        cGame* game = static_cast<cGame*>(_data);
        if (game && game == getInstance())
            game->openFinishPanel();
    ENGINE_CATCH("void cGame::OnBoardLeft( void * _data )")
}

void cGame::openFinishPanel()
{
    ENGINE_TRY
        finishPanel->show();
        finishPanel->enable();
        finishPanel->startAnimation();
        // The panel has recorded the level's score with the player's: the
        // counter under it shows that total, counting up with the panel.
        scoreBanked = true;
        // With 1000 scores before the level and 250 won in it, the player now holds 1250; without
        // the flag the total would count the 250 twice and show 1500.
        update();
        // On disk or held by a write that failed: either would bring it back.
        deleteSaveGame();
    ENGINE_CATCH("void cGame::openFinishPanel()")
}
