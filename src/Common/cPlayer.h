#pragma once
// The current player's progress: every value the game remembers about a player
// is a typed property of the open profile (cProfile), reached here by its key.
// A value never stored reads as 0 or false and is then stored, so the next save
// writes it. At most one player exists; it opens the profile when it is made
// and closes it (saving) when it goes.

#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

// The player's record, one row per property: value type, the profile map that
// keeps it (which names its type in the profile file: UInt and ULong are one C++
// type but two types there), getter, setter and key. PLAIN rows have one key,
// INDEXED rows one per index (key_index) and PAIRED rows one per colour and item
// level (key_colour_level).
#define PLAYER_PROPERTIES(PLAIN, INDEXED, PAIRED)                                                              \
    PLAIN(Engine::ULong, ulongProps, getScores, setScores, "pi_Scores")                                        \
    PLAIN(Engine::ULong, ulongProps, getLastScores, setLastScores, "pi_LastScores")                            \
    PLAIN(Engine::ULong, ulongProps, getCoins, setCoins, "pi_Coins")                                           \
    PLAIN(Engine::ULong, ulongProps, getLastCoins, setLastCoins, "pi_LastCoins")                               \
    PLAIN(Engine::ULong, ulongProps, getStars, setStars, "pi_Stars")                                           \
    PLAIN(Engine::ULong, ulongProps, getLastStars, setLastStars, "pi_LastStars")                               \
    PLAIN(Engine::ULong, ulongProps, getTimePacks, setTimePacks, "pi_TimePacks")                               \
    PLAIN(Engine::ULong, ulongProps, getDifficulty, setDifficulty, "pi_Difficulty")                            \
    PLAIN(Engine::ULong, ulongProps, getMinDifficulty, setMinDifficulty, "pi_MinDifficulty")                   \
    PLAIN(Engine::Bool, boolProps, isFreeFbPost, setFreeFbPost, "mo_FreeFbPost")                               \
    PLAIN(Engine::Bool, boolProps, isFreeTweet, setFreeTweet, "mo_FreeTweet")                                  \
    PLAIN(Engine::Bool, boolProps, isFreeSubscription, setFreeSubscription, "mo_FreeSubscription")             \
    PLAIN(Engine::Bool, boolProps, isFreeTellAFriend, setFreeTellAFriend, "mo_FreeTellAFriend")                \
    PLAIN(Engine::UInt, uintProps, getLevelsComplete, setLevelsComplete, "gp_LevelsComplete")                  \
    PLAIN(Engine::UInt, uintProps, getHeartsCount, setHeartsCount, "gp_HeartsCount")                           \
    PLAIN(Engine::Float, floatProps, getHeartsLastLifeTime, setHeartsLastLifeTime, "gp_HeartsLastLifeTime")    \
    PLAIN(Engine::Float, floatProps, getHeartsProgressValue, setHeartsProgressValue, "gp_HeartsProgressValue") \
    PLAIN(Engine::Int, intProps, getLastRandomStage, setLastRandomStage, "gp_LastRandomStage")                 \
    PLAIN(Engine::Int, intProps, getLastBackIndex, setLastBackIndex, "gp_LastBackIndex")                       \
    PLAIN(Engine::Bool, boolProps, isStoryComplete, setStoryComplete, "gp_StoryComplete")                      \
    INDEXED(Engine::Bool, boolProps, isActComplete, setActComplete, "gp_ActComplete")                          \
    PLAIN(Engine::UInt, uintProps, getCurrentAct, setCurrentAct, "gp_CurrentAct")                              \
    PLAIN(Engine::UInt, uintProps, getCurrentStage, setCurrentStage, "gp_CurrentStage")                        \
    PLAIN(Engine::UInt, uintProps, getLastPyramidStage, setLastPyramidStage, "gp_LastPyramidStage")            \
    PLAIN(Engine::UInt, uintProps, getComicsState, setComicsState, "gp_ComicsState")                           \
    PLAIN(Engine::ULong, ulongProps, getEarnedStars, setEarnedStars, "gp_EarnedStars")                         \
    PLAIN(Engine::ULong, ulongProps, getLastEarnedStars, setLastEarnedStars, "gp_LastEarnedStars")             \
    INDEXED(Engine::Bool, boolProps, isHouseBuilded, setHouseBuilded, "gp_HouseBuilded")                       \
    INDEXED(Engine::Bool, boolProps, isHouseGrupped, setHouseGrupped, "gp_HouseGrupped")                       \
    PLAIN(Engine::UInt, uintProps, getHouseGruppedCount, setHouseGruppedCount, "gp_HouseGruppedCount")         \
    PLAIN(Engine::Bool, boolProps, isBlitzOpened, setBlitzOpened, "gp_BlitzOpened")                            \
    PAIRED(Engine::Bool, boolProps, isItemAvailable, setItemAvailable, "iu_ItemAvailable")                     \
    PAIRED(Engine::UInt, uintProps, getItemUpgrade, setItemUpgrade, "iu_ItemUpgrade")                          \
    PAIRED(Engine::Bool, boolProps, isItemUpgraded, setItemUpgraded, "iu_ItemUpgraded")                        \
    PLAIN(Engine::Bool, boolProps, isAllItemsUpgraded, setAllItemsUpgraded, "iu_AllItemsUpgraded")             \
    INDEXED(Engine::Bool, boolProps, isAchieveTaked, setAchieveTaked, "ach_AchieveTaked")                      \
    INDEXED(Engine::Bool, boolProps, isAchievePostedFB, setAchievePostedFB, "ach_AchievePostedFB")             \
    INDEXED(Engine::Bool, boolProps, isAchievePostedTwitter, setAchievePostedTwitter,                          \
            "ach_AchievePostedTwitter")                                                                        \
    PLAIN(Engine::UInt, uintProps, getUnlockedItemsCount, setUnlockedItemsCount, "ach_UnlockedItemsCount")     \
    PLAIN(Engine::UInt, uintProps, getGoldGamesCount, setGoldGamesCount, "ach_GoldGamesCount")                 \
    PLAIN(Engine::UInt, uintProps, getSilverGamesCount, setSilverGamesCount, "ach_SilverGamesCount")           \
    PLAIN(Engine::UInt, uintProps, getBronzeGamesCount, setBronzeGamesCount, "ach_BronzeGamesCount")           \
    PLAIN(Engine::UInt, uintProps, getMaxMatchLength, setMaxMatchLength, "ach_MaxMatchLength")                 \
    PLAIN(Engine::UInt, uintProps, getMaxComboLength, setMaxComboLength, "ach_MaxComboLength")                 \
    PLAIN(Engine::Bool, boolProps, isFacebookPosted, setFacebookPosted, "ach_FacebookPosted")                  \
    PLAIN(Engine::Bool, boolProps, isTwitterPosted, setTwitterPosted, "ach_TwitterPosted")                     \
    PLAIN(Engine::Bool, boolProps, isFreeCatchedWithOneMove, setFreeCatchedWithOneMove,                        \
          "ach_FreeCatchedWithOneMove")                                                                        \
    PLAIN(Engine::Bool, boolProps, isMakeAllTopItemsPerGame, setMakeAllTopItemsPerGame,                        \
          "ach_MakeAllTopItemsPerGame")                                                                        \
    PLAIN(Engine::UInt, uintProps, getMaxUsesOfOneFrog, setMaxUsesOfOneFrog, "ach_MaxUsesOfOneFrog")           \
    PLAIN(Engine::UInt, uintProps, getMaxUnformalsDestroyedByOneBomb, setMaxUnformalsDestroyedByOneBomb,       \
          "ach_MaxUnformalsDestroyedByOneBomb")                                                                \
    PLAIN(Engine::UInt, uintProps, getMaxMatchLengthByOneSnake, setMaxMatchLengthByOneSnake,                   \
          "ach_MaxMatchLengthByOneSnake")                                                                      \
    INDEXED(Engine::Bool, boolProps, isTutorialShowed, setTutorialShowed, "tut_TutorialShowed")                \
    PLAIN(Engine::UInt, uintProps, getNibiruClickCount, setNibiruClickCount, "Nibiru_click_count")

