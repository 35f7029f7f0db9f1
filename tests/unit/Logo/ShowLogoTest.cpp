// The logo module and its logo screen on a clock the test steps, with keys and
// clicks going through the real input pass: the sequence's timing, the skip
// toggle, a list without any usable logo and fades without length.

#include "unit/Common/ShellFixture.h"
#include "unit/input/FakeInputSystem.h"
#include "unit/Ui/TextFixture.h"

#include "Logo/cLogoInfo.h"
#include "Logo/cLogoModule.h"
#include "Logo/cShowLogo.h"
#include "MainMenu/cMenuModule.h"

#include "engine/input/cInput.h"

#include <cmath>

using namespace Engine;
using namespace ShellTest;

namespace {

const Float kLogoFrame = 0.02f;

std::string logoElement(const std::string& _picture, const std::string& _times = "")
{
    return "<Logo Picture=\"" + _picture + "\" size=\"480,300\" Visible=\"1\" " + _times + "/>";
}

// The menu module without its screens and its player check: only its start matters here.
class BareMenu : public cMenuModule {
public:
    void onCreating() override { cModule::onCreating(); }
    void startRunning() override { cModule::startRunning(); }
};

class ShowLogoTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        putData("textures/logo/a.png", "");
        putData("textures/logo/b.png", "");
        putData("textures/logo/c.png", "");
    }
    void TearDown() override
    {
        dropModules();
        ShellFixture::TearDown();
        input.reset();
    }
    void dropModules()
    {
        logoModule.reset();
        menu.reset();
        if (cShowLogo::exists())
            delete cShowLogo::getInstance();
    }
    // Everything a round of a table built, so that the next can start anew.
    void endRound()
    {
        dropModules();
        if (cPreloader::exists())
            delete cPreloader::getInstance();
        delete cApplication::getInstance();
        cScavenger::freeAll();
        input.reset();
        logic.reset();
        stop();
    }

    // The managers, the application, the menu and the logo module over a
    // logo list; the logo module started and run until it runs.
    void startLogos(const std::string& _list, const std::string& _menuDocument = "<M/>")
    {
        putData("logo/showlogo.xml", "<ShowLogo Enable=\"1\"><List>" + _list + "</List></ShowLogo>");
        putData("modules/menumodule.xml", _menuDocument);
        startShell();
        auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
        system = owned.get();
        input = std::make_unique<cInput>(std::move(owned));
        new cApplication();
        menu = std::make_unique<BareMenu>();
        logoModule = std::make_unique<cLogoModule>();
        cApplication::getInstance()->startModule(logoModule.get());
        for (int i = 0; i < 10 && logoModule->getStatus() != MODULE_RUNNING && !menuStarted(); ++i)
            step();
    }
    void step(Float _delta = kLogoFrame)
    {
        input->process();
        frame(_delta);
    }
    bool menuStarted() const
    {
        return cApplication::getInstance()->getCurrentModule() == menu.get()
            || menu->getStatus() != MODULE_HYBERNATING;
    }
    // Frames until the condition holds; the time it took, or -1 after 10 s.
    template <class CONDITION>
    Float runUntil(CONDITION _condition)
    {
        Float time = 0.0f;
        for (; time < 10.0f; time += kLogoFrame) {
            if (_condition())
                return time;
            step();
        }
        return -1.0f;
    }
    static cShowLogo* screen() { return cShowLogo::getInstance(); }
    static Float alphaOf(Int _index) { return screen()->getLogos()[_index]->getAlpha(); }
    static void setToggle(bool _set)
    {
        while (cShowLogo::getAnyKeyToggle() != _set)
            cShowLogo::onAnyKey(nullptr);
    }

    std::unique_ptr<cInput> input;
    InputTest::FakeInputSystem* system = nullptr;
    std::unique_ptr<cMenuModule> menu;
    std::unique_ptr<cLogoModule> logoModule;
};

} // namespace

