// The achievement manager: the records of the document, the order in which
// the check opens what the player reached, one opening a frame, the refusals
// and their retry, the unsigned threshold, the achievements that wait for the
// main menu or for the others, the flags of a profile switch, and the frames
// that skip the check while the record stands.

#include "unit/MainMenu/AchievementFixture.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"

#include <filesystem>
#include <functional>

using namespace Engine;
using namespace AchievementTest;

namespace {

// What makes each achievement's condition hold (with the document's Value 3).
void reach(eAchievement _achiev)
{
    // Needs a living player, since the reference is taken from the singleton and every case writes
    // through it.
    cPlayer& p = *cPlayer::getInstance();
    switch (_achiev) {
    case ACHIEVE_MATCH_X_ELEMENTS: p.setMaxMatchLength(3); break;
    case ACHIEVE_X_COMBO_MATCH: p.setMaxComboLength(3); break;
    case ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE: p.setFreeCatchedWithOneMove(true); break;
    case ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL: p.setMakeAllTopItemsPerGame(true); break;
    case ACHIEVE_CRAZY_FROG: p.setMaxUsesOfOneFrog(3); break;
    case ACHIEVE_USEFULL_BOMB: p.setMaxUnformalsDestroyedByOneBomb(3); break;
    case ACHIEVE_UNLOCK_X_ELEMENTS: p.setUnlockedItemsCount(3); break;
    case ACHIEVE_PLAY_X_GOLD_GAMES: p.setGoldGamesCount(3); break;
    case ACHIEVE_UPGRADE_ALL: p.setAllItemsUpgraded(true); break;
    // Act 3 is the last one, so this flag stands for the whole game; act 2 alone does not open the
    // achievement.
    case ACHIEVE_COMPLETE_GAME: p.setActComplete(3, true); break;
    // ACHIEVE_GET_ALL_ACHIEVES ends here: it has no statistic of its own and depends on the other
    // ten being opened, so calling reach with it changes nothing.
    default: break;
    }
}

// Adds a named player to the fixture and a loop of checks that records the order of the openings.
class AchievementManagerTest : public AchievementFixture {
protected:
    // The manager is made before the player because the player's constructor reloads the manager's
    // flags. The name picks the profile: the same name within one test finds what was saved
    // before, another name starts with its own flags.
    cAchievementManager& startWithPlayer(const std::string& _document = documentWith(), const WString& _name = L"Ann")
    {
        cAchievementManager& made = start(_document);
        new cPlayer(_name);
        return made;
    }
    // Checks until nothing more opens, hiding each popup; the ids in the order they opened.
    std::vector<int> drain()
    {
        std::vector<int> order;
        // A check opens one achievement at most, so eleven rounds could open all of them; twice
        // that many also shows that nothing further opens afterwards. The fixed bound ends the
        // loop even if an achievement never opens.
        for (int round = 0; round < 2 * ACHIEVE_COUNT; ++round) {
            // openedIds lists by id, not by time, so the order can only be had by comparing the
            // lists before and after each check.
            const std::vector<int> before = openedIds();
            check();
            for (int id : openedIds())
                if (std::find(before.begin(), before.end(), id) == before.end())
                    order.push_back(id);
            // A popup still showing would refuse the opening in the next round.
            manager().hideAchievements();
        }
        return order;
    }
};

} // namespace

