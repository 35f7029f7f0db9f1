// OpenAL Soft through its wave-writer backend: the mix goes to a file instead of a
// sound card, so the test can see that the samples were played.

#include "engine/platform/AudioSettingsFiles.h"
#include "engine/platform/SoundOutput.h"
#include "engine/platform/cALSoundBuffer.h"
#include "engine/platform/cALSoundDevice.h"

#include "unit/support/BoundedWait.h"
#include "unit/support/LogScratch.h"
#include "unit/support/OwnProcess.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Engine;
using TestSupport::cameTrue;
using TestSupport::inItsOwnProcess;

namespace {

TEST(ALSoundBuffer, FormatsForEachLayout)
{
    struct Case {
        UInt bits, channels;
        ALenum format;
    };
    const Case cases[] = {
        {8, 1, 0x1100}, {16, 1, 0x1101}, {8, 2, 0x1102}, {16, 2, 0x1103},
        {24, 2, 0},     {24, 1, 0},      {32, 1, 0},     {16, 3, 0},     {8, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::cALSoundBuffer::chooseFormat(c.bits, c.channels), c.format)
            << c.bits << " bits, " << c.channels << " channels";
}

std::vector<short> tone(int count)
{
    std::vector<short> samples(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        samples[std::size_t(i)] = short(12000 * std::sin(i * 0.25));
    return samples;
}

// The 16-bit samples of the written mix, after its "data" tag.
std::vector<short> mixedSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    std::vector<short> samples;
    for (std::size_t i = data == std::string::npos ? bytes.size() : data + 8; i + 1 < bytes.size(); i += 2)
        samples.push_back(short((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
    return samples;
}

// OpenAL's output goes to the wave file instead of a sound card; `general`
// adds to its general settings.
void writeToWave(const TestSupport::TempFolder& folder, const std::string& mix,
                 TestSupport::ScopedEnvironment& environment, const std::string& general = "",
                 const char* sampleType = "int16")
{
    const std::string config = (folder.path() / "alsoft.conf").string();
    std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=" << sampleType << "\nchannels=mono\n"
                             "frequency=22050\n"
                          << general << "[wave]\nfile=" << mix << "\n";
    environment.set("ALSOFT_CONF", config.c_str());
    environment.set("ALSOFT_DRIVERS", "wave");
}

void playIntoTheMix();
void mixInLongPeriods();
void keepTheUsersPace();
void reopenWithEveryVoice();
void reopenOffTheThread();
void exitWhileAReopeningHangs();
void playAfterAPausedOutput();
void pileUpPastFullScale();
void readTheOutputsClock();
void leaveALostOutputMixing();

TEST(ALSound, DeviceBufferAndSourcePlayIntoTheMix)
{
    inItsOwnProcess(&playIntoTheMix);
}

void playIntoTheMix()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment);

    auto device = Platform::createSoundOutput();
    device->close(); // closing a closed device does nothing
    if (!device->open())
        return; // OpenAL has no output here

    auto buffer = device->createBuffer();
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    const std::vector<short> samples = tone(2205); // 0.1 s
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));

    auto source = device->createSource();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->hasBuffer());
    EXPECT_EQ(source->attach(buffer.get()), 0);
    EXPECT_TRUE(source->hasBuffer());
    source->setGain(0.5f);
    EXPECT_FLOAT_EQ(source->getGain(), 0.5f);
    source->setPitch(1.0f);
    EXPECT_FLOAT_EQ(source->getPitch(), 1.0f);
    source->setLooping(true);
    EXPECT_TRUE(source->isLooping());
    source->setLooping(false);
    EXPECT_FALSE(source->isPlaying());

    EXPECT_EQ(source->play(), 0);
    EXPECT_TRUE(source->isPlaying());
    source->pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    source->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A finished voice is neither playing nor paused.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());

    // A buffer is replaced only once no voice holds it.
    source->detach();
    EXPECT_FALSE(source->hasBuffer());
    EXPECT_TRUE(buffer->create(22050, 24, 2));
    EXPECT_FALSE(buffer->setData(samples.data(), 6)); // 24-bit data is never uploaded

    source.reset();
    buffer.reset();
    device->close();

    const std::vector<short> written = mixedSamples(mix);
    ASSERT_FALSE(written.empty());
    // The tone's peak at the voice's gain of one half.
    short loudest = 0;
    for (short s : written)
        loudest = std::max<short>(loudest, short(std::abs(s)));
    EXPECT_NEAR(loudest, 6000, 600);
}

