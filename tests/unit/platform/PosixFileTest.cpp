// Replacing a whole file: what an earlier save that was killed midway left
// beside the file is cleared by the next save of that file, and nothing else is.
// Opening one: what another process puts in the file's place after the look
// and before the open is refused as the look would have refused it.

#include "engine/platform/system/PosixFile.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
using namespace TestSupport;

namespace {

// Creates the file or replaces its content; the stream closes on return, so the bytes can be read
// by whoever comes next.
void put(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A temporary file as a save that never reached its rename leaves it.
fs::path leftBySave(const fs::path& target)
{
    // mkstemp writes the name it chose over the six X's in place, so the same string is afterwards
    // the path of the created file.
    std::string pattern = target.string() + ".tmpXXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(::write(descriptor, "half", 4), 4);
    ::close(descriptor);
    return pattern;
}

// A set, because a directory is listed in no particular order and the names are compared as a
// whole.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

Platform::eWholeFileWrite replace(const fs::path& target, const std::string& bytes)
{
    return Platform::replaceWholeFile(target.string(), bytes.data(), static_cast<ULong>(bytes.size()));
}

// What the test puts in the file's place between the look and the open.
std::function<void()>& swapping()
{
    // Kept in a static, since the hook is a plain function and cannot capture a test's variables.
    static std::function<void()> swap;
    return swap;
}

// Runs between the look and the open; with no swap set it does nothing.
void swapNow(const String&)
{
    if (swapping())
        swapping()();
}

} // namespace

TEST(PosixFile, WhatIsSwappedInBetweenTheLookAndTheOpenIsRefusedWithoutAWait)
{
    TempFolder temp;
    const fs::path file = temp.path() / "settings.xml";
    fs::create_directories(temp.path() / "folder");
    ASSERT_EQ(::mkfifo((temp.path() / "pipe").c_str(), 0600), 0);
    using Put = std::function<void()>;
    // mkfifo fails on a name that exists, so it relies on the swap having removed the file first.
    const Put pipe = [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    const struct {
        const char* what;
        Platform::eFileAccess access;
        Put put;
        Int error;
    } cases[] = {
        {"a pipe, read", Platform::eFileAccess::READ, pipe, Platform::kNotAFileError},
        // Asked not to wait, the system refuses a pipe nobody reads.
        {"a pipe, written", Platform::eFileAccess::WRITE, pipe, ENXIO},
        {"a folder", Platform::eFileAccess::READ, [&] { fs::create_directory(file); }, EISDIR},
        {"a link to a folder", Platform::eFileAccess::READ,
         [&] { fs::create_directory_symlink(temp.path() / "folder", file); }, EISDIR},
        {"a link to a pipe", Platform::eFileAccess::READ, [&] { fs::create_symlink(temp.path() / "pipe", file); },
         Platform::kNotAFileError},
        {"a link to a device", Platform::eFileAccess::READ, [&] { fs::create_symlink("/dev/zero", file); },
         Platform::kNotAFileError},
    };
    // Takes the hook away however the test ends, a failed ASSERT included. The stored swap refers
    // to variables of this test and must not be called after they are gone.
    struct Hooked {
        Hooked() { Platform::setBetweenLookAndOpen(&swapNow); }
        ~Hooked()
        {
            Platform::setBetweenLookAndOpen(nullptr);
            swapping() = nullptr;
        }
    } hooked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An ordinary file has to be there for the look to accept; the swap then puts the row's
        // object under the same name.
        put(file, "the player's settings");
        swapping() = [&] {
            fs::remove(file);
            c.put();
        };
        Int error = 0;
        // Opened in another thread, so that an open that blocks on a pipe shows as a timeout
        // instead of hanging the test.
        auto opening = std::async(std::launch::async,
                                  [&] { return Platform::openFile(file.string(), c.access, false, &error); });
        if (opening.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            ADD_FAILURE() << "the open waited 30 s for the other end of the pipe put in the file's place";
            // Opening the pipe for both reading and writing supplies the missing end, which lets
            // the blocked open return. Without it the wait below would last for ever.
            const int otherEnd = ::open(file.c_str(), O_RDWR | O_NONBLOCK);
            opening.wait();
            ::close(otherEnd);
        }
        // get also makes the other thread's write to the error visible here, so the error is
        // compared after this line.
        const Int descriptor = opening.get();
        EXPECT_EQ(descriptor, -1);
        if (descriptor >= 0)
            Platform::closeFile(descriptor);
        EXPECT_EQ(error, c.error);
        // Removes the link itself and not what it points to, so the shared folder and pipe are
        // still there for the next rows.
        fs::remove(file);
    }
}

TEST(PosixFile, TemporaryFilesOfKilledSavesGoAtTheNextSaveOfTheirFile)
{
    TempFolder temp;
    const fs::path target = temp.path() / "settings.xml";
    put(target, "old");
    // Many leftovers of one file, so that clearing just one or a few of them at a save does not
    // pass.
    for (int i = 0; i < 80; ++i)
        leftBySave(target);
    // Named the same way but after another file; it has to survive the save below.
    const fs::path other = leftBySave(temp.path() / "profiles.xml");

    ASSERT_EQ(replace(target, "new"), Platform::eWholeFileWrite::DONE);
    EXPECT_EQ(TestSupport::readFile(target), "new");
    EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"settings.xml", other.filename().string()}))
        << "another file's temporary waits for a save of that file";
}

