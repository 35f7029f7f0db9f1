// The module base: its document, loading spread over frames (what fits in a
// frame's time by the engine's clock, one resource a frame under a probe's
// stepped clock), the creation steps on frames that
// follow one another unpaced, the preloader's progress, what hibernating and
// running free, and the reading ahead while the screen before shows.

#include "unit/Common/ShellFixture.h"

using namespace Engine;
using namespace ShellTest;

namespace {

class ModuleTest : public ShellFixture {
protected:
    // A module document listing the files, each of which exists in the data folder.
    String moduleWith(const std::string& _attributes, const std::vector<std::string>& _files)
    {
        std::string xml = "<Module " + _attributes + "><Files>";
        for (const std::string& file : _files) {
            xml += "<F Path=\"" + file + "\"/>";
            if (file.find("missing") == std::string::npos)
                putData(file, "");
        }
        putData("modules/test.xml", xml + "</Files></Module>");
        return "modules/test.xml";
    }
    static std::vector<std::string> numbered(int _count, const std::string& _prefix)
    {
        std::vector<std::string> files;
        for (int i = 0; i < _count; ++i)
            files.push_back(_prefix + std::to_string(i) + ".wav");
        return files;
    }
};

} // namespace

TEST_F(ModuleTest, TheDocumentSetsTheFlagsAndTheResourceList)
{
    putData("pack/a.wav", "");
    putData("pack/deep/b.wav", "");
    const struct {
        const char* document;
        bool preload, continuous, show, clear;
        std::vector<std::string> list;
    } cases[] = {
        {nullptr, false, true, false, true, {}},
        {"<M/>", false, true, false, true, {}},
        {"<M NeedPreload=\"1\" NeedContinuousCtor=\"0\" ShowPreload=\"1\" ClearUnused=\"0\"/>", true, false, true, false, {}},
        {"<M NeedPreload=\"yes\"/>", false, true, false, true, {}},
        {"<M><Files><A Path=\"x.png\"/><B Path=\"\"/><C Path=\"y.wav z\"/></Files></M>", false, true, false, true,
         {"x.png", "y.wav"}},
        {"<M><Folders><A Path=\"pack\"/></Folders></M>", false, true, false, true, {"pack/a.wav"}},
        {"<M><Folders><A Path=\"pack\" Recursive=\"1\"/><B Path=\"\"/></Folders></M>", false, true, false, true,
         {"pack/a.wav", "pack/deep/b.wav"}},
    };
    for (const auto& c : cases) {
        if (c.document)
            putData("modules/m.xml", c.document);
        else
            std::filesystem::remove(data / "modules/m.xml");
        startShell();
        cModule module("modules/m.xml");
        EXPECT_EQ(module.needPreload, c.preload) << (c.document ? c.document : "none");
        EXPECT_EQ(module.needContinuousCtor, c.continuous) << (c.document ? c.document : "none");
        EXPECT_EQ(module.showPreload, c.show) << (c.document ? c.document : "none");
        EXPECT_EQ(module.clearUnused, c.clear) << (c.document ? c.document : "none");
        std::vector<std::string> list(module.getResourceList().begin(), module.getResourceList().end());
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, c.list) << (c.document ? c.document : "none");
        EXPECT_EQ(module.getStatus(), MODULE_HYBERNATING);
        logic.reset();
        stop();
    }
}

