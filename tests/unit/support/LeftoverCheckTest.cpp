// The check run around every unit test, run here around a piece of a test: what
// the piece leaves in the message pump's queue fails it, what it takes does not.

#include "unit/support/LeftoverCheck.h"
#include "unit/support/ScopedEnvironment.h"

#include "engine/platform/cSdlMessagePump.h"

#include <SDL.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

void pushEvent(Uint32 _type)
{
    SDL_Event event{};
    event.type = _type;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

} // namespace

TEST(LeftoverCheck, EventsLeftInTheMessagePumpsQueueFailTheTestThatLeftThem)
{
    TestSupport::ScopedEnvironment environment;
    environment.set("UNIT_LEFTOVER_CHECK", "fail");
    Engine::Platform::cSdlMessagePump pump;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();

    struct Case {
        const char* what;
        std::function<void()> piece;
        const char* reported; // nullptr: nothing left
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LeftoverCheck check;
        check.OnTestStart(test);
        c.piece();
        if (c.reported)
            EXPECT_NONFATAL_FAILURE(check.OnTestEnd(test), c.reported);
        else
            check.OnTestEnd(test);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}
