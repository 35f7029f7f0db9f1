// Entering the menu: the screens built one per frame and discarded on leaving,
// a layout that is missing, and the player check's three branches (first
// start, a profile that does not load, an existing player) with the dialogs
// they open; a folder where writes fail is no profile that does not load.

#include "unit/MainMenu/MenuFixture.h"

#include "Common/cScrollableSelectProfile.h"
#include "MainMenu/cAchivements.h"
#include "MainMenu/cCredits.h"
#include "MainMenu/cMoreGames.h"

#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/util/cString.h"

using namespace MenuTest;

namespace {

// Starts the menu through the application's module switch and judges it by which screens and
// dialogs exist, what is visible and what the user folder holds afterwards. Layout files are
// replaced or removed before begin(), player files are written after it, and only then is the menu
// entered, by startModule or enterMenu. Screens and dialogs are single instances, so a test asks
// exists() before it follows getInstance(). Tests that loop over cases call TearDown and SetUp at
// the end of each turn, because one case must not see the managers or screens of the one before.
class MenuModuleTest : public MenuFixture {};

TEST_F(MenuModuleTest, BuildsOneScreenPerFrameShowsTheMenuDisabledAndDiscardsThemOnLeaving)
{
    begin();
    makePlayer(L"Ann");
    cMenuModule* module = cMenuModule::getInstance();
    cApplication::getInstance()->startModule(module);
    // Each entry is the module's status number after a frame, followed by M and O once the main
    // menu and the options exist. The main menu appears in frame 2, the options in frame 3, and
    // the status goes from 2 to 4 in frame 7; frame 8 shows that it stays there.
    std::vector<std::string> steps;
    for (int i = 0; i < 8; ++i) {
        frame();
        steps.push_back(std::to_string(module->getStatus()) + (cMainMenu::exists() ? "M" : "")
                        + (cOptions::exists() ? "O" : ""));
    }
    // Loading ends in the first frame; five creation frames, a sixth that only finishes.
    EXPECT_EQ(steps, (std::vector<std::string>{"2", "2M", "2MO", "2MO", "2MO", "2MO", "4MO", "4MO"}));
    EXPECT_FALSE(cOptions::getInstance()->isVisible());
    EXPECT_TRUE(cMainMenu::getInstance()->isVisible());

    // Leaving only disables the screens and hands them to the scavenger. Calling freeAll() by hand
    // does the deletion without running a frame of the shop module.
    cApplication::getInstance()->startModule(cShopModule::getInstance());
    EXPECT_FALSE(cMainMenu::getInstance()->isEnabled()) << "disabled at once, deleted after the frame";
    cScavenger::freeAll();
    EXPECT_FALSE(cMainMenu::exists());
    EXPECT_FALSE(cOptions::exists());

    // Ann is still on record from the first entry, so this one finds a player and has nothing to
    // ask.
    enterMenu();
    ASSERT_TRUE(cMainMenu::exists()) << "every entry builds the screens again";
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled()) << "the player exists: no question";
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), L"Ann");
}

// The shipped menu document: the logo hands over to a menu that runs whole
// before the next frame is drawn, with no loader screen between and no frame
// that shows its background without its buttons.
TEST_F(MenuModuleTest, TheShippedMenuIsWholeAndRunningWithinTheSwitchToIt)
{
    putData("modules/menumodule.xml", TextTest::shipped("modules/menumodule.xml"));
    begin();
    makePlayer(L"Ann");
    cMenuModule* module = cMenuModule::getInstance();
    // No frame() runs between this call and the checks below, so whatever they find was done
    // inside startModule.
    cApplication::getInstance()->startModule(module);
    EXPECT_EQ(module->getStatus(), MODULE_RUNNING);
    EXPECT_TRUE(module->isVisible());
    ASSERT_TRUE(cMainMenu::exists());
    EXPECT_TRUE(cMainMenu::getInstance()->isVisible());
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled()) << "the player exists: the menu takes input at once";
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), L"Ann");
    EXPECT_TRUE(cOptions::exists() && cCredits::exists() && cMoreGames::exists() && cAchivements::exists())
        << "every screen of the menu is built";
    EXPECT_FALSE(cApplication::getInstance()->getLoaderScreen()->isVisible());
    frame();
    EXPECT_EQ(module->getStatus(), MODULE_RUNNING);
    // A value still at zero after a frame shows that the loader screen was not fed behind the
    // scenes either.
    EXPECT_FLOAT_EQ(cApplication::getInstance()->getLoaderScreen()->getValue(), 0.0f);
}