TEST_F(ModuleTest, HeldEntriesPassElevenAFrameAndCreationFollows)
{
    const String path = moduleWith("NeedPreload=\"1\" ShowPreload=\"1\"", numbered(30, "held/r"));
    startShell();
    for (const std::string& file : numbered(30, "held/r"))
        resources->getSound(file);
    RecordingPreloader& preloader = makePreloader();
    TestModule& module = addModule(2, path);
    module.setStatus(MODULE_LOADING);
    EXPECT_TRUE(logic->keepRunning);
    EXPECT_TRUE(preloader.isVisible());
    EXPECT_FALSE(timer.isPaced()) << "loading frames follow one another at once";

    const struct {
        UInt counter;
        eModuleStatus status;
        std::vector<UInt> built;
    } frames[] = {
        {11, MODULE_LOADING, {}},
        {22, MODULE_LOADING, {}},
        {0, MODULE_CREATING, {}}, // the third frame passes 8 and finishes loading
        {1, MODULE_CREATING, {0}},
        {2, MODULE_CREATING, {0, 1}},
        {2, MODULE_PREPARED, {0, 1}},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        frame();
        EXPECT_EQ(module.getCounter(), frames[i].counter) << "frame " << i + 1;
        EXPECT_EQ(module.getStatus(), frames[i].status) << "frame " << i + 1;
        EXPECT_EQ(module.built, frames[i].built) << "frame " << i + 1;
        EXPECT_EQ(timer.isPaced(), frames[i].status == MODULE_PREPARED) << "frame " << i + 1;
    }
    EXPECT_TRUE(module.getLoadedResources().empty());
    EXPECT_EQ(StandIn::events().size(), 30u) << "nothing loaded twice";
    const std::vector<Float> progress{0.0f, 11.0f / 32, 22.0f / 32, 30.0f / 32, 31.0f / 32, 1.0f};
    ASSERT_EQ(preloader.fed.size(), progress.size());
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_FLOAT_EQ(preloader.fed[i], progress[i]) << i;
    EXPECT_FALSE(preloader.isVisible()) << "hidden once prepared";
}

// Loading takes as many resources in a frame as fit in the shortest frame (1/200
// s here) by the engine's own clock, so a stepped clock gives the same frames
// on every run: at 1 ms a read, five a frame; at 2 ms, three; at a probe's 50
// ms, one. The bar moves once a frame, by what the frame loaded.
TEST_F(ModuleTest, ResourcesLoadWhileTheFrameHasTimeByTheEnginesClock)
{
    const String path = moduleWith("NeedPreload=\"1\" ShowPreload=\"1\"", numbered(12, "t/r"));
    const struct {
        UInt perRead;
        std::vector<UInt> counters;
    } cases[] = {
        {1, {5, 10, 12}},
        {2, {3, 6, 9, 12}},
        {50, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<UInt>> runs;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(std::to_string(c.perRead) + " ms a read, run " + std::to_string(run + 1));
            clock.perRead = c.perRead;
            startShell();
            StandIn::events().clear();
            RecordingPreloader& preloader = makePreloader();
            TestModule& module = addModule(2, path);
            module.setStatus(MODULE_LOADING);
            std::vector<UInt> counters;
            for (int frames = 0; module.getStatus() == MODULE_LOADING && frames < 20; ++frames) {
                // As the engine's frame does: the timer first, then the views.
                timer.update();
                frame();
                if (module.getStatus() == MODULE_LOADING)
                    counters.push_back(module.getCounter());
            }
            EXPECT_EQ(counters, c.counters);
            EXPECT_EQ(StandIn::events().size(), 12u) << "each loaded once";
            std::vector<Float> progress{0.0f};
            for (UInt counter : c.counters)
                progress.push_back(Float(counter) / 14);
            progress.push_back(12.0f / 14);
            EXPECT_EQ(preloader.fed, progress);
            runs.push_back(counters);
            delete &preloader;
            modules.clear();
            logic.reset();
            stop();
        }
        EXPECT_EQ(runs[0], runs[1]) << "the same clock, the same frames";
    }
}

