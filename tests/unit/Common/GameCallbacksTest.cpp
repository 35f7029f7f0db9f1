// The start and end callbacks: what they create and delete, in which order, and
// a start without "Application.xml".

#include "unit/Common/ShellFixture.h"
#include "unit/Game/LevelScreenData.h"
#include "unit/Tutorial/TutorialData.h"

#include "Comics/cComicsModule.h"
#include "MainMenu/cAchievementManager.h"
#include "Common/cApplication.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "Logo/cLogoModule.h"
#include "Logo/cShowLogo.h"
#include "MainMenu/cMenuLinks.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cShopLinks.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"
#include "main/GameCallbacks.h"

#include "engine/runtime/iEngine.h"

using namespace Engine;
using namespace ShellTest;
using TestSupport::failureOf;

namespace {

// Runs initializeAll and releaseAll over test data and records every step they report through
// callbackStepHook. The hook adds the step's name to callbackSteps and a record of what exists at
// that moment to snapshots, so the same index in both lists belongs to the same step. A test
// prepares its data files, calls startEngine and then the callbacks, and clears the lists between
// start and end to compare each phase alone. The engine class has no window or instance handle to
// offer and answers null for both.
class TestEngine : public iEngine {
public:
    using iEngine::iEngine;
    void* getWindow() const override { return nullptr; }
    void* getInstance() const override { return nullptr; }
};

// Kept at file scope because savedRecord is a plain function with no fixture to write into. SetUp
// empties it, so the steps of one test do not reach the next.
std::vector<std::string> callbackSteps;

// Every object the callbacks name exists from its creation to its deletion.
struct sSnapshot {
    // savedRecord fills these by position. All are bool, so a changed order here would still
    // compile and swap the meanings silently.
    bool application, hook, sounds, effects, achievements, balance, tutorials, menu, comics, player;
};
std::vector<sSnapshot> snapshots;

void savedRecord(const char* _step)
{
    callbackSteps.push_back(_step);
    // The engine may be absent when a step is reported, so the pointer is tested before frameHook
    // is read; the hook flag is false then.
    iEngine* engine = cSingleton<iEngine>::getInstance();
    snapshots.push_back({cApplication::exists(), engine && engine->frameHook == &cApplication::postProcess,
                         cGameSounds::exists(), cEffectsManager::exists(), cAchievementManager::exists(),
                         cBalance::exists(), cTutorials::exists(), cMenuModule::exists(), cComicsModule::exists(),
                         cPlayer::exists()});
}

// Owns the engine and the data the callbacks read. The level made with new cGame() also belongs to
// the test: releaseAll saves a shown level but leaves it alive, so TearDown deletes it.
class GameCallbacksTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Bare root elements are enough for these managers to be built; their contents play no
        // part in these tests.
        putData("effects/effects.xml", "<Effects/>");
        putData("sounds/gamesounds.xml", "<GameSounds/>");
        putData("achivments/achievements.xml", "<Achievements/>");
        putData("achivments/achievementspopup.xml", "<AchievementsPopup/>");
        putData("textures/logo/logo.png", "");
        // One enabled logo, whose picture name comes back in the test of the pictures decoded
        // ahead.
        putData("logo/showlogo.xml",
                "<ShowLogo Enable=\"1\"><List><Logo Picture=\"textures/logo/logo.png\"/></List></ShowLogo>");
        TutorialTest::putTutorialData([this](const char* _path, const std::string& _text) { putData(_path, _text); });
        LevelScreenTest::putLevelScreenData([this](const char* _path, const std::string& _text) { putData(_path, _text); });
        callbackSteps.clear();
        snapshots.clear();
        // Set once the lists are empty, so recording starts with the first callback of the test
        // itself.
        callbackStepHook = &savedRecord;
    }
    void TearDown() override
    {
        // Cleared first, so the releaseAll below no longer writes into the lists.
        callbackStepHook = nullptr;
        delete cGame::getInstance();
        // The logo module discards its screen only when it stops running; deleted
        // while it runs (the end callback), it leaves the screen to the process.
        delete cShowLogo::getInstance();
        // What a failed start left behind.
        releaseAll(nullptr);
        // The links the start made would reach real parts from later tests.
        cShopLinks::takeHeartsButton = nullptr;
        cShopLinks::playHearts = nullptr;
        cShopLinks::deleteSaveGame = nullptr;
        cMenuLinks::isSaveGameExist = nullptr;
        cMenuLinks::deleteSaveGame = nullptr;
        cPlayer::saveGameHook = nullptr;
        cApplication::boardHook = nullptr;
        engine.reset();
        ShellFixture::TearDown();
    }
    // Called by each test and not by SetUp, so that a test can first replace or remove data files
    // such as application.xml. The shell comes first and the engine after it; TearDown takes them
    // down in the reverse order.
    void startEngine()
    {
        startShell();
        engine = std::make_unique<TestEngine>(context);
    }

    // Declared before the engine, so it is built first and outlives the engine it was passed to.
    sContext context;
    std::unique_ptr<TestEngine> engine;
};

} // namespace

