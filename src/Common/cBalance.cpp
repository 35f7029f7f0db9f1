/*
 * Turns the XML rules document into the tables that the rest of the class answers from. `loadXML`
 * reads the game-wide values, then passes each act node to `loadAct`, which hands the stages,
 * round times and item scores to a loader of their own; the upgrades follow, and the draw of the
 * random stage comes last. Two rules run through the loaders: a missing element throws unless it
 * is tested as optional, while a missing attribute silently keeps its default. The tables are
 * filled in place, so a load that throws leaves behind what was read before it.
 */
#include "Common/cBalance.h"

#include "engine/xml/DocumentNumbers.h"

#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;
using DocumentNumbers::numbered;

namespace {

// The upgrade table is built with these two sizes, and the match scores use the level count as
// well. Raising either one makes the load demand further numbered nodes from the document.
constexpr UInt kColorCount = 6;
constexpr UInt kLevelCount = 3;

// The child of the tag; a missing one fails the load with `_shown` followed by " not found!".
iXML* required(iXML* _parent, const String& _tag, const String& _shown)
{
    iXML* child = nullptr;
    if (!_parent->get(_tag, child))
        throw String(_shown + " not found!");
    return child;
}

iXML* required(iXML* _parent, const String& _tag) { return required(_parent, _tag, _tag); }

// An absent or unreadable attribute keeps the field's default.
template <class T>
void attribute(iXML* _node, const wchar_t* _name, T& _value)
{
    // Whatever the caller left in `_value` is the default, so it must be set before the call; the
    // blocker weights and the start time of a round rely on this.
    fromString((*_node)[_name], _value);
}

// The text of a required child element.
template <class T>
void text(iXML* _parent, const String& _tag, const String& _shown, T& _value)
{
    if (!_parent->getNode(_tag, _value))
        throw String(_shown + " not found!");
}

template <class T>
void text(iXML* _parent, const String& _tag, T& _value)
{
    text(_parent, _tag, _tag, _value);
}

// Starts with a space because it is joined straight onto a word, as in "Stages count for act 2 is
// 0!".
String actText(UInt _act) { return " for act " + std::to_string(_act); }

// Running totals of the positive weights; a kind whose weight is 0 or less is
// never drawn and keeps -1.
void storeRangeEnds(sStageData& _stage, const Float (&_weights)[4])
{
    // This order must match the order in which `loadStages` fills the weights: locked, binded1,
    // binded2, blocked.
    Float* const ends[4] = {&_stage.lockedProbability, &_stage.binded1Probability,
                            &_stage.binded2Probability, &_stage.blockedProbability};
    // Weights of 0.5, 0, 0.25 and 0 give the ends 0.5, -1, 0.75 and -1: a skipped kind adds
    // nothing, so the next one starts where the last positive one ended.
    Float total = 0.0f;
    for (int kind = 0; kind < 4; ++kind) {
        if (_weights[kind] > 0.0f) {
            total += _weights[kind];
            *ends[kind] = total;
        } else {
            *ends[kind] = -1.0f;
        }
    }
}

} // namespace

cBalance::cBalance()
{
    ENGINE_TRY
        loadXML(cResourceManager::getInstance()->getXML("Balance.xml"));
    ENGINE_CATCH("cBalance::cBalance()")
}

cBalance::~cBalance() = default;

