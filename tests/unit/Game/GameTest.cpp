// The level screen: whose key pauses and resumes it (and the start counter's
// look meanwhile), its scores against the progress bar and its crystal, the
// end of a full bar, its background sequence and a missing background, and
// Escape, which opens the pause menu only in play and goes with the screen.

#include "unit/Game/LevelFixture.h"
#include "unit/support/FailingFolder.h"
#include "unit/support/FailureText.h"

#include "Game/Board/Items/cItem.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cGameModule.h"
#include "Game/cProgressBar.h"
#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/files/cFileManager.h"

#include <algorithm>
#include <optional>

using namespace LevelTest;

namespace {

// Drives a whole level screen from the outside: a test calls begin(), then level() for a cGame,
// and moves it on with startGame(), static callbacks such as OnCounterFinish and OnFinishBoard,
// scores and frames. The checks read the parts the screen holds (progress bar, time bar, counter,
// layers, buttons) as well as state that outlives it: the player, the save file, the module's load
// queue and the level links. Tests that need other data put it in place before begin(), and those
// that touch board() build the screen with level(true).
class GameTest : public LevelFixture {};

// The rows are steps of one story, each starting from the state the row before it left, so their
// order matters: A must hold the level before B can be refused.
TEST_F(GameTest, OnlyTheViewThatPausedTheLevelResumesIt)
{
    begin();
    cGame* game = level();
    // startGame() is not called here, so the counter is shown and enabled by hand to give its
    // alpha and enabling something to change from.
    game->getStartCounter()->show();
    game->getStartCounter()->enable();
    cView a(nullptr), b(nullptr);
    struct Step {
        const char* what;
        bool enable;
        cView* key;
        bool uiEnabled;
        cView* holder;
        // Follows the request and not the holder: B's refused resume in the third row still brings
        // the counter back to 1.0 and enabled, while the UI stays off and A stays the holder.
        float counterAlpha;
    };
    const Step steps[] = {
        {"A pauses", false, &a, false, &a, 0.4f},
        {"B cannot pause as well", false, &b, false, &a, 0.4f},
        {"B cannot resume", true, &b, false, &a, 1.0f},
        {"A resumes", true, &a, true, nullptr, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        game->setupEnabling(step.enable, step.key);
        EXPECT_EQ(game->isUIEnabled(), step.uiEnabled);
        EXPECT_EQ(game->getDisablingKey(), step.holder);
        EXPECT_FLOAT_EQ(game->getStartCounter()->getAlpha(), step.counterAlpha);
        EXPECT_EQ(game->getStartCounter()->isEnabled(), step.enable);
        EXPECT_EQ(game->getTimeBar()->isRunning(), step.uiEnabled);
        EXPECT_EQ(game->getBuyStepsButton()->isEnabled(), step.uiEnabled);
        EXPECT_EQ(game->getHideOnPlayLayer()->isVisible(), true) << "the pause brings the layers back";
    }
    // Entering play hides one layer and disables the other. The pause that follows has to undo
    // both, which the table above could not show because the layers were never put away there.
    game->onPlaying();
    EXPECT_FALSE(game->getHideOnPlayLayer()->isVisible());
    EXPECT_FALSE(game->getDisableOnPlayLayer()->isEnabled());
    game->setupEnabling(false, &a);
    EXPECT_TRUE(game->getHideOnPlayLayer()->isVisible());
    EXPECT_TRUE(game->getDisableOnPlayLayer()->isEnabled());
}

TEST_F(GameTest, ScoresFollowTheBarWhichHoldsAtItsCrystal)
{
    begin();
    cGame* game = level();
    game->startGame(false);
    cProgressBar* bar = game->getProgressBar();
    ASSERT_FLOAT_EQ(bar->getMaxProgress(), 1000.0f);
    ASSERT_EQ(bar->getSockets().size(), 1u);

    // Zero is the lower edge: neither the score nor the bar may move.
    game->addScore(0);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.0f);

    // The base of 15 for this match gives 15 x 1.5 = 22.5, and the half is dropped before it is
    // added.
    game->takeMatch(4, 0, 0);
    EXPECT_EQ(game->getScore(), 22) << "15 x 1.5, truncated";
    // Adds the plain 15 to what is there: 22 + 15 = 37.
    game->takeMatch(3, 0, 0);
    EXPECT_EQ(game->getScore(), 37) << "below the long-match length the factor is 1";

    // 37 + 700 would be 737, but the crystal stands at 500 of 1000, so the score stops there and
    // the 237 beyond it are lost, as the next step shows.
    game->addScore(700);
    EXPECT_EQ(game->getScore(), 500) << "held at the unopened crystal";
    EXPECT_EQ(game->getCrystalsToTake(), 1u);

    // 500 + 50 for the crystal itself. Had the 237 points cut off before been kept aside, they
    // would turn up here.
    game->takeCrystal();
    EXPECT_EQ(game->getScore(), 550) << "the crystal opens and scores";
    EXPECT_EQ(game->getCrystalsToTake(), 1u) << "lowered when the prize is launched, not here";
    // One unblocked piece is worth 7: 550 + 7 = 557, so scores flow again once the crystal is
    // open.
    game->takeUnblock(1);
    EXPECT_EQ(game->getScore(), 557);
    EXPECT_EQ(game->getTotalScore(), 557) << "a new player has no scores of his own";
}

TEST_F(GameTest, AFullBarFinishesTheLevelWhoseSaveGoesOnlyOnceTheWinIsRecorded)
{
    // A save the disk could not take is held for a later retry: the win drops it too.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "save held by a failed write" : "save on disk");
        if (held) {
            // The second pass needs a fresh fixture, since the first one ended with a won level
            // and a changed player. Calling TearDown() before SetUp() keeps the pairs balanced
            // with the calls the test framework makes around the whole body.
            TearDown();
            SetUp();
        }
        begin();
        cGame* game = level();
        game->startGame(false);
        cFileManager* files = cFileManager::getInstance();
        // The disk stays full until the level is won.
        std::optional<TestSupport::FailingFolder> full;
        if (held) {
            // The optional lets the fault start here and end at full.reset() further down, before
            // the retry. In the first pass it stays empty and the reset does nothing.
            full.emplace(user, Platform::eFolderFault::FULL);
            // The write throws, yet its data stays queued for retryFailedWrites(). Such a queued
            // save does not count for isSaveGameExist(), which is why the later checks expect
            // !held.
            EXPECT_THROW(files->writeWholeFile(cGame::getSaveFileName(), "old", 3), cString);
        } else {
            files->writeWholeFile(cGame::getSaveFileName(), "old", 3);
            ASSERT_TRUE(game->isSaveGameExist());
        }
        // Called directly in place of running the count; the menu button is expected to be enabled
        // after it.
        cGame::OnCounterFinish(game);
        // Reaches the crystal at 500 and opens it for 550, leaving the bar short of its 1000. The
        // next addScore(1000) then has nothing to hold it and fills the bar.
        game->addScore(500);
        game->takeCrystal();
        EXPECT_FALSE(game->getProgressBar()->isFull());
        EXPECT_TRUE(game->getMenuButton()->isEnabled());
        EXPECT_EQ(game->isSaveGameExist(), !held) << "a bar held at its crystal is not full";
        game->addScore(1000);
        EXPECT_TRUE(game->getProgressBar()->isFull());
        EXPECT_FALSE(game->getTimeBar()->isRunning());
        EXPECT_FALSE(game->getBuyStepsButton()->isEnabled());
        EXPECT_FALSE(game->getMenuButton()->isEnabled());
        // Filling the bar only locks the screen; the save goes in OnFinishBoard(). A run broken
        // off between the two therefore still finds its save on the disk.
        EXPECT_EQ(std::filesystem::exists(saveFile()), !held) << "kept until the win is recorded";
        const UInt levels = cPlayer::getInstance()->getLevelsComplete();
        cGame::OnFinishBoard(game);
        EXPECT_EQ(cPlayer::getInstance()->getLevelsComplete(), levels + 1) << "the win is recorded";
        full.reset();
        // With room on the disk again, a write still queued would be carried out now and bring the
        // save of a won level back. The check after it would then find the file.
        files->retryFailedWrites();
        EXPECT_FALSE(std::filesystem::exists(saveFile())) << "a finished level is never continued";
    }
}

