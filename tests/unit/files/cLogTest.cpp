/*
 * Opens logs in a scratch folder and checks the bytes they leave on disk. Most tests write through
 * a cLog, read the file straight back and compare the headers and numbered entries that parseLog
 * splits out of it. Logs and their manager outlive a single call, so a test that needs a fresh
 * opening calls closeAllLogs first, and entry numbers are compared with one another, not with
 * fixed values. Later tests make the current folder refuse a file and follow the log to its
 * fallback folder or to stderr.
 */
#include "engine/files/cLogManager.h"
#include "engine/util/ErrorCallStack.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sys/stat.h>
#include <vector>

using namespace Engine;
using namespace TestSupport;

namespace {

// Must stay as long as the run of 56 dashes in parseLog's header pattern, which states the count
// again.
const std::string kDashes(56, '-');

// The text leaves out the bracketed stamp and its tab; lines of one entry are joined in it by a
// bare line feed.
struct Entry {
    int number;
    std::string text;
};

// Splits a log file into its header lines and entries; every line must end in CR LF.
struct ParsedLog {
    std::vector<std::string> headers;
    std::vector<Entry> entries;
};

// Tries a line as a header, then as an entry start, then as the continuation of the last entry. A
// line that fits none is recorded with ADD_FAILURE, which fails the test but lets parsing go on,
// so the caller still gets the rest.
ParsedLog parseLog(const std::string& content)
{
    ParsedLog parsed;
    const std::regex header("\\d{2}/\\d{2}/\\d{4} - \\d{2}:\\d{2}:\\d{2} -{56}");
    // Only an entry's start is matched: std::regex recurses once a character
    // over `.*`, and a long entry would run the test out of stack.
    const std::regex entryStart("\\[\\d{2}:\\d{2}:\\d{2} - (\\d{5})\\]\t");
    std::size_t start = 0;
    // start stands on the first byte of an unread line. After a final CR LF it equals the size, so
    // no empty last line is made up, and an empty file gives an empty result.
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF: " << content.substr(start);
            break;
        }
        const std::string line = content.substr(start, end - start);
        // The search above stops at a CR LF pair, so a lone line feed stays inside the line and
        // shows up here.
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare line feed in: " << line;
        std::smatch match;
        // match_continuous ties the search to the first character, so a stamp further along does
        // not start an entry. From "[12:00:00 - 00007]\tabc" the number is 7, and the 19 matched
        // characters are cut off, leaving "abc".
        if (std::regex_match(line, header))
            parsed.headers.push_back(line);
        else if (std::regex_search(line, match, entryStart, std::regex_constants::match_continuous) &&
                 line.find('\r') == std::string::npos)
            parsed.entries.push_back({std::stoi(match[1]), line.substr(match.length(0))});
        else if (!parsed.entries.empty())
            parsed.entries.back().text += "\n" + line; // a continued multi-line entry
        else
            ADD_FAILURE() << "unexpected line: " << line;
        start = end + 2;
    }
    return parsed;
}

class LogTest : public LogFolderTest {
protected:
    // Works while the log is still open, because an entry is expected on disk as soon as printf
    // returns.
    ParsedLog read(const char* fileName) { return parseLog(TestSupport::readFile(work / fileName)); }
};

TEST_F(LogTest, HeaderCarriesTheLocalDateAndTimeOfOpening)
{
    // The clock is read on both sides of the opening and the stamp checked against that range, so
    // a second that ticks over in between does not fail the test.
    const std::time_t before = std::time(nullptr);
    log(L"syslog");
    const std::time_t after = std::time(nullptr);

    const std::string content = TestSupport::readFile(work / "syslog.log");
    std::tm parts{};
    // Day, month and year come first. Date, separator, time and space take 10 + 3 + 8 + 1 = 22
    // characters, which is where the dashes are looked for below.
    ASSERT_EQ(std::sscanf(content.c_str(), "%2d/%2d/%4d - %2d:%2d:%2d ", &parts.tm_mday,
                          &parts.tm_mon, &parts.tm_year, &parts.tm_hour, &parts.tm_min,
                          &parts.tm_sec),
              6);
    // Comparing the whole rest of the file also shows that opening writes one header line and
    // nothing after it.
    EXPECT_EQ(content.substr(22), kDashes + "\r\n");
    EXPECT_EQ(content[2], '/');
    // A tm counts months from 0 and years from 1900. The negative tm_isdst makes mktime work out
    // summer time itself, since the stamp does not tell.
    parts.tm_mon -= 1;
    parts.tm_year -= 1900;
    parts.tm_isdst = -1;
    const std::time_t stamped = std::mktime(&parts);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
}

