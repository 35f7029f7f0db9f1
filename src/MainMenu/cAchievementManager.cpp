/*
 * Decides when an achievement is earned, records it and has it announced. The constructor reads
 * the descriptions and thresholds, hooks itself to player changes and copies the player's taken
 * flags into its own. The check walks a fixed order, compares the player's statistics with the
 * thresholds and hands the first reached entry to the opening step, which marks it in the player
 * and in the copy, saves and shows the popup. Between checks a change counter and a settled flag
 * let frames return early.
 */
#include "MainMenu/cAchievementManager.h"

#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "MainMenu/cAchievementPopup.h"
#include "MainMenu/cAchivements.h"
#include "MainMenu/cCredits.h"
#include "MainMenu/cMenuLinks.h"
#include "MainMenu/cMoreGames.h"

#include "engine/Ui/cScavenger.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

const char* const kAchievementsDocument = "Achivments/Achievements.xml";
// The act whose completion ends the story.
constexpr UInt kLastAct = 3;

// A screen without an instance counts as not showing, so asking about it is harmless before it is
// made.
template <class SCREEN>
Bool isShowing()
{
    const SCREEN* screen = SCREEN::getInstance();
    return screen && screen->isVisible();
}

// The tag holds a string key, not the text itself. A missing tag gives an empty string, and
// without a string manager the raw key is returned.
WString translatedTag(iXML* _node, const char* _tag)
{
    WString key;
    if (!_node->getNode(_tag, key))
        return WString();
    if (cStringManager* strings = cStringManager::getInstance())
        return strings->getString(key);
    return key;
}

} // namespace

// Indexed by id: loadXML looks up entry i and stores the result as the record of eAchievement(i),
// so the order must follow the enum and the spelling must match the element names in the document.
const char* const cAchievementManager::achievementNames[ACHIEVE_COUNT] = {
    "ACHIEVE_MATCH_X_ELEMENTS",
    "ACHIEVE_X_COMBO_MATCH",
    "ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE",
    "ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL",
    "ACHIEVE_CRAZY_FROG",
    "ACHIEVE_USEFULL_BOMB",
    "ACHIEVE_UNLOCK_X_ELEMENTS",
    "ACHIEVE_PLAY_X_GOLD_GAMES",
    "ACHIEVE_UPGRADE_ALL",
    "ACHIEVE_GET_ALL_ACHIEVES",
    "ACHIEVE_COMPLETE_GAME",
};

// Position is priority, because checkAchievements stops at the first reached entry that is not
// open. Each id has to appear here once, or it would not be tested.
const eAchievement cAchievementManager::checkOrder[ACHIEVE_COUNT] = {
    ACHIEVE_MATCH_X_ELEMENTS,
    ACHIEVE_UPGRADE_ALL,
    ACHIEVE_GET_ALL_ACHIEVES,
    ACHIEVE_COMPLETE_GAME,
    ACHIEVE_X_COMBO_MATCH,
    ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE,
    ACHIEVE_CRAZY_FROG,
    ACHIEVE_USEFULL_BOMB,
    ACHIEVE_UNLOCK_X_ELEMENTS,
    ACHIEVE_PLAY_X_GOLD_GAMES,
    ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL,
};

cAchievementManager::cAchievementManager() : records(ACHIEVE_COUNT), opened(ACHIEVE_COUNT, false)
{
    ENGINE_TRY
        iXML* document = cResourceManager::getInstance()->getXML(kAchievementsDocument);
        loadXML(document);
        // The manager keeps nothing of the document.
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
        // The hook keeps the flags in step with later player changes; the call after it covers a
        // player who is already there.
        cPlayer::updateAchievementsHook = &onPlayerChanged;
        updateAchivementsState();
    ENGINE_CATCH("cAchievementManager::cAchievementManager()")
}

void cAchievementManager::preparePopup()
{
    ENGINE_TRY
        // Not made with the manager: the start's first frame does not show it.
        if (!popup)
            popup = new cAchievementPopup(nullptr);
    ENGINE_CATCH("void cAchievementManager::preparePopup()")
}

cAchievementManager::~cAchievementManager()
{
    // The hook is cleared only while it still points here, so one installed by someone else is
    // left alone.
    if (cPlayer::updateAchievementsHook == &onPlayerChanged)
        cPlayer::updateAchievementsHook = nullptr;
    if (popup)
        discard(popup);
}

void cAchievementManager::onPlayerChanged()
{
    if (cAchievementManager* manager = getInstance())
        manager->updateAchivementsState();
}

void cAchievementManager::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        for (Int index = 0; index < ACHIEVE_COUNT; ++index) {
            // A fresh record for each id: when the document lacks the element, the id stays
            // ACHIEVE_COUNT, which the achievements screen takes as a sign to make no row.
            sAchievement record;
            iXML* node = nullptr;
            if (xml_doc && xml_doc->get(achievementNames[index], node) && node) {
                record.id = eAchievement(index);
                fromString((*node)[L"Icon"], record.icon);
                fromString((*node)[L"Value"], record.value);
                record.text = translatedTag(node, "Text");
                record.caption = translatedTag(node, "Caption");
            }
            records[index] = record;
        }
        // New thresholds may make an achievement reachable without any change in the player, so
        // the next check has to run in full.
        checkedSettled = false;
    ENGINE_CATCH("void cAchievementManager::loadXML( iXML * xml_doc )")
}