TEST_F(AchievementManagerTest, TheShippedDocumentDescribesAllElevenWithTranslatedTextsAndExistingIcons)
{
    const std::string shipped = TextTest::shipped("achivments/achievements.xml");
    putData("sys/strings.xml", TextTest::shipped("sys/strings.xml"));
    start(shipped);
    cStringManager strings;
    // The manager read the document when no string manager existed yet, so it is read a second
    // time for the caption and text keys to be translated.
    manager().loadXML(cResourceManager::getInstance()->getXML("achivments/achievements.xml"));
    for (int id = 0; id < ACHIEVE_COUNT; ++id) {
        const sAchievement& record = manager().getAchievementInfo(eAchievement(id));
        SCOPED_TRACE(cAchievementManager::achievementNames[id]);
        // An element missing from the document would leave ACHIEVE_COUNT here, so a matching id
        // shows that the record was filled.
        EXPECT_EQ(record.id, id);
        EXPECT_FALSE(record.caption.empty());
        EXPECT_EQ(record.caption.find(L"Caption"), WString::npos) << "the key has a translation";
        EXPECT_EQ(record.text.find(L"Text"), WString::npos) << "the key has a translation";
        EXPECT_TRUE(std::filesystem::exists(std::string(SHIPPED_DATA_DIR) + "/" + record.icon)) << record.icon;
    }
    EXPECT_EQ(manager().getAchievementInfo(ACHIEVE_COUNT).id, ACHIEVE_COUNT) << "out of range: the empty record";
    // Combos count only once the first act is complete; a player who makes
    // one in the first act must read why it stays locked.
    EXPECT_NE(manager().getAchievementInfo(ACHIEVE_X_COMBO_MATCH).text.find(L"first act"), WString::npos);
}

TEST_F(AchievementManagerTest, EverythingReachedAtOnceOpensOneACheckInTheCheckOrderAndGetAllLast)
{
    startWithPlayer();
    // With the menu hidden ACHIEVE_COMPLETE_GAME would stay closed, and ACHIEVE_GET_ALL_ACHIEVES,
    // which waits for it, would too.
    menuVisible = true;
    for (int id = 0; id < ACHIEVE_COUNT; ++id)
        reach(eAchievement(id));
    EXPECT_EQ(drain(), (std::vector<int>{ACHIEVE_MATCH_X_ELEMENTS, ACHIEVE_UPGRADE_ALL, ACHIEVE_COMPLETE_GAME,
                                         ACHIEVE_X_COMBO_MATCH, ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE,
                                         ACHIEVE_CRAZY_FROG, ACHIEVE_USEFULL_BOMB, ACHIEVE_UNLOCK_X_ELEMENTS,
                                         ACHIEVE_PLAY_X_GOLD_GAMES, ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL,
                                         ACHIEVE_GET_ALL_ACHIEVES}));
}

TEST_F(AchievementManagerTest, EachConditionOpensItsOwnAchievementAlone)
{
    startWithPlayer();
    menuVisible = true;
    for (int id = 0; id < ACHIEVE_COUNT; ++id) {
        if (id == ACHIEVE_GET_ALL_ACHIEVES)
            continue;
        SCOPED_TRACE(cAchievementManager::achievementNames[id]);
        // Each round has to begin as if nothing had been opened or reached: the flag and the
        // statistic left by the round before would otherwise spoil the list that drain returns.
        for (int taken = 0; taken < ACHIEVE_COUNT; ++taken)
            player().setAchieveTaked(taken, false);
        player().reset();
        // Zeroed here by itself, not left to reset(): the round for ACHIEVE_X_COMBO_MATCH puts 3
        // in it, which would open that achievement again in later rounds.
        player().setMaxComboLength(0);
        // The manager answers isAchievementOpened from flags it holds itself, so flags changed on
        // the player count there only after this call.
        manager().updateAchivementsState();
        reach(eAchievement(id));
        EXPECT_EQ(drain(), std::vector<int>{id});
        EXPECT_TRUE(player().isAchieveTaked(id));
    }
}

