// The check run around every unit test, run here around a piece of a test: what
// the piece leaves in the message pump's queue, or a process it started and
// left, fails it; what it takes or waits for does not.

#include "unit/support/LeftoverCheck.h"
#include "unit/support/ScopedEnvironment.h"

#include "engine/platform/window/cSdlMessagePump.h"

#include <SDL.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

void pushEvent(Uint32 _type)
{
    SDL_Event event{};
    event.type = _type;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A piece of a test, and what the check reports it left (nullptr: nothing).
struct Piece {
    const char* what;
    std::function<void()> run;
    const char* reported;
};

// Runs each piece between the check's start and end of the running test;
// `_after` tidies up after each.
void checkEach(const std::vector<Piece>& _pieces, const std::function<void()>& _after)
{
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    for (const Piece& piece : _pieces) {
        SCOPED_TRACE(piece.what);
        TestSupport::LeftoverCheck check;
        check.OnTestStart(test);
        piece.run();
        if (piece.reported)
            EXPECT_NONFATAL_FAILURE(check.OnTestEnd(test), piece.reported);
        else
            check.OnTestEnd(test);
        _after();
    }
}

} // namespace

TEST(LeftoverCheck, EventsLeftInTheMessagePumpsQueueFailTheTestThatLeftThem)
{
    TestSupport::ScopedEnvironment environment;
    environment.set("UNIT_LEFTOVER_CHECK", "fail");
    Engine::Platform::cSdlMessagePump pump;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const std::vector<Piece> pieces = {
        {"a quit left", [] { pushEvent(SDL_QUIT); }, "the event QUIT in the message pump's queue"},
        {"a key left beside one taken",
         [] {
             pushEvent(SDL_KEYDOWN);
             pushEvent(SDL_QUIT);
             SDL_FlushEvent(SDL_QUIT);
         },
         "the event KEYDOWN in the message pump's queue"},
        {"a quit taken", [] {
             pushEvent(SDL_QUIT);
             SDL_FlushEvent(SDL_QUIT);
         },
         nullptr},
    };
    checkEach(pieces, [] { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); });
}

TEST(LeftoverCheck, ProcessesAPieceStartedAndLeftFailIt)
{
    TestSupport::ScopedEnvironment environment;
    environment.set("UNIT_LEFTOVER_CHECK", "fail");
    // The children wait until the pipe's writing end closes, then end.
    int held[2];
    ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
    std::vector<pid_t> started;
    // A child, and with `_grandchild` a "cat" of its own; returns once both run.
    const auto waitingChild = [&](bool _grandchild) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(held[1]);
            if (_grandchild && ::fork() == 0) {
                ::dup2(held[0], 0);
                ::execlp("cat", "cat", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(ready[1]);
            char byte = 0;
            while (::read(held[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        // The end of the pipe: the child closed its writing end, the grandchild's went at its exec.
        char byte = 0;
        while (::read(ready[0], &byte, 1) > 0) {
        }
        ::close(ready[0]);
        started.push_back(child);
    };

    const std::vector<Piece> pieces = {
        {"a child still running", [&] { waitingChild(false); }, "the process "},
        {"a child's own child", [&] { waitingChild(true); }, "(cat)"},
        {"a child that ended unseen",
         [&] {
             const pid_t child = ::fork();
             if (child == 0)
                 ::_exit(0);
             siginfo_t info{};
             ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
             started.push_back(child);
         },
         "waiting to be reaped"},
        {"a child waited for",
         [&] {
             const pid_t child = ::fork();
             if (child == 0)
                 ::_exit(0);
             ::waitpid(child, nullptr, 0);
         },
         nullptr},
    };
    checkEach(pieces, [] {});
    ::close(held[0]);
    ::close(held[1]);
    for (const pid_t child : started)
        ::waitpid(child, nullptr, 0);
}