// The mixing thread wakes once a period: the output's refresh rate is how
// often. The game halves the library's default (43 a second at 44.1 kHz), but
// a settings file the user named is theirs.
TEST(ALSound, TheOutputMixesInLongPeriodsUnlessTheUserSetsItsPace)
{
    inItsOwnProcess(&mixInLongPeriods);
    inItsOwnProcess(&keepTheUsersPace);
}

// The refresh rate of an output opened the game's way, 0 when there is none.
ALCint openedRefresh()
{
    auto device = Platform::createSoundOutput();
    if (!device->open())
        return 0;
    ALCint refresh = 0;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_REFRESH, 1, &refresh);
    device->close();
    return refresh;
}

void mixInLongPeriods()
{
    TestSupport::ScopedEnvironment environment;
    environment.set("ALSOFT_CONF", nullptr);
    environment.set("ALSOFT_DRIVERS", "null");
    const ALCint refresh = openedRefresh();
    if (refresh == 0)
        return; // OpenAL has no output here
    EXPECT_GE(refresh, 15);
    EXPECT_LE(refresh, 25);
}

void keepTheUsersPace()
{
    TestSupport::TempFolder folder;
    const std::string config = (folder.path() / "alsoft.conf").string();
    std::ofstream(config) << "[general]\nperiod_size = 512\n";
    TestSupport::ScopedEnvironment environment;
    environment.set("ALSOFT_CONF", config.c_str());
    environment.set("ALSOFT_DRIVERS", "null");
    const ALCint refresh = openedRefresh();
    if (refresh == 0)
        return;
    EXPECT_GE(refresh, 80);
}

// A period the system or the player set in a settings file the library reads
// wins over the game's pace; the game fills in only what nobody set, so it has
// to read the files as the library does, down to their malformed lines. Each
// case opens the library in a process of its own: it reads its settings once.
struct sPaceCase {
    const char* what;
    // Settings files by their place: "system" (the system's own file),
    // "home/…", "config/…" ($XDG_CONFIG_HOME), "dirs/1/…" and "dirs/2/…"
    // (XDG_CONFIG_DIRS lists 1 then 2).
    std::vector<std::pair<const char*, const char*>> files;
    bool configHomeSet;
    ALCint leastRefresh, mostRefresh;
};
const sPaceCase* paceCase = nullptr;

// In place of a file's text: a folder stands there, or a file of far more
// than any settings file (whose first lines set a period).
const char kFolder[] = "(a folder)";
const char kHugeFile[] = "(a huge file)";

void openUnderPaceCase();

