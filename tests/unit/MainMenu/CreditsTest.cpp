// The credits screen: the version placed in its text, its shipped layout, and
// the way back to the main menu by the button and by Escape.

#include "unit/MainMenu/MenuScreensFixture.h"

#include "MainMenu/cCredits.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextLine.h"

using namespace Engine;
using namespace MenuScreensTest;

namespace {

// Adds only the clean-up of the credits screen, which each test makes for itself after
// startMenu().
class CreditsTest : public MenuScreensFixture {
protected:
    void TearDown() override
    {
        delete cCredits::getInstance();
        MenuScreensFixture::TearDown();
    }
};

} // namespace

// Needs no fixture: withVersion() is called without a screen, on plain strings.
TEST(CreditsVersionTest, EveryPlaceholderTakesTheVersionAndAnEmptyVersionLeavesNothing)
{
    struct sCase {
        const wchar_t* text;
        const wchar_t* version;
        const wchar_t* shown;
    };
    // The cases cover one placeholder, two in one text, an empty version, no placeholder, and near
    // misses: the match is case sensitive and needs the closing percent sign.
    for (const sCase& c : {sCase{L"Version %ver%", L"1.0", L"Version 1.0"},
                           sCase{L"%ver% (%ver%)", L"1.0", L"1.0 (1.0)"},
                           sCase{L"Version %ver%", L"", L"Version "},
                           sCase{L"No number here", L"1.0", L"No number here"},
                           sCase{L"%VER% %ver", L"1.0", L"%VER% %ver"}})
        EXPECT_EQ(cCredits::withVersion(c.text, c.version), c.shown) << c.text;
}

TEST_F(CreditsTest, TheShippedScreenShowsTheBuildsVersionAndWaitsHidden)
{
    startMenu();
    cCredits* credits = make<cCredits>();
    EXPECT_EQ(credits->getVersionText()->getText(), L"Version 1.0");
    EXPECT_FALSE(credits->isVisible());
    EXPECT_TRUE(credits->isEnabled()) << "enabled by its layout";
    // One credits screen exists already, so building a second must throw.
    EXPECT_THROW(cCredits{root.get()}, const char*);
}

TEST_F(CreditsTest, BackAndEscapeHideTheScreenAndShowTheMainMenu)
{
    startMenu();
    cCredits* credits = make<cCredits>();
    for (const char* way : {"button", "escape"}) {
        SCOPED_TRACE(way);
        // Both ways share one screen, so the count starts again at 0 and each pass must bring it
        // to exactly 1.
        menuShown = 0;
        credits->show();
        frame();
        ASSERT_TRUE(credits->isVisible());
        if (std::string(way) == "button") {
            pointAt(credits->getBackButton()->getPosition());
            // A frame runs between moving the pointer and pressing, so the button can notice the
            // pointer over it before click().
            frame();
            cButtonPrototype::click(nullptr);
            cButtonPrototype::unclick(nullptr);
        } else {
            key(KEY_ESCAPE);
        }
        frame();
        EXPECT_FALSE(credits->isVisible());
        EXPECT_EQ(menuShown, 1);
    }
    EXPECT_EQ(bindings().countOf(credits), 0) << "hidden: Escape is let go";
    // The count stays at 1 from the last pass: a hidden screen that still heard Escape would make
    // it 2.
    key(KEY_ESCAPE);
    EXPECT_EQ(menuShown, 1);
}

TEST_F(CreditsTest, ShowingTheScreenHidesTheAchievementPopup)
{
    startMenu();
    cCredits* credits = make<cCredits>();
    popup().show(ACHIEVE_CRAZY_FROG);
    frame();
    credits->show();
    EXPECT_FALSE(popup().isVisible());
}

TEST_F(CreditsTest, NoAchievementOpensWhileTheCreditsShow)
{
    startMenu();
    cCredits* credits = make<cCredits>();
    player().setMaxComboLength(3);
    credits->show();
    // The player has earned the combo before the credits open, so only the visible screen can hold
    // it back. After Escape the same check() opens it.
    check();
    EXPECT_FALSE(manager().isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    key(KEY_ESCAPE);
    check();
    EXPECT_TRUE(manager().isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
}
