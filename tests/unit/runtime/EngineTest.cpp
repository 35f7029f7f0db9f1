// The engine object over the shipped data, with a stand-in window whose drawing
// device records: which singletons it builds and in what order, the start
// callback, the frames and the end callback, and what its end leaves behind.

#include "engine/config/ProfileNameRules.h"
#include "engine/config/cConstants.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/platform/gl/RasterizerThreads.h"
#include "engine/resources/cResourceRecorder.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cSocialNetworkList.h"

#include "unit/graphics/GraphicsFakes.h"
#include "unit/runtime/RuntimeFakes.h"
#include "unit/support/FileManagerScratch.h"
#include "unit/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The engine's window: a window for the window procedure and a display for the renderer.
class EngineWindow : public RuntimeTest::FakeWindow, public TestSupport::FakeWindow {
public:
    explicit EngineWindow(RuntimeTest::Log& _log) : RuntimeTest::FakeWindow(_log) {}
};

// Which engine singletons exist, in the order the engine builds them.
std::vector<std::string> existing()
{
    const std::pair<const char*, bool> all[] = {
        {"files", cFileManager::exists()},      {"resources", cResourceManager::exists()},
        {"recorder", cResourceRecorder::exists()}, {"constants", cConstants::exists()},
        {"settings", cSettings::exists()},      {"graphics", iGraphics::exists()},
        {"input", cInput::exists()},            {"gestures", cGestureManager::exists()},
        {"timer", cTimer::exists()},            {"sound", cSoundManager::exists()},
        {"logic", cLogic::exists()},            {"strings", cStringManager::exists()},
        {"social", cSocialNetworkList::exists()},
    };
    std::vector<std::string> names;
    for (const auto& singleton : all)
        if (singleton.second)
            names.push_back(singleton.first);
    return names;
}

// What a failed construction leaves alive, deleted as the engine would.
void deleteLeftovers()
{
    delete cLogic::getInstance();
    delete cStringManager::getInstance();
    delete cSoundManager::getInstance();
    delete cTimer::getInstance();
    delete cInput::getInstance();
    delete cGestureManager::getInstance();
    delete iGraphics::getInstance();
    delete cSettings::getInstance();
    delete cConstants::getInstance();
    delete cResourceManager::getInstance();
    delete cResourceRecorder::getInstance();
    delete cFileManager::getInstance();
    delete cSocialNetworkList::getInstance();
}

RuntimeTest::Log* engineCalls = nullptr;
int framesLeft = 0;

void onFrame(void*)
{
    engineCalls->push_back("frame");
    if (--framesLeft == 0)
        cLogic::getInstance()->exit();
}

Bool onStart(void* _data)
{
    engineCalls->push_back(std::string("start ") + static_cast<const char*>(_data));
    cSingleton<iEngine>::getInstance()->frameHook = &onFrame;
    return true;
}

Bool onEnd(void* _data)
{
    engineCalls->push_back(std::string("end ") + static_cast<const char*>(_data)
                     + (existing().size() == 12 ? " with every singleton" : " with singletons missing"));
    return false;
}

class EngineTest : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        fs::copy(SHIPPED_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        dataFolder = data.string();
        context.hWnd = &window;
        context.noSound = true;
        context.dataFolder = dataFolder.c_str();
        context.singleInstance = false;
        engineCalls = &log;
    }
    void TearDown() override
    {
        deleteLeftovers();
        engineCalls = nullptr;
        FileManagerTest::TearDown();
    }

    RuntimeTest::Log log;
    EngineWindow window{log};
    std::string dataFolder;
    sContext context;
};

} // namespace

TEST_F(EngineTest, BuildsItsSingletonsRunsStartFramesAndEndAndAnswersWithTheEnd)
{
    char userData[] = "data";
    context.initCallback = &onStart;
    context.releaseCallback = &onEnd;
    context.userData = userData;
    auto* engine = new cEngine(context);
    const std::vector<std::string> built = {"files",  "resources", "recorder", "constants", "settings", "graphics",
                                            "input",  "gestures",  "timer",    "logic",     "strings",  "social"};
    EXPECT_EQ(existing(), built) << "no sound manager without sound";
    EXPECT_EQ(context.hWnd, static_cast<iWindow*>(&window)) << "the given window is used";
    EXPECT_NE(window.device, nullptr) << "the renderer draws into it";

    framesLeft = 3;
    EXPECT_FALSE(engine->process()) << "the end callback's answer";
    const RuntimeTest::Log expected = {"start data", "frame", "frame", "frame", "end data with every singleton"};
    EXPECT_EQ(log, expected);

    delete engine;
    EXPECT_EQ(existing(), std::vector<std::string>());
    EXPECT_EQ(cSingleton<iEngine>::getInstance(), nullptr);
    // The settings are saved while the file manager still stands.
    EXPECT_TRUE(fs::exists(appData / "Vesperquarry" / "sys" / "settings.xml"));
}