TEST_F(GameTest, NoPieceIsSelectedUntilTheStartCountEnds)
{
    std::string slowCount = levelDocument();
    // 17 is the length of the text being replaced, quotes included. If the document no longer held
    // it, find() would give npos and replace() would throw, so the test cannot go on with the
    // short count unnoticed. At 60 seconds a number, the five seconds of frames run below cannot
    // end the count.
    slowCount.replace(slowCount.find("TimePerNumber=\"1\""), 17, "TimePerNumber=\"60\"");
    putData("game/game.xml", slowCount);
    begin();
    cGame* game = level(true);
    cView pauser(nullptr);
    game->startGame(false);
    // Each way of the board coming home during the count: its own fade-in,
    // and a slide back after a pause.
    const struct {
        const char* what;
        bool paused;
    } ways[] = {{"faded in", false}, {"slid back after a pause", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        if (way.paused) {
            // The same view pauses and resumes, as only the holder of the pause can lift it.
            game->setupEnabling(false, &pauser);
            frame(1.0f);
            game->setupEnabling(true, &pauser);
        }
        // The board has to be home before the click; otherwise the selection might fail because
        // the board is moving and not because the count runs.
        frame(1.0f);
        frame(1.0f);
        ASSERT_TRUE(game->getStartCounter()->isVisible()) << "the count still runs";
        // front() on an empty registry would be undefined, so the test stops here if no piece was
        // made.
        ASSERT_FALSE(cBoard::getItemRegistry().empty());
        cItem* piece = cBoard::getItemRegistry().front();
        piece->select();
        EXPECT_EQ(board()->getSelectedItem(), nullptr) << "a click selects nothing";
        EXPECT_FALSE(piece->isSelected());
    }
    // Ends the count at once instead of running out its long numbers. The same kind of click that
    // was refused twice must now select.
    game->getStartCounter()->finish();
    cItem* piece = cBoard::getItemRegistry().front();
    piece->select();
    EXPECT_EQ(board()->getSelectedItem(), piece) << "play starts with the count's end";
}

TEST_F(GameTest, TheFinishPanelOpensOnceTheBoardHasGoneAndTheTotalThenHoldsTheLevel)
{
    begin();
    // Scores from earlier levels, so that the total and the level's own score differ: 2000 + 400 =
    // 2400. The 400 stay below the crystal at 500 and are not cut.
    cPlayer::getInstance()->setScores(2000);
    cGame* game = level(true);
    game->startGame(false);
    game->getStartCounter()->finish();
    frame(1.0f);
    frame(1.0f);
    game->addScore(400);
    ASSERT_EQ(game->getTotalScore(), 2400);
    // No moves are played here, so the board's state is set by hand before the callback that ends
    // the level.
    board()->setState(cBoard::FINISHED);

    cGame::OnFinishBoard(game);
    EXPECT_FALSE(game->getFinishPanel()->isVisible()) << "the leaving pieces would be drawn over it";
    EXPECT_TRUE(board()->isVisible());
    // At most 100 frames of 0.02, two seconds in all. The limit turns a board that never leaves
    // into a failed check instead of an endless loop.
    for (int f = 0; f < 100 && board()->isVisible(); ++f)
        frame(0.02f);
    EXPECT_FALSE(board()->isVisible());
    EXPECT_TRUE(game->getFinishPanel()->isVisible());
    // The panel recorded the level with the player: the counter under it says
    // the same total, the level's score counted once.
    const Long recorded = Long(cPlayer::getInstance()->getScores());
    // More than 2400 means that finishing added points of its own. If the total still added the
    // level's score to the player's, it would now run ahead of the recorded figure.
    EXPECT_GT(recorded, 2400);
    EXPECT_EQ(game->getTotalScore(), recorded);
}

TEST_F(GameTest, AReplayedLevelsMovesLabelReadsAsAtTheStart)
{
    std::string labelled = levelDocument();
    const std::string plainBar = "<TimeBar position=\"90,100\" size=\"150,150\" Visible=\"1\" Enable=\"1\"/>";
    // Swaps the self-closing bar for one with a label inside. The searched text has to match the
    // document character for character, or replace() throws on npos.
    labelled.replace(labelled.find(plainBar), plainBar.size(),
                     "<TimeBar position=\"90,100\" size=\"150,150\" Visible=\"1\" Enable=\"1\">"
                     "<MovesLabel Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" String=\"LevelMoves\" OutString=\"LevelNoMoves\" ScoreString=\"LevelMovesToScore\" "
                     "SunsWords3=\"LevelSuns3\" Visible=\"1\" Enable=\"1\"/></TimeBar>");
    putData("game/game.xml", labelled);
    begin();
    cGame* game = level(true);
    game->startGame(false);
    // Looks the label up again on each call, so it reads what the screen shows at that moment.
    // Copying wide characters into a narrow string is enough for these plain ASCII words.
    const auto label = [game] {
        const WString& wide = game->getTimeBar()->getMovesLabel()->getText();
        return std::string(wide.begin(), wide.end());
    };
    const std::string atStart = label();
    EXPECT_EQ(atStart, "Moves for 3 suns");
    game->getStartCounter()->finish();
    frame(1.0f);
    board()->setState(cBoard::FINISHED);
    cGame::OnFinishBoard(game);
    for (int f = 0; f < 100 && !game->getFinishPanel()->isVisible(); ++f)
        frame(0.02f);
    ASSERT_TRUE(game->getFinishPanel()->isVisible());
    // Proves that the words did change at the finish; without this the check after replay() could
    // pass on a label that had never moved.
    EXPECT_EQ(label(), "Moves to score");
    game->getFinishPanel()->replay();
    EXPECT_EQ(label(), atStart) << "the new level's moves are not turning into score";
    // Two more seconds of frames catch a change that comes late, for example from scoring that
    // still runs after the replay.
    for (int f = 0; f < 100; ++f)
        frame(0.02f);
    EXPECT_EQ(label(), atStart);
}

TEST_F(GameTest, TheMovesBoxShowsNoNumberUntilTheLevelGivesItsBudget)
{
    // The screen is built (its finish panel hidden, which stops any scoring)
    // before the level's start sets the budget: a 0 meanwhile reads as no moves.
    begin();
    cGame* game = level();
    const cTextLine* number = game->getTimeBar()->getTimeText();
    // Empty text, not "0", is what is asked for before the start.
    EXPECT_EQ(number->getText(), L"");
    game->startGame(false);
    EXPECT_FALSE(number->getText().empty()) << "the budget, once given, shows";
}

TEST_F(GameTest, StepsCountOnlyInStepMode)
{
    begin();
    cGame* game = level();
    game->startGame(false);
    cTimeBar* bar = game->getTimeBar();
    ASSERT_FLOAT_EQ(bar->getTime(), 120.0f);
    // The mode that counts comes first: 120 drops to 119. In mode 0 the value is read again and
    // stays at 119, so the second round does not depend on the first one's result.
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        bar->setCountMode(mode);
        const float before = bar->getTime();
        game->decStep();
        EXPECT_FLOAT_EQ(bar->getTime(), before - (mode == 1 ? 1.0f : 0.0f));
    }
}

