/*
 * Checks the platform helpers against the real file system, environment and clock. The folder
 * tests point XDG_DATA_HOME or HOME into a temporary folder first and only then ask for the path,
 * because that one call reads the environment and creates the folder as well. The text test
 * compares the buffer byte by byte, and the sleep test measures elapsed time.
 */
#include "engine/runtime/PlatformUtils.h"
#include "engine/platform/system/Utf8.h"
#include "engine/xml/TextEncoding.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sys/stat.h>

using namespace Engine;
using namespace TestSupport;

namespace {

// Keeps the nine permission bits only. A path that stat cannot read gives 0, which no test
// expects, so a missing folder shows up as a wrong mode.
unsigned fileModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(PlatformUtils, AppDataFolderFollowsXdgAndIsCreatedPrivate)
{
    TempFolder temp;
    const auto home = temp.path() / "home";
    const auto xdg = temp.path() / "xdg" / "nested";
    struct Case {
        std::string xdgValue; // empty: unset
        std::filesystem::path expected;
    };
    // The expected path is compared as a whole string, so a trailing slash must be gone from the
    // result. A relative XDG_DATA_HOME counts as unset: "relative/data" leads to .local/share
    // under HOME, just as the empty entry does.
    const Case cases[] = {
        {xdg.string(), xdg},
        {xdg.string() + "/", xdg},
        {"relative/data", home / ".local" / "share"},
        {"", home / ".local" / "share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgValue);
        ScopedEnvironment environment;
        environment.set("HOME", home.c_str());
        environment.set("XDG_DATA_HOME", c.xdgValue.empty() ? nullptr : c.xdgValue.c_str());
        // The first two cases share one folder, as do the last two. Without the removal the second
        // of each pair would find the folder already made and prove nothing about its creation or
        // mode.
        std::filesystem::remove_all(temp.path() / "xdg");
        std::filesystem::remove_all(home);

        EXPECT_EQ(Engine::getAppDataFolder(), c.expected.wstring());
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        EXPECT_EQ(fileModeOf(c.expected), 0700u);
        // The parent is "xdg" in the first two cases and ".local" in the others; both were removed
        // above, so this mode too comes from the call.
        EXPECT_EQ(fileModeOf(c.expected.parent_path()), 0700u) << "parents are created too";
    }
}

TEST(PlatformUtils, AppDataFolderPathIsDecodedFromUtf8)
{
    TempFolder temp;
    ScopedEnvironment environment;
    // C3 A9 is U+00E9 in UTF-8: two bytes in the variable become one wide character in the result,
    // while the folder on disk keeps the two bytes.
    const std::string folder = temp.path().string() + "/caf\xC3\xA9";
    environment.set("XDG_DATA_HOME", folder.c_str());
    EXPECT_EQ(Engine::getAppDataFolder(), temp.path().wstring() + L"/caf\u00e9");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(PlatformUtils, AppDataFolderThatIsNoUtf8KeepsItsBytes)
{
    // A home named in Latin-1, or with bytes no encoding gives: the folder is
    // made where asked, and the path handed back to the system names it.
    const char* names[] = {"caf\xE9", "\xFF\xFE", "a\xC3(b"};
    // Each name breaks UTF-8 differently: E9 opens a sequence that never continues, FF and FE
    // occur in no valid text, and C3 is followed by a bracket instead of a continuation byte.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (const char* variable : {"XDG_DATA_HOME", "HOME"}) {
            SCOPED_TRACE(variable);
            TempFolder temp;
            ScopedEnvironment environment;
            const std::string folder = temp.path().string() + "/" + name;
            // Unset first, then set: in the HOME round XDG_DATA_HOME stays unset, so that HOME
            // decides; in the other round the next line sets it again.
            environment.set("XDG_DATA_HOME", nullptr);
            environment.set(variable, folder.c_str());
            const std::string expected = std::string(variable) == "HOME" ? folder + "/.local/share" : folder;

            const WString made = Engine::getAppDataFolder();
            // Both encoders must return the original bytes, so the wide path has to carry an
            // undecodable byte in a form that each of them turns back.
            EXPECT_EQ(utf16ToUtf8(made), expected);
            EXPECT_EQ(Platform::encodeUtf8(made), expected);
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(expected)));
            std::size_t entries = 0;
            for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
                EXPECT_EQ(entry.path().filename().string(), name) << "no sibling with replaced characters";
                ++entries;
            }
            // The count also catches an empty folder, where the loop above would have checked
            // nothing.
            EXPECT_EQ(entries, 1u);
        }
    }
}

TEST(PlatformUtils, LogDirectoryAndVersion)
{
    EXPECT_EQ(getLogDirectory(), L".");
    // The match covers the whole string: "1.2" passes, "1.2.3" and "v1.2" do not.
    EXPECT_TRUE(std::regex_match(getAppVersion(), std::wregex(L"\\d+\\.\\d+")));
}

TEST(PlatformUtils, NarrowStringCutsToTheBufferAndAlwaysTerminates)
{
    struct Case {
        std::size_t size;
        std::wstring text;
        std::string expected;
    };
    // The size includes the terminator: 4 leaves room for "abc", 1 for the terminator alone.
    // U+00E9 fits one byte and becomes E9; the euro sign does not and becomes a question mark.
    const Case cases[] = {
        {16, L"abc", "abc"},
        {4, L"abcdef", "abc"},
        {1, L"abc", ""},
        {16, L"caf\u00e9 \u20ac", "caf\xE9 ?"},
    };
    for (const Case& c : cases) {
        char buffer[17]; // one guard byte past the largest size
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        const Int count = narrowString(buffer, c.size, c.text);
        EXPECT_EQ(std::string(buffer), c.expected);
        // The count is of characters written, without the terminator: 3 for "abcdef" cut to size
        // 4, not 6.
        EXPECT_EQ(count, static_cast<Int>(c.expected.size()));
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the size";
    }
    // With size 0 there is no room even for a terminator, so the byte must stay as it was.
    char untouched = 'X';
    EXPECT_EQ(narrowString(&untouched, 0, L"abc"), 0);
    EXPECT_EQ(untouched, 'X');
}

TEST(PlatformUtils, SleepWaitsAtLeastTheGivenTime)
{
    const auto start = std::chrono::steady_clock::now();
    Engine::sleepMilliseconds(30);
    // Only the lower bound is checked, since a busy machine may wake the thread late. The steady
    // clock never steps back, so a change of the system time cannot spoil the difference.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

} // namespace
