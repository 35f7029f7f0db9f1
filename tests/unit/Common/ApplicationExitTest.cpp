// The exit question and the pause on focus loss over the shipped question
// layout: a close request while the question is open, both answers in the
// menu and over a level (whose enabling only its key undoes), and what a lost
// focus saves and opens in the menu, in a level in play and in one that is not.

#include "unit/Ui/DialogFixture.h"

#include "Common/cApplication.h"
#include "Common/cSaveFailureNotice.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/config/Translation.h"
#include "Common/cDialog.h"
#include "Common/cPlayer.h"
#include "Common/cPreloader.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cGame.h"
#include "Game/cGameMenu.h"
#include "unit/Game/LevelScreenData.h"
#include "MainMenu/cMenuModule.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/util/cString.h"

#include <string>
#include <vector>

namespace {

using namespace Engine;

std::vector<std::string> events;
// Makes every save fail as on a full or read-only disk, after noting it.
bool savesFail = false;

void noteSave(const char* _what)
{
    events.push_back(_what);
    if (savesFail)
        throw cString(std::string(_what) + " can't be written. No space left on device");
}

class ExitLogic : public UiTest::CursorLogic {
public:
    void exit() override { events.push_back("exit"); }
};

class CountingSettings : public cSettings {
public:
    using cSettings::cSettings;
    void save() override { noteSave("settings"); }
};

// The level view noting each change of its enabling and who asked for it.
class FakeGame : public cGame {
public:
    void setupEnabling(Bool _enabled, cView* _key) override
    {
        events.push_back(std::string(_enabled ? "enable level" : "disable level"));
        cGame::setupEnabling(_enabled, _key);
    }
};

class FakePauseMenu : public cGameMenu {
public:
    void showModal(cView* _owner, fCallback _callback, void* _data) override
    {
        events.push_back("pause menu");
        cGameMenu::showModal(_owner, _callback, _data);
    }
};

class FakeDialog : public cDialog {
public:
    FakeDialog() : cDialog(nullptr) {}
    void close() override
    {
        events.push_back("buy time closed");
        cDialog::close();
    }
};

struct Board {
    Bool exists = false;
    Bool playing = true;
    Vector2 exitPanelOffset{123, 45};
} board;

Bool findBoard(Bool& _playing, Vector2& _offset)
{
    _playing = board.playing;
    _offset = board.exitPanelOffset;
    return board.exists;
}

FakeDialog* buyTime = nullptr;
cDialog* findBuyTime() { return buyTime; }
cDialog* failingBuyTime() { throw cString("no buy-time dialog"); }

class ApplicationExitTest : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        events.clear();
        savesFail = false;
        board = Board();
        buyTime = nullptr;
        putData("application.xml", "<Application/>");
        putData("ui/yesnoexit.xml", TextTest::shipped("ui/yesnoexit.xml"));
        putData("sys/strings.xml", TextTest::shipped("sys/strings.xml"));
        putData("sys/settings.xml", "<?xml version=\"1.0\"?>\n<main/>\n");
        LevelScreenTest::putLevelScreenData([this](const char* _path, const std::string& _text) { putData(_path, _text); });
        putData("game/gamemenu.xml", "<GameMenu Visible=\"0\" Enable=\"1\"/>");
        putData("preloader.xml", TextTest::shipped("preloader.xml"));
        begin("profiles=\"profiles\"");
        logic.reset();
        logic = std::make_unique<ExitLogic>();
        strings = std::make_unique<cStringManager>();
        settings = std::make_unique<CountingSettings>("sys/settings.xml");
        application = new cApplication();
        cApplication::boardHook = &findBoard;
        cApplication::buyTimeDialogHook = &findBuyTime;
        cProfile::initFunc = nullptr;
        new cPlayer(L"Ann");
        cPlayer::saveGameHook = [] { noteSave("player"); };
    }
    void TearDown() override
    {
        cApplication::boardHook = nullptr;
        cApplication::buyTimeDialogHook = nullptr;
        cPlayer::saveGameHook = nullptr;
        savesFail = false;
        delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        frame(1.0f);
        for (cYesNo* dialog : exitDialogs())
            delete dialog;
        delete buyTime;
        delete cBuyStepsPanel::getInstance();
        delete cGameMenu::getInstance();
        delete cGame::getInstance();
        delete cMenuModule::getInstance();
        delete application;
        cScavenger::freeAll();
        settings.reset();
        strings.reset();
        DialogFixture::TearDown();
    }

    std::vector<cYesNo*> exitDialogs() const
    {
        std::vector<cYesNo*> found;
        for (cView* view : UI::getProcess())
            if (auto* dialog = dynamic_cast<cYesNo*>(view))
                found.push_back(dialog);
        return found;
    }
    cYesNo* askToExit()
    {
        cApplication::onAppFinish();
        frame(1.0f);
        const std::vector<cYesNo*> dialogs = exitDialogs();
        return dialogs.size() == 1 ? dialogs.front() : nullptr;
    }
    // Frames until the question's Yes is past its hold; false if it never is.
    bool yesReady(cYesNo* _dialog)
    {
        for (int i = 0; i < 500 && !_dialog->getYesButton()->isEnabled(); ++i)
            frame(0.02f);
        return _dialog->getYesButton()->isEnabled();
    }
    cMenuModule* menuInFront()
    {
        auto* menu = new cMenuModule();
        menu->show();
        menu->enable();
        return menu;
    }
    FakeGame* levelOnScreen()
    {
        auto* game = new FakeGame();
        game->show();
        game->enable();
        new FakePauseMenu();
        board.exists = true;
        return game;
    }
    void loseFocus()
    {
        logic->pause(true);
        logic->pause(false);
    }

    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<CountingSettings> settings;
    cApplication* application = nullptr;
};