TEST(ALSound, APeriodTheSystemOrThePlayerSetsWinsOverTheGamesPace)
{
    // 44.1 kHz in periods of 512 frames is 86 a second; the game's 2048, 21;
    // the library's own 1024 (where the game wrongly took a period as set), 43.
    const sPaceCase cases[] = {
        {"the system's file", {{"system", "[general]\nperiod_size = 512\n"}}, false, 80, 95},
        {"the player's ~/.alsoftrc", {{"home/.alsoftrc", "[general]\nperiod_size = 512\nperiods = 3\n"}}, false, 80, 95},
        {"the player's ~/.config, no section", {{"home/.config/alsoft.conf", "period_size=512\n"}}, false, 80, 95},
        {"the player's $XDG_CONFIG_HOME, quoted, a comment",
         {{"config/alsoft.conf", "[General]\n  period_size = \"512\"  # mine\n"}}, true, 80, 95},
        {"~/.config, unread once $XDG_CONFIG_HOME is set", {{"home/.config/alsoft.conf", "period_size=512\n"}}, true,
         15, 25},
        {"a system folder of XDG_CONFIG_DIRS", {{"dirs/2/alsoft.conf", "[general]\nperiod_size = 512\n"}}, false, 80, 95},
        {"the first system folder wins over the next",
         {{"dirs/1/alsoft.conf", "[general]\nperiod_size = 512\n"}, {"dirs/2/alsoft.conf", "[general]\nperiod_size = \n"}},
         false, 80, 95},
        {"another device's section", {{"home/.alsoftrc", "[pulse]\nperiod_size = 512\n"}}, false, 15, 25},
        {"set, then taken back by a later file",
         {{"home/.alsoftrc", "period_size = 512\n"}, {"home/.config/alsoft.conf", "[general]\nperiod_size =\n"}},
         false, 15, 25},
        {"taken back by an empty quote",
         {{"home/.alsoftrc", "period_size = 512\n"}, {"home/.config/alsoft.conf", "period_size = \"\"\n"}}, false, 15,
         25},
        {"taken back with the key in capitals",
         {{"home/.alsoftrc", "period_size = 512\n"}, {"home/.config/alsoft.conf", "PERIOD_SIZE =\n"}}, false, 15, 25},
        {"only the period count", {{"home/.alsoftrc", "[general]\nperiods = 3\n"}}, false, 15, 25},
        {"a value that is all comment", {{"home/.alsoftrc", "[general]\nperiod_size = # the library's own\n"}}, false,
         15, 25},
        {"a section line with more after it stays in the section before",
         {{"home/.alsoftrc", "[general]\n[pulse] extra\nperiod_size = 512\n"}}, false, 80, 95},
        {"a section line without a name stays in the section before", {{"home/.alsoftrc", "[]\nperiod_size = 512\n"}},
         false, 80, 95},
        {"a section's name is all that stands between the brackets",
         {{"home/.alsoftrc", "[ general ]\nperiod_size = 512\n"}}, false, 15, 25},
        {"a comment is no comment between the brackets",
         {{"home/.alsoftrc", "[general # mine]\nperiod_size = 512\n"}}, false, 15, 25},
        {"lines ended by carriage returns", {{"home/.alsoftrc", "[pulse]\r[general]\rperiod_size = 512\r"}}, false, 80,
         95},
        {"a section after a page break", {{"home/.alsoftrc", "\f[pulse]\nperiod_size = 512\n"}}, false, 15, 25},
        // The library skips a folder; the game reads it as empty and starts.
        {"a folder as ~/.alsoftrc, the next file still read",
         {{"home/.alsoftrc", kFolder}, {"home/.config/alsoft.conf", "period_size = 512\n"}}, false, 80, 95},
        {"a folder as ~/.config/alsoft.conf", {{"home/.config/alsoft.conf", kFolder}}, false, 15, 25},
        {"a folder as $XDG_CONFIG_HOME/alsoft.conf", {{"config/alsoft.conf", kFolder}}, true, 15, 25},
        {"a file far larger than any settings file is not read", {{"home/.alsoftrc", kHugeFile}}, false, 15, 25},
    };
    for (const sPaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        paceCase = &c;
        inItsOwnProcess(&openUnderPaceCase);
    }
    paceCase = nullptr;
}

// Where no regular file stands in a settings file's place, the game's reading
// ends, takes nothing from that place and reads the files after it: a pipe
// once blocked the start in its opening, a device was read until memory ran
// out. The library's own reading waits at a pipe for ever and reads a device
// without end: with one there the library is not opened, and the game plays
// without sound; what the library skips leaves it to open.
struct sOddPlace {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    bool libraryOpens;
};
const sOddPlace* oddPlace = nullptr;

void readBesideAnOddPlace();

TEST(ALSound, ASettingsPlaceWithNoFileThereReadsAsEmpty)
{
    using std::filesystem::path;
    const sOddPlace places[] = {
        {"a pipe", [](const path& _at) { ASSERT_EQ(mkfifo(_at.c_str(), 0600), 0); }, false},
        {"a link to an endless device", [](const path& _at) { std::filesystem::create_symlink("/dev/zero", _at); },
         false},
        {"a link that goes round", [](const path& _at) { std::filesystem::create_symlink(_at, _at); }, true},
        {"a link to nothing", [](const path& _at) { std::filesystem::create_symlink(_at.string() + ".gone", _at); },
         true},
        {"a folder", [](const path& _at) { std::filesystem::create_directory(_at); }, true},
    };
    for (const sOddPlace& place : places) {
        SCOPED_TRACE(place.what);
        oddPlace = &place;
        // A reading that blocks ends with its process.
        inItsOwnProcess(&readBesideAnOddPlace);
    }
    oddPlace = nullptr;
}