// A module left while it loads or builds gives the frame rate back: whichever
// way it goes, the screens after it are paced again.
TEST_F(ModuleTest, AModuleLeftWhileLoadingOrBuildingPacesTheFramesAgain)
{
    const String path = moduleWith("NeedPreload=\"1\"", numbered(4, "left/r"));
    const struct {
        const char* how;
        eModuleStatus from;
        int leave; // 0: hibernated, 1: run finished, 2: deleted
    } cases[] = {
        {"hibernated while loading", MODULE_LOADING, 0},
        {"hibernated while building", MODULE_CREATING, 0},
        {"finished while loading", MODULE_LOADING, 1},
        {"deleted while loading", MODULE_LOADING, 2},
        {"deleted while building", MODULE_CREATING, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        startShell();
        TestModule& module = addModule(3, path);
        module.setStatus(MODULE_LOADING);
        while (module.getStatus() != c.from)
            frame();
        ASSERT_FALSE(timer.isPaced());
        if (c.leave == 2)
            modules.clear();
        else
            module.setStatus(c.leave == 0 ? MODULE_HYBERNATING : MODULE_RUN_FINISHED);
        EXPECT_TRUE(timer.isPaced());
        modules.clear();
        logic.reset();
        stop();
    }
}

TEST_F(ModuleTest, OneRealLoadAFrameWhileMissingAndUnknownEntriesAreCountedNotKept)
{
    const String path = moduleWith("NeedPreload=\"1\" ShowPreload=\"1\"",
                                   {"r/a.wav", "r/b.xyz", "r/c.wav", "r/missing.wav", "r/d.wav"});
    startShell();
    RecordingPreloader& preloader = makePreloader();
    TestModule& module = addModule(2, path);
    module.setStatus(MODULE_LOADING);
    const UInt counters[] = {1, 3, 5};
    for (UInt counter : counters) {
        frame();
        EXPECT_EQ(module.getCounter(), counter);
        EXPECT_EQ(module.getStatus(), MODULE_LOADING);
    }
    frame();
    EXPECT_EQ(module.getStatus(), MODULE_CREATING);
    EXPECT_EQ(StandIn::events(), (std::vector<std::string>{"+r/a.wav", "+r/c.wav", "+r/d.wav"}));
    EXPECT_EQ(module.getLoadedResources().size(), 3u);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(module.getStatus(), MODULE_PREPARED);
    EXPECT_EQ(module.built, (std::vector<UInt>{0, 1}));
    const std::vector<Float> progress{0.0f, 1.0f / 7, 3.0f / 7, 5.0f / 7, 5.0f / 7, 6.0f / 7, 1.0f};
    ASSERT_EQ(preloader.fed.size(), progress.size());
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_FLOAT_EQ(preloader.fed[i], progress[i]) << i;
}

TEST_F(ModuleTest, ThePreloaderShowsOnlyWithShowPreloadAndSomethingToLoad)
{
    const struct {
        const char* attributes;
        int files;
        UInt steps;
        bool shown;
        std::vector<Float> fed; // after the reset of a shown preloader
    } cases[] = {
        {"NeedPreload=\"1\" ShowPreload=\"1\"", 2, 1, true, {1.0f / 3, 2.0f / 3, 2.0f / 3, 1.0f}},
        // The end of loading always reports; creation feeds nothing without a total.
        {"NeedPreload=\"1\" ShowPreload=\"1\"", 0, 1, false, {0.0f}},
        {"NeedPreload=\"1\" ShowPreload=\"1\"", 0, 0, false, {1.0f}}, // nothing at all to do is done
        {"NeedPreload=\"1\" ShowPreload=\"0\"", 2, 1, false, {2.0f / 3}},
        {"NeedPreload=\"0\" ShowPreload=\"1\"", 2, 1, true, {1.0f}}, // nothing loaded ahead
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.attributes) + " files " + std::to_string(c.files);
        const String path = moduleWith(c.attributes, numbered(c.files, "p/r"));
        startShell();
        RecordingPreloader& preloader = makePreloader();
        preloader.show();
        TestModule module(path, c.steps);
        module.setStatus(MODULE_LOADING);
        EXPECT_EQ(preloader.isVisible(), c.shown) << label;
        for (int i = 0; i < 8; ++i)
            frame();
        EXPECT_EQ(module.getStatus(), MODULE_PREPARED) << label;
        std::vector<Float> fed = preloader.fed;
        if (c.shown) {
            ASSERT_FALSE(fed.empty()) << label;
            EXPECT_EQ(fed.front(), 0.0f) << label;
            fed.erase(fed.begin());
        }
        ASSERT_EQ(fed.size(), c.fed.size()) << label;
        for (size_t i = 0; i < fed.size(); ++i)
            EXPECT_FLOAT_EQ(fed[i], c.fed[i]) << label << " #" << i;
        delete &preloader;
        module.setStatus(MODULE_HYBERNATING);
        logic.reset();
        stop();
    }
}

