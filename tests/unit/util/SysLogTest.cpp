/*
 * Checks what the log functions write, how a fatal error is reported, and when and with what words
 * a message box appears. showFatalError writes the stack to error.log, prints it to stderr, and
 * calls fatalErrorCallback and then fatalErrorQuitHook; both hooks are globals that a test sets
 * and must clear again. The fixture's tests read the logs back from the work folder, where lines
 * end in CRLF. The box tests check only text and policy and open no box.
 */
#include "engine/platform/window/MessageBox.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace Engine;
using namespace TestSupport;

namespace {

class SysLogTest : public LogFolderTest {};

TEST_F(SysLogTest, SysLogWritesTheTextUnchanged)
{
    // Percent signs would be eaten, or read arguments that aren't there, if the text were used as
    // a format.
    const std::string texts[] = {"100% sure", "%s %d %n %%", "plain"};
    for (const std::string& text : texts)
        sysLog(text);
    EXPECT_EQ(entryTexts(TestSupport::readFile(work / "syslog.log")),
              (std::vector<std::string>{"100% sure\r\n", "%s %d %n %%\r\n", "plain\r\n"}));
}

TEST_F(SysLogTest, SysLogfFormatsAndCutsAt1023Characters)
{
    // Far longer than the limit: 1023 characters and the line end must remain of it.
    const std::string longText(3000, 'y');
    sysLogf("%d-%s", 7, "x");
    sysLogf("%s", longText.c_str());
    EXPECT_EQ(entryTexts(TestSupport::readFile(work / "syslog.log")),
              (std::vector<std::string>{"7-x\r\n", std::string(1023, 'y') + "\r\n"}));
}

// The hook lambdas capture nothing and reach the test's vector through this pointer.
std::vector<std::string>* hookCalls = nullptr;

TEST_F(SysLogTest, FatalReportWritesErrorLogAndStderrThenCallsHooksWithoutABox)
{
    // With CI set no box may appear even with a display; a box would hang the test.
    environment.set("CI", "true");
    environment.set("DISPLAY", ":0");
    std::vector<std::string> calls;
    hookCalls = &calls;
    fatalErrorCallback = [] { hookCalls->push_back("callback"); };
    fatalErrorQuitHook = [] { hookCalls->push_back("quit"); };
    getErrorCallStack() = "void A()\nboom";

    testing::internal::CaptureStderr();
    showFatalError(getErrorCallStack());
    const std::string printed = testing::internal::GetCapturedStderr();

    // Cleared while the vector still exists; a later report would otherwise run hooks that use a
    // null or dangling pointer.
    fatalErrorCallback = nullptr;
    fatalErrorQuitHook = nullptr;
    hookCalls = nullptr;
    // The log turns the inner line break into CRLF, while stderr keeps a plain one.
    EXPECT_EQ(entryTexts(TestSupport::readFile(work / "error.log")),
              (std::vector<std::string>{"void A()\r\nboom\r\n"}));
    EXPECT_EQ(printed, "void A()\nboom\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "quit"}));
}

TEST_F(SysLogTest, FatalReportOfADeepStackKeepsItsCauseInTheErrorLog)
{
    environment.set("CI", "true");
    // The stack ends with the cause: the part a cut entry would lose.
    String stack;
    // Makes about 9500 characters of method lines, well past the 4096 checked below.
    for (int depth = 0; depth < 200; ++depth)
        stack += "void cSomething::method" + std::to_string(depth) + "(const String &_name)\n";
    stack += "the cause";
    testing::internal::CaptureStderr();
    showFatalError(stack);
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> entries = entryTexts(TestSupport::readFile(work / "error.log"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_GT(entries[0].size(), 4096u);
    EXPECT_EQ(entries[0].substr(entries[0].size() - 11), "the cause\r\n");
}

TEST_F(SysLogTest, FatalReportWhoseLogCannotOpenIsStillPrintedAndEndsTheGame)
{
    environment.set("CI", "true");
    // A folder with the log's name in both places keeps a file from being opened there.
    std::filesystem::create_directories(work / "error.log");
    std::filesystem::create_directories(appData / "error.log");
    // Static so that the lambda needs no capture, and therefore reset on each run.
    static int calls;
    calls = 0;
    fatalErrorCallback = [] { ++calls; };

    // Neither folder takes the error log (a read-only disk): the report must
    // not die unsaid, as it did when opening the log threw first.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(showFatalError("lost"));
    const std::string printed = testing::internal::GetCapturedStderr();

    fatalErrorCallback = nullptr;
    EXPECT_NE(printed.find("The log \"error.log\" can't be written in"), std::string::npos) << printed;
    // The message still comes last, after the complaint about the log.
    EXPECT_EQ(printed.substr(printed.size() - 5), "lost\n");
    EXPECT_EQ(calls, 1);
}

// The fatal box tells a player what happened and where the details are; the
// methods the failure went through stay in the log.
TEST(FatalErrorBox, SaysTheCauseAndWhereTheLogIs)
{
    const String cause = "The game can't open the files it needs. Raise the limit and start again.";
    // The cause's trailing newline is dropped, and a relative path is told as the starting folder;
    // an absolute one is shown whole.
    EXPECT_EQ(fatalErrorBoxText(cause + "\n", L"./error.log"),
              cause + "\n\nThe game ends here. The details are written in error.log, in the folder the game was "
                      "started from.");
    EXPECT_EQ(fatalErrorBoxText(cause, L"/home/ada/.local/share/Vesperquarry/error.log"),
              cause + "\n\nThe game ends here. The details are written in "
                      "/home/ada/.local/share/Vesperquarry/error.log.");
    // Without a path the sentence about the log is left out.
    EXPECT_EQ(fatalErrorBoxText("", L""), "The game met a failure it has no words for.\n\nThe game ends here.");
}

TEST(FatalErrorBox, LinesAreWrappedAtSpacesToTheColumns)
{
    struct Case {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    };
    // With 9 columns, "one two three" would take 13, so three gets a new line. Line breaks in the
    // text stay, and a word wider than the line is cut at the column.
    const Case cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"one two\n\nthree four", 7, "one two\n\nthree\nfour"},
        {"exactly10c next", 10, "exactly10c\nnext"},
        {"/a/path/longer/than/the/line", 10, "/a/path/lo\nnger/than/\nthe/line"},
        {"", 5, ""},
        {"trailing\n", 20, "trailing\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::wrappedToColumns(c.text, c.columns), c.wrapped) << c.text;
}

TEST(MessageBoxPolicy, BoxOnlyWithADisplayAndOutsideCi)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* ci;
        bool expected;
    };
    // An empty display variable counts as none, but CI suppresses the box even when empty.
    const Case cases[] = {
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, nullptr, false},
        {"", "", nullptr, false},
        {":0", nullptr, "true", false},
        {nullptr, "wayland-0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.display ? c.display : "-") << " "
                                        << (c.wayland ? c.wayland : "-") << " "
                                        << (c.ci ? c.ci : "-"));
        ScopedEnvironment environment;
        environment.set("DISPLAY", c.display);
        environment.set("WAYLAND_DISPLAY", c.wayland);
        environment.set("CI", c.ci);
        EXPECT_EQ(Platform::canShowMessageBox(), c.expected);
    }
}

TEST(LastErrorText, IsTheSystemTextOfErrnoAndEmptyForNoError)
{
    const std::pair<int, std::string> cases[] = {
        {0, ""},
        {ENOENT, "No such file or directory"},
        {EACCES, "Permission denied"},
    };
    for (const auto& [code, text] : cases) {
        // Set right before the call, as library calls in between could change errno.
        errno = code;
        EXPECT_EQ(getLastErrorText(), text) << code;
    }
}

} // namespace
