#pragma once
// The achievements by number; data names them by the texts of
// cAchievementManager::achievementNames, and the profile keeps their flags by
// these numbers.

#include "engine/util/Types.h"

enum eAchievement : Engine::Int {
    ACHIEVE_MATCH_X_ELEMENTS = 0,
    ACHIEVE_X_COMBO_MATCH,
    ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE,
    ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL,
    ACHIEVE_CRAZY_FROG,
    ACHIEVE_USEFULL_BOMB,
    ACHIEVE_UNLOCK_X_ELEMENTS,
    ACHIEVE_PLAY_X_GOLD_GAMES,
    ACHIEVE_UPGRADE_ALL,
    ACHIEVE_GET_ALL_ACHIEVES,
    ACHIEVE_COMPLETE_GAME,
    // No achievement: also the id of a record the data does not describe.
    ACHIEVE_COUNT
};
