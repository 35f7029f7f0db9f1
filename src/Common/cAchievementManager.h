#pragma once
// The achievement manager. For now a stand-in that never opens an achievement.

#include "engine/util/cSingleton.h"

class cAchievementManager : public Engine::cSingleton<cAchievementManager> {
public:
    cAchievementManager();
    ~cAchievementManager() override;

    // Compares the player's statistics with the achievements and opens those reached.
    void checkAchievements();
    // The opened flags from the player's record.
    virtual void updateAchivementsState();
};
