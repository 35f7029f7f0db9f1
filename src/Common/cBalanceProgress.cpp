// The player's way through the story: finished levels, stages, acts and the
// difficulty within an act's range.

#include "Common/cBalance.h"

#include "Common/UserFiles.h"
#include "Common/cPlayer.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>

using namespace Engine;

namespace {

// These values are the `_medal` argument of `completeLevel`, so they must keep to the numbering
// its callers pass in.
constexpr UInt kGold = 3;
constexpr UInt kSilver = 2;
constexpr UInt kBronze = 1;
constexpr UInt kNoMedal = 0;

// Counts the levels in a row finished with the medal; any other medal breaks the row.
void countStreak(UInt _medal, UInt _streakMedal, UInt (cPlayer::*_get)() const, void (cPlayer::*_set)(const UInt&))
{
    // After two golds in a row a third makes 3, while a silver sets the gold row to 0. This is why
    // `completeLevel` calls it for each of the three medals and not just for the one won.
    cPlayer* player = cPlayer::getInstance();
    (player->*_set)(_medal == _streakMedal ? (player->*_get)() + 1 : 0);
}

} // namespace

// Lets earned stars buy stages again after `completeStage` or `completeAct` has closed the buying.
void cBalance::prepareLevel() { actFinished = false; }

void cBalance::completeLevel(ULong _scores, ULong _stars, UInt _medal)
{
    ENGINE_TRY
        actFinished = false;
        if (!cPlayer::exists())
            return;
        cPlayer* player = cPlayer::getInstance();
        player->setLevelsComplete(player->getLevelsComplete() + 1);
        // Totals wrap at 2^32 like the profile values that hold them.
        player->setStars(player->getStars() + _stars);
        player->setScores(player->getScores() + _scores);
        countStreak(_medal, kGold, &cPlayer::getGoldGamesCount, &cPlayer::setGoldGamesCount);
        // Gold raises the difficulty by one step, silver leaves it, and bronze or no medal sends
        // it back to the act's minimum.
        if (_medal == kGold)
            incDifficulty();
        countStreak(_medal, kSilver, &cPlayer::getSilverGamesCount, &cPlayer::setSilverGamesCount);
        countStreak(_medal, kBronze, &cPlayer::getBronzeGamesCount, &cPlayer::setBronzeGamesCount);
        if (_medal == kBronze || _medal == kNoMedal)
            resetDifficulty();
        // Earned stars are a balance that stages are paid from, unlike the running total above, so
        // they must be added before the spending starts.
        player->setEarnedStars(player->getEarnedStars() + _stars);
        spendEarnedStars();
        saveUserFiles(SAVE_PLAYER, "void cBalance::completeLevel(ULong _scores, ULong _stars, UInt _medal) >> save");
    ENGINE_CATCH("void cBalance::completeLevel(ULong _scores, ULong _stars, UInt _medal)")
}

// The caller makes sure that a player exists. With 25 earned stars and needs of 10 and 12, two
// stages are bought and 3 stars stay for later. Even a need of 0 ends the loop, because
// `completeStage` sets `actFinished` at the last stage.
void cBalance::spendEarnedStars()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        // The need is asked again for every stage, since the current stage moves on.
        while (!actFinished && player->getEarnedStars() >= getStageStarsNeed()) {
            // The price is taken before `completeStage`, which moves the player on and so changes
            // what `getStageStarsNeed` answers.
            player->setEarnedStars(player->getEarnedStars() - getStageStarsNeed());
            completeStage();
        }
    ENGINE_CATCH("void cBalance::spendEarnedStars()")
}

void cBalance::completeStage()
{
    ENGINE_TRY
        if (!cPlayer::exists())
            return;
        cPlayer* player = cPlayer::getInstance();
        const UInt stages = static_cast<UInt>(currentAct().stages.size());
        // The stage may reach the number of stages, one past the last index, which marks the act
        // as finished. With 4 stages, 3 moves to 4 and further calls stay there.
        const UInt next = std::min(player->getCurrentStage() + 1, stages);
        player->setCurrentStage(next);
        if (next == stages)
            actFinished = true;
    ENGINE_CATCH("void cBalance::completeStage()")
}

void cBalance::completeAct()
{
    ENGINE_TRY
        actFinished = true;
        if (!cPlayer::exists())
            return;
        cPlayer* player = cPlayer::getInstance();
        // Must come before the current act is changed, or the wrong act would be marked.
        player->setActComplete(player->getCurrentAct(), true);
        player->setCurrentStage(0);
        const UInt next = player->getCurrentAct() + 1;
        if (next < getActsCount()) {
            player->setCurrentAct(next);
            // Acts 1, 2 and 3 each bring a colour into play.
            const Int colors[4] = {-1, 0, 3, 5};
            // The table is indexed by the act being entered, which is at least 1, so its first
            // entry is only a filler. Later acts bring no colour.
            if (next < 4 && colors[next] >= 0) {
                const UInt color = static_cast<UInt>(colors[next]);
                player->setItemAvailable(color, 0, true);
                player->setItemUpgrade(color, 0, 0);
                player->setItemUpgraded(color, 0, true);
            }
            // Read after `setCurrentAct`, so this is the minimum of the new act.
            const ULong lowest = currentAct().minDifficulty;
            player->setMinDifficulty(lowest);
            player->setDifficulty(lowest);
            // Opened just long enough for leftover earned stars to buy stages of the new act, then
            // closed again until `prepareLevel` or `completeLevel` reopens it.
            actFinished = false;
            spendEarnedStars();
            actFinished = true;
        } else {
            player->setCurrentAct(getActsCount());
            player->setStoryComplete(true);
        }
        saveUserFiles(SAVE_PLAYER, "void cBalance::completeAct() >> save");
    ENGINE_CATCH("void cBalance::completeAct()")
}

void cBalance::incDifficulty()
{
    ENGINE_TRY
        if (!cPlayer::exists())
            return;
        cPlayer* player = cPlayer::getInstance();
        // Raised to the act's minimum first and capped last, so the maximum wins. With a range of
        // 5 to 9, 2 becomes 5, 6 becomes 7 and 9 stays 9.
        ULong difficulty = std::max<ULong>(player->getDifficulty() + 1, currentAct().minDifficulty);
        difficulty = std::min(difficulty, getActMaximumDifficulty());
        player->setDifficulty(difficulty);
    ENGINE_CATCH("void cBalance::incDifficulty()")
}

void cBalance::resetDifficulty()
{
    ENGINE_TRY
        if (cPlayer::exists())
            cPlayer::getInstance()->setDifficulty(currentAct().minDifficulty);
    ENGINE_CATCH("void cBalance::resetDifficulty()")
}
