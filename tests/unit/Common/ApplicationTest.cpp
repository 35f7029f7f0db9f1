// The application: switches at once and behind the loader screen, a second
// request during a switch, the step after the comics and the screen in front.
// The loader screen is the real fade picture on the test's clock: 0.125 s
// frames, so each 0.5 s fade takes four frames and calls back in the fifth.

#include "unit/Common/ShellFixture.h"

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "Game/cGameMenu.h"
#include "Game/cGameModule.h"
#include "Logo/cLogoModule.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cShopModule.h"

using namespace Engine;
using namespace ShellTest;

namespace {

const Float kFrame = 0.125f;

class ApplicationTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            putData("res/r" + std::to_string(i) + ".wav", "");
        putData("modules/preload.xml", "<M NeedPreload=\"1\"/>");
        putData("modules/whole.xml", "<M NeedContinuousCtor=\"0\"/>");
        putData("modules/steps.xml", "<M/>");
        putData("modules/preloadwhole.xml", "<M NeedPreload=\"1\" NeedContinuousCtor=\"0\"/>");
        putData("game/gamemenu.xml", "<GameMenu/>");
        putData("modules/preload3.xml",
                "<M NeedPreload=\"1\"><Files><A Path=\"res/r0.wav\"/><B Path=\"res/r1.wav\"/>"
                "<C Path=\"res/r2.wav\"/></Files></M>");
        // The comics screen reads its document when it is built.
        putData("comics/comics.xml", "<Comics/>");
        startShell();
        application = new cApplication();
    }
    void TearDown() override
    {
        delete cComics::getInstance();
        delete cGameMenu::getInstance();
        ShellFixture::TearDown();
    }

    // A running module to switch away from.
    TestModule& runningModule()
    {
        TestModule& module = addModule(1);
        application->startModuleForce(&module);
        runUntil([&] { return module.getStatus() == MODULE_RUNNING; });
        return module;
    }
    // Frames until the condition holds; how many it took, or -1 after 40.
    template <class CONDITION>
    int runUntil(CONDITION _condition)
    {
        for (int frames = 0; frames <= 40; ++frames) {
            if (_condition())
                return frames;
            frame(kFrame);
        }
        return -1;
    }
    Float loader() const { return application->getLoaderScreen()->getValue(); }

    cApplication* application = nullptr;
};

} // namespace

TEST_F(ApplicationTest, AModuleWithoutPreloadStartsWithinTheCallAndNeverShowsTheLoaderScreen)
{
    TestModule& first = addModule(1);
    application->startModule(&first);
    EXPECT_EQ(first.getStatus(), MODULE_LOADING) << "the first start has nothing to finish";
    EXPECT_EQ(application->getCurrentModule(), &first);
    EXPECT_EQ(runUntil([&] { return first.getStatus() == MODULE_RUNNING; }), 3);

    TestModule& next = addModule(2);
    application->startModule(&next);
    EXPECT_EQ(first.getStatus(), MODULE_HYBERNATING);
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(next.getStatus(), MODULE_LOADING);
    EXPECT_TRUE(next.isVisible());
    EXPECT_TRUE(next.isEnabled());
    EXPECT_EQ(runUntil([&] { return next.getStatus() == MODULE_RUNNING; }), 4);
    EXPECT_FALSE(application->getLoaderScreen()->isVisible());
}