TEST_F(ApplicationExitTest, ASecondCloseWhileTheQuestionIsOpenShowsNoSecondDialog)
{
    cMenuModule* menu = menuInFront();
    ASSERT_NE(askToExit(), nullptr);
    logic->close();
    frame();
    EXPECT_EQ(exitDialogs().size(), 1u);
    EXPECT_FALSE(menu->isEnabled());
}

TEST_F(ApplicationExitTest, NoInTheMenuEnablesTheMenuAgainAndLetsTheNextCloseAsk)
{
    cMenuModule* menu = menuInFront();
    ASSERT_NE(askToExit(), nullptr);
    key(KEY_ESCAPE);
    frame(1.0f);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(exitDialogs().empty()) << "the dialog is faded out and deleted";
    EXPECT_EQ(askToExit() != nullptr, true) << "the question can be asked again";
    EXPECT_EQ(events, std::vector<std::string>{}) << "nothing saved, no exit";
}

TEST_F(ApplicationExitTest, AMenuThatWasDisabledStaysDisabledAfterNo)
{
    cMenuModule* menu = menuInFront();
    cApplication::getCurrentView();
    menu->disable();
    ASSERT_NE(askToExit(), nullptr);
    key(KEY_ESCAPE);
    EXPECT_FALSE(menu->isEnabled());
}

TEST_F(ApplicationExitTest, InALevelTheQuestionSitsOverTheBoardAndOnlyItsAnswerEnablesTheLevel)
{
    FakeGame* game = levelOnScreen();
    cYesNo* dialog = askToExit();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPosition(), board.exitPanelOffset);
    EXPECT_FALSE(game->isUIEnabled());

    game->setupEnabling(true, cGameMenu::getInstance());
    EXPECT_FALSE(game->isUIEnabled()) << "another key cannot enable the level";
    key(KEY_ESCAPE);
    EXPECT_TRUE(game->isUIEnabled());
    EXPECT_EQ(events, (std::vector<std::string>{"disable level", "enable level", "enable level"}));
}

