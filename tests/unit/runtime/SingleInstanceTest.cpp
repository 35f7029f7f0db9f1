#include "engine/runtime/PlatformUtils.h"
#include "engine/runtime/cSingleInstance.h"
#include "engine/xml/TextEncoding.h"
#include "unit/support/LogScratch.h"
#include "unit/support/SocketCallCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Engine;
using namespace TestSupport;

namespace {

unsigned modeOf(const fs::path& _path)
{
    struct stat info {};
    return ::lstat(_path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// A copy of the program whose end is waited for with a deadline: the running
// copy's listening thread must end on its stop, and one that ignores it would
// otherwise hold the whole unit run until it is killed. A copy that does not
// end in time fails its test, saying so, and is left to its thread.
class cEndingCopy {
public:
    explicit cEndingCopy(const WString& _name) : copy(std::make_unique<cSingleInstance>(_name)) {}
    ~cEndingCopy()
    {
        std::promise<void> ended;
        std::future<void> done = ended.get_future();
        std::thread ending([copy = std::move(copy), ended = std::move(ended)]() mutable {
            copy.reset();
            ended.set_value();
        });
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
            ending.join();
            return;
        }
        ending.detach();
        ADD_FAILURE() << "a copy of the program did not end within 30 s: its listening thread "
                         "still waits after its stop";
    }
    cEndingCopy(const cEndingCopy&) = delete;
    cEndingCopy& operator=(const cEndingCopy&) = delete;

    cSingleInstance* operator->() const { return copy.get(); }
    cSingleInstance& operator*() const { return *copy; }

private:
    std::unique_ptr<cSingleInstance> copy;
};

// The running copy learns of a request on its listening thread: true once it has.
bool raiseArrives(cSingleInstance& _first)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!_first.takeRaiseRequest()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override { environment.set("XDG_RUNTIME_DIR", runtime.c_str()); }

    TempFolder temp;
    ScopedEnvironment environment;
    // Missing at first: the rule creates it.
    fs::path runtime = temp.path() / "run" / "user";
};

} // namespace

TEST(SingleInstanceName, IsTheExecutableFileNameAfterTheCommonPrefixInLowerCase)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"/usr/games/VesperQuarry", L"quindel_vesperquarry"},
        {L"/opt/Game Dir/Play.BIN", L"quindel_play.bin"},
        {L"/Vesper", L"quindel_vesper"},
        {L"/opt/Caf\u00C9", L"quindel_caf\u00C9"}, // only A to Z change
        {L"vesperquarry", L""},                    // no folder part
        {L"/opt/games/", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cSingleInstance::makeName(c.path), c.name) << fs::path(c.path);
}

TEST(SingleInstanceName, ComesFromTheRunningExecutable)
{
    const WString path = getModulePath();
    ASSERT_FALSE(path.empty());
    // The unit tests, or the thread-checked part of them, as a program of its own.
    const WString name = cSingleInstance::makeName(path);
    EXPECT_TRUE(name == L"quindel_unit_tests" || name == L"quindel_thread_tests") << utf16ToUtf8(name);
}

TEST_F(SingleInstance, SecondCopyHandsOverAndTheFirstIsAskedToComeForward)
{
    cEndingCopy first(cSingleInstance::makeName(L"/usr/games/VesperQuarry"));
    EXPECT_FALSE(first->handOver());
    EXPECT_FALSE(first->takeRaiseRequest());
    EXPECT_EQ(modeOf(runtime), 0700u);
    EXPECT_EQ(modeOf(runtime / "quindel_vesperquarry"), 0600u);
    EXPECT_TRUE(fs::is_socket(runtime / "quindel_vesperquarry.sock"));

    {
        cEndingCopy other(cSingleInstance::makeName(L"/usr/games/OtherGame"));
        EXPECT_FALSE(other->handOver()) << "another program name is not the same program";
    }
    {
        cEndingCopy second(cSingleInstance::makeName(L"/home/me/vesperquarry"));
        EXPECT_TRUE(second->handOver());
    }
    EXPECT_TRUE(raiseArrives(*first));
    EXPECT_FALSE(first->takeRaiseRequest()) << "one request, one raise";
}

