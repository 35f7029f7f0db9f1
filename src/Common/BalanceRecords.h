#pragma once
// The records of the rules tables: an act, a stage of an act, a row of an act's
// round times, an upgrade step of an item colour and level, and the timings
// every board item starts from. The defaults are those of a new record.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

#include <map>
#include <vector>

// The most crystals a stage may put on the progress bar.
constexpr Engine::ULong kMaxCrystals = 1000;

struct sStageData {
    Engine::ULong crystals = 0;
    Engine::ULong needStars = 100;
    Engine::ULong winScores = 1000;
    // Ends of the blocker kinds' ranges in the blocker draw, running totals of
    // the weights; -1 for a kind that is never drawn.
    Engine::Float lockedProbability = 0.25f;
    Engine::Float binded1Probability = 0.25f;
    Engine::Float binded2Probability = 0.25f;
    Engine::Float blockedProbability = 0.25f;
};

// Bronze, silver and gold marks and the start of a level's time bar, in seconds.
struct sRoundTimes {
    Engine::UInt difficulty = 0;
    Engine::Float bronze = 10.0f;
    Engine::Float silver = 20.0f;
    Engine::Float gold = 30.0f;
    Engine::Float start = 30.0f;
};

struct sUpgradeData {
    Engine::ULong Price = 0;
    Engine::ULong CoinPrice = 0;
    Engine::Bool Autobuy = false;
    Engine::UInt NeedHouseCount = 0;
};

struct sActData {
    Engine::ULong StarsPerHearts = 1;
    Engine::ULong difficulty = 0;
    Engine::ULong minDifficulty = 0;
    Engine::ULong rangeDifficulty = 0;
    Engine::Float blockers = 0.0f;
    Engine::Float blockersPerDifficulty = 0.0f;
    Engine::Bool blockersOnlyStart = false;

    Engine::ULong normalStars = 0;
    Engine::ULong bronzeStars = 0;
    Engine::ULong silverStars = 0;
    Engine::ULong goldStars = 0;
    Engine::ULong normalBonusStars = 0;
    Engine::ULong bronzeBonusStars = 0;
    Engine::ULong silverBonusStars = 0;
    Engine::ULong goldBonusStars = 0;
    Engine::ULong normalBonusScores = 0;
    Engine::ULong bronzeBonusScores = 0;
    Engine::ULong silverBonusScores = 0;
    Engine::ULong goldBonusScores = 0;
    Engine::Bool multiBonusByDif = false;

    // Ascending by difficulty.
    std::vector<sRoundTimes> roundTimes;
    std::vector<sStageData> stages;

    Engine::ULong crystal = 0;
    // Per item level, the score of a matched item at each upgrade step.
    std::vector<std::vector<Engine::ULong>> matchScores = std::vector<std::vector<Engine::ULong>>(3);
    // Per blocker kind (free, locked, binded1, binded2, blocked).
    std::vector<Engine::ULong> unblockScores = std::vector<Engine::ULong>(5, 0);
    Engine::UInt longMatchMin = 0;
    Engine::UInt longMatchMax = 0;
    // One factor per length from min to max.
    std::map<Engine::UInt, Engine::Float> longMatchFactors;
    Engine::Float comboMatchTime = 0.0f;
    // Entry 0 is 0; one entry per combo count up to the act's maximum.
    std::vector<Engine::ULong> comboScores;
    Engine::Float forceCrystalWeight = 0.0f;
    Engine::Float freeMultiplier = 1.0f;
    Engine::Float blockedMultiplier = 1.0f;

    Engine::UInt matchLength = 3;
    Engine::UInt upgrade1Length = 3;
    Engine::UInt upgrade2Length = 4;
};

// What every board item copies into its own settings when it loads them.
struct sItemDefaults {
    Engine::Float movingSpeed = 600.0f;
    Engine::Float accelerationSpeed = 0.0f;
    Engine::Float destroyDelay = 0.3f;
    Engine::Float eyesAnimationTime = 0.3f;
    // Lower and upper bounds of a random delay.
    Engine::Vector2 eyesOpenDelay{0.5f, 0.5f};
    Engine::Vector2 eyesCloseDelay{2.5f, 5.0f};
    Engine::Float interchangeDistantion = 0.15f;
    Engine::Float interchangeTime = 0.3f;
    Engine::Float interchangeBackTime = 0.3f;
    Engine::Float incorrectMoveTime = 0.3f;
    Engine::Float restoreFrontTime = 0.3f;
    Engine::Float afterDestroyWaitTime = 0.5f;
};