void readBesideAnOddPlace()
{
    TestSupport::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    std::filesystem::create_directories(home / ".config");
    oddPlace->make(home / ".alsoftrc");
    std::ofstream(home / ".config" / "alsoft.conf") << "[general]\nperiods = 3\n";
    TestSupport::ScopedEnvironment environment;
    environment.set("HOME", home.c_str());
    environment.set("XDG_CONFIG_HOME", nullptr);
    environment.set("ALSOFT_CONF", nullptr);
    environment.set("ALSOFT_DRIVERS", "null");
    auto settings = std::make_shared<std::map<std::string, std::string>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto opened = std::make_shared<std::atomic<bool>>(false);
    std::thread([settings, done, opened] {
        *settings = Platform::installedGeneralAudioSettings();
        auto device = Platform::createSoundOutput();
        *opened = device->open();
        if (*opened)
            device->close();
        *done = true;
    }).detach();
    ASSERT_TRUE(TestSupport::cameTrue([&] { return done->load(); })) << "the settings files' reading did not end";
    EXPECT_EQ((*settings)["periods"], "3");
    EXPECT_EQ(opened->load(), oddPlace->libraryOpens);
}

// The file the library reads as the system's settings, wherever it runs.
const char kSystemSettingsFile[] = "/etc/openal/alsoft.conf";

// The system's settings file is `_path` for this process alone: mounted over
// it in a mount namespace of the process's own (as root directly, else
// through a user namespace), which ends with the process. False, with the
// test failed, where that cannot be done.
bool systemSettingsFileIs(const std::string& _path)
{
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        ADD_FAILURE() << "no mount namespace for the system's settings file: " << std::strerror(errno);
        return false;
    }
    // Private first: a mount under a shared one would show in every namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount(_path.c_str(), kSystemSettingsFile, nullptr, MS_BIND, nullptr) != 0) {
        ADD_FAILURE() << "cannot mount over " << kSystemSettingsFile << ": " << std::strerror(errno);
        return false;
    }
    return true;
}

void openUnderPaceCase()
{
    TestSupport::TempFolder folder;
    const std::string root = folder.path().string();
    for (const auto& file : paceCase->files) {
        const std::filesystem::path path = folder.path() / file.first;
        std::filesystem::create_directories(path.parent_path());
        if (file.second == kFolder) {
            std::filesystem::create_directories(path);
            continue;
        }
        std::ofstream out(path);
        out << (file.second == kHugeFile ? "[general]\nperiod_size = 512\n" : file.second);
        if (file.second == kHugeFile)
            for (int line = 0; line < 40000; ++line)
                out << "# a comment line that goes on and on, as none in a real settings file does\n";
        out.close();
        if (file.first == std::string("system") && !systemSettingsFileIs(path.string()))
            return;
    }
    const std::string dirs = root + "/dirs/1:" + root + "/dirs/2";
    const std::string home = root + "/home", config = root + "/config";
    TestSupport::ScopedEnvironment environment;
    environment.set("ALSOFT_CONF", nullptr);
    environment.set("ALSOFT_DRIVERS", "null");
    environment.set("HOME", home.c_str());
    environment.set("XDG_CONFIG_HOME", paceCase->configHomeSet ? config.c_str() : nullptr);
    environment.set("XDG_CONFIG_DIRS", dirs.c_str());
    const ALCint refresh = openedRefresh();
    ASSERT_NE(refresh, 0) << "the library's silent output did not open";
    EXPECT_GE(refresh, paceCase->leastRefresh);
    EXPECT_LE(refresh, paceCase->mostRefresh);
}

// An output opened again after a loss (a sound server that stopped and came
// back) holds every buffer and voice as they were: the looping ones go on.
TEST(ALSound, AReopenedOutputKeepsBuffersVoicesAndLoopingSounds)
{
    inItsOwnProcess(&reopenWithEveryVoice);
}