// A module that loads nothing over frames and builds in one go is built and
// run within the switch to it, so no frame shows it unfinished; either need
// keeps the frames.
TEST_F(ApplicationTest, AModuleWithoutPreloadBuiltInOneGoRunsWithinTheSwitch)
{
    struct sCase {
        const char* document;
        eModuleStatus afterTheCall;
    };
    for (const sCase& c : {sCase{"modules/whole.xml", MODULE_RUNNING}, sCase{"modules/steps.xml", MODULE_LOADING},
                           sCase{"modules/preloadwhole.xml", MODULE_HYBERNATING}}) {
        SCOPED_TRACE(c.document);
        TestModule& from = runningModule();
        TestModule& to = addModule(3, c.document);
        application->startModule(&to);
        EXPECT_EQ(to.getStatus(), c.afterTheCall);
        if (c.afterTheCall == MODULE_RUNNING) {
            EXPECT_EQ(from.getStatus(), MODULE_HYBERNATING);
            EXPECT_EQ(to.built, (std::vector<UInt>{0, 1, 2}));
            EXPECT_EQ(to.runs, 1);
            EXPECT_TRUE(to.isVisible());
            EXPECT_FALSE(application->getLoaderScreen()->isVisible());
        }
        EXPECT_GE(runUntil([&] { return to.getStatus() == MODULE_RUNNING; }), 0);
        EXPECT_EQ(to.runs, 1);
        EXPECT_EQ(to.built, (std::vector<UInt>{0, 1, 2})) << "every step once";
    }
}

TEST_F(ApplicationTest, APreloadedModuleRunsAfterTheFadeInItsFramesAndTheFadeOut)
{
    TestModule& from = runningModule();
    TestModule& to = addModule(1, "modules/preload.xml");
    application->startModule(&to);
    EXPECT_EQ(from.getStatus(), MODULE_RUN_FINISHED);
    EXPECT_FALSE(from.isEnabled());
    EXPECT_TRUE(from.isVisible()) << "the old screen stays under the fade";

    const int forced = runUntil([&] { return to.getStatus() != MODULE_HYBERNATING; });
    EXPECT_EQ(forced, 5) << "four frames of fade and the callback one frame later";
    EXPECT_EQ(from.getStatus(), MODULE_HYBERNATING);
    EXPECT_FLOAT_EQ(loader(), 1.0f);
    const int prepared = runUntil([&] { return to.getStatus() == MODULE_PREPARED; });
    EXPECT_EQ(prepared, 3) << "the empty queue, one creation step, the finish";
    EXPECT_GE(loader(), 0.75f);
    // The fade out starts in the module's frame; the picture may step in that frame or the next.
    const int running = runUntil([&] { return to.getStatus() == MODULE_RUNNING; });
    EXPECT_GE(running, 4);
    EXPECT_LE(running, 5);
    EXPECT_FLOAT_EQ(loader(), 0.0f);
    EXPECT_FALSE(application->getLoaderScreen()->isVisible());
    EXPECT_EQ(to.runs, 1);
}

TEST_F(ApplicationTest, ASecondRequestDuringASwitchStartsOnlyTheLastModule)
{
    enum eWhen { DURING_FADE_IN, DURING_LOADING, DURING_FADE_OUT };
    for (const eWhen when : {DURING_FADE_IN, DURING_LOADING, DURING_FADE_OUT}) {
        TestModule& from = runningModule();
        TestModule& overtaken = addModule(2, "modules/preload3.xml");
        TestModule& last = addModule(1, "modules/preload.xml");
        application->startModule(&overtaken);
        if (when == DURING_FADE_IN)
            runUntil([&] { return loader() >= 0.5f; });
        else if (when == DURING_LOADING)
            runUntil([&] { return overtaken.getCounter() == 1; });
        else
            runUntil([&] { return overtaken.getStatus() == MODULE_PREPARED && loader() < 1.0f; });
        const Float before = loader();
        application->startModule(&last);
        if (when != DURING_FADE_IN) {
            EXPECT_EQ(overtaken.getStatus(), MODULE_RUN_FINISHED) << when;
        }
        EXPECT_GT(runUntil([&] { return last.getStatus() == MODULE_RUNNING; }), 0) << when;
        EXPECT_EQ(overtaken.getStatus(), MODULE_HYBERNATING) << when;
        EXPECT_EQ(overtaken.runs, 0) << when;
        EXPECT_EQ(from.getStatus(), MODULE_HYBERNATING) << when;
        if (when == DURING_FADE_IN) {
            EXPECT_TRUE(overtaken.built.empty()) << "the fade went on from " << before;
        }
        EXPECT_EQ(last.runs, 1) << when;
    }
}