TEST_F(GameCallbacksTest, TheStartCreatesEverythingInOrderAndStartsTheLogo)
{
    startEngine();
    EXPECT_TRUE(initializeAll(nullptr));
    EXPECT_EQ(callbackSteps, (std::vector<std::string>{"cApplication", "postProcess", "cGameSounds", "playMusic",
                                               "cEffectsManager", "cAchievementManager", "cBalance", "cTutorials",
                                               "cLogoModule", "cMenuModule", "cShopModule", "cGameModule",
                                               "cComicsModule", "startModule"}));
    // At the start a step is reported once its work is done: index 0 is cApplication with no hook
    // yet, and index 1 is postProcess with the hook already set. Index 6 is cBalance and 8 is
    // cLogoModule.
    ASSERT_EQ(snapshots.size(), callbackSteps.size());
    EXPECT_FALSE(snapshots[0].hook) << "the hook is set after the application";
    EXPECT_TRUE(snapshots[1].hook);
    EXPECT_FALSE(snapshots[2].effects) << "the sounds before the effects";
    EXPECT_FALSE(snapshots[6].tutorials) << "the balance before the tutorials";
    EXPECT_FALSE(snapshots[8].menu) << "the logo module first";
    EXPECT_EQ(engine->frameHookData, nullptr);
    EXPECT_FALSE(cPlayer::exists()) << "the menu makes the player";
    EXPECT_FALSE(cPreloader::exists()) << "the logo module makes the preloader";
    EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), cLogoModule::getInstance());
    EXPECT_EQ(cLogoModule::getInstance()->getStatus(), MODULE_LOADING);
    EXPECT_EQ(cMenuModule::getInstance()->getStatus(), MODULE_HYBERNATING);

    // What the first frame does not show waits for it: the achievement popup
    // and the tip views are made by the frame hook that follows a shown frame.
    EXPECT_EQ(cAchievementManager::getInstance()->getPopup(), nullptr);
    EXPECT_FALSE(cTutorials::getInstance()->hasTipViews());
    // The hook is called by hand after the frame, so the null popup above and the one found below
    // differ only by this frame and hook call.
    frame();
    cApplication::postProcess(nullptr);
    EXPECT_NE(cAchievementManager::getInstance()->getPopup(), nullptr);
    EXPECT_TRUE(cTutorials::getInstance()->hasTipViews());
}

TEST_F(GameCallbacksTest, TheEndSavesTheLevelAndThePlayerAndDeletesEverythingInOrder)
{
    startEngine();
    initializeAll(nullptr);
    // These frames carry the logo module as far as making the preloader, whose deletion is one of
    // the steps expected below.
    for (int i = 0; i < 6; ++i)
        frame();
    ASSERT_TRUE(cPreloader::exists()) << "the logo module's second step";
    // The coins are changed in memory only. Finding 77 again after the player object is gone shows
    // that releaseAll wrote them.
    openPlayer(L"Ann").setCoins(77);
    (new cGame())->show();
    callbackSteps.clear();
    snapshots.clear();

    EXPECT_TRUE(releaseAll(nullptr));
    EXPECT_EQ(callbackSteps, (std::vector<std::string>{"saveGame", "savePlayer", "cPlayer", "cLogoModule", "cMenuModule",
                                               "cShopModule", "cGameModule", "cComicsModule", "stopMusic",
                                               "cGameSounds", "cEffectsManager", "cAchievementManager", "cBalance",
                                               "cTutorials", "cPreloader", "cApplication"}));
    // Sixteen steps, so index 15 is the last. At the end a step is reported before its deletion:
    // the application still exists at its own step.
    ASSERT_EQ(snapshots.size(), callbackSteps.size());
    EXPECT_TRUE(snapshots[1].player) << "saved before it is deleted";
    EXPECT_FALSE(snapshots[3].player);
    EXPECT_TRUE(snapshots[15].application) << "the application last";
    EXPECT_FALSE(snapshots[15].tutorials);
    for (bool left : {cApplication::exists(), cGameSounds::exists(), cEffectsManager::exists(),
                      cAchievementManager::exists(), cBalance::exists(), cTutorials::exists(), cPreloader::exists(),
                      cLogoModule::exists(), cMenuModule::exists(), cShopModule::exists(), cGameModule::exists(),
                      cComicsModule::exists(), cPlayer::exists()})
        EXPECT_FALSE(left);
    frame();
    EXPECT_EQ(openPlayer(L"Ann").getCoins(), 77u) << "the player was saved";
    closePlayer();

    callbackSteps.clear();
    EXPECT_TRUE(releaseAll(nullptr)) << "nothing left to delete";
    EXPECT_EQ(callbackSteps, (std::vector<std::string>{"saveGame"})) << "only the level view, which the test owns";
}