TEST_F(ApplicationExitTest, OverThePausedLevelTheQuestionShowsAtOnceAndHidesThePauseMenuUntilNo)
{
    levelOnScreen();
    logic->pause(true);
    frame(1.0f);
    cGameMenu* menu = cGameMenu::getInstance();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(logic->isPaused());
    ASSERT_FALSE(logic->isRedrawPending());

    // Closed while the window has no focus: no frame runs to fade the question in.
    cApplication::onAppFinish();
    const std::vector<cYesNo*> dialogs = exitDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs.front()->isVisible());
    EXPECT_FLOAT_EQ(dialogs.front()->getAbsoluteTransparency(), 1.0f) << "shown whole, not faded in";
    EXPECT_TRUE(logic->isRedrawPending()) << "a paused game draws the question in a frame of its own";
    EXPECT_FALSE(menu->isVisible()) << "the pause menu's edges would show around the question";

    logic->pause(false);
    key(KEY_ESCAPE);
    frame(1.0f);
    EXPECT_TRUE(menu->isVisible()) << "No gives the pause menu back";
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(ApplicationExitTest, WithoutABoardTheQuestionKeepsItsOwnPlace)
{
    FakeGame* game = levelOnScreen();
    board.exists = false;
    cYesNo* dialog = askToExit();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getPosition(), board.exitPanelOffset);
    EXPECT_FALSE(game->isUIEnabled());
}

TEST_F(ApplicationExitTest, YesSavesThePlayerAndPostsTheExit)
{
    menuInFront();
    ASSERT_NE(askToExit(), nullptr);
    key(KEY_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"player", "exit"}));
    logic->close();
    frame(1.0f);
    EXPECT_TRUE(exitDialogs().empty()) << "after Yes a close asks nothing more";
}

TEST_F(ApplicationExitTest, FailedSavesOnAFocusLossAreLoggedAndAQuitWhoseSaveFailsAsksAgain)
{
    FakeGame* game = levelOnScreen();
    savesFail = true;
    EXPECT_NO_THROW(loseFocus());
    frame(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"settings", "player", "pause menu", "disable level"}))
        << "the player is saved after the settings failed, and the pause still opens";
    EXPECT_FALSE(game->isUIEnabled());
    EXPECT_NE(syslog().find("settings can't be written"), std::string::npos) << syslog();
    EXPECT_NE(syslog().find("player can't be written"), std::string::npos) << syslog();
    cGameMenu::getInstance()->close();

    events.clear();
    ASSERT_NE(askToExit(), nullptr);
    key(KEY_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"disable level", "player", "disable level"}))
        << "no exit: the player must not leave believing the session was saved";
    frame(1.0f);
    const std::vector<cYesNo*> again = exitDialogs();
    ASSERT_EQ(again.size(), 1u) << "the question comes back";
    EXPECT_EQ(again.front()->getText()->getText(),
              cSaveFailureNotice::describeFailedSave() + L"\n" + translated(L"ExitSaveFailed"))
        << "what failed, then the question's own words";
    EXPECT_NE(syslog().find("The save at the quit failed: the player is asked again."), std::string::npos);

    events.clear();
    ASSERT_TRUE(yesReady(again.front()));
    key(KEY_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"exit"})) << "Yes then quits without another try";
}

TEST_F(ApplicationExitTest, TheQuestionAFailedSaveBringsBackTakesNoKeyUntilItCanBeRead)
{
    // A quick double Enter must not answer the reason unread: the second
    // press lands on the question that came back.
    menuInFront();
    savesFail = true;
    ASSERT_NE(askToExit(), nullptr);
    key(KEY_RETURN);
    key(KEY_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"player"})) << "the press right after the first quit nothing";
    const std::vector<cYesNo*> again = exitDialogs();
    ASSERT_EQ(again.size(), 1u);
    ASSERT_GT(again.front()->getPauseYes(), 0.0f) << "the shipped question holds its Yes";
    key(KEY_SPACE);
    EXPECT_EQ(events, (std::vector<std::string>{"player"})) << "keys wait out the hold as a click does";

    ASSERT_TRUE(yesReady(again.front()));
    key(KEY_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"player", "exit"})) << "once it can be read, Enter quits anyway";
}

TEST_F(ApplicationExitTest, AViewDeletedWhileTheQuestionIsOpenIsNotEnabled)
{
    cMenuModule* menu = menuInFront();
    ASSERT_NE(askToExit(), nullptr);
    delete menu;
    key(KEY_ESCAPE);
    EXPECT_EQ(cApplication::getLastCurrentView(), nullptr);
    EXPECT_TRUE(exitDialogs().empty());
}