TEST_F(LogTest, EntriesOfTwoLogsShareOneRunningNumber)
{
    cLog* first = log(L"first");
    cLog* second = log(L"second");
    first->printf("one %d", 1);
    second->printf(L"two %ls", L"2");
    first->printf(L"three");
    second->printf("four");

    const ParsedLog a = read("first.log");
    const ParsedLog b = read("second.log");
    ASSERT_EQ(a.entries.size(), 2u);
    ASSERT_EQ(b.entries.size(), 2u);
    // Distances from the first number are checked, so the test does not depend on where the count
    // stands when it begins.
    const int base = a.entries[0].number;
    EXPECT_EQ(b.entries[0].number, base + 1);
    EXPECT_EQ(a.entries[1].number, base + 2);
    EXPECT_EQ(b.entries[1].number, base + 3);
    EXPECT_EQ(a.entries[0].text, "one 1");
    EXPECT_EQ(b.entries[0].text, "two 2");
    EXPECT_EQ(a.entries[1].text, "three");
    EXPECT_EQ(b.entries[1].text, "four");
}

TEST_F(LogTest, EveryLineEndsInCrLfAndIsOnDiskAtOnce)
{
    cLog* multi = log(L"multi");
    multi->printf("a\nb");
    multi->printf(L"c\n");

    // No close, no flush by the test: the entries are already in the file.
    const std::string content = TestSupport::readFile(work / "multi.log");
    // The line feed inside "a\nb" becomes CR LF without a new stamp. "c\n" ends in two CR LF, one
    // from its own line feed and one that closes the entry.
    const std::regex expected("[^\n]*\r\n\\[[^\\]]*\\]\ta\r\nb\r\n\\[[^\\]]*\\]\tc\r\n\r\n");
    EXPECT_TRUE(std::regex_match(content, expected)) << content;
}

TEST_F(LogTest, SameNameIsOneLogAndCaseMakesAnother)
{
    cLog* lower = log(L"game");
    EXPECT_EQ(log(L"game", true), lower) << "an open log ignores the create-anew flag";
    cLog* upper = log(L"Game");
    EXPECT_NE(upper, lower);
    lower->printf("lower");
    upper->printf("upper");

    // Needs a file system that tells upper from lower case; otherwise both names would lead to one
    // file.
    const ParsedLog lowerFile = read("game.log");
    const ParsedLog upperFile = read("Game.log");
    EXPECT_EQ(lowerFile.headers.size(), 1u);
    EXPECT_EQ(upperFile.headers.size(), 1u);
    ASSERT_EQ(lowerFile.entries.size(), 1u);
    ASSERT_EQ(upperFile.entries.size(), 1u);
    EXPECT_EQ(lowerFile.entries[0].text, "lower");
    EXPECT_EQ(upperFile.entries[0].text, "upper");
}