TEST(PosixFile, OnlyRegularFilesOfTheExactTemporaryNamingAreCleared)
{
    TempFolder temp;
    const fs::path folder = temp.path() / "user";
    fs::create_directories(folder);
    const fs::path target = folder / "settings.xml";
    const fs::path precious = temp.path() / "precious.txt";
    put(precious, "precious");

    // Most of these names miss the naming by one detail: no suffix, five or seven characters
    // instead of six, a hyphen or a blank among them, something before the file's name, or a
    // missing dot. The last three, Linked, folder and dangle, fit it exactly, and what protects
    // them is that they are replaced below by links and a folder.
    const std::set<std::string> kept = {
        "settings.xml.tmp",          "settings.xml.tmpAb12C",   "settings.xml.tmpAb12Cd7",
        "settings.xml.tmpAb-2Cd",    "settings.xml.tmpAb 2Cd",  "xsettings.xml.tmpAb12Cd",
        "settings.xml.bak",          "settings.xmltmpAb12Cd",   "settings.xml.tmpLinked",
        "settings.xml.tmpfolder",    "settings.xml.tmpdangle",
    };
    for (const std::string& name : kept)
        put(folder / name, name);
    // Links and folders under our naming are someone else's: never followed nor removed.
    fs::remove(folder / "settings.xml.tmpLinked");
    fs::create_symlink(precious, folder / "settings.xml.tmpLinked");
    fs::remove(folder / "settings.xml.tmpdangle");
    // A link to nothing: looking through it would report a missing file, so its own type has to be
    // looked at.
    fs::create_symlink("nowhere", folder / "settings.xml.tmpdangle");
    fs::remove(folder / "settings.xml.tmpfolder");
    fs::create_directories(folder / "settings.xml.tmpfolder");
    // The one real leftover: a regular file with six letters and digits. It is not in the expected
    // names, so it must be gone after the save.
    put(folder / "settings.xml.tmpQ1w2E3", "stale");

    ASSERT_EQ(replace(target, "new"), Platform::eWholeFileWrite::DONE);
    std::set<std::string> expected = kept;
    expected.insert("settings.xml");
    EXPECT_EQ(namesIn(folder), expected);
    // The linked file keeps its content, so the clearing did not reach through the link.
    EXPECT_EQ(TestSupport::readFile(precious), "precious");
    EXPECT_TRUE(fs::is_symlink(folder / "settings.xml.tmpLinked"));
    EXPECT_TRUE(fs::is_directory(folder / "settings.xml.tmpfolder"));
    EXPECT_EQ(TestSupport::readFile(target), "new");
}
