/*
 * Empty bodies: checking achievements or updating their state changes nothing here.
 */
#include "Common/cAchievementManager.h"

cAchievementManager::cAchievementManager() {}

cAchievementManager::~cAchievementManager() {}

void cAchievementManager::checkAchievements() {}

void cAchievementManager::updateAchivementsState() {}