TEST_F(ApplicationTest, ARequestWithoutPreloadDuringTheFadeInIsOvertakenByTheFadesCallback)
{
    TestModule& from = runningModule();
    TestModule& preloaded = addModule(1, "modules/preload.xml");
    TestModule& direct = addModule(1);
    application->startModule(&preloaded);
    frame(kFrame);
    application->startModule(&direct);
    EXPECT_EQ(from.getStatus(), MODULE_HYBERNATING);
    EXPECT_EQ(direct.getStatus(), MODULE_LOADING);
    EXPECT_GT(runUntil([&] { return preloaded.getStatus() == MODULE_RUNNING; }), 0);
    EXPECT_EQ(direct.getStatus(), MODULE_HYBERNATING);
    EXPECT_EQ(application->getCurrentModule(), &preloaded);
}

TEST_F(ApplicationTest, StartingTheCurrentModuleAgainReloadsIt)
{
    TestModule& module = runningModule();
    application->startModule(&module);
    EXPECT_EQ(module.getStatus(), MODULE_LOADING);
    EXPECT_EQ(runUntil([&] { return module.getStatus() == MODULE_RUNNING; }), 3);
    EXPECT_EQ(module.built, (std::vector<UInt>{0, 0}));
    EXPECT_EQ(module.runs, 2);
}

TEST_F(ApplicationTest, OnModuleLoadedIgnoresAModuleThatIsNotCurrent)
{
    TestModule& current = runningModule();
    TestModule& other = addModule(1);
    other.setStatus(MODULE_PREPARED);
    application->onModuleLoaded(&other);
    EXPECT_EQ(other.getStatus(), MODULE_PREPARED);
    EXPECT_EQ(current.getStatus(), MODULE_RUNNING);
    cApplication::onFadeOffFinish(nullptr);
}

TEST_F(ApplicationTest, EverySwitchClearsTheShopsReadyFlag)
{
    cShopModule shop;
    shop.ready = true;
    application->startModule(&addModule(1));
    EXPECT_FALSE(shop.ready);
}

TEST_F(ApplicationTest, AfterTheComicsTheStateAndTheNextScreenFollowTheKind)
{
    const struct {
        bool player;
        UInt state;
        int kind; // -1: no comics screen
        UInt stored;
        bool game; // else the menu
    } cases[] = {
        {true, 0, 0, 1, true},  {true, 0, 1, 0, true},  {true, 0, -1, 0, true},
        {true, 1, 1, 2, false}, {true, 1, 0, 1, false}, {true, 2, -1, 2, false},
        {false, 0, 0, 0, true}, {false, 0, 1, 0, true},
    };
    cMenuModule menu;
    cGameModule game;
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.player) + " state " + std::to_string(c.state) + " kind "
                                  + std::to_string(c.kind);
        if (c.player) {
            openPlayer(L"Ann").setComicsState(c.state);
        }
        if (c.kind >= 0)
            new cComics(c.kind);
        cApplication::onComicsFinished();
        EXPECT_EQ(application->getCurrentModule(), c.game ? static_cast<cModule*>(&game) : &menu) << label;
        if (c.player) {
            EXPECT_EQ(cPlayer::getInstance()->getComicsState(), c.stored) << label;
            closePlayer();
        }
        delete cComics::getInstance();
        application->startModuleForce(&addModule(1));
    }
    EXPECT_FALSE(cPlayer::exists());
}