TEST_F(ModuleTest, WithoutPreloadOrContinuousCreationTheStatesPassInOneFrameEach)
{
    const String path = moduleWith("NeedContinuousCtor=\"0\"", {"q/a.wav"});
    startShell();
    TestModule& module = addModule(3, path);
    module.setStatus(MODULE_LOADING);
    frame();
    EXPECT_EQ(module.getStatus(), MODULE_CREATING);
    frame();
    EXPECT_EQ(module.getStatus(), MODULE_PREPARED);
    EXPECT_EQ(module.built, (std::vector<UInt>{0, 1, 2})) << "every creation step runs, all in one frame";
    EXPECT_TRUE(StandIn::events().empty()) << "nothing is loaded ahead";
}

TEST_F(ModuleTest, ProcessRunsOnlyWhileTheModuleIsEnabled)
{
    const String path = moduleWith("NeedPreload=\"1\"", numbered(3, "e/r"));
    startShell();
    TestModule& module = addModule(1, path);
    module.setStatus(MODULE_LOADING);
    module.setStatus(MODULE_RUN_FINISHED);
    EXPECT_TRUE(module.isVisible()) << "a finished run stays on screen";
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(module.getCounter(), 0u);
    EXPECT_TRUE(StandIn::events().empty());
}

TEST_F(ModuleTest, ClearUnusedDecidesWhatHibernatingAndRunningFree)
{
    for (const bool clear : {true, false}) {
        const String path = moduleWith(clear ? "NeedPreload=\"1\"" : "NeedPreload=\"1\" ClearUnused=\"0\"",
                                       {"c/a.wav", "c/b.wav"});
        startShell();
        StandIn::events().clear();
        iResource* loose = resources->getSound("c/loose.wav");
        loose->release();
        TestModule module(path, 1);
        module.setStatus(MODULE_LOADING);
        for (int i = 0; i < 5; ++i)
            frame();
        ASSERT_EQ(module.getStatus(), MODULE_PREPARED);
        module.setStatus(MODULE_RUNNING);
        EXPECT_FALSE(logic->keepRunning);
        EXPECT_EQ(StandIn::builds("c/loose.wav") == 1 && std::count(StandIn::events().begin(), StandIn::events().end(),
                                                                     "-c/loose.wav") == 1,
                  clear)
            << "running frees the unused resources only with clear unused";

        module.setStatus(MODULE_HYBERNATING);
        EXPECT_FALSE(module.isVisible());
        EXPECT_EQ(module.getLoadedResources().size(), clear ? 0u : 2u);
        EXPECT_EQ(module.getLoadQueue().size(), clear ? 0u : 2u);
        // Kept while the next screen loads; gone once it runs without them.
        EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-c/a.wav"), 0);
        TestModule next("", 0);
        next.setStatus(MODULE_LOADING);
        for (int i = 0; i < 4 && next.getStatus() != MODULE_PREPARED; ++i)
            frame();
        ASSERT_EQ(next.getStatus(), MODULE_PREPARED);
        next.setStatus(MODULE_RUNNING);
        EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-c/a.wav"), clear ? 1 : 0);
        next.setStatus(MODULE_HYBERNATING);
        logic.reset();
        stop();
    }
}