void reopenWithEveryVoice()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment);

    auto output = Platform::createSoundOutput();
    auto* device = dynamic_cast<Platform::cALSoundDevice*>(output.get());
    ASSERT_NE(device, nullptr);
    if (!device->open())
        return; // OpenAL has no output here
    EXPECT_TRUE(device->isConnected());

    const std::vector<short> samples = tone(2205);
    auto upload = [&](iSoundBuffer& buffer) {
        ASSERT_TRUE(buffer.create(22050, 16, 1));
        ASSERT_TRUE(buffer.setData(samples.data(), UInt(samples.size() * sizeof(short))));
    };
    auto music = device->createBuffer();
    auto effect = device->createBuffer();
    auto gone = device->createBuffer();
    upload(*music);
    upload(*effect);
    upload(*gone);

    auto voice = [&](iSoundBuffer* buffer, Bool looping, Float gain) {
        auto source = device->createSource();
        source->attach(buffer);
        source->setLooping(looping);
        source->setGain(gain);
        source->setPitch(0.75f);
        source->play();
        return source;
    };
    auto playing = voice(music.get(), true, 0.25f);
    auto paused = voice(effect.get(), true, 0.5f);
    paused->pause();
    auto once = voice(effect.get(), false, 0.5f);
    auto held = voice(gone.get(), true, 0.5f);
    held->stop();
    auto stopped = voice(effect.get(), true, 0.5f);
    stopped->stop();
    auto bufferless = voice(gone.get(), true, 0.5f);
    bufferless->detach();
    held->detach();
    gone.reset();

    ASSERT_TRUE(cameTrue([&] { return device->reopen(); })) << "the output was never opened anew";
    EXPECT_TRUE(device->isConnected());
    const struct {
        const char* name;
        iSoundSource* source;
        Bool isPlaying, isPaused, hasBuffer, looping;
        Float gain;
    } cases[] = {
        {"looping and playing", playing.get(), true, false, true, true, 0.25f},
        {"looping and paused", paused.get(), false, true, true, true, 0.5f},
        {"a sound played once", once.get(), false, false, true, false, 0.5f},
        {"looping but stopped", stopped.get(), false, false, true, true, 0.5f},
        {"without a buffer", bufferless.get(), false, false, false, true, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.source->isPlaying(), c.isPlaying);
        EXPECT_EQ(c.source->isPaused(), c.isPaused);
        EXPECT_EQ(c.source->hasBuffer(), c.hasBuffer);
        EXPECT_EQ(c.source->isLooping(), c.looping);
        EXPECT_FLOAT_EQ(c.source->getGain(), c.gain);
        EXPECT_FLOAT_EQ(c.source->getPitch(), 0.75f);
    }

    // A voice made after the reopening plays a buffer made before it.
    auto later = voice(effect.get(), false, 0.5f);
    EXPECT_TRUE(later->isPlaying());
    later.reset();
    playing.reset();
    paused.reset();
    once.reset();
    held.reset();
    stopped.reset();
    bufferless.reset();
    music.reset();
    effect.reset();
    device->close();
}

// The output's openings for the reopening tests: the first opens at once;
// each later one waits until the test lets it go on, and fails the test
// instead when it runs on the test's thread (the game's, which never waits on
// a sound server).
struct sOpenings {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    int ended = 0;
    std::set<int> released{1};
    std::thread::id gameThread;

    void release(int _number)
    {
        std::lock_guard<std::mutex> held(lock);
        released.insert(_number);
        changed.notify_all();
    }
    int startedNow()
    {
        std::lock_guard<std::mutex> held(lock);
        return started;
    }
    int endedNow()
    {
        std::lock_guard<std::mutex> held(lock);
        return ended;
    }
};
sOpenings* openings = nullptr;