#define PLAYER_DECLARE_PLAIN(T, map, getter, setter, key) \
    virtual T getter() const;                             \
    virtual void setter(const T& _value);
#define PLAYER_DECLARE_INDEXED(T, map, getter, setter, key) \
    virtual T getter(const Engine::UInt& _index) const;     \
    virtual void setter(const Engine::UInt& _index, const T& _value);
#define PLAYER_DECLARE_PAIRED(T, map, getter, setter, key)                         \
    virtual T getter(const Engine::UInt& _color, const Engine::UInt& _level) const; \
    virtual void setter(const Engine::UInt& _color, const Engine::UInt& _level, const T& _value);

// Called when set: the owner of a copy of the player's flags reloads it, the
// level screen writes its save game. Each owner sets its hook while it exists.
using fPlayerHook = void (*)();

class cPlayer : public Engine::cSingleton<cPlayer> {
public:
    // Opens the profile of the name; an empty name opens the profile already
    // open, else the list's current user, else game/DefaultPlayerName, else
    // "Default". A profile that does not load leaves cProfile::isLoaded false.
    explicit cPlayer(const Engine::WString& _name);
    // Closes the profile, which saves it. The level in progress is not saved.
    ~cPlayer() override;

    PLAYER_PROPERTIES(PLAYER_DECLARE_PLAIN, PLAYER_DECLARE_INDEXED, PLAYER_DECLARE_PAIRED)

    // The profile store's initialisation hook: the values of a new player.
    static void profileInitFunc();
    // What a number of the record may be to be read from its file: each
    // outside its bounds keeps its default.
    static Engine::Bool propertyBounds(const Engine::String& _name, Engine::Double& _low, Engine::Double& _high);
    // The story, the stars, the items, the houses, the statistics and the
    // tips back to the start; the coins, the scores, the opened achievements,
    // the levels completed, the longest combo and the shop character's clicks
    // are kept.
    void reset();
    // Colours 1, 2 and 4 at their first level, as a new player has them.
    void giveStartColors();
    // Gives the start colours back to a record that has no colour to fill a
    // board with, and says so in "syslog".
    void giveColorsToPlayWith();
    // Writes the profile and, while a level is played, its save game, each
    // whatever becomes of the other; a write that fails throws. The game saves through saveUserFiles (Common/UserFiles.h),
    // which keeps such a failure from ending the session.
    static void save();

    static inline fPlayerHook updateAchievementsHook = nullptr;
    static inline fPlayerHook updateTutorialsHook = nullptr;
    static inline fPlayerHook saveGameHook = nullptr;
};

#undef PLAYER_DECLARE_PLAIN
#undef PLAYER_DECLARE_INDEXED
#undef PLAYER_DECLARE_PAIRED