TEST_F(ShowLogoTest, TwoLogosWithDefaultTimesReachTheMenuAfterAboutTwoPointEightSeconds)
{
    startLogos(logoElement("textures/logo/a.png") + logoElement("textures/logo/missing.png")
               + logoElement("textures/logo/b.png"));
    ASSERT_EQ(logoModule->getStatus(), MODULE_RUNNING);
    ASSERT_NE(screen(), nullptr);
    ASSERT_EQ(screen()->getLogos().size(), 2u) << "the logo without its picture is left out";
    EXPECT_TRUE(screen()->isVisible());
    EXPECT_TRUE(cPreloader::exists()) << "the second creation step makes the preloader";
    EXPECT_FALSE(cPreloader::getInstance()->isVisible());
    EXPECT_TRUE(logic->keepRunning) << "the logos play on while paused";
    for (const cLogoInfo* logo : screen()->getLogos()) {
        EXPECT_FLOAT_EQ(logo->fadeUpTime, 0.2f);
        EXPECT_FLOAT_EQ(logo->showTime, 1.0f);
        EXPECT_FLOAT_EQ(logo->fadeDownTime, 0.2f);
    }

    step(0.1f);
    EXPECT_NEAR(alphaOf(0), 0.5f, 1e-4f) << "half way up";
    // Each phase may take one frame more than its time: the show phase ends
    // only past its time, and the fades may fall a rounding short of theirs.
    const Float second = runUntil([] { return screen()->getCurrent() == 1; }) + 0.1f;
    EXPECT_GE(second, 1.4f - 1e-3f);
    EXPECT_LE(second, 1.4f + 3 * kLogoFrame + 1e-3f);
    EXPECT_FLOAT_EQ(alphaOf(1), 0.0f) << "the next logo starts in the same frame, unseen";
    EXPECT_FALSE(screen()->getLogos()[0]->isVisible());
    EXPECT_EQ(screen()->getPhase(), cShowLogo::FADE_UP);

    const Float rest = runUntil([&] { return menuStarted(); });
    ASSERT_GE(rest, 0.0f) << "the menu never started";
    EXPECT_GE(second + rest, 2.8f - 1e-3f);
    EXPECT_LE(second + rest, 2.8f + 6 * kLogoFrame + 1e-3f);
    step();
    EXPECT_FALSE(cShowLogo::exists()) << "the screen is deleted after its last frame";
    EXPECT_EQ(logoModule->getStatus(), MODULE_HYBERNATING);
}

TEST_F(ShowLogoTest, EverySecondKeyOrButtonEventSkipsWithoutAFadeOut)
{
    enum eEvent { KEY_DOWN, KEY_UP, CLICK_DOWN, CLICK_UP };
    const struct {
        bool toggle;
        std::vector<eEvent> events;
        std::vector<int> current; // after each event; -1 the menu started
        bool toggleAfter;
    } cases[] = {
        // A stroke skips on its press; a click on its press and on its release.
        {true, {KEY_DOWN, KEY_UP, CLICK_DOWN, CLICK_UP}, {1, 1, 2, -1}, false},
        // With the toggle clear a stroke skips on its release.
        {false, {KEY_DOWN, KEY_UP, KEY_DOWN, KEY_UP}, {0, 1, 1, 2}, false},
        {false, {CLICK_DOWN, CLICK_UP, KEY_DOWN}, {1, 1, 2}, false},
        {true, {CLICK_DOWN, CLICK_UP, KEY_DOWN}, {1, 2, 2}, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        setToggle(c.toggle);
        startLogos(logoElement("textures/logo/a.png") + logoElement("textures/logo/b.png")
                   + logoElement("textures/logo/c.png"));
        ASSERT_NE(screen(), nullptr) << row;
        // Into the first logo's show phase.
        runUntil([] { return screen()->getPhase() == cShowLogo::SHOWING; });
        for (size_t i = 0; i < c.events.size(); ++i) {
            switch (c.events[i]) {
            case KEY_DOWN: system->keyboard->press(KEY_SPACE); break;
            case KEY_UP: system->keyboard->release(KEY_SPACE); break;
            case CLICK_DOWN: system->mouse->records.push_back({kMouseButtonOffset, kInputPressedBit}); break;
            case CLICK_UP: system->mouse->records.push_back({kMouseButtonOffset, 0}); break;
            }
            const Int before = screen() ? screen()->getCurrent() : -1;
            step();
            if (c.current[i] < 0) {
                EXPECT_TRUE(menuStarted()) << "row " << row << " event " << i;
                continue;
            }
            ASSERT_NE(screen(), nullptr) << "row " << row << " event " << i;
            EXPECT_EQ(screen()->getCurrent(), c.current[i]) << "row " << row << " event " << i;
            if (screen()->getCurrent() != before) {
                EXPECT_EQ(screen()->getPhase(), cShowLogo::FADE_UP) << row;
                EXPECT_NEAR(alphaOf(c.current[i]), 0.1f, 1e-4f) << "one frame into its fade-up";
                EXPECT_FALSE(screen()->getLogos()[before]->isVisible()) << "cut without a fade-out";
            }
        }
        EXPECT_EQ(cShowLogo::getAnyKeyToggle(), c.toggleAfter) << row;
        EXPECT_EQ(menu->getStatus() == MODULE_HYBERNATING, c.current.back() >= 0) << row;

        endRound();
        ++row;
    }
}

TEST_F(ShowLogoTest, KeysAfterTheScreenEndedStartTheMenuOnce)
{
    setToggle(true);
    startLogos(logoElement("textures/logo/a.png"), "<M NeedPreload=\"1\"/>");
    runUntil([] { return screen()->getPhase() == cShowLogo::SHOWING; });
    // One frame with a click and a stroke: the click's press ends the screen,
    // and the handlers already collected for that frame still run.
    system->mouse->records.push_back({kMouseButtonOffset, kInputPressedBit});
    system->mouse->records.push_back({kMouseButtonOffset, 0});
    system->keyboard->press(KEY_SPACE);
    system->keyboard->release(KEY_SPACE);
    step();
    EXPECT_EQ(logoModule->getStatus(), MODULE_RUN_FINISHED);
    EXPECT_GT(runUntil([&] { return menu->getStatus() == MODULE_RUNNING; }), 0.0f);
    EXPECT_EQ(logoModule->getStatus(), MODULE_HYBERNATING);
    EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), menu.get());
}