TEST_F(AchievementManagerTest, OpeningStoresTheFlagSavesTheProfileAndShowsThePopup)
{
    startWithPlayer();
    reach(ACHIEVE_CRAZY_FROG);
    // Asked of the manager directly, because popup() would make the popup and hide whether the
    // opening did.
    ASSERT_EQ(manager().getPopup(), nullptr) << "nothing made the popup yet";
    check();
    ASSERT_NE(manager().getPopup(), nullptr) << "the opening makes the popup it shows";
    EXPECT_TRUE(popup().isVisible());
    EXPECT_EQ(popup().getNameField()->getText(), L"ACHIEVE_CRAZY_FROG caption");
    EXPECT_EQ(popup().getTextField()->getText(), L"ACHIEVE_CRAZY_FROG text");
    // A new player of the same name reads the profile back, so the flag checked below comes from
    // the file and not from memory.
    delete cPlayer::getInstance();
    new cPlayer(L"Ann");
    EXPECT_TRUE(player().isAchieveTaked(ACHIEVE_CRAZY_FROG)) << "the profile was saved with the flag";
}

TEST_F(AchievementManagerTest, AFailedSaveIsLoggedTheAchievementStillOpensAndTheNextSaveWritesIt)
{
    startWithPlayer();
    // Saved once so that the profile file exists; it must then be removed, as a folder cannot be
    // created where a file stands.
    cPlayer::save();
    // A folder where the profile file goes: every save fails, as on a full disk.
    std::filesystem::remove(user / "profiles/00000001.xml");
    std::filesystem::create_directories(user / "profiles/00000001.xml");
    reach(ACHIEVE_CRAZY_FROG);
    EXPECT_NO_THROW(check());
    EXPECT_TRUE(popup().isVisible());
    EXPECT_TRUE(player().isAchieveTaked(ACHIEVE_CRAZY_FROG));
    EXPECT_NE(syslog().find("void cPlayer::save()"), std::string::npos) << syslog();

    // The folder is still empty, so remove() can delete it and the path is free for a file again.
    std::filesystem::remove(user / "profiles/00000001.xml");
    cPlayer::save();
    delete cPlayer::getInstance();
    new cPlayer(L"Ann");
    EXPECT_TRUE(player().isAchieveTaked(ACHIEVE_CRAZY_FROG)) << "the next save wrote the flag";
}

TEST_F(AchievementManagerTest, AtMostOneOpensAFrameAndTheNextWaitsForThePopup)
{
    startWithPlayer();
    // Reached first but opened second: the check's own order decides, not the order in which the
    // player reached them.
    reach(ACHIEVE_PLAY_X_GOLD_GAMES);
    reach(ACHIEVE_X_COMBO_MATCH);
    check();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_X_COMBO_MATCH});
    for (int i = 0; i < 4; ++i)
        check();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_X_COMBO_MATCH}) << "the popup is still showing";
    // Frames without a check let the popup run out its own time. The bound of 20 frames of 0.25 s
    // gives it 5 s before the test fails.
    for (int i = 0; i < 20 && popup().isVisible(); ++i)
        frame(0.25f);
    ASSERT_FALSE(popup().isVisible()) << "the popup went by itself";
    check();
    EXPECT_EQ(openedIds(), (std::vector<int>{ACHIEVE_X_COMBO_MATCH, ACHIEVE_PLAY_X_GOLD_GAMES}));
}

TEST_F(AchievementManagerTest, ARefusalLeavesNoTraceAndTheSameAchievementOpensOnceTheBlockIsGone)
{
    struct sCase {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    // The functions are only stored here; they run inside the loop, once startWithPlayer has made
    // the manager that popup() and manager() need.
    const std::vector<sCase> cases = {
        {"tip open", [] { tipOpened = true; }, [] { tipOpened = false; }},
        {"popup showing", [this] { popup().show(ACHIEVE_COMPLETE_GAME); }, [this] { manager().hideAchievements(); }},
    };
    startWithPlayer();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves this achievement opened, so it is closed again for the second.
        player().setAchieveTaked(ACHIEVE_USEFULL_BOMB, false);
        manager().updateAchivementsState();
        reach(ACHIEVE_USEFULL_BOMB);
        reach(ACHIEVE_UNLOCK_X_ELEMENTS);
        // Reached but already taken, this one must be passed over, which leaves the bomb as the
        // only candidate.
        player().setAchieveTaked(ACHIEVE_UNLOCK_X_ELEMENTS, true);
        manager().updateAchivementsState();
        c.block();
        check();
        check();
        EXPECT_FALSE(manager().isAchievementOpened(ACHIEVE_USEFULL_BOMB));
        EXPECT_FALSE(player().isAchieveTaked(ACHIEVE_USEFULL_BOMB));
        c.unblock();
        // Nothing in the player's record changed since the refused checks. The opening therefore
        // shows that a refusal does not count as a check that found nothing, after which frames
        // would skip the record.
        check();
        EXPECT_TRUE(manager().isAchievementOpened(ACHIEVE_USEFULL_BOMB));
        manager().hideAchievements();
    }
}