// A lost display ends the process at once, without the end callback: the
// engine's last-save hook saves the level and the player first, deleting
// nothing, and the end callback takes the hook back.
TEST_F(GameCallbacksTest, TheLastSaveOfALostDisplaySavesTheLevelAndThePlayerOnly)
{
    startEngine();
    initializeAll(nullptr);
    for (int i = 0; i < 6; ++i)
        frame();
    // Asserted, because the pointer is called below.
    ASSERT_NE(engine->lastSaveHook, nullptr);
    openPlayer(L"Ann").setCoins(77);
    (new cGame())->show();
    callbackSteps.clear();

    engine->lastSaveHook();
    EXPECT_EQ(callbackSteps, (std::vector<std::string>{"saveGame", "savePlayer"}));
    EXPECT_TRUE(cPlayer::exists());
    EXPECT_TRUE(cApplication::exists());

    EXPECT_TRUE(releaseAll(nullptr));
    EXPECT_EQ(engine->lastSaveHook, nullptr) << "nothing is left to save once the end callback ran";
    frame();
    EXPECT_EQ(openPlayer(L"Ann").getCoins(), 77u) << "the player was saved";
    closePlayer();
}

TEST_F(GameCallbacksTest, APlayerSaveThatFailsAtTheEndIsLoggedAndEverythingIsStillDeleted)
{
    startEngine();
    initializeAll(nullptr);
    for (int i = 0; i < 6; ++i)
        frame();
    openPlayer(L"Ann");
    // A folder where the player's file goes cannot be replaced, as on a full or read-only disk.
    const std::filesystem::path file = user / "profiles/00000001.xml";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "kept");
    callbackSteps.clear();

    EXPECT_TRUE(releaseAll(nullptr));
    // The full end has sixteen steps. No level is open here, so "saveGame" drops out and 15
    // remain, the failed "savePlayer" among them.
    EXPECT_EQ(callbackSteps.size(), 15u) << "every step after the save still runs";
    EXPECT_NE(syslog().find("void cPlayer::save()"), std::string::npos) << syslog();
    EXPECT_NE(syslog().find("File \"profiles/00000001.xml\" can't be"), std::string::npos) << syslog();
    for (bool left : {cApplication::exists(), cPlayer::exists(), cMenuModule::exists(), cPreloader::exists()})
        EXPECT_FALSE(left);
}

TEST_F(GameCallbacksTest, AHiddenLevelIsNotSavedAndMissingSoundsDataStartsSilently)
{
    std::filesystem::remove(data / "sounds/gamesounds.xml");
    startEngine();
    EXPECT_TRUE(initializeAll(nullptr));
    EXPECT_FALSE(cGameSounds::exists());
    // Created but never shown, so "saveGame" is not reported. No player is open either, which
    // makes the first module the first step.
    new cGame();
    callbackSteps.clear();
    releaseAll(nullptr);
    EXPECT_EQ(callbackSteps.front(), "cLogoModule");
}

TEST_F(GameCallbacksTest, ThePicturesDecodedAheadAreThoseTheApplicationAndTheLogoDocumentsName)
{
    // The search goes through nested elements, keeps document order and passes over an element
    // without a Picture, such as Empty.
    putData("application.xml", "<Application><LoaderScreen Picture=\"textures/a.png\"/><WideScreen><Background>"
                               "<Menu Picture=\"textures/b.png\"/><Empty/></Background></WideScreen></Application>");
    startEngine();
    std::vector<String> paths;
    picturesBeforeFirstFrame(paths);
    // The logo screen is built before the first frame too: the fixture's logo.
    EXPECT_EQ(paths, (std::vector<String>{"textures/a.png", "textures/b.png", "textures/logo/logo.png"}));
}

TEST_F(GameCallbacksTest, ADamagedApplicationDocumentNamesNoPictureAhead)
{
    // The closing Application tag is absent, so the document cannot be parsed.
    putData("application.xml", "<Application><LoaderScreen Picture=\"textures/a.png\"/>");
    startEngine();
    // Filled beforehand to show that the list is emptied on failure, and not just left without
    // additions.
    std::vector<String> paths{"left from before"};
    picturesBeforeFirstFrame(paths);
    EXPECT_TRUE(paths.empty()) << "the start callback meets the fault itself";
}

TEST_F(GameCallbacksTest, AStartWithoutTheApplicationDocumentFails)
{
    std::filesystem::remove(data / "application.xml");
    startEngine();
    // The failure text gathers the file's name and the functions it passed through, from the
    // constructor out to initializeAll.
    const std::string failure = failureOf([] { initializeAll(nullptr); });
    EXPECT_NE(failure.find("application.xml"), std::string::npos) << failure;
    EXPECT_NE(failure.find("cApplication::cApplication()"), std::string::npos) << failure;
    EXPECT_NE(failure.find("bool initializeAll(void*)"), std::string::npos) << failure;
    EXPECT_FALSE(cApplication::exists());
    // The constructor threw before its step could be reported, so not even "cApplication" is
    // recorded.
    EXPECT_TRUE(callbackSteps.empty());
}