// What one screen leaves and the next one lists or builds with is read once:
// the first screen's resources stay until the second runs, which keeps what
// it lists and lets the rest go.
TEST_F(ModuleTest, WhatTheNextScreenUsesIsNotReadAgain)
{
    const String first = moduleWith("NeedPreload=\"1\"", {"s/shared.wav", "s/first.wav"});
    putData("modules/second.xml", "<Module NeedPreload=\"1\"><Files><F Path=\"s/shared.wav\"/>"
                                  "<F Path=\"s/second.wav\"/></Files></Module>");
    putData("s/second.wav", "");
    putData("s/built.wav", "");
    startShell();
    TestModule& a = addModule(1, first);
    TestModule& b = addModule(1, "modules/second.xml");
    // A view of the first screen holds a resource that the second builds with too.
    iResource* built = resources->getSound("s/built.wav");
    a.setStatus(MODULE_LOADING);
    for (int i = 0; i < 6 && a.getStatus() != MODULE_PREPARED; ++i)
        frame();
    a.setStatus(MODULE_RUNNING);
    a.setStatus(MODULE_HYBERNATING);
    built->release();
    frame();
    // As every frame of the engine ends.
    resources->clearResources();
    b.setStatus(MODULE_LOADING);
    for (int i = 0; i < 6 && b.getStatus() != MODULE_PREPARED; ++i)
        frame();
    iResource* builtAgain = resources->getSound("s/built.wav");
    b.setStatus(MODULE_RUNNING);
    frame();
    EXPECT_EQ(StandIn::builds("s/shared.wav"), 1) << "listed by both";
    EXPECT_EQ(StandIn::builds("s/built.wav"), 1) << "built with by both";
    EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-s/first.wav"), 1)
        << "what only the first used goes once the second runs";
    EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-s/shared.wav"), 0)
        << "the second screen keeps what it lists while it runs";
    builtAgain->release();
    b.setStatus(MODULE_HYBERNATING);
    // The screen after it runs.
    a.setStatus(MODULE_RUNNING);
    EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-s/shared.wav"), 1)
        << "and gives it back when it goes";
}

// An image that an atlas of the list names is that atlas's page: it comes with
// the atlas, whichever the list names first, and is not decoded a second time
// as a texture of its own.
TEST_F(ModuleTest, AnAtlasImageIsDecodedOnceWithItsAtlas)
{
    const String path = moduleWith("NeedPreload=\"1\"", {"a/p.png", "a/p.atlas", "a/other.png"});
    putData("a/p.atlas", "<atlas texture=\"a/p.png\"><frame id=\"x\" rect=\"0 0 1 1\"/></atlas>");
    startShell();
    TestModule& module = addModule(1, path);
    module.setStatus(MODULE_LOADING);
    for (int i = 0; i < 8 && module.getStatus() != MODULE_PREPARED; ++i)
        frame();
    ASSERT_EQ(module.getStatus(), MODULE_PREPARED);
    EXPECT_EQ(StandIn::builds("a/p.atlas"), 1);
    EXPECT_EQ(StandIn::builds("a/p.png"), 0);
    EXPECT_EQ(StandIn::builds("a/p.png>null_atlas"), 0) << "the page decoded a second time";
    EXPECT_EQ(StandIn::builds("a/other.png"), 1);
    module.setStatus(MODULE_RUNNING);
    module.setStatus(MODULE_HYBERNATING);
}

TEST_F(ModuleTest, ReEnteringRebuildsTheQueueAndRunsTheStepsAgain)
{
    const String path = moduleWith("NeedPreload=\"1\" ClearUnused=\"0\"", numbered(3, "again/r"));
    startShell();
    TestModule& module = addModule(2, path);
    for (int round = 0; round < 2; ++round) {
        module.setStatus(MODULE_LOADING);
        EXPECT_EQ(module.getLoadQueue().size(), 3u) << round;
        EXPECT_EQ(module.getTotal(), 3u) << round;
        int frames = 0;
        while (module.getStatus() != MODULE_PREPARED && frames < 20) {
            frame();
            ++frames;
        }
        // Loading three, one a frame, then the end of the queue; held entries pass in one frame.
        EXPECT_EQ(frames, round == 0 ? 4 + 3 : 1 + 3) << round;
        module.setStatus(MODULE_RUNNING);
        module.setStatus(MODULE_HYBERNATING);
    }
    EXPECT_EQ(module.built, (std::vector<UInt>{0, 1, 0, 1}));
    EXPECT_EQ(StandIn::builds("again/r0.wav"), 1);
}

