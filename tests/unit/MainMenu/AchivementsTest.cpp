// The achievements screen: a panel per described achievement, each panel's
// look by its own id and the current player's flags, set each time the screen
// opens, and the way back by the button and by Escape.

#include "unit/MainMenu/MenuScreensFixture.h"

#include "Common/cScrollableList.h"
#include "MainMenu/cAchivements.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextLine.h"

using namespace Engine;
using namespace MenuScreensTest;
using cPanel = cAchivements::cAchivementPanel;

namespace {

// Adds the achievements screen to the menu fixture. A test calls open() first, which stores its
// screen in the field the helpers read; looks() then sums up the panels in one string, so a test
// can compare the whole list before and after a visit.
class AchivementsTest : public MenuScreensFixture {
protected:
    void TearDown() override
    {
        // The screen is deleted before the base fixture takes down what it was built on. A test
        // that failed before making one is covered too, as long as the instance is then null,
        // since deleting null does nothing.
        delete cAchivements::getInstance();
        MenuScreensFixture::TearDown();
    }
    // With a window tall enough for every row, unless the shipped one is asked for.
    cAchivements* open(const std::string& _achievements = AchievementTest::documentWith(), bool _shipped = false)
    {
        std::string layout = TextTest::shipped("mainmenu/achivements.xml");
        if (!_shipped)
            for (size_t at = layout.find("size=\"500,400\""); at != std::string::npos;
                 at = layout.find("size=\"500,400\"", at))
                layout.replace(at, 14, "size=\"500,1400\"");
        // The 14 characters are exactly the length of the searched text. The replacement holds
        // "500,1400", which the search does not match, so looking again from the same place moves
        // on and the loop ends.
        putData("mainmenu/achivements.xml", layout);
        // The layout is put in place before the screen is built, so the edited window size is the
        // one in the data by then.
        startMenu(_achievements);
        screen = make<cAchivements>();
        return screen;
    }
    // "o" open (the row and its medal at frame 0) or "c" closed (both at frame 1, the
    // medal locked) per panel, "?" otherwise; the medal shows in both looks.
    std::string looks()
    {
        // One letter per panel in list order: "ccccocccccc" means the fifth of eleven is open. A
        // row and medal that disagree, or a hidden medal, give "?", so a half-set panel fails the
        // comparison.
        std::string out;
        for (cPanel* panel : screen->getPanels()) {
            const UInt frame = panel->getAnimFrame();
            const bool same = panel->getIcon()->isVisible() && panel->getIcon()->getAnimFrame() == frame;
            out += same && frame == 0 ? 'o' : (same && frame == 1 ? 'c' : '?');
        }
        return out;
    }

    cAchivements* screen = nullptr;
};

} // namespace

TEST_F(AchivementsTest, EachDescribedAchievementGetsAPanelCopiedFromThePrototype)
{
    open();
    // Stops the test on a wrong count, before the loop below takes panels by index.
    ASSERT_EQ(screen->getPanels().size(), 11u);
    EXPECT_EQ(screen->getList()->size(), 11u);
    EXPECT_FALSE(screen->getPrototype()->isVisible());
    for (int id = 0; id < ACHIEVE_COUNT; ++id) {
        cPanel* panel = screen->getPanels()[id];
        SCOPED_TRACE(id);
        // With every record present, a panel's place in the list equals its id. The test with a
        // missing record shows the two parting.
        EXPECT_EQ(panel->getId(), id);
        EXPECT_EQ(panel->getCaptionText()->getText(), narrowToWide(cAchievementManager::achievementNames[id]) + L" caption");
        EXPECT_EQ(panel->getInfoText()->getText(), narrowToWide(cAchievementManager::achievementNames[id]) + L" text");
        EXPECT_EQ(panel->getParent(), screen->getList()->getLayout());
        EXPECT_NE(panel->getIcon(), screen->getPrototype()->getIcon()) << "the children are copies";
        EXPECT_EQ(panel->getIcon()->getParent(), panel);
        EXPECT_EQ(panel->getBackgrounds().size(), screen->getPrototype()->getBackgrounds().size());
    }
}