// On a second call the acts and upgrades are rebuilt, but a game-wide attribute missing from the
// new document keeps the value of the earlier load.
void cBalance::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        attribute(xml_doc, L"AutoComboEnable", autoComboEnable);
        attribute(xml_doc, L"MultiplyStarsBonusByDif", multiplyStarsBonusByDif);

        attribute(required(xml_doc, "TimePack"), L"time", timePackTime);
        // The attribute names, `InterchangeDistantion` included, have to be spelled exactly as in
        // the document. A mismatch raises no error, since the field just keeps its default.
        iXML* item = required(xml_doc, "DefaultItem");
        attribute(item, L"MovingSpeed", defaultItem.movingSpeed);
        attribute(item, L"AccelerationSpeed", defaultItem.accelerationSpeed);
        attribute(item, L"DestroyDelay", defaultItem.destroyDelay);
        attribute(item, L"EyesAnimationTime", defaultItem.eyesAnimationTime);
        attribute(item, L"EyesOpenDelay", defaultItem.eyesOpenDelay);
        attribute(item, L"EyesCloseDelay", defaultItem.eyesCloseDelay);
        attribute(item, L"InterchangeDistantion", defaultItem.interchangeDistantion);
        attribute(item, L"InterchangeTime", defaultItem.interchangeTime);
        attribute(item, L"InterchangeBackTime", defaultItem.interchangeBackTime);
        attribute(item, L"IncorrectMoveTime", defaultItem.incorrectMoveTime);
        attribute(item, L"RestoreFrontTime", defaultItem.restoreFrontTime);
        attribute(item, L"AfterDestroyWaitTime", defaultItem.afterDestroyWaitTime);
        iXML* hearts = required(xml_doc, "Hearts");
        attribute(hearts, L"TimePerHeart", timePerHeart);
        attribute(hearts, L"StartHeartsCount", startHeartsCount);
        attribute(hearts, L"HeartsCount", heartsCount);

        // These two elements may be absent, so the result of `get` is tested here instead of going
        // through `required`; their fields then stay as they were.
        iXML* optional = nullptr;
        if (xml_doc->get("FreeStuff", optional)) {
            attribute(optional, L"OnTellAFriend", onTellAFriend);
            attribute(optional, L"OnSubscribe", onSubscribe);
        }
        if (xml_doc->get("BuyPacks", optional))
            attribute(optional, L"TonusCost", tonusCost);

        iXML* actsNode = required(xml_doc, "Acts");
        // Stays 0 when the attribute is missing or unreadable, so that case ends in the refusal
        // below too.
        UInt count = 0;
        attribute(actsNode, L"count", count);
        // Every query answers for some act, so a table without one is refused here
        // rather than read out of bounds in the middle of a level.
        if (count == 0)
            throw String("Acts count is 0!");
        acts.clear();
        for (UInt i = 0; i < count; ++i) {
            // Grown one act at a time, so a wrong count fails on the missing act
            // instead of reserving room for it.
            acts.emplace_back();
            // The reference to the last act stays valid while `loadAct` fills it, because the
            // vector grows again only after the call returns.
            loadAct(required(actsNode, numbered("Act", i)), i, acts.back());
        }

        loadUpgrades(required(xml_doc, "Upgrades"));
        // Has to follow the acts, because the draw is made among the stages of the last one.
        chooseRandomStage();
    ENGINE_CATCH("void cBalance::loadXML(iXML* xml_doc)")
}

// Fills one act in place. `_index` serves only the error messages, and the six child elements must
// be present even where their attributes are left out.
void cBalance::loadAct(iXML* _node, UInt _index, sActData& _act)
{
    ENGINE_TRY
        attribute(_node, L"StarsPerHearts", _act.StarsPerHearts);
        attribute(_node, L"difficulty", _act.difficulty);
        attribute(_node, L"minDifficulty", _act.minDifficulty);
        attribute(_node, L"rangeDifficulty", _act.rangeDifficulty);
        attribute(_node, L"blockers", _act.blockers);
        attribute(_node, L"blockersPerDifficulty", _act.blockersPerDifficulty);
        attribute(_node, L"blockersOnlyStart", _act.blockersOnlyStart);

        loadStages(required(_node, "Stages"), _index, _act);

        iXML* stars = required(_node, "LevelStars");
        attribute(stars, L"normal", _act.normalStars);
        attribute(stars, L"bronze", _act.bronzeStars);
        attribute(stars, L"silver", _act.silverStars);
        attribute(stars, L"gold", _act.goldStars);
        attribute(stars, L"normalBonus", _act.normalBonusStars);
        attribute(stars, L"bronzeBonus", _act.bronzeBonusStars);
        attribute(stars, L"silverBonus", _act.silverBonusStars);
        attribute(stars, L"goldBonus", _act.goldBonusStars);
        attribute(stars, L"multiBonusByDif", _act.multiBonusByDif);
        iXML* scores = required(_node, "LevelScores");
        attribute(scores, L"normalBonus", _act.normalBonusScores);
        attribute(scores, L"bronzeBonus", _act.bronzeBonusScores);
        attribute(scores, L"silverBonus", _act.silverBonusScores);
        attribute(scores, L"goldBonus", _act.goldBonusScores);

        loadRoundTimes(required(_node, "Time"), _index, _act);
        loadItemScores(required(_node, "ItemScores"), _index, _act);

        iXML* lengths = required(_node, "MatchLength");
        attribute(lengths, L"match", _act.matchLength);
        attribute(lengths, L"upgrade1", _act.upgrade1Length);
        attribute(lengths, L"upgrade2", _act.upgrade2Length);
    ENGINE_CATCH("void cBalance::loadAct(iXML* _node, UInt _index, sActData& _act)")
}