TEST_F(AchievementManagerTest, ARefusedCandidateEndsTheCheckSoNothingLaterInTheOrderOpens)
{
    startWithPlayer();
    // These two stand first and tenth in the check order, so the later one would show if a check
    // went on past a refusal or an opening.
    reach(ACHIEVE_MATCH_X_ELEMENTS);
    reach(ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL);
    tipOpened = true;
    check();
    EXPECT_TRUE(openedIds().empty());
    tipOpened = false;
    check();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_MATCH_X_ELEMENTS});
}

TEST_F(AchievementManagerTest, WithoutAPlayerNothingIsTestedOrOpened)
{
    start();
    // Called directly, not through check(), so that no frame runs; the next line tries the opening
    // itself, which must refuse without a player too.
    manager().checkAchievements();
    manager().openAchievement(ACHIEVE_CRAZY_FROG);
    EXPECT_TRUE(openedIds().empty());
    EXPECT_FALSE(popup().isVisible());
}

// The value "-1" becomes 4294967295, so 4000000000 falls short of it and only 0xFFFFFFFF reaches
// it. Compared as signed numbers, 4000000000 would be -294967296 and would miss even the threshold
// 3.
TEST_F(AchievementManagerTest, ThresholdsCompareAsUnsigned32BitNumbers)
{
    struct sCase {
        const char* value;
        UInt statistic;
        bool opens;
    };
    for (const sCase& c : {sCase{"3", 2, false}, sCase{"3", 3, true}, sCase{"3", 4000000000u, true},
                           sCase{"-1", 4000000000u, false}, sCase{"-1", 0xFFFFFFFFu, true}}) {
        SCOPED_TRACE(std::string(c.value) + " / " + std::to_string(c.statistic));
        // The other elements get "-1", the highest threshold, so that their statistics stay below
        // it. Left out, they would have Value 0, which a statistic of 0 already reaches.
        std::string xml = "<Achievements><ACHIEVE_PLAY_X_GOLD_GAMES Value=\"" + std::string(c.value) + "\"/>";
        for (const char* name : cAchievementManager::achievementNames)
            if (std::string(name) != "ACHIEVE_PLAY_X_GOLD_GAMES")
                xml += std::string("<") + name + " Value=\"-1\"/>";
        // A player of its own each time: the user folder outlives the restart.
        startWithPlayer(xml + "</Achievements>", L"P" + std::to_wstring(c.statistic) + narrowToWide(c.value));
        player().setGoldGamesCount(c.statistic);
        check();
        EXPECT_EQ(manager().isAchievementOpened(ACHIEVE_PLAY_X_GOLD_GAMES), c.opens);
        // Each row gets a fresh fixture. The loop ends on SetUp so that the framework's own
        // TearDown after the test finds everything in place.
        TearDown();
        SetUp();
    }
}

TEST_F(AchievementManagerTest, CompletingTheGameOpensOnlyWhileTheMainMenuShows)
{
    startWithPlayer();
    player().setActComplete(2, true);
    menuVisible = true;
    check();
    EXPECT_TRUE(openedIds().empty()) << "act 3 is the last one";
    player().setActComplete(3, true);
    menuVisible = false;
    check();
    EXPECT_TRUE(openedIds().empty());
    // Only the menu changed, not the player's record, so an achievement waiting for the menu must
    // keep the following frames checking.
    menuVisible = true;
    check();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_COMPLETE_GAME});
}