TEST_F(AchivementsTest, AFreshPlayerSeesEveryPanelClosedAndATakenOneOpensOnTheNextVisit)
{
    open();
    screen->showed();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(looks(), "ccccccccccc");
    player().setAchieveTaked(ACHIEVE_CRAZY_FROG, true);
    // Taking the achievement while the screen is up changes only the player's flag; the panel
    // turns at the next showed().
    EXPECT_EQ(looks(), "ccccccccccc") << "the looks are set when the screen opens";
    screen->hide();
    screen->showed();
    EXPECT_EQ(looks(), "ccccocccccc");
}

TEST_F(AchivementsTest, LooksFollowEachPanelsOwnIdWhenARecordIsMissing)
{
    // Leaving a record out moves the later panels up one place, so a look read by position would
    // take a neighbour's flag.
    open(AchievementTest::documentWith("", "ACHIEVE_X_COMBO_MATCH"));
    ASSERT_EQ(screen->getPanels().size(), 10u);
    EXPECT_EQ(screen->getPanels()[1]->getId(), ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE);
    player().setAchieveTaked(ACHIEVE_X_COMBO_MATCH, true);
    player().setAchieveTaked(ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE, true);
    player().setAchieveTaked(ACHIEVE_COMPLETE_GAME, true);
    screen->showed();
    EXPECT_EQ(looks(), "coccccccco") << "panel 1 is the caught-piece achievement, taken; no panel for the combo";
}

TEST_F(AchivementsTest, AnotherPlayerSeesTheirOwnAchievementsAndWithoutAPlayerTheLooksStay)
{
    open();
    player().setAchieveTaked(ACHIEVE_MATCH_X_ELEMENTS, true);
    screen->showed();
    EXPECT_EQ(looks(), "occcccccccc");
    screen->hide();
    // Ann's successor is a different player object, so flags left over from the first player would
    // show up as a second "o" in the string.
    delete cPlayer::getInstance();
    new cPlayer(L"Bob");
    player().setAchieveTaked(ACHIEVE_USEFULL_BOMB, true);
    screen->showed();
    EXPECT_EQ(looks(), "cccccoccccc");
    screen->hide();
    delete cPlayer::getInstance();
    // No player exists now, so there are no flags to read, and Bob's open panel at index 5 stays
    // as it was.
    screen->showed();
    EXPECT_EQ(looks(), "cccccoccccc");
}

TEST_F(AchivementsTest, OpeningHidesThePopupAndHoldsBackTheManager)
{
    open();
    popup().show(ACHIEVE_CRAZY_FROG);
    screen->showed();
    EXPECT_FALSE(popup().isVisible());
    // A combo of 3 is enough to earn the achievement, as the second check() proves, so the first
    // refusal comes from the open screen alone.
    player().setMaxComboLength(3);
    check();
    EXPECT_FALSE(manager().isAchievementOpened(ACHIEVE_X_COMBO_MATCH)) << "not while the screen shows";
    key(KEY_ESCAPE);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(menuShown, 1);
    check();
    EXPECT_TRUE(manager().isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
}

TEST_F(AchivementsTest, TheBackButtonReturnsToTheMainMenuAndOtherSendersDoNot)
{
    open();
    screen->showed();
    // The handler is given a panel as sender; it must compare the sender with its back button and
    // ignore the rest.
    cAchivements::onButtonClick(screen->getPanels()[0]);
    EXPECT_TRUE(screen->isVisible());
    cAchivements::onButtonClick(screen->getBackButton());
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(menuShown, 1);
    // The hidden screen must hold no key binding, or a later Escape in the menu would still reach
    // it.
    EXPECT_EQ(bindings().countOf(screen), 0);
}

TEST_F(AchivementsTest, RowsBelowTheShippedWindowStayHiddenUntilAScrollBringsThemIn)
{
    open(AchievementTest::documentWith(), true);
    screen->showed();
    const cRect window = screen->getList()->getMask()->getRect();
    for (cPanel* panel : screen->getPanels()) {
        const cRect row = panel->getRect();
        // Y grows downwards, so a row shows when it overlaps the window even partly. One that only
        // touches an edge, its bottom equal to the window's top, counts as hidden.
        EXPECT_EQ(panel->isVisible(), row.bottom > window.top && row.top < window.bottom) << panel->getId();
    }
    EXPECT_FALSE(screen->getPanels().back()->isVisible());
    screen->getList()->scrollToItem(screen->getPanels().back());
    EXPECT_TRUE(screen->getPanels().back()->isVisible());
}
