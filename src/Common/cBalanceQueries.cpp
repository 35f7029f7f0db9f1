// The rules questions, answered for the player's act, stage and difficulty.

#include "Common/cBalance.h"

#include "Common/cPlayer.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include <algorithm>

using namespace Engine;

namespace {

// Entry `_index`, the last entry beyond the end, 0 for an empty list.
ULong clampedEntry(const std::vector<ULong>& _list, UInt _index)
{
    // The size is tested first because size() - 1 would wrap to a huge number on an empty list,
    // and the clamp below would then read past the end.
    if (_list.empty())
        return 0;
    // With three entries, index 1 reads entry 1 and index 7 reads entry 2.
    return _list[std::min<std::size_t>(_index, _list.size() - 1)];
}

} // namespace

// Answers 0 while no player exists, so the act queries below then speak for the first act. The
// stage and difficulty getters fall back to 0 in the same way.
UInt cBalance::getCurrentAct() const
{
    ENGINE_TRY
        return cPlayer::exists() ? cPlayer::getInstance()->getCurrentAct() : 0;
    ENGINE_CATCH("UInt cBalance::getCurrentAct() const")
}

UInt cBalance::getCurrentStage() const
{
    ENGINE_TRY
        return cPlayer::exists() ? cPlayer::getInstance()->getCurrentStage() : 0;
    ENGINE_CATCH("UInt cBalance::getCurrentStage() const")
}

UInt cBalance::getCurrentDifficulty() const
{
    ENGINE_TRY
        return cPlayer::exists() ? cPlayer::getInstance()->getDifficulty() : 0;
    ENGINE_CATCH("UInt cBalance::getCurrentDifficulty() const")
}

UInt cBalance::getActsCount() const { return static_cast<UInt>(acts.size()); }

const sActData& cBalance::getActData(UInt _act) const
{
    // An act number past the end reads the last act: with five acts, act 9 gives acts[4]. The list
    // must hold at least one act, since the clamp relies on size() - 1.
    return acts[std::min<std::size_t>(_act, acts.size() - 1)];
}

const sStageData& cBalance::getStageData(UInt _act, UInt _stage) const
{
    // Past the last act the caller's stage is ignored and the one drawn by chooseRandomStage is
    // used, so repeated queries agree until the next draw. The test needs the raw act number,
    // because getActData below clamps it.
    if (_act >= acts.size())
        _stage = static_cast<UInt>(randomStage);
    const std::vector<sStageData>& stages = getActData(_act).stages;
    // A stage number beyond the act's list reads its last stage; the act must have at least one.
    return stages[std::min<std::size_t>(_stage, stages.size() - 1)];
}

const sActData& cBalance::currentAct() const { return getActData(getCurrentAct()); }

const sStageData& cBalance::currentStage() const { return getStageData(getCurrentAct(), getCurrentStage()); }

ULong cBalance::getStageStarsNeed() const { return currentStage().needStars; }

ULong cBalance::getCurrentWinScores() const { return currentStage().winScores; }

ULong cBalance::getCurrentCrystalsCount() const { return currentStage().crystals; }

std::vector<Float> cBalance::getCrystals() const
{
    // The loader bounds the count; the table is never sized by more than that.
    const std::size_t count = std::min(getCurrentCrystalsCount(), kMaxCrystals);
    // Dividing by count + 1 keeps the crystals evenly spaced and off both ends. Three crystals
    // give a step of 0.25 and the positions 0.25, 0.5 and 0.75; none gives an empty list without
    // dividing by zero.
    const Float step = 1.0f / static_cast<Float>(count + 1.0);
    std::vector<Float> positions;
    positions.reserve(count);
    for (std::size_t i = 1; i <= count; ++i)
        positions.push_back(static_cast<Float>(i) * step);
    return positions;
}

// Grows from the act's base amount by one blockersPerDifficulty for every second difficulty,
// starting with the first. Difficulty 5 adds 5 - 2 = 3 steps, and so does difficulty 6 with 6 - 3.
Float cBalance::getCurrentBlockers() const
{
    const sActData& act = currentAct();
    const UInt difficulty = getCurrentDifficulty();
    // Half the difficulty, rounded up.
    return act.blockers + act.blockersPerDifficulty * static_cast<Float>(difficulty - difficulty / 2);
}