TEST_F(GameTest, BackgroundsFollowTheSequenceAndTheModuleLoadsTheComingOne)
{
    for (const char* folder : {"back_green", "back_yellow", "back_violet", "back_blue"})
        putData(std::string("game/back/") + folder + "/back.png", "png");
    begin();
    cGameModule module;
    std::vector<UInt> indices;
    // Six rounds run past the four backgrounds, so the list also shows the sequence wrapping
    // round: 1, 3, 2, 4 and then 1, 3 again.
    for (int i = 0; i < 6; ++i) {
        module.collectResources();
        const std::list<String>& queue = module.getLoadQueue();
        // Looks at the coming index without using it up. The level built below takes it, so the
        // resources have to be collected before level().
        const String expected = cGameModule::backFolder(cGame::peekBackIndex());
        // Counts the paths that begin with the background folder: exactly one background is
        // queued, not all four.
        EXPECT_EQ(std::count_if(queue.begin(), queue.end(),
                                [](const String& _path) { return _path.find("game/back/") == 0; }),
                  1);
        // The queue holds its paths in lower case, whereas backFolder() keeps its capitals, so the
        // expected path is lowered before the search.
        EXPECT_NE(std::find(queue.begin(), queue.end(), toLowerAscii(expected) + "/back.png"), queue.end());
        cGame* game = level();
        indices.push_back(game->getBackIndex());
        EXPECT_EQ(cLevelLinks::getLevelBackIndex(), Int(game->getBackIndex()));
        delete game;
    }
    EXPECT_EQ(indices, (std::vector<UInt>{1, 3, 2, 4, 1, 3}));
    EXPECT_STREQ(cGameModule::backFolder(1), "Game/back/back_green");
    EXPECT_STREQ(cGameModule::backFolder(3), "Game/back/back_violet");
}

