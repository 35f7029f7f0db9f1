// Replacing a whole file: what an earlier save that was killed midway left
// beside the file is cleared by the next save of that file, and nothing else is.

#include "engine/platform/PosixFile.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

using namespace Engine;
using namespace TestSupport;

namespace {

void put(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A temporary file as a save that never reached its rename leaves it.
fs::path leftBySave(const fs::path& target)
{
    std::string pattern = target.string() + ".tmpXXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(::write(descriptor, "half", 4), 4);
    ::close(descriptor);
    return pattern;
}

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

} // namespace

TEST(PosixFile, TemporaryFilesOfKilledSavesGoAtTheNextSaveOfTheirFile)
{
    TempFolder temp;
    const fs::path target = temp.path() / "settings.xml";
    put(target, "old");
    for (int i = 0; i < 80; ++i)
        leftBySave(target);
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
    fs::create_symlink("nowhere", folder / "settings.xml.tmpdangle");
    fs::remove(folder / "settings.xml.tmpfolder");
    fs::create_directories(folder / "settings.xml.tmpfolder");
    put(folder / "settings.xml.tmpQ1w2E3", "stale");

    ASSERT_EQ(replace(target, "new"), Platform::eWholeFileWrite::DONE);
    std::set<std::string> expected = kept;
    expected.insert("settings.xml");
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(TestSupport::readFile(precious), "precious");
    EXPECT_TRUE(fs::is_symlink(folder / "settings.xml.tmpLinked"));
    EXPECT_TRUE(fs::is_directory(folder / "settings.xml.tmpfolder"));
    EXPECT_EQ(TestSupport::readFile(target), "new");
}