// Each stage is built in a local record and appended only after its checks, so a refused stage
// does not enter the list.
void cBalance::loadStages(iXML* _node, UInt _act, sActData& _data)
{
    ENGINE_TRY
        UInt count = 0;
        attribute(_node, L"count", count);
        if (count == 0)
            throw String("Stages count" + actText(_act) + " is 0!");
        _data.stages.clear();
        for (UInt j = 0; j < count; ++j) {
            iXML* stageNode = required(_node, numbered("Stage", j));
            // A new record for each pass, so an attribute missing from one stage falls back to the
            // default and not to the value of the stage before.
            sStageData stage;
            attribute(stageNode, L"needStars", stage.needStars);
            attribute(stageNode, L"crystals", stage.crystals);
            // The bar's crystal positions are built from this count.
            if (stage.crystals > kMaxCrystals)
                throw String(numbered("Stage", j) + actText(_act) + ": crystals count is above "
                             + std::to_string(kMaxCrystals) + "!");
            attribute(stageNode, L"winScores", stage.winScores);
            // With no weight given, the quarters add up to exactly 1 and pass the check. Giving
            // only one can fail: a `lockedProbability` of 0.4 with the other three left out makes
            // 1.15, which is refused.
            Float weights[4] = {0.25f, 0.25f, 0.25f, 0.25f};
            attribute(stageNode, L"lockedProbability", weights[0]);
            attribute(stageNode, L"binded1Probability", weights[1]);
            attribute(stageNode, L"binded2Probability", weights[2]);
            attribute(stageNode, L"blockedProbability", weights[3]);
            const Float sum = weights[0] + weights[1] + weights[2] + weights[3];
            if (sum > 1.0f)
                throw String(numbered("Stage", j) + ": Incorrect blockers probabilities (sum > 1)!");
            if (sum < 0.0f)
                throw String(numbered("Stage", j) + ": Incorrect blockers probabilities (sum < 0)!");
            // Turns the separate weights into running ends; the default quarters become 0.25, 0.5,
            // 0.75 and 1.
            storeRangeEnds(stage, weights);
            _data.stages.push_back(stage);
        }
    ENGINE_CATCH("void cBalance::loadStages(iXML* _node, UInt _act, sActData& _data)")
}

void cBalance::loadRoundTimes(iXML* _node, UInt _act, sActData& _data)
{
    ENGINE_TRY
        _data.roundTimes.clear();
        // Every child is a row, whatever its tag.
        iXML* rowNode = nullptr;
        // The number of rows is not stored in the document: the loop ends when `get` finds no
        // child at the index.
        for (UInt i = 0; _node->get(i, rowNode); ++i) {
            sRoundTimes row;
            attribute(rowNode, L"difficulty", row.difficulty);
            attribute(rowNode, L"bronze", row.bronze);
            attribute(rowNode, L"silver", row.silver);
            attribute(rowNode, L"gold", row.gold);
            // Must stand between reading `gold` and reading `start`: a row with gold 60 and no
            // `start` begins at 60.
            row.start = row.gold;
            attribute(rowNode, L"start", row.start);
            _data.roundTimes.push_back(row);
        }
        // `getRoundTimes` returns a reference to a row, falling back to the first, so at least one
        // has to exist.
        if (_data.roundTimes.empty())
            throw String("Time for act " + std::to_string(_act) + " is emplty!");
        // The lookup takes the last row not above the difficulty, which needs ascending order.
        // Rows of equal difficulty keep their document order, so the later one wins: 5, 0, 5
        // becomes 0, 5, 5 and the second 5 answers.
        std::stable_sort(_data.roundTimes.begin(), _data.roundTimes.end(),
                         [](const sRoundTimes& a, const sRoundTimes& b) { return a.difficulty < b.difficulty; });
    ENGINE_CATCH("void cBalance::loadRoundTimes(iXML* _node, UInt _act, sActData& _data)")
}

