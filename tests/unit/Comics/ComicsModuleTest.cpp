// The comics module under the application on a clock the test steps: its
// creation step builds the waiting screen's scenes, running starts the story,
// its enabling reaches the screen, Skip ends in the application's next module,
// and leaving the module discards the screen.

#include "unit/Common/ShellFixture.h"

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "Game/cGameModule.h"
#include "MainMenu/cMenuModule.h"

#include "engine/Ui/cTextAnimButton.h"

using namespace Engine;
using namespace ShellTest;

namespace {

// Takes the comics screen through a whole life under the application: made, run, skipped and
// discarded, then followed by a second one. SetUp writes a story of two scenes and makes the
// application before the three modules. The tests pass the comics module to startModule, then step
// frames through framesUntil until the status or state they wait for is reached. The last test
// starts the same module with no screen made.
class ComicsModuleTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        putData("comics/comics.xml", R"(<Comics>
 <NextButton position="740,570" size="100,40" deep="50" Visible="1" Enable="1"/>
 <SkipButton position="60,570" size="100,40" deep="50" Visible="1" Enable="1"/>
 <Fade position="400,300" size="800,600" deep="900" Visible="1" Enable="1"/>
 <Comics1><Scene1 TimeShowing="3"/><Scene2 TimeShowing="3"/></Comics1>
</Comics>)");
        startShell();
        application = new cApplication();
        module = std::make_unique<cComicsModule>();
        game = std::make_unique<cGameModule>();
        menu = std::make_unique<cMenuModule>();
    }
    void TearDown() override
    {
        // The first test ends with its second screen still alive, so that one is deleted here,
        // ahead of the module playing it.
        if (cComics::exists())
            delete cComics::getInstance();
        module.reset();
        game.reset();
        menu.reset();
        ShellFixture::TearDown();
    }
    // Tests the condition before each 0.05 s frame: 0 means it already held, 10 means ten frames
    // or half a second went by. The default limit gives 101 looks, about five seconds, before -1.
    template <class CONDITION>
    int framesUntil(CONDITION _condition, int _limit = 100)
    {
        for (int frames = 0; frames <= _limit; ++frames) {
            if (_condition())
                return frames;
            frame(0.05f);
        }
        return -1;
    }

    cApplication* application = nullptr;
    std::unique_ptr<cComicsModule> module;
    std::unique_ptr<cGameModule> game;
    std::unique_ptr<cMenuModule> menu;
};

} // namespace

TEST_F(ComicsModuleTest, TheScenesComeInTheCreationStepAndSkipLeadsToTheLevel)
{
    openPlayer(L"Ann").setComicsState(0);
    cComics* screen = new cComics(0);
    application->startModule(module.get());
    ASSERT_GE(framesUntil([&] { return module->getStatus() >= MODULE_CREATING; }), 0);
    // Making the screen builds no scenes: the list is still empty here and holds both scenes of
    // Comics1 once the module runs.
    EXPECT_TRUE(screen->getScenes().empty());
    ASSERT_GE(framesUntil([&] { return module->getStatus() == MODULE_RUNNING; }), 0);
    EXPECT_EQ(screen->getScenes().size(), 2u);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isEnabled());

    module->disable();
    EXPECT_FALSE(screen->isEnabled()) << "the module's enabling reaches the screen";
    module->enable();
    EXPECT_TRUE(screen->isEnabled());

    ASSERT_GE(framesUntil([&] { return screen->getFade()->getValue() == 0.0f; }), 0);
    cComics::onSkip(screen->getSkipButton());
    // The lower bound is 10, not 0: leaving must take at least half a second, so an instant cut to
    // the game module fails.
    ASSERT_GE(framesUntil([&] { return application->getCurrentModule() == game.get(); }), 10);
    EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 1u);
    // From here on `screen` points to a deleted object and must not be used.
    ASSERT_GE(framesUntil([&] { return !cComics::exists(); }), 0) << "left, the module discards the screen";

    // The next comics is a new screen, which the module plays again.
    cComics* next = new cComics(0);
    application->startModule(module.get());
    ASSERT_GE(framesUntil([&] { return module->getStatus() == MODULE_RUNNING; }), 0);
    EXPECT_EQ(next->getScenes().size(), 2u);
}

TEST_F(ComicsModuleTest, WithoutAScreenTheModuleRunsWithNothingToShow)
{
    application->startModule(module.get());
    ASSERT_GE(framesUntil([&] { return module->getStatus() == MODULE_RUNNING; }), 0);
    module->disable();
    module->enable();
    EXPECT_FALSE(cComics::exists());
}
