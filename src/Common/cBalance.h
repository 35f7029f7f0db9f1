#pragma once
// The game's rules tables, read once from "Balance.xml": per act its difficulty
// range, blockers, stars and bonus scores per medal, round times, stages and
// item scores; for the whole game the item defaults, the hearts and the item
// upgrades. The queries answer for the player's current act, stage and
// difficulty (all 0 while no player exists); the progression operations move
// the player through stages, acts and difficulty and save the player.

#include "Common/BalanceRecords.h"

#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class iXML;
}

class cBalance : public Engine::cSingleton<cBalance> {
public:
    cBalance();
    ~cBalance() override;

    void loadXML(Engine::iXML* xml_doc);

    // The place in the story. An act equal to the number of acts means the
    // story is complete: act queries then answer for the last act and stage
    // queries for its random stage.
    Engine::UInt getCurrentAct() const;
    Engine::UInt getCurrentStage() const;
    Engine::UInt getCurrentDifficulty() const;
    Engine::UInt getActsCount() const;
    // The act, or the last act for an index beyond it.
    const sActData& getActData(Engine::UInt _act) const;
    // The stage, clamped to the act's last stage; past the last act, the last
    // act's random stage.
    const sStageData& getStageData(Engine::UInt _act, Engine::UInt _stage) const;

    Engine::ULong getStageStarsNeed() const;
    Engine::ULong getCurrentWinScores() const;
    Engine::ULong getCurrentCrystalsCount() const;
    // n evenly spaced fractions of the progress bar, without its ends.
    std::vector<Engine::Float> getCrystals() const;
    Engine::Float getCurrentBlockers() const;
    Engine::Bool isBlockersOnlyStart() const;
    // A blocker kind for a new item: 0 free, 1 locked, 2 binded1, 3 binded2, 4 blocked.
    Engine::UInt getBlocker(Engine::Bool _can_locked, Engine::Bool _can_blocked) const;

    Engine::ULong getActMinimalDiffiulty() const;
    Engine::ULong getActRangeDiffiulty() const;
    Engine::ULong getActMaximumDifficulty() const;

    // Out-of-range levels, kinds and combos answer 0; an upgrade step beyond
    // the level's list answers its last entry.
    Engine::ULong getMatchScore(Engine::UInt _level, Engine::UInt _upgrade) const;
    Engine::Float getLongMatchScore(Engine::UInt _length) const;
    Engine::ULong getComboMatchScore(Engine::UInt _combo) const;
    Engine::ULong getUnblockScore(Engine::UInt _blocker) const;
    Engine::ULong getCrystalScore() const;
    Engine::UInt getMatchLengthForMatch() const;
    Engine::UInt getMatchLengthForUpgrade() const;
    Engine::UInt getMatchLengthForUpgrade2() const;

    Engine::ULong getLevelNormalStars() const;
    Engine::ULong getLevelBronzeStars() const;
    Engine::ULong getLevelSilverStars() const;
    Engine::ULong getLevelGoldStars() const;
    Engine::ULong getLevelBronzeBonusStars() const;
    Engine::ULong getLevelSilverBonusStars() const;
    Engine::ULong getLevelGoldBonusStars() const;
    Engine::ULong getLevelNormalBonusScores() const;
    Engine::ULong getLevelBronzeBonusScores() const;
    Engine::ULong getLevelSilverBonusScores() const;
    Engine::ULong getLevelGoldBonusScores() const;

    // The last row not above the difficulty, or the first row.
    const sRoundTimes& getRoundTimes(Engine::UInt _difficulty) const;
    Engine::Float getBronzeTime() const;
    Engine::Float getSilverTime() const;
    Engine::Float getGoldTime() const;
    Engine::Float getStartTime() const;

    // A step outside the tables answers a record of zeros.
    const sUpgradeData& getUpgrade(Engine::UInt _color, Engine::UInt _level, Engine::UInt _upgrade) const;
    Engine::ULong getMaxUpgrade(Engine::UInt _color, Engine::UInt _level) const;

    // Draws the random stage of the last act (0 to 7 without acts), keeps it and returns it.
    Engine::Int chooseRandomStage();
    // A continued level goes on at the stage it was started with.
    void setRandomStage(Engine::Int _stage) { randomStage = _stage; }
    Engine::Int getRandomStage() const { return randomStage; }

    // Progression; each leaves the player alone while none exists.
    void prepareLevel();
    // Medal 0 none, 1 bronze, 2 silver, 3 gold.
    void completeLevel(Engine::ULong _scores, Engine::ULong _stars, Engine::UInt _medal);
    void completeStage();
    void completeAct();
    void incDifficulty();
    void resetDifficulty();

    Engine::Bool isAutoComboEnable() const { return autoComboEnable; }
    Engine::Bool isMultiplyStarsBonusByDif() const { return multiplyStarsBonusByDif; }
    Engine::Float getTimePackTime() const { return timePackTime; }
    Engine::UInt getTonusCost() const { return tonusCost; }
    Engine::ULong getOnTellAFriend() const { return onTellAFriend; }
    Engine::ULong getOnSubscribe() const { return onSubscribe; }
    Engine::Float getTimePerHeart() const { return timePerHeart; }
    Engine::UInt getStartHeartsCount() const { return startHeartsCount; }
    Engine::UInt getHeartsCount() const { return heartsCount; }

    // Read by the items when they load their settings.
    sItemDefaults defaultItem;

private:
    void loadAct(Engine::iXML* _node, Engine::UInt _index, sActData& _act);
    void loadStages(Engine::iXML* _node, Engine::UInt _act, sActData& _data);
    void loadRoundTimes(Engine::iXML* _node, Engine::UInt _act, sActData& _data);
    void loadItemScores(Engine::iXML* _node, Engine::UInt _act, sActData& _data);
    void loadUpgrades(Engine::iXML* _node);

    const sActData& currentAct() const;
    const sStageData& currentStage() const;
    // Bonus stars, times the difficulty where the act says so.
    Engine::ULong bonusStars(Engine::ULong _stars) const;
    // Spends the player's earned stars on stages until the act is finished.
    void spendEarnedStars();

    std::vector<sActData> acts;
    // Colour (0 to 5) -> item level (0 to 2) -> upgrade step.
    std::vector<std::vector<std::vector<sUpgradeData>>> upgrades;
    Engine::Bool autoComboEnable = true;
    Engine::Bool multiplyStarsBonusByDif = false;
    // Set when the current act's last stage is completed: no more stages are
    // bought with earned stars until the act is completed.
    Engine::Bool actFinished = false;
    Engine::Float timePackTime = 0.0f;
    Engine::UInt tonusCost = 0;
    Engine::ULong onTellAFriend = 0;
    Engine::ULong onSubscribe = 0;
    Engine::Int randomStage = 10;
    Engine::Float timePerHeart = 0.0f;
    Engine::UInt startHeartsCount = 3;
    Engine::UInt heartsCount = 5;
};