TEST_F(EngineTest, AFailedStepLeavesWhatWasBuiltBeforeIt)
{
    // The window comes between the settings and the renderer.
    RuntimeTest::FakeWindow plainWindow(log);
    context.hWnd = &plainWindow;
    const std::string failure = TestSupport::failureOf([&] { cEngine engine(context); });
    EXPECT_EQ(failure, "cEngine::cEngine(sContext &context)\nThe window cannot be drawn into");
    const std::vector<std::string> alive = {"files", "resources", "recorder", "constants", "settings"};
    EXPECT_EQ(existing(), alive);
    EXPECT_EQ(cSingleton<iEngine>::getInstance(), nullptr);
}

// A program on the engine without the game's links (a tool, a bench) cuts a
// name read from a file to the engine's name box as the game does, and to the
// characters' rules alone once the engine, and its box, are gone.
TEST_F(EngineTest, NamesFromFilesAreCutToTheNameBoxWhileTheEngineLives)
{
    const WString wide(kMaxProfileNameLength, L'W');
    auto* engine = new cEngine(context);
    const WString cleaned = cleanedProfileName(wide);
    EXPECT_FALSE(cleaned.empty());
    EXPECT_LT(cleaned.size(), 20u) << "a W is wide: the box takes far fewer than the characters' cap";
    delete engine;
    EXPECT_EQ(cleanedProfileName(wide), wide);
}

namespace {
std::string rasterizerCountAtStart;

Bool noteRasterizerCount(void*)
{
    rasterizerCountAtStart = TestSupport::ScopedEnvironment::valueOf(Platform::RasterizerThreads::kVariable);
    cSingleton<iEngine>::getInstance()->frameHook = &onFrame;
    return true;
}
} // namespace

// The audio output opens on a thread of its own while the window is made, and
// its libraries read the environment meanwhile: the rasterizer's count is set
// before the engine's first thread and stays to its end, so that nothing
// changes the environment under a reading thread (a crash at start on a busy
// machine). A count the user chose is never touched.
TEST_F(EngineTest, TheRasterizersCountStandsFromTheEnginesStartToItsEnd)
{
    const char* const variable = Platform::RasterizerThreads::kVariable;
    TestSupport::ScopedEnvironment environment;
    const struct {
        const char* user;
        std::string whileRunning;
    } cases[] = {
        {nullptr, std::to_string(Platform::RasterizerThreads::kChosen)},
        {"5", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user ? c.user : "(not set)");
        environment.set(variable, c.user);
        context.initCallback = &noteRasterizerCount;
        auto* engine = new cEngine(context);
        EXPECT_EQ(TestSupport::ScopedEnvironment::valueOf(variable), c.whileRunning);
        framesLeft = 1;
        engine->process();
        EXPECT_EQ(rasterizerCountAtStart, c.whileRunning);
        delete engine;
        EXPECT_EQ(TestSupport::ScopedEnvironment::valueOf(variable), c.user ? c.user : "(not set)");
    }
}

// A minimised game waits for input or for what is next due, as a resting one
// does, instead of waking a hundred times a second: only something that moves
// (a transport being served) keeps it to short waits.
TEST(EngineMinimizedWait, WaitsForInputOrTheNextDeadline)
{
    auto rest = [](Float _seconds) {
        cFrameRest found;
        found.begin();
        if (_seconds >= 0.0f)
            found.within(_seconds);
        return found;
    };
    const struct {
        const char* what;
        cFrameRest rest;
        UInt milliseconds;
    } cases[] = {
        {"nothing due: until input, looked at now and then", rest(-1.0f), 10000},
        {"something due soon", rest(0.25f), 250},
        {"a part of a millisecond, rounded up", rest(0.0004f), 1},
        {"something due later than the longest wait", rest(30.0f), 10000},
        {"something moves", rest(0.0f), 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cEngine::minimizedWait(c.rest), c.milliseconds) << c.what;
}
