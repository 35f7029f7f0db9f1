#include "fuzz/FuzzWorld.h"

#include "fuzz/FuzzReaders.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/particles/cPyroKit.h"
#include "engine/xml/TextEncoding.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <iterator>
#include <system_error>
#include <vector>

namespace Fuzz {

namespace fs = std::filesystem;

FuzzWorld& FuzzWorld::get()
{
    // The world's single instances (its renderer is made later, on first use) leave
    // the list of live ones as they go at exit: that list must outlive the world.
    Engine::liveSingletons();
    static FuzzWorld world;
    return world;
}

FuzzWorld::FuzzWorld()
{
    std::string pattern = (fs::temp_directory_path() / "vq-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    root = pattern;
    data = root / "data";
    user = root / "appdata" / "Studio" / "Game";
    fs::create_directories(data / "sys");
    fs::create_directories(user);
    fs::create_directories(root / "work");
    setenv("XDG_DATA_HOME", (root / "appdata").c_str(), 1);
    setenv("CI", "1", 1);
    fs::current_path(root / "work");
    std::ofstream(data / "sys" / "constants.xml")
        << "<?xml version=\"1.0\"?>\n<main>\n  <game app_directory=\"Studio\\Game\" profiles=\"profiles\"/>\n"
           "  <Time MinFps=\"15\"/>\n</main>\n";
    // The targets run in the working folder, so the logs land there. The world
    // goes when the process ends normally; the handler, registered while the world
    // is being made, runs after the world itself is gone, so it keeps its own copy.
    static const fs::path* const made = new fs::path(root);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(*made, ignored);
    });
}

FuzzWorld::~FuzzWorld() = default;