// A screen of the menu discarded in this frame lives until the frame ends: a
// menu entered meanwhile waits for the next frame to build, instead of making
// a second copy of a single screen (which fails).
TEST_F(MenuModuleTest, AMenuEnteredWhileAScreenOfItIsStillDiscardedBuildsInTheNextFrame)
{
    const struct {
        const char* what;
        // Leaves a cOptions that is discarded but not yet freed. An ASSERT inside one of these
        // functions returns from that function alone, so the loop asserts the leftover screen
        // again after the call.
        void (*leaveBehind)();
    } cases[] = {
        {"the run of the menu left in this frame",
         [] {
             cApplication::getInstance()->startModule(cMenuModule::getInstance());
             // The module must have reached running here, or there would be no built screens for
             // the switch to the shop to discard.
             ASSERT_EQ(cMenuModule::getInstance()->getStatus(), MODULE_RUNNING);
             cApplication::getInstance()->startModule(cShopModule::getInstance());
         }},
        {"an options dialog alone (the pause menu's is the same)",
         [] { discard(new cOptions(nullptr, "MainMenu/Options.xml")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built in one go, as the shipped menu is.
        putData("modules/menumodule.xml", "<MenuModule NeedPreload=\"0\" NeedContinuousCtor=\"0\"/>");
        begin();
        makePlayer(L"Ann");
        cMenuModule* module = cMenuModule::getInstance();
        c.leaveBehind();
        ASSERT_TRUE(cOptions::exists());

        // failureOf turns a failure into its text, so a second copy of a single screen would show
        // up here with its message.
        EXPECT_EQ(TestSupport::failureOf([module] { cApplication::getInstance()->startModule(module); }),
                  "<no failure>");
        EXPECT_NE(module->getStatus(), MODULE_RUNNING) << "built beside the screen that is going";

        // The wait is limited to four frames, so a module that never finishes fails the check
        // below instead of hanging the test.
        for (int i = 0; i < 4 && module->getStatus() != MODULE_RUNNING; ++i)
            frame();
        EXPECT_EQ(module->getStatus(), MODULE_RUNNING);
        EXPECT_TRUE(cMainMenu::exists() && cOptions::exists() && cCredits::exists() && cMoreGames::exists()
                    && cAchivements::exists());
        // The fixture is rebuilt by hand between cases; the framework's own TearDown then closes
        // the one set up in the last turn.
        TearDown();
        SetUp();
    }
}

TEST_F(MenuModuleTest, AMissingLayoutFailsWithItsNameAndLeavesNoScreen)
{
    std::filesystem::remove(data / "mainmenu/mainmenu.xml");
    std::filesystem::remove(data / "mainmenu/options.xml");
    begin();
    cModule* module = cMenuModule::getInstance();
    const std::string menu = TestSupport::failureOf([module] { new cMainMenu(module, "MainMenu/MainMenu.xml"); });
    // The path is passed with capitals, but the message is searched for the lower-case name, the
    // form in which the file was removed above.
    EXPECT_NE(menu.find("cMainMenu::cMainMenu"), std::string::npos) << menu;
    EXPECT_NE(menu.find("mainmenu.xml"), std::string::npos) << menu;
    const std::string options = TestSupport::failureOf([module] { new cOptions(module, "MainMenu/Options.xml"); });
    EXPECT_NE(options.find("options.xml"), std::string::npos) << options;
    EXPECT_FALSE(cMainMenu::exists());
    EXPECT_FALSE(cOptions::exists());
    // When a constructor throws, C++ does not run that class's own destructor. The instance
    // pointer and the place among the parent's children must therefore be undone by the bases or
    // by the constructor itself, or the module would keep a dangling child.
    EXPECT_TRUE(module->getChildren().empty());
}

TEST_F(MenuModuleTest, AFirstStartAsksForANameAndTheMenuWaitsForIt)
{
    // No makePlayer here: the empty player list is what makes this a first start.
    begin();
    enterMenu();
    cMainMenu* menu = cMainMenu::getInstance();
    ASSERT_TRUE(cNewProfile::exists());
    EXPECT_TRUE(cNewProfile::getInstance()->isVisible());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(cPlayer::exists());

    // The keys go through the input to the open dialog. The player is created only when Return
    // confirms the name, and settle() then lets the fade run out so that the dialog can be
    // deleted.
    type(L"Zoe");
    key(KEY_RETURN);
    settle();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getProfileText()->getText(), L"Zoe");
    ASSERT_TRUE(cPlayer::exists());
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Zoe");
    EXPECT_TRUE(cProfile::getInstance()->isLoaded());
    EXPECT_FALSE(cNewProfile::exists()) << "the dialog is gone after its fade";
}

TEST_F(MenuModuleTest, APlayerFileThatCantBeReadIsKeptAsideNothingIsDeletedAndEitherAnswerOpensTheSelection)
{
    const struct {
        const char* what;
        // A std::string, because the junk begins with a zero byte that would end a C string at
        // once. That case gives its length as 16: fifteen characters and the literal's closing
        // zero.
        std::string bytes;
        // Both keys are covered because refusing the question must lead to the same selection
        // screen as accepting it.
        UInt answer;
    } cases[] = {
        {"cut short", "<?xml version=\"1.0\"?><Profile><Int", KEY_RETURN},
        {"empty", "", KEY_ESCAPE},
        {"junk", std::string("\0\xFF\x13 no document", 16), KEY_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        makePlayer(L"Bob");
        // Ann is made second, so her files carry the number 00000002 and she is the player the
        // menu tries to open. Bob's 00000001 is the bystander that must survive.
        makePlayer(L"Ann");
        putUser("profiles/00000002.xml", c.bytes);
        putUser("profiles/00000002.save", "Ann's level in progress");
        // Taken after the damage and before the entry, so the comparison below shows whether the
        // menu itself rewrote the list.
        const std::string list = userFile("profiles/profiles.xml");
        enterMenu();
        cMainMenu* menu = cMainMenu::getInstance();
        EXPECT_EQ(questionText(), L"The player's saved progress could not be read. Please choose or create a player.");
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_EQ(userFile("profiles/00000002.xml.damaged"), c.bytes) << "kept aside under a name that says so";
        EXPECT_EQ(userFile("profiles/00000002.save.damaged"), "Ann's level in progress")
            << "the level goes with its record: a fresh record would judge it damaged";
        EXPECT_FALSE(userHas("profiles/00000002.save"));
        EXPECT_EQ(userFile("profiles/profiles.xml"), list) << "the list still names both";
        EXPECT_TRUE(userHas("profiles/00000001.xml"));
        EXPECT_NE(syslog().find("it is kept as \"profiles/00000002.xml.damaged\""), std::string::npos) << syslog();
        EXPECT_FALSE(cScrollableSelectProfile::exists());

        frame(1.0f); // past the dialog's pause before Yes counts
        key(c.answer);
        settle();
        EXPECT_TRUE(questions().empty());
        ASSERT_TRUE(cScrollableSelectProfile::exists());
        cScrollableSelectProfile* screen = cScrollableSelectProfile::getInstance();
        EXPECT_TRUE(screen->isVisible());
        EXPECT_FALSE(menu->isEnabled());

        cScrollableSelectProfile::onCancelForced(nullptr);
        settle();
        EXPECT_TRUE(menu->isEnabled()) << "cancelling only enables the menu";
        TearDown();
        // Emptied between the two calls, so the next case numbers its players from 1 again and
        // finds no .damaged files left by this one.
        std::filesystem::remove_all(user);
        SetUp();
    }
}

TEST_F(MenuModuleTest, APlayedPlayerOnAFolderWhereWritesFailOpensWithEveryFileKept)
{
    const auto snapshot = [this] { return TestSupport::folderContents(user); };
    for (const auto fault : {Platform::eFolderFault::FULL, Platform::eFolderFault::READ_ONLY}) {
        SCOPED_TRACE(fault == Platform::eFolderFault::FULL ? "full" : "read-only");
        begin();
        // The 1 is the comics state looked for below; it tells the stored record from a freshly
        // made player.
        makePlayer(L"Ann", 1);
        putUser("profiles/00000001.save", "Ann's level in progress");
        const auto before = snapshot();
        ASSERT_EQ(before.count("profiles/00000001.xml"), 1u);
        {
            // The fault lasts as long as this object. The block closes before the user folder is
            // removed, which needs a folder that can be written again.
            TestSupport::FailingFolder failing(user, fault);
            enterMenu();
            EXPECT_TRUE(questions().empty()) << questionText();
            ASSERT_TRUE(cPlayer::exists());
            EXPECT_TRUE(cProfile::getInstance()->isLoaded());
            EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 1u) << "the played player, not a new one";
            EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
            EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), L"Ann");
            // The player is deleted while writes still fail, so anything saved on destruction must
            // leave the files untouched as well.
            delete cPlayer::getInstance();
            EXPECT_EQ(snapshot(), before);
        }
        // The logged failure proves that a write was attempted. Without it, the unchanged folder
        // could simply mean that nothing tried to save.
        EXPECT_NE(syslog().find("void cProfile::saveHeaders()"), std::string::npos) << syslog();
        TearDown();
        std::filesystem::remove_all(user);
        SetUp();
    }
}

TEST_F(MenuModuleTest, AnExistingPlayerIsOpenedAndNamedWithoutADialog)
{
    begin();
    makePlayer(L"Ann");
    enterMenu();
    EXPECT_TRUE(questions().empty());
    EXPECT_FALSE(cNewProfile::exists());
    ASSERT_TRUE(cPlayer::exists());
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Ann");
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), L"Ann");
}

} // namespace