TEST_F(LogTest, ReopeningAppendsUnlessCreatedAnew)
{
    // What the file should hold after a second opening: appending keeps the earlier run and adds a
    // header, creating anew leaves the latest run alone.
    struct Case {
        bool createAnew;
        std::size_t headers;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {false, 2, {"earlier run", "this run"}},
        {true, 1, {"this run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createAnew);
        // Without this the second round would start from the entries of the first.
        std::filesystem::remove(work / "runs.log");
        log(L"runs")->printf("earlier run");
        // A log that is still open would be handed back as it is and the flag ignored, so the
        // earlier run has to be closed first.
        closeAllLogs();
        log(L"runs", c.createAnew)->printf("this run");

        const ParsedLog parsed = read("runs.log");
        EXPECT_EQ(parsed.headers.size(), c.headers);
        std::vector<std::string> texts;
        for (const Entry& e : parsed.entries)
            texts.push_back(e.text);
        EXPECT_EQ(texts, c.texts);
        closeAllLogs();
    }
}

TEST_F(LogTest, NewLogFileIsPrivateToItsOwner)
{
    log(L"private");
    struct stat info {};
    ASSERT_EQ(stat((work / "private.log").c_str(), &info), 0);
    // The mask drops the file type; 0600 lets the owner read and write and gives others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LogTest, LongEntriesAreWrittenWhole)
{
    // A deep failure report ends with its cause: cutting the entry would lose it.
    const std::string longNarrow = std::string(5000, 'n') + "the cause";
    const std::wstring longWide(3000, L'w');
    cLog* big = log(L"big");
    big->printf("%s", longNarrow.c_str());
    big->printf(L"%ls", longWide.c_str());

    const ParsedLog parsed = read("big.log");
    ASSERT_EQ(parsed.entries.size(), 2u);
    EXPECT_EQ(parsed.entries[0].text, longNarrow);
    // Each wide character comes out as one byte, so 3000 of them give 3000 bytes.
    EXPECT_EQ(parsed.entries[1].text, std::string(3000, 'w'));
}

TEST_F(LogTest, WideCharactersBecomeOneByteEach)
{
    log(L"wide")->printf(L"caf\u00e9 %d \u20ac", 5);
    const ParsedLog parsed = read("wide.log");
    ASSERT_EQ(parsed.entries.size(), 1u);
    // U+00E9 fits in a byte and stays 0xE9, while U+20AC does not and becomes a question mark. The
    // space after \xE9 matters too: a hex digit there would be taken into the escape.
    EXPECT_EQ(parsed.entries[0].text, "caf\xE9 5 ?");
}

// Makes the current folder refuse "<name>.log".
enum class Refusal { ReadOnlyFolder, NameTakenByFolder };

TEST_F(LogTest, RefusedCurrentFolderFallsBackToUserOrAppDataFolder)
{
    // Static, so that the lambda below can use it without a capture. It is assigned in a statement
    // of its own because an initializer would run once and keep the first run's path.
    static std::filesystem::path userFolder;
    userFolder = temp.path() / "user";
    std::filesystem::create_directories(userFolder);
    struct Case {
        Refusal refusal;
        cLogManager::UserFolderProvider provider;
        std::filesystem::path expectedFolder;
    };
    const auto provideUserFolder = []() -> WString { return userFolder.wstring() + L"/"; };
    const Case cases[] = {
        {Refusal::NameTakenByFolder, nullptr, appData},
        {Refusal::NameTakenByFolder, provideUserFolder, userFolder},
        {Refusal::ReadOnlyFolder, nullptr, appData},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        // A new name for each round, since log() returns the open log for a name it already has.
        const std::wstring name = L"fallback" + std::to_wstring(round++);
        const std::filesystem::path fileName = std::filesystem::path(name).concat(".log");
        if (c.refusal == Refusal::ReadOnlyFolder) {
            // Permission bits do not stop root, so this case means nothing there.
            if (geteuid() == 0)
                continue;
            // Without the write bit the folder can still be listed and entered, but no file can be
            // made in it.
            std::filesystem::permissions(work, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
        } else {
            // A folder that already bears the log's name keeps a file of that name from being
            // opened for writing.
            std::filesystem::create_directory(work / fileName);
        }
        cLogManager::setUserFolderProvider(c.provider);

        log(name.c_str())->printf("here");

        // Restored before the assertions, which may leave the test early; later rounds and the
        // clean-up need to write here again.
        std::filesystem::permissions(work, std::filesystem::perms::owner_all);
        const ParsedLog parsed = parseLog(TestSupport::readFile(c.expectedFolder / fileName));
        EXPECT_EQ(parsed.headers.size(), 1u);
        ASSERT_EQ(parsed.entries.size(), 1u);
        EXPECT_EQ(parsed.entries[0].text, "here");
        // Asks for a regular file, not for mere existence, because in some rounds a folder of that
        // name is there.
        EXPECT_FALSE(std::filesystem::is_regular_file(work / fileName));
    }
}

TEST_F(LogTest, AppDataFolderIsCreatedWhenMissing)
{
    const auto nested = temp.path() / "deep" / "data";
    // Neither "deep" nor "data" exists yet, so two levels have to be made. The folder named
    // nested.log below is what drives the log out of the current folder.
    environment.set("XDG_DATA_HOME", nested.c_str());
    std::filesystem::create_directory(work / "nested.log");

    log(L"nested")->printf("x");

    EXPECT_TRUE(std::filesystem::is_regular_file(nested / "nested.log"));
}

TEST_F(LogTest, LogThatOpensNowhereSaysWhyOnStderrAndOpensAtALaterEntry)
{
    // Neither the log folder nor the user folder takes the file: the game
    // must run on (a fatal report itself writes to the "error" log).
    std::filesystem::create_directories(work / "stuck.log");
    std::filesystem::create_directories(appData / "stuck.log");

    // The capture spans the opening and one lost entry, so the exact comparison below also shows
    // that the message comes once.
    testing::internal::CaptureStderr();
    cLog* stuck = nullptr;
    EXPECT_NO_THROW(stuck = log(L"stuck"));
    ASSERT_NE(stuck, nullptr);
    EXPECT_NO_THROW(stuck->printf("lost"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "The log \"stuck.log\" can't be written in \".\" nor at \""
                        + (appData / "stuck.log").string() + "\" (Is a directory): it is kept nowhere for now.\n");

    // Freeing the name in the current folder is enough for the next entry to open the file. The
    // lost entry does not come back, hence the single entry below.
    std::filesystem::remove(work / "stuck.log");
    stuck->printf("opened");
    const auto parsed = read("stuck.log");
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].text, "opened");
}

TEST_F(LogTest, ManagerIsMadeOnFirstUseAndRefusesASecond)
{
    // Closing the logs also does away with the manager, so the next getInstance has to make one.
    closeAllLogs();
    EXPECT_FALSE(cLogManager::exists());
    cLogManager* manager = cLogManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(cLogManager::getInstance(), manager);
    // The constructor throws a plain C string, which a handler for std::exception would not catch.
    try {
        cLogManager second;
        FAIL() << "a second manager was made";
    } catch (const char* e) {
        EXPECT_STREQ(e, "Object already exist.");
    }
    // The refused second object must not have replaced or cleared the first.
    EXPECT_EQ(cLogManager::getInstance(), manager);
}

} // namespace
