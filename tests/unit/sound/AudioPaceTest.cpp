// The audio libraries' mixing pace that the start sets: the game's long
// periods where nobody set one, the system's or the player's where they did.

#include "engine/platform/sound/AudioSettingsFiles.h"
#include "engine/platform/sound/SoundOutput.h"

#include "unit/support/BoundedWait.h"
#include "unit/support/LogScratch.h"
#include "unit/support/OwnProcess.h"
#include "unit/support/ScopedEnvironment.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

using namespace Engine;
using TestSupport::inItsOwnProcess;

namespace {

void mixInLongPeriods();
void keepTheUsersPace();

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
        {"a system folder of XDG_CONFIG_DIRS wins over the system's file",
         {{"system", "[general]\nperiod_size = 512\n"}, {"dirs/2/alsoft.conf", "[general]\nperiod_size =\n"}}, false, 15,
         25},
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
        {"each file begins in the general section, whatever the one before ended in",
         {{"home/.alsoftrc", "[pulse]\n"}, {"home/.config/alsoft.conf", "period_size = 512\n"}}, false, 80, 95},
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

} // namespace