Bool cAchievementManager::isAchievementOpened(const eAchievement& _achiev) const
{
    // The range test comes first, since it guards the index into the flags.
    return _achiev >= 0 && _achiev < ACHIEVE_COUNT && opened[_achiev];
}

const sAchievement& cAchievementManager::getAchievementInfo(const eAchievement& _achiev) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const sAchievement none;
    if (_achiev < 0 || _achiev >= ACHIEVE_COUNT)
        return none;
    return records[_achiev];
}

void cAchievementManager::updateAchivementsState()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        // Without a player the flags keep their last values.
        if (!player)
            return;
        for (Int index = 0; index < ACHIEVE_COUNT; ++index)
            opened[index] = player->isAchieveTaked(UInt(index));
        // The flags may now belong to another player, so an earlier settled result no longer
        // counts.
        checkedSettled = false;
    ENGINE_CATCH("void cAchievementManager::updateAchivementsState()")
}

// The last test matters to openAchievement, which uses the player pointer without checking it
// again. The links in cMenuLinks are pointers that may be unset, hence the test before the call.
Bool cAchievementManager::isBlocked() const
{
    if (popup && popup->isVisible())
        return true;
    if (cMenuLinks::isTipOpened && cMenuLinks::isTipOpened())
        return true;
    if (isShowing<cCredits>() || isShowing<cMoreGames>() || isShowing<cAchivements>())
        return true;
    return !cPlayer::exists();
}

void cAchievementManager::openAchievement(const eAchievement& _achiev)
{
    ENGINE_TRY
        if (_achiev < 0 || _achiev >= ACHIEVE_COUNT || isBlocked())
            return;
        // The copy is updated along with the player, so the next check skips this entry and the
        // test for all achievements counts it at once.
        cPlayer::getInstance()->setAchieveTaked(UInt(_achiev), true);
        opened[_achiev] = true;
        // The flag stands in memory whatever becomes of the save.
        saveUserFiles(SAVE_PLAYER, "void cAchievementManager::openAchievement( const eAchievement& _achiev )");
        preparePopup();
        popup->show(_achiev);
    ENGINE_CATCH("void cAchievementManager::openAchievement( const eAchievement& _achiev )")
}

// Needs an id in range and an existing player; checkAchievements makes sure of both. Counted
// statistics open at the threshold itself: with a Value of 5, a count of 5 is enough and 4 is not.
Bool cAchievementManager::isReached(eAchievement _achiev) const
{
    const cPlayer* player = cPlayer::getInstance();
    // Thresholds compare as unsigned 32-bit numbers, so a negative Value is never reached.
    const UInt value = UInt(records[_achiev].value);
    switch (_achiev) {
    case ACHIEVE_MATCH_X_ELEMENTS:
        return player->getMaxMatchLength() >= value;
    case ACHIEVE_X_COMBO_MATCH:
        return player->getMaxComboLength() >= value;
    case ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE:
        return player->isFreeCatchedWithOneMove();
    case ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL:
        return player->isMakeAllTopItemsPerGame();
    case ACHIEVE_CRAZY_FROG:
        return player->getMaxUsesOfOneFrog() >= value;
    case ACHIEVE_USEFULL_BOMB:
        return player->getMaxUnformalsDestroyedByOneBomb() >= value;
    case ACHIEVE_UNLOCK_X_ELEMENTS:
        return player->getUnlockedItemsCount() >= value;
    case ACHIEVE_PLAY_X_GOLD_GAMES:
        return player->getGoldGamesCount() >= value;
    case ACHIEVE_UPGRADE_ALL:
        return player->isAllItemsUpgraded();
    case ACHIEVE_GET_ALL_ACHIEVES:
        // Its own flag is left out, otherwise it would wait for itself. It reads the flags, not
        // the statistics, so it can be reached only on a check after the last of the others was
        // opened.
        for (Int index = 0; index < ACHIEVE_COUNT; ++index)
            if (index != ACHIEVE_GET_ALL_ACHIEVES && !opened[index])
                return false;
        return true;
    case ACHIEVE_COMPLETE_GAME:
        return player->isActComplete(kLastAct) && cMenuLinks::isMainMenuVisible && cMenuLinks::isMainMenuVisible();
    default:
        return false;
    }
}

void cAchievementManager::checkAchievements()
{
    ENGINE_TRY
        if (!cPlayer::exists())
            return;
        // Read before the loop, so the stored number describes the record the tests saw. If a
        // settled check stored 7, later frames return here until the counter differs from 7.
        const UInt changes = profileProperties().changes;
        if (checkedSettled && changes == checkedChanges)
            return;
        for (eAchievement achiev : checkOrder) {
            if (opened[achiev] || !isReached(achiev))
                continue;
            // Tried again on a later frame when refused.
            openAchievement(achiev);
            // The loop ends here even when the opening was refused, so entries further down wait
            // behind this one. With two reached at once, the first opens now and the second is
            // refused while the popup is visible, then opens once it has gone.
            checkedSettled = false;
            return;
        }
        // The last act's achievement also waits for the main menu, which no
        // record change announces.
        checkedSettled = opened[ACHIEVE_COMPLETE_GAME] || !cPlayer::getInstance()->isActComplete(kLastAct);
        checkedChanges = changes;
    ENGINE_CATCH("void cAchievementManager::checkAchievements()")
}

void cAchievementManager::hideAchievements()
{
    ENGINE_TRY
        if (popup && popup->isVisible())
            popup->hide();
    ENGINE_CATCH("void cAchievementManager::hideAchievements()")
}
