// The pause menu over the shipped layouts: Resume gives the level back to
// whoever paused it, Options waits for the options dialog, Exit asks and
// either returns to the menu or abandons the level for the shop, and a click
// outside does nothing.

#include "unit/Game/LevelFixture.h"
#include "unit/Ui/DialogFixture.h"

#include "Common/cApplication.h"
#include "Game/cGame.h"
#include "Game/cGameMenu.h"
#include "Game/cTimeBar.h"
#include "Shop/cShopModule.h"
#include "unit/Game/LevelScreenData.h"
#include "unit/support/BareShopModule.h"
#include "unit/support/FailingFolder.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cStringManager.h"
#include "engine/files/cFileManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A level with a save game to abandon.
class SavedGame : public cGame {
public:
    // The save is only a flag here, so abandoning the level deletes no file; a flag gone false
    // shows that the level was given up.
    Bool isSaveGameExist() override { return saved; }
    void deleteSaveGame() override { saved = false; }
    Bool saved = true;
};

// At file scope because the hook's lambda captures nothing. It is read at each call, so a test may
// set it after the set-up, and null means there is no options dialog.
cDialog* options = nullptr;

class GameMenuTest : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (const char* name : {"game/gamemenu.xml", "ui/yesnoreturn.xml", "sys/strings.xml"})
            putData(name, TextTest::shipped(name));
        putData("application.xml", "<Application/>");
        LevelScreenTest::putLevelScreenData([this](const char* _path, const std::string& _text) { putData(_path, _text); });
        begin();
        strings = std::make_unique<cStringManager>();
        application = new cApplication();
        shop = new BareShopModule();
        game = new SavedGame();
        game->show();
        game->enable();
        menu = new cGameMenu();
        // The pointer outlives each test while the teardown deletes the dialog it points to, so it
        // is cleared before the hook can hand it out.
        options = nullptr;
        cApplication::optionsHook = [] { return options; };
    }
    void TearDown() override
    {
        cApplication::optionsHook = nullptr;
        // Lets fades that are still running end, so a question that deletes itself does so here;
        // the loop then deletes those that are still open.
        frame(1.0f);
        for (cYesNo* question : questions())
            delete question;
        delete options;
        // From here the objects go in the reverse of the order in which they were made, so none
        // outlives what was there before it.
        delete menu;
        delete game;
        delete shop;
        delete application;
        cScavenger::freeAll();
        strings.reset();
        DialogFixture::TearDown();
    }

    // As the level pauses from its menu button or Escape.
    void pauseFromLevel()
    {
        // Pauses by hand: the menu opens with the game's close callback, then the level's
        // interface is switched off. The long frame carries the fade through, so a click that
        // follows meets an open menu.
        menu->showModal(nullptr, &cGame::OnCloseSubwindow, static_cast<cView*>(menu));
        game->setupEnabling(false, menu);
        frame(1.0f);
    }
    void pauseByFocusLoss()
    {
        cApplication::onAppPaused();
        frame(1.0f);
    }
    void clickAt(Vector2 _at)
    {
        // The click functions are given no button: which one is hit depends on the pointer, so a
        // frame passes after it moves and before the press. The frame after the release lets the
        // result show.
        pointAt(_at);
        frame();
        cButtonPrototype::click(nullptr);
        cButtonPrototype::unclick(nullptr);
        frame();
    }
    void clickOn(cControl* _button) { clickAt(_button->getPosition()); }
    std::vector<cYesNo*> questions() const
    {
        // Searches the views the UI is running, so it finds a question without being handed one
        // and gives an empty list once it is gone.
        std::vector<cYesNo*> found;
        for (cView* view : UI::getProcess())
            if (auto* dialog = dynamic_cast<cYesNo*>(view))
                found.push_back(dialog);
        return found;
    }
    // The leave question, faded in and past its hold on Yes.
    cYesNo* leaveQuestion()
    {
        clickOn(menu->getExitButton());
        frame(1.0f);
        frame(1.0f);
        const std::vector<cYesNo*> found = questions();
        // Null unless there is exactly one question, so a missing one and a doubled one both stop
        // the caller at its assertion.
        return found.size() == 1 ? found.front() : nullptr;
    }

    std::unique_ptr<cStringManager> strings;
    cApplication* application = nullptr;
    cShopModule* shop = nullptr;
    SavedGame* game = nullptr;
    cGameMenu* menu = nullptr;
};