// The shallowest and the deepest control of a view's tree.
std::pair<Float, Float> deepRange(const cView* _view)
{
    std::pair<Float, Float> range{std::numeric_limits<Float>::max(), std::numeric_limits<Float>::lowest()};
    if (const auto* control = dynamic_cast<const cControl*>(_view))
        range = {control->getDeep(), control->getDeep()};
    for (const cView* child : _view->getChildren()) {
        const auto [low, high] = deepRange(child);
        range = {std::min(range.first, low), std::max(range.second, high)};
    }
    return range;
}

TEST_F(ApplicationExitTest, ACloseWhileAScreenLoadsAsksOverTheLoadingDisplayAndNoLetsTheLoadingGoOn)
{
    for (const bool loading : {true, false}) {
        SCOPED_TRACE(loading ? "the loading display shows" : "no loading display");
        auto* preloader = new cPreloader();
        if (loading)
            preloader->show();
        else
            preloader->hide();
        cMenuModule* menu = menuInFront();
        cYesNo* dialog = askToExit();
        ASSERT_NE(dialog, nullptr);
        const auto [questionLow, questionHigh] = deepRange(dialog);
        const auto [loaderLow, loaderHigh] = deepRange(preloader);
        if (loading)
            EXPECT_GT(questionLow, loaderHigh) << "the question is drawn under the loading display";
        else
            EXPECT_EQ(questionLow, 500.0f) << "with nothing over the screen the question keeps its own depth";
        EXPECT_FALSE(menu->isEnabled()) << "the loading waits for the answer";
        key(KEY_ESCAPE);
        frame(1.0f);
        EXPECT_TRUE(menu->isEnabled()) << "No lets the loading go on";
        EXPECT_TRUE(exitDialogs().empty());
        delete menu;
        delete preloader;
    }
}

TEST_F(ApplicationExitTest, FocusLossInTheMenuOnlySaves)
{
    cMenuModule* menu = menuInFront();
    new FakePauseMenu();
    loseFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"settings", "player"}));
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(ApplicationExitTest, FocusLossInPlayOpensThePauseMenuOnceUntilItCloses)
{
    FakeGame* game = levelOnScreen();
    loseFocus();
    frame(1.0f);
    cGameMenu* menu = cGameMenu::getInstance();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(game->isUIEnabled());
    // Repeated focus-lost events, and a lost focus while the menu is open.
    logic->pause(true);
    logic->pause(true);
    logic->pause(false);
    loseFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"settings", "player", "pause menu", "disable level", "settings",
                                                "player", "settings", "player"}));

    menu->close();
    EXPECT_TRUE(game->isUIEnabled()) << "the pause menu is the key that enables the level";
}

TEST_F(ApplicationExitTest, FocusLossWithTheBoardNotPlayingOrTheLevelDisabledOnlySaves)
{
    FakeGame* game = levelOnScreen();
    board.playing = false;
    loseFocus();
    board.playing = true;
    game->setupEnabling(false, game);
    events.clear();
    loseFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"settings", "player"}));
    EXPECT_FALSE(cGameMenu::getInstance()->isVisible());
}

TEST_F(ApplicationExitTest, FocusLossClosesAnOpenBuyTimeDialogAndSavesEvenWhenThatFails)
{
    menuInFront();
    buyTime = new FakeDialog();
    buyTime->show();
    buyTime->enable();
    loseFocus();
    buyTime->disable();
    loseFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"settings", "player", "buy time closed", "settings", "player"}));

    events.clear();
    cApplication::buyTimeDialogHook = &failingBuyTime;
    EXPECT_THROW(cApplication::onAppPaused(), cString);
    EXPECT_EQ(events, (std::vector<std::string>{"settings", "player"}));
}

TEST_F(ApplicationExitTest, FocusLossInPlayClosesTheBuyStepsPanelThroughItsOwnClose)
{
    FakeGame* game = levelOnScreen();
    cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
    game->openBuyStepsPanel();
    frame(1.0f);
    EXPECT_FALSE(game->isEnabled());
    loseFocus();
    EXPECT_TRUE(game->isEnabled()) << "the panel's hide callback gives the level back";
    frame(1.0f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(cGameMenu::getInstance()->isVisible());
    key(KEY_ESCAPE);
    EXPECT_TRUE(game->isEnabled()) << "Escape no longer reaches the closed panel";
}

} // namespace