// A loop that sleeps hears of the request as it comes, not at its next look.
TEST_F(SingleInstance, TheRunningCopyIsWokenAsARequestComesIn)
{
    cEndingCopy first(cSingleInstance::makeName(L"/usr/games/VesperQuarry"));
    ASSERT_FALSE(first->handOver());
    std::promise<void> woken;
    std::future<void> wake = woken.get_future();
    first->setRaiseWake([&woken] { woken.set_value(); });
    {
        cEndingCopy second(cSingleInstance::makeName(L"/home/me/vesperquarry"));
        EXPECT_TRUE(second->handOver());
    }
    ASSERT_EQ(wake.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "no wake came";
    EXPECT_TRUE(first->takeRaiseRequest()) << "the request is there when the loop wakes";
    // Taken away, no wake comes for the next request.
    first->setRaiseWake(nullptr);
    {
        cEndingCopy third(cSingleInstance::makeName(L"/home/me/vesperquarry"));
        EXPECT_TRUE(third->handOver());
    }
    EXPECT_TRUE(raiseArrives(*first));
}

TEST_F(SingleInstance, TheRightPassesOnWhenTheFirstCopyEnds)
{
    const WString name = L"quindel_vesperquarry";
    {
        cEndingCopy first(name);
        ASSERT_FALSE(first->handOver());
    }
    EXPECT_FALSE(fs::exists(runtime / "quindel_vesperquarry.sock"));
    cEndingCopy next(name);
    EXPECT_FALSE(next->handOver());
    cEndingCopy later(name);
    EXPECT_TRUE(later->handOver());
    EXPECT_TRUE(raiseArrives(*next));
}

TEST_F(SingleInstance, ASocketLeftByACrashedCopyDoesNotStopTheNextOne)
{
    fs::create_directories(runtime);
    std::ofstream(runtime / "quindel_vesperquarry.sock") << "stale";
    cEndingCopy first(L"quindel_vesperquarry");
    ASSERT_FALSE(first->handOver());
    cEndingCopy second(L"quindel_vesperquarry");
    EXPECT_TRUE(second->handOver());
    EXPECT_TRUE(raiseArrives(*first));
}

TEST_F(SingleInstance, ASecondProcessEndsAtOnceWithCodeZero)
{
    cEndingCopy first(L"quindel_vesperquarry");
    ASSERT_FALSE(first->handOver());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cSingleInstance second(L"quindel_vesperquarry");
        _exit(second.handOver() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(raiseArrives(*first));
}

// A process that is no game holds the lock for a while and never answers (the
// sound server the audio library starts inherits the game's descriptors): a
// copy started meanwhile runs once the lock is free, and hands over, as to a
// copy that does not answer, only while it stays held.
TEST_F(SingleInstance, ALockHeldByAProcessThatNeverAnswersIsTakenOnceItComesFree)
{
    fs::create_directories(runtime);
    const fs::path lockFile = runtime / "quindel_vesperquarry";
    struct Case {
        const char* what;
        bool letsGo;
    };
    for (const Case c : {Case{"lets go", true}, Case{"holds on", false}}) {
        SCOPED_TRACE(c.what);
        int ready[2];
        int release[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        const pid_t holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            const char byte = descriptor >= 0 && ::flock(descriptor, LOCK_EX) == 0 ? 1 : 0;
            char ignored = 0;
            if (::write(ready[1], &byte, 1) != 1 || ::read(release[0], &ignored, 1) < 0)
                _exit(1);
            _exit(0);
        }
        char held = 0;
        ASSERT_EQ(::read(ready[0], &held, 1), 1);
        ASSERT_EQ(held, 1);
        cEndingCopy later(L"quindel_vesperquarry");
        if (c.letsGo) {
            ASSERT_EQ(::write(release[1], "x", 1), 1);
        }
        const bool handedOver = later->handOver();
        if (!c.letsGo) {
            ASSERT_EQ(::write(release[1], "x", 1), 1);
        }
        for (const int descriptor : {ready[0], ready[1], release[0], release[1]})
            ::close(descriptor);
        ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
        EXPECT_EQ(handedOver, !c.letsGo);
        if (c.letsGo) {
            // The copy that took the lock is the one the next copy asks forward.
            cEndingCopy next(L"quindel_vesperquarry");
            EXPECT_TRUE(next->handOver());
            EXPECT_TRUE(raiseArrives(*later));
        }
    }
}

TEST_F(SingleInstance, TheUserFolderHoldsTheRuleWhereTheRuntimeFolderDoesNot)
{
    const fs::path user = temp.path() / "user folder";
    fs::create_directories(user);
    const WString userFolder = utf8ToUtf16(user.string());
    const WString name = L"quindel_vesperquarry";
    cEndingCopy first(name);
    ASSERT_FALSE(first->handOver());
    ASSERT_FALSE(first->handOverInFolder(userFolder));
    EXPECT_EQ(modeOf(user / ".quindel_vesperquarry"), 0600u);

    struct Case {
        const char* what;
        std::function<void()> breakRuntime;
    };
    const fs::path elsewhere = temp.path() / "elsewhere";
    const Case cases[] = {
        // Another session's runtime folder, or one that cannot be used at all.
        {"another runtime folder", [&] { environment.set("XDG_RUNTIME_DIR", elsewhere.c_str()); }},
        {"a runtime folder that is a file",
         [&] {
             std::ofstream(temp.path() / "file") << "x";
             environment.set("XDG_RUNTIME_DIR", (temp.path() / "file").c_str());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakRuntime();
        cEndingCopy second(name);
        second->handOver();
        EXPECT_TRUE(second->handOverInFolder(userFolder));
        EXPECT_TRUE(raiseArrives(*first));
    }

    cEndingCopy otherUserFolder(name);
    EXPECT_FALSE(otherUserFolder->handOverInFolder(utf8ToUtf16(elsewhere.string())));
}

TEST_F(SingleInstance, TheRunningCopyChecksForARequestWithoutASocketCall)
{
    const fs::path user = temp.path() / "user";
    fs::create_directories(user);
    cEndingCopy first(L"quindel_vesperquarry");
    ASSERT_FALSE(first->handOver());
    ASSERT_FALSE(first->handOverInFolder(utf8ToUtf16(user.string())));
    {
        SocketCallCount calls;
        for (int frame = 0; frame < 100; ++frame)
            EXPECT_FALSE(first->takeRaiseRequest());
        EXPECT_EQ(calls.count(), 0u);
    }
    // Waiting on the socket instead still hears a request, and once only.
    cEndingCopy second(L"quindel_vesperquarry");
    ASSERT_TRUE(second->handOver());
    EXPECT_TRUE(raiseArrives(*first));
    EXPECT_FALSE(first->takeRaiseRequest());
}

TEST_F(SingleInstance, WithoutANameEveryCopyRuns)
{
    cEndingCopy first(L"");
    cEndingCopy second(L"");
    EXPECT_FALSE(first->handOver());
    EXPECT_FALSE(second->handOver());
    EXPECT_FALSE(first->takeRaiseRequest());
    EXPECT_FALSE(fs::exists(runtime));
}