TEST_F(ApplicationTest, TheScreenInFrontIsTheFirstEnabledVisibleCandidateOrTheLastOneFound)
{
    cMenuModule* menu = new cMenuModule();
    cShopModule shop;
    cGameModule level;
    EXPECT_EQ(cApplication::getCurrentView(), nullptr);

    level.show();
    level.enable();
    EXPECT_EQ(cApplication::getCurrentView(), nullptr) << "the level module is no candidate";
    shop.show();
    shop.enable();
    menu->show();
    menu->enable();
    EXPECT_EQ(cApplication::getCurrentView(), menu);
    menu->disable();
    EXPECT_EQ(cApplication::getCurrentView(), &shop);
    shop.hide();
    cGameMenu* pause = new cGameMenu();
    pause->show();
    pause->enable();
    EXPECT_EQ(cApplication::getCurrentView(), pause) << "the pause menu is one";
    pause->hide();
    EXPECT_EQ(cApplication::getCurrentView(), pause) << "none qualifies: the last one found";

    cApplication::getCurrentView();
    menu->enable();
    EXPECT_EQ(cApplication::getCurrentView(), menu);
    menu->disable();
    delete menu;
    EXPECT_EQ(cApplication::getLastCurrentView(), nullptr) << "a deleted view is dropped";
    EXPECT_EQ(cApplication::getCurrentView(), nullptr);
}

TEST_F(ApplicationTest, ASecondApplicationIsRefusedWithAPlainText)
{
    const char* refused = nullptr;
    try {
        cApplication second;
    } catch (const char* text) {
        refused = text;
    } catch (...) {
    }
    EXPECT_STREQ(refused, "Object already exist.");
    EXPECT_EQ(cApplication::getInstance(), application);
}

// The frame hook reads ahead for the module that does, in the time the frame
// leaves; a switch to that module lets it read on under the fade, so its
// loading passes all of it, and a switch elsewhere gives back what it read,
// gone once that other screen runs.
TEST_F(ApplicationTest, ASwitchKeepsWhatTheNextModuleReadAheadAndGivesBackAnothers)
{
    clock.perRead = 2;
    auto count = [](const char* _sign) {
        return std::count_if(StandIn::events().begin(), StandIn::events().end(),
                             [&](const std::string& _event) { return _event.rfind(_sign, 0) == 0; });
    };
    for (const bool toIt : {true, false}) {
        SCOPED_TRACE(toIt ? "to the module that read ahead" : "to another");
        StandIn::events().clear();
        TestModule& from = runningModule();
        TestModule& ahead = addModule(1, "modules/preload3.xml");
        TestModule& other = addModule(1, "modules/preload.xml");
        ahead.startLoadingAhead();
        timer.update();
        cApplication::postProcess(nullptr);
        const auto readInFront = count("+res/");
        EXPECT_GT(readInFront, 0);
        EXPECT_LT(readInFront, 3) << "only what the frame's time leaves";
        application->startModule(toIt ? static_cast<cModule*>(&ahead) : &other);
        const int frames = runUntil([&] {
            timer.update();
            cApplication::postProcess(nullptr);
            return from.getStatus() == MODULE_HYBERNATING;
        });
        ASSERT_GE(frames, 0);
        resources->clearResources();
        if (toIt) {
            EXPECT_EQ(count("+res/"), 3) << "read on under the fade";
            runUntil([&] { return ahead.getStatus() == MODULE_RUNNING; });
            EXPECT_EQ(count("+res/"), 3) << "and not read again";
            EXPECT_EQ(count("-res/"), 0);
        } else {
            runUntil([&] { return other.getStatus() == MODULE_RUNNING; });
            resources->clearResources();
            EXPECT_EQ(count("+res/"), readInFront) << "no more read";
            EXPECT_EQ(count("-res/"), readInFront) << "what was read is let go once the next screen runs";
            EXPECT_EQ(cModule::getModuleAhead(), nullptr);
        }
        delete application;
        application = new cApplication();
        modules.clear();
        // What the modules held as they went goes too: the next case counts from nothing.
        resources->releaseHeld();
        resources->clearResources();
    }
}