Bool cBalance::isBlockersOnlyStart() const { return currentAct().blockersOnlyStart; }

// Draws one number and returns the kind whose range it falls in: 1 locked, 2 binded1, 3 binded2, 4
// blocked, or 0 for none.
UInt cBalance::getBlocker(Bool _can_locked, Bool _can_blocked) const
{
    ENGINE_TRY
        const sStageData& stage = currentStage();
        // The values are read as upper ends of consecutive ranges, not as separate chances. With
        // ends 0.2, 0.5, 0.7 and 1.0, a draw of 0.6 passes the first two and returns 3.
        const Float ends[4] = {stage.lockedProbability, stage.binded1Probability, stage.binded2Probability,
                               stage.blockedProbability};
        // A negative end switches its kind off whatever the caller allows.
        const Bool allowed[4] = {_can_locked && ends[0] >= 0.0f, ends[1] >= 0.0f, ends[2] >= 0.0f,
                                 _can_blocked && ends[3] >= 0.0f};
        // Without locked items the draw starts where the locked range ends.
        const Float low = _can_locked ? 0.0f : std::max(ends[0], 0.0f);
        Float high = 0.0f;
        // The draw reaches only to the largest allowed end. With the ends above and blocked items
        // shut out it stops at 0.7, so the share of the blocked range is not lost to empty
        // results.
        for (int kind = 0; kind < 4; ++kind)
            if (allowed[kind])
                high = std::max(high, ends[kind]);
        const Float r = randomRange(low, high);
        // The order matters: the first allowed end at or above the draw wins, so a skipped kind
        // leaves its stretch to the next allowed one.
        for (UInt kind = 0; kind < 4; ++kind)
            if (allowed[kind] && ends[kind] >= r)
                return kind + 1;
        // With no kind allowed there is nothing to match, and the answer is no blocker.
        return 0;
    ENGINE_CATCH("UInt cBalance::getBlocker(Bool _can_locked, Bool _can_blocked) const")
}

ULong cBalance::getActMinimalDiffiulty() const { return currentAct().minDifficulty; }

ULong cBalance::getActRangeDiffiulty() const { return currentAct().rangeDifficulty; }

ULong cBalance::getActMaximumDifficulty() const
{
    ENGINE_TRY
        const sActData& act = currentAct();
        // The player's own minimum takes the place of the act's once a player exists; the range is
        // added to whichever applies. A minimum of 10 and a range of 5 give 15.
        const ULong lowest = cPlayer::exists() ? cPlayer::getInstance()->getMinDifficulty() : act.minDifficulty;
        return lowest + act.rangeDifficulty;
    ENGINE_CATCH("ULong cBalance::getActMaximumDifficulty() const")
}

ULong cBalance::getMatchScore(UInt _level, UInt _upgrade) const
{
    const sActData& act = currentAct();
    // The two indexes are treated differently: an unknown level scores 0, while an upgrade beyond
    // the level's row scores as its last entry.
    return _level < act.matchScores.size() ? clampedEntry(act.matchScores[_level], _upgrade) : 0;
}

// Returns 1 for lengths below longMatchMin and for lengths the table lacks. Longer matches than
// longMatchMax share its factor: with a maximum of 6, a length of 9 looks up 6.
Float cBalance::getLongMatchScore(UInt _length) const
{
    const sActData& act = currentAct();
    if (_length < act.longMatchMin)
        return 1.0f;
    const auto found = act.longMatchFactors.find(std::min(_length, act.longMatchMax));
    return found == act.longMatchFactors.end() ? 1.0f : found->second;
}

// Combos longer than the list keep earning its last score.
ULong cBalance::getComboMatchScore(UInt _combo) const { return clampedEntry(currentAct().comboScores, _combo); }

ULong cBalance::getUnblockScore(UInt _blocker) const
{
    const std::vector<ULong>& scores = currentAct().unblockScores;
    // No clamping here: a blocker beyond the list scores 0 rather than the last entry.
    return _blocker < scores.size() ? scores[_blocker] : 0;
}

ULong cBalance::getCrystalScore() const { return currentAct().crystal; }