void FuzzWorld::putData(const std::string& relative, const std::string& bytes)
{
    const fs::path file = data / relative;
    fs::create_directories(file.parent_path());
    // A new file, not the old one cut short: some file systems write a file
    // that was cut to nothing and filled again out to the disk on closing.
    std::error_code ignored;
    fs::remove(file, ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FuzzWorld::putUser(const std::string& relative, const std::string& bytes)
{
    files().writeWholeFile(relative, bytes.data(), bytes.size());
}

void FuzzWorld::putShipped(const std::string& relative)
{
    if (fs::exists(data / relative))
        return;
    std::ifstream in(fs::path(SHIPPED_DATA_DIR) / relative, std::ios::binary);
    putData(relative, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // The index of a file manager made before does not know the file.
    manager.reset();
}

Engine::cFileManager& FuzzWorld::files()
{
    if (!manager)
        manager = std::make_unique<Engine::cFileManager>(Engine::utf8ToUtf16(data.string()), "pack", nullptr);
    return *manager;
}

Engine::cFileManager& FuzzWorld::restartFiles()
{
    // The file manager is a singleton: the old one goes first.
    manager.reset();
    return files();
}

void FuzzWorld::endInput()
{
    std::error_code ignored;
    std::vector<std::string> left;
    for (auto it = fs::recursive_directory_iterator(user, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (!it->is_directory(ignored))
            left.push_back(it->path().lexically_relative(user).generic_string());
    }
    bool undone = true;
    for (const std::string& relative : left) {
        try {
            undone = manager && manager->deleteFile(relative) && undone;
        } catch (...) {
            undone = false;
        }
    }
    if (!undone)
        manager.reset();
    for (const auto& entry : fs::directory_iterator(user, ignored))
        fs::remove_all(entry.path(), ignored);
    framesOfInput = 0;
    if (++inputs % 4096 == 0)
        trimLogs();
}

struct FuzzWorld::sRenderer {
    TestSupport::FakeWindow window;
    TestSupport::MapConfig settings;
    TestSupport::MapConfig constants;
    std::unique_ptr<TestSupport::TestGraphics> graphics;
};

TestSupport::TestGraphics& FuzzWorld::renderer()
{
    if (!graphics) {
        static PyroParticles::cPyroKit kit;
        Engine::installParticleKit(&kit);
        graphics = std::make_unique<sRenderer>();
        // The targets look at no call: the device keeps none, so that drawing
        // costs what the renderer does and no log of it.
        graphics->window.devicesRecord = false;
        Engine::sGraphicsContext context;
        context.window = &graphics->window;
        context.settings = &graphics->settings;
        context.constants = &graphics->constants;
        graphics->graphics = std::make_unique<TestSupport::TestGraphics>(context);
    }
    return *graphics->graphics;
}

TestSupport::SnapshotDevice& FuzzWorld::device()
{
    renderer();
    return *graphics->window.device;
}

bool FuzzWorld::nextFrameDrawn()
{
    return framesOfInput++ % framesPerDrawing == 0;
}

Engine::cResourceManager& FuzzWorld::keptResources()
{
    // Textures are made on the renderer, which must be there first.
    renderer();
    if (!resources)
        resources = std::make_unique<Engine::cResourceManager>();
    return *resources;
}

void FuzzWorld::dropDocuments()
{
    if (!resources)
        return;
    std::set<std::string> keys;
    resources->getResourceList(keys);
    for (const std::string& key : keys) {
        Engine::iResource* resource = resources->getLoadedResource(key);
        if (!resource || resource->getType() != Engine::RESOURCE_XML)
            continue;
        resources->removeResourceFromList(key);
        resource->destroy();
    }
    resources->holdLoaded();
    resources->clearResources();
}

namespace {

struct sStillClock : Engine::iClock {
    Engine::UInt getMilliseconds() override { return 0; }
    void sleep(Engine::UInt) override {}
    void yield() override {}
};

} // namespace

FuzzTimer::FuzzTimer() : cTimer(15.0f, 200.0f, [] {
    static sStillClock clock;
    return &clock;
}())
{
}

void runViewFrame(FuzzTimer& _timer, Engine::Float _seconds, bool _draw)
{
    using namespace Engine;
    _timer.step(_seconds);
    UI::absoluteProcessPass();
    UI::processPass();
    UI::transparencyPass();
    if (_draw) {
        iGraphics& graphics = FuzzWorld::get().renderer();
        graphics.beginRender();
        UI::drawControls();
        graphics.endRender();
    }
    cScavenger::freeAll();
}

void runFrames(int _count, Engine::Float _seconds)
{
    static FuzzTimer clock;
    for (int i = 0; i < _count; ++i)
        runViewFrame(clock, _seconds, FuzzWorld::get().nextFrameDrawn());
}

std::string shippedBytes(const std::string& _relative)
{
    std::ifstream in(std::filesystem::path(SHIPPED_DATA_DIR) / _relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void readWithManagers(const std::function<void()>& read)
{
    {
        FuzzWorld::get().files();
        Engine::cResourceManager resources;
        expectAnyOutcome(read);
    }
    FuzzWorld::get().endInput();
}

void readWithKeptResources(const std::function<void()>& read)
{
    FuzzWorld& world = FuzzWorld::get();
    world.files();
    world.keptResources();
    expectAnyOutcome(read);
    world.dropDocuments();
    world.endInput();
}

void FuzzWorld::trimLogs()
{
    // Every refused input adds a line to the logs; over millions of inputs they
    // would fill the disk. The logs append, so emptying them is safe while open.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root / "work", ignored))
        if (entry.path().extension() == ".log" && entry.file_size(ignored) > (std::uintmax_t(16) << 20))
            fs::resize_file(entry.path(), 0, ignored);
}

namespace {

std::map<std::string, fReader>& allReaders()
{
    static std::map<std::string, fReader> readers;
    return readers;
}

} // namespace

ReaderList::ReaderList(std::initializer_list<sReaderEntry> entries)
{
    for (const sReaderEntry& entry : entries)
        allReaders()[entry.name] = entry.read;
}

fReader ReaderList::find(const std::string& name)
{
    const auto found = allReaders().find(name);
    if (found == allReaders().end()) {
        std::cerr << "no fuzz reader named " << name << "\n";
        std::abort();
    }
    return found->second;
}

} // namespace Fuzz