TEST_F(GameTest, AContinuedLevelComesBackOnTheBackgroundItWasLeftOn)
{
    for (const char* folder : {"back_green", "back_yellow", "back_violet", "back_blue"})
        putData(std::string("game/back/") + folder + "/back.png", "png");
    begin();
    cGameModule module;
    // The player's second level is left with a save game, on the violet background.
    delete level();
    // The level just deleted took index 1, so this one gets 3, the next of the sequence.
    module.collectResources();
    cGame* left = level();
    ASSERT_EQ(left->getBackIndex(), 3u);
    delete left;
    // The presence of this file is what makes the following levels continued ones; its content is
    // not read by the checks.
    cFileManager::getInstance()->writeWholeFile(cGame::getSaveFileName(), "save", 4);

    struct Case {
        const char* what;
        // Indices run from 1 to 4. Both 0 and 9 fall outside and give way to 1, the first of the
        // sequence.
        Int kept;
        UInt expected;
    };
    // A player saved before the background was kept with him has none: the
    // sequence starts as it always did.
    const Case cases[] = {{"kept violet", 3, 3}, {"kept blue", 4, 4}, {"none kept", 0, 1}, {"out of range", 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The next run of the program starts the sequence anew.
        cGame::restartBackSequence();
        // Set in each round before the resources are collected, because the module and the screen
        // must both arrive at the same background: one queues it, the other shows it.
        cPlayer::getInstance()->setLastBackIndex(c.kept);
        module.collectResources();
        const String expected = toLowerAscii(cGameModule::backFolder(c.expected)) + "/back.png";
        const std::list<String>& queue = module.getLoadQueue();
        EXPECT_NE(std::find(queue.begin(), queue.end(), expected), queue.end());
        cGame* game = level();
        EXPECT_EQ(game->getBackIndex(), c.expected);
        delete game;
    }
    // The sequence goes on from the continued level's background.
    cGame::restartBackSequence();
    // The continued level takes background 2. Deleting the save afterwards makes the next level a
    // new one, which gets 4, the index after 2 in the order 1, 3, 2, 4.
    cPlayer::getInstance()->setLastBackIndex(2);
    module.collectResources();
    delete level();
    cFileManager::getInstance()->deleteFile(cGame::getSaveFileName());
    module.collectResources();
    cGame* next = level();
    EXPECT_EQ(next->getBackIndex(), 4u);
    delete next;
}

TEST_F(GameTest, AMissingBackgroundIsNamedAndLeavesNoLevelBehind)
{
    // This document makes the screen ask for a background that is not in the data, so building it
    // throws.
    putData("game/game.xml", levelDocument(1));
    begin();
    const std::string failure = TestSupport::failureOf([this] { level(); });
    EXPECT_NE(failure.find("Back1 not found!"), std::string::npos) << failure;
    // The build stops halfway, when some parts already exist. Each of them has to sign off again,
    // or later code would reach a level that is gone.
    EXPECT_FALSE(cGame::exists());
    EXPECT_FALSE(cBuyStepsPanel::exists());
    // Compares the link itself with null and does not call it.
    EXPECT_EQ(cLevelLinks::getLevelTimeBar, nullptr);
}

TEST_F(GameTest, EscapeOpensThePauseMenuOnlyInPlayAndLeavesWithTheScreen)
{
    begin();
    cGameMenu* menu = new cGameMenu(nullptr);
    cGame* game = nullptr;
    // Building inside failureOf() turns an exception into text, so that a failed build is reported
    // with its reason by the check below.
    const std::string made = TestSupport::failureOf([&] { game = level(true); });
    ASSERT_EQ(made, "<no failure>");
    game->startGame(false);
    key(KEY_ESCAPE);
    EXPECT_FALSE(menu->isVisible()) << "the menu button waits for the counter";

    cGame::OnCounterFinish(game);
    // The board takes no input while it slides in.
    frame(1.0f);
    frame(1.0f);
    key(KEY_ESCAPE);
    EXPECT_TRUE(menu->isVisible());
    // The menu is the view that holds the pause, which is why its own closing can give the level
    // back.
    EXPECT_EQ(game->getDisablingKey(), menu);
    frame(1.0f);
    key(KEY_ESCAPE);
    frame(1.0f);
    EXPECT_FALSE(menu->isVisible()) << "Escape closes the menu through its own close";
    EXPECT_TRUE(game->isUIEnabled());

    // The callback works as a switch: the first call opens the menu, the second closes it, and the
    // level is enabled again after that.
    cGame::OnButton(game->getMenuButton());
    EXPECT_TRUE(menu->isVisible());
    frame(1.0f);
    cGame::OnButton(game->getMenuButton());
    frame(1.0f);
    EXPECT_FALSE(menu->isVisible()) << "the menu button closes the menu it opened";
    EXPECT_TRUE(game->isUIEnabled());

    // The menu outlives the screen on purpose. A key handler still registered by the deleted
    // screen would answer the next Escape by opening it.
    delete game;
    key(KEY_ESCAPE);
    EXPECT_FALSE(menu->isVisible()) << "no handler is left behind";
}

TEST_F(GameTest, TheMenuButtonOpensNoPauseMenuOverTheExitOrTheLeaveQuestion)
{
    putData("ui/yesnoexit.xml", TextTest::shipped("ui/yesnoexit.xml"));
    begin();
    cGameMenu* menu = new cGameMenu(nullptr);
    cGame* game = level(true);
    game->startGame(false);
    cGame::OnCounterFinish(game);
    frame(1.0f);
    frame(1.0f);
    // The board must be in play here; otherwise the menu could stay closed for that reason and the
    // checks below would prove nothing.
    ASSERT_TRUE(board()->isEnabled());

    cApplication::onAppFinish();
    frame(1.0f);
    ASSERT_EQ(questions().size(), 1u);
    cGame::OnButton(game->getMenuButton());
    frame(1.0f);
    EXPECT_FALSE(menu->isVisible()) << "the exit question holds the level, not a pause menu";
    // Escape answers the exit question, and the level must be enabled again before the second half
    // starts.
    key(KEY_ESCAPE);
    frame(1.0f);
    frame(1.0f);
    ASSERT_TRUE(game->isUIEnabled());

    cGame::OnButton(game->getMenuButton());
    frame(1.0f);
    ASSERT_TRUE(menu->isVisible()) << "in play the button pauses";
    // Leaving from the menu replaces it with a question: the menu hides and one question stands,
    // while the level stays paused.
    cGameMenu::onButton(menu->getExitButton());
    frame(1.0f);
    ASSERT_EQ(questions().size(), 1u);
    ASSERT_FALSE(menu->isVisible());
    cGame::OnButton(game->getMenuButton());
    frame(1.0f);
    EXPECT_FALSE(menu->isVisible()) << "the leave question holds the level, not a pause menu";
    // The refused click must not lift the pause either, since the question is still waiting for an
    // answer.
    EXPECT_FALSE(game->isUIEnabled());
}

} // namespace
