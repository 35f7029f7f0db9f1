// The watch of an audio output, on a clock of the test's: how often it asks
// whether the output is there, when it tries to open it anew, and that a
// failed try is tried again and a reopened output is watched as a present one.

#include "engine/sound/cOutputWatch.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace Engine;

namespace {

using Change = iSoundDevice::eOutputChange;
using std::chrono::milliseconds;

// An output whose answers the test gives in turn; it counts the questions.
struct sScriptedOutput {
    std::deque<bool> connectedAnswers;
    std::deque<bool> reopenAnswers;
    int connectedAsked = 0;
    int reopenTried = 0;

    Change lookAt(cOutputWatch& _watch, milliseconds _at)
    {
        return _watch.look(
            cOutputWatch::Clock::time_point(_at),
            [this] {
                ++connectedAsked;
                const bool answer = connectedAnswers.empty() || connectedAnswers.front();
                if (!connectedAnswers.empty())
                    connectedAnswers.pop_front();
                return answer;
            },
            [this] {
                ++reopenTried;
                const bool answer = !reopenAnswers.empty() && reopenAnswers.front();
                if (!reopenAnswers.empty())
                    reopenAnswers.pop_front();
                return answer;
            });
    }
};

// A server that restarts: the output goes, the first try to open it anew
// fails, the next succeeds, and from then on it is watched as present again.
TEST(OutputWatch, ALostOutputIsTriedUntilItOpensAndThenWatchedAsPresent)
{
    cOutputWatch watch;
    watch.opened();
    sScriptedOutput output;
    output.connectedAnswers = {true, false};
    output.reopenAnswers = {false, false, true};
    const struct {
        int at;
        Change change;
        int connectedAsked, reopenTried;
        bool lost;
    } steps[] = {
        {0, Change::NONE, 1, 0, false},       // there
        {400, Change::NONE, 1, 0, false},     // not asked again within the interval
        {500, Change::LOST, 2, 0, true},      // gone: told once
        {1000, Change::NONE, 2, 0, true},     // no reopening at the presence's rate
        {2500, Change::NONE, 2, 1, true},     // the first try fails
        {2600, Change::NONE, 2, 1, true},
        {4500, Change::NONE, 2, 2, true},     // and so does the second
        {6500, Change::BACK, 2, 3, false},    // the third opens it: told once
        {6600, Change::NONE, 2, 3, false},
        {7000, Change::NONE, 3, 3, false},    // present again: asked, not reopened
        {9000, Change::NONE, 4, 3, false},
        {11000, Change::NONE, 5, 3, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("at " + std::to_string(step.at) + " ms");
        EXPECT_EQ(output.lookAt(watch, milliseconds(step.at)), step.change);
        EXPECT_EQ(output.connectedAsked, step.connectedAsked);
        EXPECT_EQ(output.reopenTried, step.reopenTried);
        EXPECT_EQ(watch.isLost(), step.lost);
    }
}

// An output closed while lost and opened again is watched from its opening.
TEST(OutputWatch, AnOpeningStartsTheWatchAfresh)
{
    cOutputWatch watch;
    watch.opened();
    sScriptedOutput output;
    output.connectedAnswers = {false};
    EXPECT_EQ(output.lookAt(watch, milliseconds(10000)), Change::LOST);
    watch.opened();
    EXPECT_FALSE(watch.isLost());
    EXPECT_EQ(output.lookAt(watch, milliseconds(10001)), Change::NONE) << "looked at at once";
    EXPECT_EQ(output.connectedAsked, 2);
    EXPECT_EQ(output.reopenTried, 0);
}

} // namespace