TEST_F(AchievementManagerTest, GetAllOpensOnTheCheckAfterTheLastOfTheOthers)
{
    startWithPlayer();
    // Nine flags are set without their statistics, which leaves the frog as the last one missing.
    // ACHIEVE_COMPLETE_GAME counts by its flag, so the menu can stay hidden throughout.
    for (int id = 0; id < ACHIEVE_COUNT; ++id)
        if (id != ACHIEVE_GET_ALL_ACHIEVES && id != ACHIEVE_CRAZY_FROG)
            player().setAchieveTaked(id, true);
    manager().updateAchivementsState();
    check();
    EXPECT_FALSE(manager().isAchievementOpened(ACHIEVE_GET_ALL_ACHIEVES));
    reach(ACHIEVE_CRAZY_FROG);
    check();
    EXPECT_TRUE(manager().isAchievementOpened(ACHIEVE_CRAZY_FROG));
    EXPECT_FALSE(manager().isAchievementOpened(ACHIEVE_GET_ALL_ACHIEVES));
    // Without this the frog's popup would refuse the next opening, whatever the flags say.
    manager().hideAchievements();
    check();
    EXPECT_TRUE(manager().isAchievementOpened(ACHIEVE_GET_ALL_ACHIEVES));
}

TEST_F(AchievementManagerTest, ARecordMissingFromTheDataOpensAtOnceWithAnEmptyPopup)
{
    startWithPlayer(documentWith("", "ACHIEVE_CRAZY_FROG"));
    EXPECT_EQ(manager().getAchievementInfo(ACHIEVE_CRAZY_FROG).id, ACHIEVE_COUNT);
    EXPECT_EQ(manager().getAchievementInfo(ACHIEVE_CRAZY_FROG).value, 0);
    check();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_CRAZY_FROG}) << "a statistic of 0 reaches Value 0";
    EXPECT_TRUE(popup().getNameField()->getText().empty());
    EXPECT_TRUE(popup().getTextField()->getText().empty());
}

TEST_F(AchievementManagerTest, TheFlagsFollowTheProfileOfEachNewPlayer)
{
    startWithPlayer();
    player().setAchieveTaked(ACHIEVE_CRAZY_FROG, true);
    cPlayer::save();
    delete cPlayer::getInstance();
    new cPlayer(L"Bob");
    player().setAchieveTaked(ACHIEVE_USEFULL_BOMB, true);
    cPlayer::save();
    // Bob's flag was set after his constructor had loaded the flags, so the manager has to be
    // told; for Ann below the constructor is enough.
    manager().updateAchivementsState();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_USEFULL_BOMB});
    delete cPlayer::getInstance();
    new cPlayer(L"Ann");
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_CRAZY_FROG}) << "the player's constructor reloads the flags";
    delete cPlayer::getInstance();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_CRAZY_FROG}) << "without a player nothing changes";
}

// Each frame checks: with the record unchanged since a check that opened
// nothing, the frame looks nothing up. A value put into the record behind the
// player's back is seen only once the record changes the usual way.
TEST_F(AchievementManagerTest, AFrameLooksAtTheRecordOnlyAfterItChanged)
{
    startWithPlayer();
    check();
    ASSERT_TRUE(openedIds().empty());
    // Written past the player's setters: 3 would reach the threshold, but nothing marks the record
    // as changed.
    profileProperties().uintProps["ach_GoldGamesCount"] = 3;
    check();
    EXPECT_TRUE(openedIds().empty()) << "nothing changed the usual way";
    // A combo of 1 is below the threshold of 3 and opens nothing itself; it only marks the record
    // as changed, so the next check finds the gold games too.
    player().setMaxComboLength(1);
    check();
    EXPECT_EQ(openedIds(), std::vector<int>{ACHIEVE_PLAY_X_GOLD_GAMES});
}