TEST_F(ShowLogoTest, WithoutAnyUsableLogoTheMenuStartsAndNoPreloaderIsMade)
{
    const std::string lists[] = {
        logoElement("textures/logo/none.png") + logoElement(""),
        "",
    };
    for (const char* menuDocument : {"<M/>", "<M NeedPreload=\"1\" ShowPreload=\"1\"/>"}) {
        for (const std::string& list : lists) {
            startLogos(list, menuDocument);
            // Started at once, or behind the loader screen once the logo module's run is finished.
            EXPECT_TRUE(menuStarted() || logoModule->getStatus() == MODULE_RUN_FINISHED) << menuDocument;
            EXPECT_NE(logoModule->getStatus(), MODULE_RUNNING) << menuDocument;
            EXPECT_GT(runUntil([&] { return menu->getStatus() == MODULE_RUNNING; }), -0.5f) << menuDocument;
            EXPECT_EQ(menu->getStatus(), MODULE_RUNNING) << menuDocument;
            EXPECT_EQ(logoModule->getStatus(), MODULE_HYBERNATING) << menuDocument;
            EXPECT_FALSE(cPreloader::exists()) << menuDocument;
            EXPECT_FALSE(cShowLogo::exists()) << menuDocument;

            endRound();
        }
    }
}

TEST_F(ShowLogoTest, FadesWithoutLengthEndTheirPhaseInItsFirstFrame)
{
    startLogos(logoElement("textures/logo/a.png", "FadeUpTime=\"0\" ShowTime=\"0.1\" FadeDownTime=\"0\"")
               + logoElement("textures/logo/b.png", "FadeUpTime=\"-1\" FadeDownTime=\"0\""));
    ASSERT_NE(screen(), nullptr);
    step();
    EXPECT_EQ(screen()->getPhase(), cShowLogo::SHOWING);
    EXPECT_FLOAT_EQ(alphaOf(0), 1.0f);
    runUntil([] { return screen()->getPhase() == cShowLogo::FADE_DOWN; });
    step();
    EXPECT_EQ(screen()->getCurrent(), 1) << "the fade-down ended in its first frame";
    EXPECT_FLOAT_EQ(alphaOf(0), 0.0f);
    step();
    EXPECT_FLOAT_EQ(alphaOf(1), 1.0f) << "a negative fade-up time is no fade either";
    for (const cLogoInfo* logo : screen()->getLogos())
        EXPECT_FALSE(std::isnan(logo->getAlpha()));
}

// The menu comes after the logos: its resources are read while they show.
TEST_F(ShowLogoTest, TheMenuReadsItsResourcesAheadWhileTheLogosShow)
{
    putData("textures/m.png", "");
    startLogos(logoElement("textures/logo/a.png"),
               "<M NeedPreload=\"1\"><Files><F Path=\"textures/m.png\"/></Files></M>");
    ASSERT_EQ(logoModule->getStatus(), MODULE_RUNNING);
    EXPECT_EQ(cModule::getModuleAhead(), menu.get());
    EXPECT_EQ(menu->getStatus(), MODULE_HYBERNATING);
}

// With the shipped module documents the logo screen takes keys and clicks from
// the first frame on: a key pressed while the window showed nothing yet skips
// the first logo, and a click on the next leads to the menu, whole and
// running in that same frame.
TEST_F(ShowLogoTest, WithTheShippedModulesTheFirstFrameTakesTheSkipAndTheMenuFollowsAtOnce)
{
    putData("modules/logomodule.xml", TextTest::shipped("modules/logomodule.xml"));
    setToggle(true);
    startLogos(logoElement("textures/logo/a.png") + logoElement("textures/logo/b.png"),
               TextTest::shipped("modules/menumodule.xml"));
    ASSERT_EQ(logoModule->getStatus(), MODULE_RUNNING) << "running before any frame";
    ASSERT_NE(screen(), nullptr);
    EXPECT_FLOAT_EQ(screen()->getElapsed(), 0.0f) << "no frame has run yet";
    EXPECT_TRUE(screen()->isEnabled());
    system->keyboard->press(KEY_SPACE);
    step();
    EXPECT_EQ(screen()->getCurrent(), 1) << "the first frame's key skipped";
    system->keyboard->release(KEY_SPACE);
    step();
    system->mouse->records.push_back({kMouseButtonOffset, kInputPressedBit});
    step();
    EXPECT_EQ(menu->getStatus(), MODULE_RUNNING) << "no loader screen, no frames of building";
    EXPECT_EQ(logoModule->getStatus(), MODULE_HYBERNATING);
    EXPECT_FALSE(cApplication::getInstance()->getLoaderScreen()->isVisible());
}