UInt cBalance::getMatchLengthForMatch() const { return currentAct().matchLength; }

UInt cBalance::getMatchLengthForUpgrade() const { return currentAct().upgrade1Length; }

UInt cBalance::getMatchLengthForUpgrade2() const { return currentAct().upgrade2Length; }

ULong cBalance::getLevelNormalStars() const { return currentAct().normalStars; }

ULong cBalance::getLevelBronzeStars() const { return currentAct().bronzeStars; }

ULong cBalance::getLevelSilverStars() const { return currentAct().silverStars; }

ULong cBalance::getLevelGoldStars() const { return currentAct().goldStars; }

ULong cBalance::bonusStars(ULong _stars) const
{
    // With multiBonusByDif set, 3 stars at difficulty 4 become 12, and difficulty 0, which is also
    // the answer without a player, gives 0.
    return currentAct().multiBonusByDif ? _stars * getCurrentDifficulty() : _stars;
}

ULong cBalance::getLevelBronzeBonusStars() const { return bonusStars(currentAct().bronzeBonusStars); }

ULong cBalance::getLevelSilverBonusStars() const { return bonusStars(currentAct().silverBonusStars); }

ULong cBalance::getLevelGoldBonusStars() const { return bonusStars(currentAct().goldBonusStars); }

ULong cBalance::getLevelNormalBonusScores() const { return currentAct().normalBonusScores; }

ULong cBalance::getLevelBronzeBonusScores() const { return currentAct().bronzeBonusScores; }

ULong cBalance::getLevelSilverBonusScores() const { return currentAct().silverBonusScores; }

ULong cBalance::getLevelGoldBonusScores() const { return currentAct().goldBonusScores; }

// Finds the last row whose difficulty does not exceed the one asked for. Rows for 1, 5 and 10
// answer difficulty 7 with the row for 5.
const sRoundTimes& cBalance::getRoundTimes(UInt _difficulty) const
{
    const std::vector<sRoundTimes>& rows = currentAct().roundTimes;
    // Starting from the first row covers a difficulty below all of them; the table must not be
    // empty.
    const sRoundTimes* result = &rows.front();
    for (const sRoundTimes& row : rows) {
        // Stopping at the first larger row is right only while the rows are sorted by rising
        // difficulty.
        if (row.difficulty > _difficulty)
            break;
        result = &row;
    }
    return *result;
}

Float cBalance::getBronzeTime() const { return getRoundTimes(getCurrentDifficulty()).bronze; }

Float cBalance::getSilverTime() const { return getRoundTimes(getCurrentDifficulty()).silver; }

Float cBalance::getGoldTime() const { return getRoundTimes(getCurrentDifficulty()).gold; }

Float cBalance::getStartTime() const { return getRoundTimes(getCurrentDifficulty()).start; }

const sUpgradeData& cBalance::getUpgrade(UInt _color, UInt _level, UInt _upgrade) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const sUpgradeData none;
    // The tests run from the outer list inwards, each one guarding the index used by the next.
    if (_color >= upgrades.size() || _level >= upgrades[_color].size() || _upgrade >= upgrades[_color][_level].size())
        return none;
    return upgrades[_color][_level][_upgrade];
}

// Gives the highest index that getUpgrade finds for this colour and level, not the number of
// entries: four entries give 3. An unknown colour or level and an empty list give 0, the same as a
// single entry.
ULong cBalance::getMaxUpgrade(UInt _color, UInt _level) const
{
    if (_color >= upgrades.size() || _level >= upgrades[_color].size() || upgrades[_color][_level].empty())
        return 0;
    return static_cast<ULong>(upgrades[_color][_level].size() - 1);
}

Int cBalance::chooseRandomStage()
{
    ENGINE_TRY
        const std::size_t count = acts.empty() ? 8 : acts.back().stages.size();
        // Dividing by 32768 keeps r below 1 for draws up to 32767, so the stage stays below the
        // count: with 8 stages the largest draw gives 7.99 and is cut to 7.
        const Float r = static_cast<Float>(nextRandom() / 32768.0);
        randomStage = static_cast<Int>(r * static_cast<Float>(count));
        return randomStage;
    ENGINE_CATCH("Int cBalance::chooseRandomStage()")
}