TEST_F(ModuleTest, AddFolderAppendsTheFolderAndDropsWhatIsHeld)
{
    putData("f/one.wav", "");
    putData("f/two.wav", "");
    const String path = moduleWith("NeedPreload=\"1\"", {"l/a.wav", "l/b.wav"});
    startShell();
    iResource* held = resources->getSound("l/b.wav");
    iResource* heldInFolder = resources->getSound("f/two.wav");
    TestModule& module = addModule(1, path);
    module.setStatus(MODULE_LOADING);
    module.addFolder("f", false);
    EXPECT_EQ(std::vector<String>(module.getLoadQueue().begin(), module.getLoadQueue().end()),
              (std::vector<String>{"l/a.wav", "f/one.wav"}));
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(module.getStatus(), MODULE_CREATING);
    EXPECT_EQ(StandIn::builds("f/one.wav"), 1);
    held->release();
    heldInFolder->release();
}

// While the screen before it shows, a module reads its resources in the time
// each frame leaves by the engine's clock (the shortest frame, 1/200 s here),
// none while the frames have none (a probe's stepped clock), and the same clock
// reads the same in every run. Its own loading then passes what was read, the
// bar still going from nothing to all, and nothing is read twice.
TEST_F(ModuleTest, ResourcesAreReadAheadInTheTimeFramesLeaveAndNotAgain)
{
    const String path = moduleWith("NeedPreload=\"1\" ShowPreload=\"1\"", numbered(10, "ahead/r"));
    const struct {
        UInt perRead;
        std::vector<size_t> read; // after each frame
    } cases[] = {
        {1, {4, 8, 10, 10}},
        {50, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<size_t>> runs;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(std::to_string(c.perRead) + " ms a read, run " + std::to_string(run + 1));
            clock.perRead = c.perRead;
            startShell();
            StandIn::events().clear();
            RecordingPreloader& preloader = makePreloader();
            TestModule& module = addModule(1, path);
            module.startLoadingAhead();
            EXPECT_TRUE(module.isLoadingAhead());
            std::vector<size_t> read;
            for (int frames = 0; frames < 4; ++frames) {
                timer.update();
                frame();
                cModule::loadAhead();
                read.push_back(StandIn::events().size());
            }
            EXPECT_EQ(read, c.read);
            EXPECT_EQ(module.isLoadingAhead(), read.back() < 10u) << "done once all is read";
            EXPECT_EQ(module.getStatus(), MODULE_HYBERNATING);
            EXPECT_FALSE(module.isVisible());
            EXPECT_TRUE(preloader.fed.empty()) << "the bar is the module's own loading's";
            EXPECT_FALSE(logic->keepRunning);

            module.setStatus(MODULE_LOADING);
            EXPECT_FALSE(module.isLoadingAhead());
            for (int frames = 0; frames < 20 && module.getStatus() != MODULE_PREPARED; ++frames) {
                timer.update();
                frame();
            }
            ASSERT_EQ(module.getStatus(), MODULE_PREPARED);
            EXPECT_EQ(StandIn::events().size(), 10u) << "each read once";
            EXPECT_EQ(module.getLoadedResources().size(), 10u);
            ASSERT_FALSE(preloader.fed.empty());
            EXPECT_EQ(preloader.fed.front(), 0.0f);
            EXPECT_EQ(preloader.fed.back(), 1.0f);
            EXPECT_TRUE(std::is_sorted(preloader.fed.begin(), preloader.fed.end()));
            runs.push_back(read);
            delete &preloader;
            modules.clear();
            logic.reset();
            stop();
        }
        EXPECT_EQ(runs[0], runs[1]) << "the same clock, the same frames";
    }
}

