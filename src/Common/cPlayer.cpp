#include "Common/cPlayer.h"

#include "engine/config/PlayerProfileName.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cProfile.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <exception>

using namespace Engine;

namespace {

// The indexes the initialisation writes; the accessors take any index.
constexpr UInt kActs = 4;
constexpr UInt kHouses = 50;
constexpr UInt kAchievements = 15;
constexpr UInt kTips = 43;
constexpr UInt kColors = 6;
constexpr UInt kLevels = 3;
// The colours a new player can play from the start.
constexpr UInt kStartColors[] = {1, 2, 4};

// Every number of the record counts or measures something (scores, coins,
// stars, levels, times, upgrades, an act or a stage): never below zero, and
// far below the 32-bit limit, where one more would wrap round to nothing.
constexpr Double kMostCount = 1e9;
// The numbers that name one of a few things.
const struct {
    const char* key;
    Double high;
} kFewValues[] = {
    {"gp_ComicsState", 2.0},
    {"gp_LastBackIndex", 4.0},
};

} // namespace

cPlayer::cPlayer(const WString& _name)
{
    ENGINE_TRY
        cProfile::initFunc = &cPlayer::profileInitFunc;
        profileProperties().bounds = &cPlayer::propertyBounds;
        // The profile calls the hook, which writes through this player.
        new cProfile(choosePlayerProfileName(_name));
        giveColorsToPlayWith();
        if (updateAchievementsHook)
            updateAchievementsHook();
        if (updateTutorialsHook)
            updateTutorialsHook();
    ENGINE_CATCH("cPlayer::cPlayer( const WString& _name )")
}

// cProfile's destructor reports its own failures to store, so nothing is thrown here.
cPlayer::~cPlayer()
{
    if (cProfile::exists())
        delete cProfile::getInstance();
    profileProperties().bounds = nullptr;
}

void cPlayer::profileInitFunc()
{
    ENGINE_TRY
        if (!exists())
            return;
        cPlayer* player = getInstance();
        player->setCoins(0);
        player->setScores(0);
        player->setLastScores(0);
        player->setFreeFbPost(false);
        player->setFreeTweet(false);
        player->setFreeSubscription(false);
        player->setFreeTellAFriend(false);
        for (UInt i = 0; i < kAchievements; ++i) {
            player->setAchieveTaked(i, false);
            player->setAchievePostedFB(i, false);
            player->setAchievePostedTwitter(i, false);
        }
        player->reset();
    ENGINE_CATCH("void cPlayer::profileInitFunc()")
}

Bool cPlayer::propertyBounds(const String& _name, Double& _low, Double& _high)
{
    _low = 0.0;
    _high = kMostCount;
    for (const auto& few : kFewValues)
        if (_name == few.key)
            _high = few.high;
    return true;
}

void cPlayer::reset()
{
    ENGINE_TRY
        setStars(0);
        setLastStars(0);
        setTimePacks(0);
        setDifficulty(0);
        setMinDifficulty(0);
        setHeartsCount(0);
        setHeartsLastLifeTime(0.0f);
        setHeartsProgressValue(0.0f);
        for (UInt act = 0; act < kActs; ++act)
            setActComplete(act, false);
        setCurrentAct(0);
        setCurrentStage(0);
        setBlitzOpened(false);
        setStoryComplete(false);
        setEarnedStars(0);
        setLastEarnedStars(0);
        setLastPyramidStage(0);
        setLastRandomStage(0);
        setComicsState(0);
        for (UInt house = 0; house < kHouses; ++house) {
            setHouseBuilded(house, false);
            setHouseGrupped(house, false);
        }
        setHouseGruppedCount(0);
        for (UInt color = 0; color < kColors; ++color) {
            for (UInt level = 0; level < kLevels; ++level) {
                setItemAvailable(color, level, false);
                setItemUpgrade(color, level, 0);
                setItemUpgraded(color, level, false);
            }
        }
        giveStartColors();
        setAllItemsUpgraded(false);
        setUnlockedItemsCount(0);
        setGoldGamesCount(0);
        setMaxMatchLength(0);
        setSilverGamesCount(0);
        setBronzeGamesCount(0);
        setFacebookPosted(false);
        setTwitterPosted(false);
        setFreeCatchedWithOneMove(false);
        setMakeAllTopItemsPerGame(false);
        setMaxUsesOfOneFrog(0);
        setMaxUnformalsDestroyedByOneBomb(0);
        setMaxMatchLengthByOneSnake(0);
        for (UInt tip = 0; tip < kTips; ++tip)
            setTutorialShowed(tip, false);
    ENGINE_CATCH("void cPlayer::reset()")
}

void cPlayer::giveStartColors()
{
    ENGINE_TRY
        for (UInt color : kStartColors)
            setItemAvailable(color, 0, true);
        for (UInt color : kStartColors)
            setItemUpgrade(color, 0, 0);
        for (UInt color : kStartColors)
            setItemUpgraded(color, 0, true);
    ENGINE_CATCH("void cPlayer::giveStartColors()")
}

void cPlayer::giveColorsToPlayWith()
{
    ENGINE_TRY
        // A board is filled with the colours whose first level the player
        // has: a record in which each number is sound but none of them is on
        // (every flag 0, a record edited by hand) leaves no level playable,
        // at every start, as it is saved back.
        for (UInt color = 0; color < kColors; ++color)
            if (isItemAvailable(color, 0))
                return;
        giveStartColors();
        const cProfile* profile = cProfile::getInstance();
        sysLog("The record \"" + cProfile::getProfilesDir() + profile->getProfileID()
               + ".xml\" gives no colour to play with: it gets a new player's colours back.");
    ENGINE_CATCH("void cPlayer::giveColorsToPlayWith()")
}

void cPlayer::save()
{
    ENGINE_TRY
        // Each file on its own: a profile that can't be written does not hold
        // back the level's save. The first failure is thrown once both were
        // tried; a second one goes to "syslog".
        std::exception_ptr failed;
        const auto attempt = [&failed](void (*_save)()) {
            try {
                _save();
            } catch (const cString& _failure) {
                if (failed)
                    sysLog(_failure);
                else
                    failed = std::current_exception();
            }
        };
        if (cProfile::exists())
            attempt([] { cProfile::getInstance()->save(); });
        if (saveGameHook)
            attempt(saveGameHook);
        if (failed)
            std::rethrow_exception(failed);
    ENGINE_CATCH("void cPlayer::save()")
}