TEST_F(GameMenuTest, ResumeGivesTheLevelBackWhoeverPausedIt)
{
    struct Case {
        const char* how;
        bool byFocusLoss;
        bool byEscape;
    };
    const Case cases[] = {
        {"menu button, Resume", false, false},
        {"Escape, Escape", false, true},
        {"focus loss, Resume", true, false},
    };
    // The cases share one menu and one level, so every pause after the first also proves that the
    // resume before it left both fit to be paused again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.byFocusLoss)
            pauseByFocusLoss();
        else
            pauseFromLevel();
        ASSERT_TRUE(menu->isVisible());
        EXPECT_FALSE(game->isUIEnabled());
        if (c.byEscape)
            key(KEY_ESCAPE);
        else
            clickOn(menu->getResumeButton());
        frame(1.0f);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(game->isUIEnabled());
    }
}

TEST_F(GameMenuTest, AClickOutsideTheMenuChangesNothing)
{
    pauseFromLevel();
    clickAt({40, 40});
    frame(1.0f);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(game->isUIEnabled());
}

TEST_F(GameMenuTest, ExitThenNoReturnsToTheMenuAndKeepsTheSave)
{
    pauseFromLevel();
    cYesNo* question = leaveQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(question->getText()->getText(), strings->getString(L"LeaveLevelQuestion"));
    clickOn(question->getNoButton());
    frame(1.0f);
    EXPECT_TRUE(questions().empty()) << "the question is deleted after its fade";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(game->saved);
    EXPECT_FALSE(game->isUIEnabled()) << "still paused";
    EXPECT_NE(application->getCurrentModule(), shop);
}

TEST_F(GameMenuTest, ExitThenYesAbandonsTheLevelForTheShop)
{
    pauseFromLevel();
    cYesNo* question = leaveQuestion();
    ASSERT_NE(question, nullptr);
    clickOn(question->getYesButton());
    // Checked before the long frame: the save goes and the shop takes over with the click, while
    // the question itself is only expected gone after its fade.
    EXPECT_FALSE(game->saved);
    EXPECT_EQ(application->getCurrentModule(), shop);
    frame(1.0f);
    EXPECT_TRUE(questions().empty());
}

TEST_F(GameMenuTest, OptionsWaitForTheOptionsDialogAndKeepTheLevelPaused)
{
    pauseFromLevel();
    clickOn(menu->getOptionsButton());
    frame(1.0f);
    EXPECT_TRUE(menu->isVisible()) << "without an options dialog the button does nothing";

    options = new cDialog(nullptr);
    options->enable();
    clickOn(menu->getOptionsButton());
    frame(1.0f);
    EXPECT_FALSE(menu->isVisible());
    // There are two switches. While the options are open the level is disabled as a whole; when
    // they close isEnabled is true again, but the interface stays off until Resume.
    EXPECT_FALSE(game->isEnabled());
    EXPECT_TRUE(options->isVisible());
    options->close();
    frame(1.0f);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(game->isEnabled());
    EXPECT_FALSE(game->isUIEnabled()) << "paused until Resume";
    clickOn(menu->getResumeButton());
    EXPECT_TRUE(game->isUIEnabled());
}

TEST_F(GameMenuTest, ASecondMenuIsRefused)
{
    try {
        // The set-up has made one menu already. The constructor throws a plain C string, so it is
        // caught as const char* and compared by content; without a throw the next line fails the
        // test.
        new cGameMenu();
        ADD_FAILURE() << "a second menu was made";
    } catch (const char* e) {
        EXPECT_STREQ(e, "Object already exist.");
    }
}

} // namespace

