// An opening on a thread of its own, with an output that is a number and an
// opener the test lets go on: what it hands over, what it closes, and whether
// whoever waits is told as soon as it ends.

#include "engine/sound/cSoundOpening.h"

#include "unit/support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Engine;
using TestSupport::cameTrue;

namespace {

// What the openings did; one test at a time.
struct sOpeningCounts {
    std::atomic<int> closes{0};
    std::atomic<int> ended{0};
    // Waits begun, and those that ran out instead of being told the opening ended.
    std::atomic<int> waits{0};
    std::atomic<int> waitsRunOut{0};
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;

    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
};
sOpeningCounts* openingCounts = nullptr;

// The opening's own signal, which counts the waits that ran out.
struct CountingSignal {
    std::condition_variable signal;

    void notify_all() { signal.notify_all(); }
    template <class Duration, class Done>
    bool wait_for(std::unique_lock<std::mutex>& _guard, Duration _wait, Done _done)
    {
        ++openingCounts->waits;
        const auto deadline = std::chrono::steady_clock::now() + _wait;
        while (!_done())
            if (signal.wait_until(_guard, deadline) == std::cv_status::timeout) {
                ++openingCounts->waitsRunOut;
                return _done();
            }
        return true;
    }
};

using Opening = cSoundOpening<int, CountingSignal>;

void closeOutput(int) { ++openingCounts->closes; }

// Opens `_output` (0 for a failure) once the test lets it go on: at once when
// `_now`, else on release(), or once the test waits on the opening.
Opening startOpening(int _output, bool _now)
{
    {
        std::lock_guard<std::mutex> guard(openingCounts->lock);
        openingCounts->released = _now;
    }
    return Opening(
        [_output] {
            std::unique_lock<std::mutex> guard(openingCounts->lock);
            openingCounts->changed.wait(guard, [] { return openingCounts->released; });
            ++openingCounts->ended;
            return _output;
        },
        &closeOutput);
}

class SoundOpening : public ::testing::Test {
protected:
    void SetUp() override { openingCounts = &counts; }
    void TearDown() override
    {
        // No opening of the test's may outlive its counts.
        counts.release();
        EXPECT_TRUE(cameTrue([this] { return counts.ended == started; })) << "an opening never ended";
        openingCounts = nullptr;
    }

    sOpeningCounts counts;
    int started = 0;
};

// However it ends, what an opening opened is either handed over once or
// closed once, and closed as soon as it is given up: nothing keeps an output
// nobody plays on. A failed opening has nothing to close.
TEST_F(SoundOpening, WhatItOpenedIsHandedOverOrClosedOnce)
{
    enum class eEnd { TAKEN, GIVEN_UP_ENDED, GIVEN_UP_RUNNING, DROPPED_ENDED, TAKEN_RUNNING };
    const struct {
        const char* what;
        int output; // 0: the opening fails
        eEnd end;
        int handed; // what take() hands over
        int closes;
    } cases[] = {
        {"taken once it ended", 7, eEnd::TAKEN, 7, 0},
        {"a failure taken", 0, eEnd::TAKEN, 0, 0},
        {"given up after it ended, not taken", 7, eEnd::GIVEN_UP_ENDED, 0, 1},
        {"dropped after it ended, not taken", 7, eEnd::DROPPED_ENDED, 0, 1},
        {"given up while it runs, opens late", 7, eEnd::GIVEN_UP_RUNNING, 0, 1},
        {"given up while it runs, fails late", 0, eEnd::GIVEN_UP_RUNNING, 0, 0},
        {"taken while it runs: given up, opens late", 7, eEnd::TAKEN_RUNNING, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        counts.closes = 0;
        const bool runs = c.end == eEnd::GIVEN_UP_RUNNING || c.end == eEnd::TAKEN_RUNNING;
        {
            Opening opening = startOpening(c.output, !runs);
            ++started;
            EXPECT_TRUE(opening.isPending());
            if (!runs) {
                ASSERT_TRUE(opening.waitFor(std::chrono::seconds(60))) << "the opening did not end";
            }
            int handed = 0;
            switch (c.end) {
            case eEnd::TAKEN:
            case eEnd::TAKEN_RUNNING:
                handed = opening.take();
                break;
            case eEnd::GIVEN_UP_ENDED:
            case eEnd::GIVEN_UP_RUNNING:
                opening.giveUp();
                break;
            case eEnd::DROPPED_ENDED:
                break;
            }
            EXPECT_EQ(handed, c.handed);
            if (c.end != eEnd::DROPPED_ENDED) {
                EXPECT_FALSE(opening.isPending());
                EXPECT_EQ(opening.isRunning(), runs);
                EXPECT_EQ(counts.closes, runs ? 0 : c.closes) << "closed before it was given up";
                // Nobody will take it: a wait on it ends at once, having begun none.
                const int waits = counts.waits;
                EXPECT_FALSE(opening.waitFor(std::chrono::milliseconds(1)));
                EXPECT_EQ(counts.waits, waits) << "a wait begun on an opening nobody will take";
            }
            if (runs) {
                counts.release();
                EXPECT_TRUE(cameTrue([&] { return !opening.isRunning(); })) << "the opening given up never ended";
            }
        }
        EXPECT_TRUE(cameTrue([&] { return counts.ended == started; }));
        EXPECT_EQ(counts.closes, c.closes);
    }
}

// Whoever waits for an opening is told as soon as it ends: a start that waited
// its whole give-up on every opening would take ten seconds each time.
TEST_F(SoundOpening, AWaiterIsToldAsSoonAsTheOpeningEnds)
{
    for (int output : {7, 0}) {
        SCOPED_TRACE(output != 0 ? "opens" : "fails");
        counts.waits = 0;
        counts.waitsRunOut = 0;
        Opening opening = startOpening(output, false);
        ++started;
        // Let go on only once the wait has begun: the opening's end comes
        // while it waits.
        std::thread releaser([this] {
            if (cameTrue([this] { return counts.waits > 0; }))
                counts.release();
        });
        const bool ended = opening.waitFor(std::chrono::seconds(10));
        releaser.join();
        EXPECT_TRUE(ended);
        EXPECT_EQ(counts.waits, 1);
        EXPECT_EQ(counts.waitsRunOut, 0) << "the wait ran its whole give-up: the opening's end was never told";
        EXPECT_EQ(opening.take(), output);
    }
}

} // namespace