// What the screen in front holds when the module reads ahead is taken too: that
// screen letting it go does not send it away before the module loads. What was
// read is given back when the module does not come, and only then.
TEST_F(ModuleTest, WhatIsReadAheadIsKeptUntilTheModuleRunsOrIsDropped)
{
    const String path = moduleWith("NeedPreload=\"1\"", {"k/front.wav", "k/own.wav"});
    for (const bool comes : {true, false}) {
        SCOPED_TRACE(comes ? "the module comes" : "the module is dropped");
        clock.perRead = 1;
        startShell();
        StandIn::events().clear();
        iResource* front = resources->getSound("k/front.wav");
        TestModule& module = addModule(1, path);
        module.startLoadingAhead();
        timer.update();
        cModule::loadAhead();
        ASSERT_FALSE(module.isLoadingAhead());
        front->release();
        resources->clearResources();
        EXPECT_EQ(StandIn::events(), (std::vector<std::string>{"+k/front.wav", "+k/own.wav"}))
            << "what the screen in front let go stays";
        if (comes) {
            module.setStatus(MODULE_LOADING);
            for (int frames = 0; frames < 6 && module.getStatus() != MODULE_PREPARED; ++frames)
                frame();
            module.setStatus(MODULE_RUNNING);
            resources->clearResources();
            EXPECT_EQ(StandIn::events().size(), 2u) << "nothing read again, nothing let go";
            module.setStatus(MODULE_HYBERNATING);
        } else {
            module.dropLoadedAhead();
            EXPECT_EQ(cModule::getModuleAhead(), nullptr);
            resources->clearResources();
            EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-k/front.wav"), 1);
            EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-k/own.wav"), 1);
            EXPECT_TRUE(module.getLoadedResources().empty());
        }
        modules.clear();
        EXPECT_EQ(cModule::getModuleAhead(), nullptr) << "a module that goes is not read for";
        logic.reset();
        stop();
    }
}

// Only a hibernating module reads ahead, with preload or without (its building
// then finds what it needs held), and one at a time: a second one gives back
// what the first read.
TEST_F(ModuleTest, OneHibernatingModuleReadsAheadAtATime)
{
    const String first = moduleWith("NeedPreload=\"1\"", {"o/a.wav"});
    putData("modules/plain.xml", "<M><Files><F Path=\"o/b.wav\"/></Files></M>");
    putData("modules/second.xml", "<M NeedPreload=\"1\"><Files><F Path=\"o/c.wav\"/></Files></M>");
    putData("o/b.wav", "");
    putData("o/c.wav", "");
    clock.perRead = 1;
    startShell();
    TestModule& plain = addModule(1, "modules/plain.xml");
    plain.startLoadingAhead();
    EXPECT_EQ(cModule::getModuleAhead(), &plain) << "a module without preload reads ahead too";
    plain.dropLoadedAhead();
    TestModule& loading = addModule(1, first);
    loading.setStatus(MODULE_LOADING);
    loading.startLoadingAhead();
    EXPECT_EQ(cModule::getModuleAhead(), nullptr) << "a module on its way reads as it loads";
    loading.setStatus(MODULE_HYBERNATING);
    loading.startLoadingAhead();
    timer.update();
    cModule::loadAhead();
    TestModule& second = addModule(1, "modules/second.xml");
    second.startLoadingAhead();
    EXPECT_EQ(cModule::getModuleAhead(), &second);
    EXPECT_TRUE(loading.getLoadedResources().empty()) << "the first gave back what it read";
    timer.update();
    cModule::loadAhead();
    resources->clearResources();
    EXPECT_EQ(std::count(StandIn::events().begin(), StandIn::events().end(), "-o/a.wav"), 1);
    EXPECT_EQ(StandIn::builds("o/c.wav"), 1);
    EXPECT_EQ(StandIn::builds("o/b.wav"), 0) << "dropped before any frame read it";
}