// The scores and multipliers here are element texts and must be present; only the limits of the
// long match and the combo are attributes with defaults.
void cBalance::loadItemScores(iXML* _node, UInt _act, sActData& _data)
{
    ENGINE_TRY
        text(_node, "Crystal", _data.crystal);
        text(_node, "ForceCrystalWeight", _data.forceCrystalWeight);
        text(_node, "FreeMultiplier", _data.freeMultiplier);
        text(_node, "BlockedMultiplier", _data.blockedMultiplier);

        iXML* match = required(_node, "Match");
        // Replaces the content of an earlier load with empty lists, so the scores appended below
        // start at step 0.
        _data.matchScores.assign(kLevelCount, {});
        for (UInt level = 0; level < kLevelCount; ++level) {
            iXML* levelNode = required(match, numbered("Level", level));
            // The children are counted whatever their tag but read by number, so a level with
            // three children needs the `Up` steps 0, 1 and 2; a child with another tag makes the
            // last lookup fail.
            const UInt steps = levelNode->getChildCount();
            // Every item level is scored, so a level without a score is refused.
            if (steps == 0)
                throw String("Match " + numbered("Level", level) + actText(_act) + " is empty!");
            for (UInt k = 0; k < steps; ++k) {
                ULong score = 0;
                text(levelNode, numbered("Up", k), score);
                _data.matchScores[level].push_back(score);
            }
        }

        iXML* blockers = required(_node, "Blockers");
        _data.unblockScores.assign(5, 0);
        // The position in this list is the blocker kind as `getBlocker` numbers it, and the index
        // into `unblockScores`; reordering the names would swap the scores.
        const char* const kinds[5] = {"Free", "Locked", "Binded1", "Binded2", "Blocked"};
        for (UInt kind = 0; kind < 5; ++kind)
            text(blockers, kinds[kind], String("Blockers:") + kinds[kind], _data.unblockScores[kind]);

        iXML* longMatch = required(_node, "LongMatch");
        attribute(longMatch, L"max", _data.longMatchMax);
        attribute(longMatch, L"min", _data.longMatchMin);
        // Above the minimum every length needs a factor.
        if (_data.longMatchMin > _data.longMatchMax)
            throw String("LongMatch" + actText(_act) + ": min > max!");
        _data.longMatchFactors.clear();
        // Both ends are included, so min 4 and max 6 need the lengths 4, 5 and 6, each stored
        // under the length itself. The counter is wider than `UInt`, since one of that type would
        // wrap at the largest max and the loop would not end.
        for (ULongLong n = _data.longMatchMin; n <= _data.longMatchMax; ++n)
            text(longMatch, numbered("Length", n), _data.longMatchFactors[static_cast<UInt>(n)]);

        iXML* combo = required(_node, "ComboMatch");
        attribute(combo, L"time", _data.comboMatchTime);
        UInt maxCombo = 0;
        attribute(combo, L"max", maxCombo);
        // The entry at 0 is a filler that makes the index equal the combo: max 3 gives four
        // entries, with combo 3 at index 3. Without a `max` only the filler remains.
        _data.comboScores.assign(1, 0);
        for (ULongLong c = 1; c <= maxCombo; ++c) {
            ULong score = 0;
            text(combo, numbered("Combo", c), score);
            _data.comboScores.push_back(score);
        }
    ENGINE_CATCH("void cBalance::loadItemScores(iXML* _node, UInt _act, sActData& _data)")
}

// Every colour needs a node for each item level, and a gap anywhere fails the load.
void cBalance::loadUpgrades(iXML* _node)
{
    ENGINE_TRY
        upgrades.assign(kColorCount, std::vector<std::vector<sUpgradeData>>(kLevelCount));
        for (UInt color = 0; color < kColorCount; ++color) {
            iXML* colorNode = required(_node, numbered("Color", color));
            for (UInt level = 0; level < kLevelCount; ++level) {
                iXML* levelNode = required(colorNode, numbered("Level", level));
                UInt maxUpgrade = 0;
                attribute(levelNode, L"MaxUpgrade", maxUpgrade);
                std::vector<sUpgradeData>& steps = upgrades[color][level];
                // `MaxUpgrade` is the last step and not a count, so 2 means the steps 0, 1 and 2.
                // Step 0 is needed even when the attribute is missing.
                for (ULongLong u = 0; u <= maxUpgrade; ++u) {
                    iXML* stepNode = required(levelNode, numbered("Upgrade", u));
                    sUpgradeData step;
                    attribute(stepNode, L"Price", step.Price);
                    attribute(stepNode, L"CoinPrice", step.CoinPrice);
                    attribute(stepNode, L"Autobuy", step.Autobuy);
                    attribute(stepNode, L"NeedHouseCount", step.NeedHouseCount);
                    steps.push_back(step);
                }
            }
        }
    ENGINE_CATCH("void cBalance::loadUpgrades(iXML* _node)")
}