ALCdevice* gatedOpening()
{
    std::unique_lock<std::mutex> held(openings->lock);
    const int number = ++openings->started;
    if (number > 1 && std::this_thread::get_id() == openings->gameThread) {
        ADD_FAILURE() << "opening " << number << " ran on the game's thread";
        ++openings->ended;
        return nullptr;
    }
    openings->changed.wait(held, [number] { return openings->released.count(number) > 0; });
    held.unlock();
    ALCdevice* device = Platform::cALSoundDevice::openDefault();
    held.lock();
    ++openings->ended;
    return device;
}

// The library on its null output, and its openings gated from here on. The
// gate is never destroyed: an opening may wait on it to the process's end.
sOpenings& gateOpeningsOnTheNullOutput(TestSupport::ScopedEnvironment& _environment)
{
    _environment.set("ALSOFT_CONF", nullptr);
    _environment.set("ALSOFT_DRIVERS", "null");
    openings = new sOpenings;
    openings->gameThread = std::this_thread::get_id();
    return *openings;
}

// A sound server that accepts and never answers held the game's frames for
// half a minute, again every two seconds. The output is opened anew on a
// thread of its own, which no call waits on; one that has not answered for
// ten seconds is given up and another tried, but only while no earlier one
// given up on still hangs: each holds a thread.
TEST(ALSound, AReopeningRunsOffTheGamesThreadAndOneThatHangsIsGivenUp)
{
    inItsOwnProcess(&reopenOffTheThread);
}

void reopenOffTheThread()
{
    TestSupport::ScopedEnvironment environment;
    sOpenings& gated = gateOpeningsOnTheNullOutput(environment);
    Platform::cALSoundDevice device(&gatedOpening);
    if (!device.open())
        return; // OpenAL has no output here
    auto buffer = device.createBuffer();
    const std::vector<short> samples = tone(2205);
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));
    auto voice = device.createSource();
    voice->attach(buffer.get());
    voice->setLooping(true);
    voice->play();

    using std::chrono::milliseconds;
    const cOutputWatch::Clock::time_point start = cOutputWatch::Clock::now();
    const struct {
        const char* what;
        int at;        // ms after the first try
        int release;   // the opening let go on first, 0 for none
        bool back;     // whether the try takes an output
        int started;   // the openings started by then
    } steps[] = {
        {"the first try starts an opening", 0, 0, false, 2},
        {"it hangs, not given up yet", 9999, 0, false, 2},
        {"given up after ten seconds: another is tried", 10000, 0, false, 3},
        {"that one hangs as long, but the one given up on still hangs", 30000, 0, false, 3},
        {"it answers: the output is back, the one given up on still hanging", 30000, 3, true, 3},
        {"lost again: a new try", 40000, 0, false, 4},
        {"it hangs ten seconds while the one given up on still hangs", 50000, 0, false, 4},
        {"that one answers late: the hanging try is given up and another made", 50000, 2, false, 5},
        {"the new one answers: back", 50000, 5, true, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const cOutputWatch::Clock::time_point at = start + milliseconds(step.at);
        if (step.release != 0) {
            // Tried again as the watch does, until what was let go has ended.
            gated.release(step.release);
            ASSERT_TRUE(cameTrue([&] { return device.reopen(at) == step.back && gated.startedNow() >= step.started; }))
                << "waited for opening " << step.release << " to be " << (step.back ? "taken" : "given up");
        } else {
            EXPECT_FALSE(device.reopen(at));
        }
        ASSERT_TRUE(cameTrue([&] { return gated.startedNow() >= step.started; }))
            << "waited for opening " << step.started << " to start";
        if (step.back) {
            EXPECT_TRUE(device.isConnected());
            // The voice goes on on the new output.
            EXPECT_TRUE(voice->isPlaying());
            EXPECT_TRUE(voice->isLooping());
        }
    }
    // The one still hanging answers late as well, and is closed.
    gated.release(4);
    ASSERT_TRUE(cameTrue([&] { return gated.endedNow() == 5; })) << "the openings given up on never ended";
    EXPECT_EQ(gated.startedNow(), 5) << "openings started beyond the steps";
    voice.reset();
    buffer.reset();
    device.close();
}

// A game that quits while its output's reopening hangs still ends, as one
// whose first opening hangs does.
TEST(ALSound, AnExitDuringAHangingReopeningEnds)
{
    inItsOwnProcess(&exitWhileAReopeningHangs);
}