// The menu over a real level with a board in play and a save game on disk.
namespace {

class GameMenuOverLevelTest : public LevelTest::LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        putData("sys/settings.xml", "<?xml version=\"1.0\"?>\n<main/>\n");
    }
    void TearDown() override
    {
        delete shop;
        LevelFixture::TearDown();
    }
    // A level past its counter, its board playing, its save written, its menu built.
    cGame* levelInPlay()
    {
        begin();
        shop = new BareShopModule();
        menu = new cGameMenu(nullptr);
        cGame* game = level(true);
        game->startGame(false);
        // Called directly, so the test need not wait for the countdown to run out.
        cGame::OnCounterFinish(game);
        // The board takes no input while it slides in.
        frame(1.0f);
        frame(1.0f);
        board()->setState(cBoard::PLAYING);
        game->saveGame();
        return game;
    }
    void clickOn(cControl* _button)
    {
        pointAt(_button->getPosition());
        frame();
        cButtonPrototype::click(nullptr);
        cButtonPrototype::unclick(nullptr);
        frame();
    }

    cShopModule* shop = nullptr;
    cGameMenu* menu = nullptr;
};

TEST_F(GameMenuOverLevelTest, ResumeGivesTheLevelBackAfterEachWayOfPausing)
{
    cGame* game = levelInPlay();
    const struct {
        const char* how;
        // Unlike the tests above, these go through the level's own button handler and the
        // application's focus handler. The lambdas capture nothing, so they convert to plain
        // function pointers, and the game comes in as an argument.
        void (*pause)(cGame*);
    } ways[] = {
        {"menu button", [](cGame* _game) { cGame::OnButton(_game->getMenuButton()); }},
        {"focus loss", [](cGame*) { cApplication::onAppPaused(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.pause(game);
        frame(1.0f);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_FALSE(game->isUIEnabled());
        EXPECT_FALSE(game->getTimeBar()->isRunning());
        clickOn(menu->getResumeButton());
        frame(1.0f);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(game->isUIEnabled());
        EXPECT_TRUE(game->getTimeBar()->isRunning());
    }
    SCOPED_TRACE("Escape");
    key(KEY_ESCAPE);
    frame(1.0f);
    ASSERT_TRUE(menu->isVisible());
    clickOn(menu->getResumeButton());
    frame(1.0f);
    EXPECT_TRUE(game->isUIEnabled());
}

TEST_F(GameMenuOverLevelTest, LeavingTheLevelDeletesItsSaveAndStayingKeepsIt)
{
    const struct {
        const char* what;
        bool leave;
        // The save could not be written (a full disk): its bytes are held for a retry.
        bool held;
    } cases[] = {
        {"No", false, false},
        {"Yes", true, false},
        {"Yes with the save held", true, true},
    };
    bool first = true;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        if (!first) {
            // Each row needs a level of its own, so the fixture is torn down and rebuilt by hand
            // between rows; the framework does it before the first and after the last.
            TearDown();
            SetUp();
        }
        first = false;
        cGame* game = levelInPlay();
        ASSERT_TRUE(game->isSaveGameExist());
        // The disk stays full until the level is left.
        std::optional<TestSupport::FailingFolder> full;
        if (row.held) {
            // The good save is deleted first, so the file can only come back from the bytes held
            // for the retry. The save below then throws, yet its bytes are kept.
            ASSERT_TRUE(cFileManager::getInstance()->deleteFile(cGame::getSaveFileName()));
            full.emplace(user, Platform::eFolderFault::FULL);
            EXPECT_THROW(game->saveGame(), cString);
        }
        key(KEY_ESCAPE);
        frame(1.0f);
        clickOn(menu->getExitButton());
        frame(1.0f);
        frame(1.0f);
        ASSERT_EQ(questions().size(), 1u);
        cYesNo* question = questions().front();
        clickOn(row.leave ? question->getYesButton() : question->getNoButton());
        frame(1.0f);
        // Ends the fault, if there was one, before the retry. With the disk working again, a held
        // save that leaving had not dropped would be written now and the file would reappear.
        full.reset();
        cFileManager::getInstance()->retryFailedWrites();
        EXPECT_EQ(std::filesystem::exists(saveFile()), !row.leave);
        EXPECT_EQ(cApplication::getInstance()->getCurrentModule() == shop, row.leave);
        if (!row.leave) {
            EXPECT_TRUE(menu->isVisible());
            EXPECT_FALSE(game->isUIEnabled()) << "still paused";
        }
    }
}

} // namespace