void exitWhileAReopeningHangs()
{
    TestSupport::ScopedEnvironment environment;
    gateOpeningsOnTheNullOutput(environment);
    static Platform::cALSoundDevice device(&gatedOpening);
    if (!device.open())
        return;
    EXPECT_FALSE(device.reopen());
    ASSERT_TRUE(cameTrue([] { return openings->startedNow() == 2; })) << "waited for the reopening to start";
    device.close();
}

// A still screen pauses the output's mixing; the first sound after it is mixed
// whole once the output is resumed.
TEST(ALSound, ASoundAfterAPausedOutputIsMixedWhole)
{
    inItsOwnProcess(&playAfterAPausedOutput);
}

// The runs of samples louder than `_floor`, merged across the tone's own
// quiet crossings: [first, last] of each.
std::vector<std::pair<std::size_t, std::size_t>> loudRuns(const std::vector<short>& _samples, short _floor)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < _samples.size(); ++i) {
        if (std::abs(_samples[i]) < _floor)
            continue;
        if (!runs.empty() && i - runs.back().second <= 16)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// Every 16-bit sample of the file past its RIFF tag: the wave writer goes on
// writing there after a pause, over its own header. As it stops it writes the
// data's size again at its place in the header (`_header`, the header's
// length, just past that size): after a resume that place lies among the
// samples, where a tone played as the output resumed may begin. Those two
// samples are left out (as silence).
std::vector<short> samplesPastTheTag(const std::string& _path, std::size_t _header)
{
    std::ifstream in(_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<short> samples;
    for (std::size_t i = 8; i + 1 < bytes.size(); i += 2) {
        const bool size = i + 4 >= _header && i < _header;
        samples.push_back(size ? short(0) : short((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
    }
    return samples;
}

// The length of the wave file's header, up to its first sample; 0 when it
// has none yet.
std::size_t headerLength(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    return data == std::string::npos ? 0 : data + 8;
}

void playAfterAPausedOutput()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment);

    auto device = Platform::createSoundOutput();
    if (!device->open())
        return; // OpenAL has no output here
    auto buffer = device->createBuffer();
    const std::vector<short> samples = tone(2205);
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));
    auto source = device->createSource();
    source->attach(buffer.get());
    source->setGain(0.5f);

    EXPECT_TRUE(device->needsWatch()) << "a mixing output is looked at now and then";
    device->pauseOutput();
    device->pauseOutput();
    EXPECT_FALSE(device->needsWatch()) << "a paused output waits for the sound that resumes it";
    // Stopped, the writer has its header in the file.
    const std::size_t header = headerLength(mix);
    ASSERT_GT(header, 8u);
    device->resumeOutput();
    EXPECT_TRUE(device->needsWatch());
    source->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(source->isPlaying()) << "a voice on a resumed output plays to its end";
    source.reset();
    buffer.reset();
    device->close();

    const std::vector<short> written = samplesPastTheTag(mix, header);
    std::vector<std::pair<std::size_t, std::size_t>> tones;
    // A header left in place reads as a few loud samples, not as a tone.
    for (const auto& run : loudRuns(written, 1000))
        if (run.second - run.first > 100)
            tones.push_back(run);
    ASSERT_EQ(tones.size(), 1u);
    // The tone's first and last loud samples lie a few samples inside it.
    EXPECT_NEAR(double(tones[0].second - tones[0].first), 2205.0, 16.0);
    short loudest = 0;
    for (std::size_t i = tones[0].first; i <= tones[0].second; ++i)
        loudest = std::max<short>(loudest, short(std::abs(written[i])));
    EXPECT_NEAR(loudest, 6000, 600);
}

// A cascade piles sounds up past full scale. Where the output takes float
// samples (a sound server does), the library would hand them on unclamped and
// the server would clip them: the game has the library's limiter bring the
// sum under full scale instead.
TEST(ALSound, SoundsPiledPastFullScaleAreLimitedNotClipped)
{
    inItsOwnProcess(&pileUpPastFullScale);
}

void pileUpPastFullScale()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment, "", "float32");

    auto device = Platform::createSoundOutput();
    if (!device->open())
        return; // OpenAL has no output here
    // Three voices of a steady 0.75 of full scale: 2.25 together.
    const std::vector<short> steady(4410, short(24576));
    auto buffer = device->createBuffer();
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(steady.data(), UInt(steady.size() * sizeof(short))));
    std::vector<std::unique_ptr<iSoundSource>> voices;
    for (int i = 0; i < 3; ++i) {
        voices.push_back(device->createSource());
        voices.back()->attach(buffer.get());
    }
    for (auto& voice : voices)
        voice->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (voices.back()->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    voices.clear();
    buffer.reset();
    device->close();

    std::ifstream in(mix, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data", 12);
    ASSERT_NE(data, std::string::npos) << "no samples in the mix";
    float loudest = 0.0f;
    for (std::size_t i = data + 8; i + 4 <= bytes.size(); i += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        loudest = std::max(loudest, std::fabs(sample));
    }
    // Heard (more than one voice's worth), and under full scale.
    EXPECT_GT(loudest, 0.8f);
    EXPECT_LE(loudest, 1.0f);
}

// The output's clock counts, in nanoseconds, what it has mixed (never more
// than the writer wrote), and what it holds is at least the latency the
// library tells: an output of many short periods holds far more than four.
TEST(ALSound, TheOutputsClockCountsWhatItMixedAndWhatItHolds)
{
    inItsOwnProcess(&readTheOutputsClock);
}

void readTheOutputsClock()
{
    TestSupport::TempFolder folder;
    const std::string mix = (folder.path() / "mix.wav").string();
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, mix, environment, "period_size=256\nperiods=16\n");

    auto device = Platform::createSoundOutput();
    if (!device->open())
        return; // OpenAL has no output here
    auto buffer = device->createBuffer();
    const std::vector<short> samples = tone(2205); // 0.1 s
    ASSERT_TRUE(buffer->create(22050, 16, 1));
    ASSERT_TRUE(buffer->setData(samples.data(), UInt(samples.size() * sizeof(short))));
    auto source = device->createSource();
    source->attach(buffer.get());
    source->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(source->isPlaying()) << "the tone was not mixed within 10 s";

    iSoundDevice::sOutputClock clock;
    ASSERT_TRUE(device->readOutputClock(clock));
    ALCint64SOFT told = 0;
    ALCdevice* opened = alcGetContextsDevice(alcGetCurrentContext());
    auto latency = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(opened, "alcGetInteger64vSOFT"));
    ASSERT_NE(latency, nullptr);
    latency(opened, ALC_DEVICE_LATENCY_SOFT, 1, &told);
    source.reset();
    buffer.reset();
    device->close();

    using std::chrono::milliseconds;
    EXPECT_GE(clock.mixed, milliseconds(100)) << "the whole tone was mixed";
    const std::size_t written = mixedSamples(mix).size();
    EXPECT_LE(clock.mixed.count(), std::int64_t(written) * 1000000000LL / 22050) << written << " samples written";
    // Fifteen periods of 256 frames wait behind the one being mixed: 174 ms.
    EXPECT_GT(told, 150000000);
    EXPECT_GE(clock.held.count(), told);
    EXPECT_LT(clock.held, milliseconds(1000));
}

// An output that went away is not paused: a paused output is not looked at,
// so a lost one would never be found, nor opened again. The wave writer's
// output goes away when it cannot write.
TEST(ALSound, ALostOutputIsNotPaused)
{
    inItsOwnProcess(&leaveALostOutputMixing);
}

void leaveALostOutputMixing()
{
    TestSupport::TempFolder folder;
    TestSupport::ScopedEnvironment environment;
    writeToWave(folder, "/dev/full", environment);
    auto output = Platform::createSoundOutput();
    auto* device = dynamic_cast<Platform::cALSoundDevice*>(output.get());
    ASSERT_NE(device, nullptr);
    if (!device->open())
        return; // OpenAL has no output here
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device->isConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(device->isConnected()) << "a writer that cannot write did not lose its output within 10 s";
    device->pauseOutput();
    EXPECT_TRUE(device->needsWatch()) << "the lost output was paused";
    device->close();
}

} // namespace
