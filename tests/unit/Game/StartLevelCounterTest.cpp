// The count-down before play: one number per frame, each growing from half
// size in its time, one time-bar flare per number, one callback at the end,
// and the settings with which it could never end.

#include "unit/Game/HudFixture.h"

#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"

using namespace HudTest;

namespace {

// Drives the counter with frames of 1/8 s and watches it from outside: ended() records the data
// pointer of each callback, and the lambda that SetUp() installs as the link to the level's time
// bar counts the flares asked for. Both records live at namespace scope, where a plain function
// and a lambda without captures can reach them, so SetUp() empties them for each test. A test
// builds a counter from one layout element, starts it and lets framesToEnd() measure the run.
std::vector<void*> counterCalls;
int flares = 0;
cTimeBar* timeBar = nullptr;

void ended(void* _data) { counterCalls.push_back(_data); }

class StartLevelCounterTest : public HudFixture {
protected:
    StartLevelCounterTest()
    {
        const std::string common = " position=\"400,300\" anim_columns=\"4\" anim_rows=\"1\" Visible=\"0\"";
        // Three gives no TimePerNumber and so runs on the default, one second by the frame counts
        // below. The elements named No... each set one value to zero.
        layout = "<Three size=\"96,64\" frames_count=\"3\"" + common + "/>\n"
                 "<FourHalf size=\"96,96\" frames_count=\"4\" TimePerNumber=\"0.5\"" + common + "/>\n"
                 "<NoSize size=\"0,0\" frames_count=\"3\"" + common + "/>\n"
                 "<NoTime size=\"96,96\" frames_count=\"3\" TimePerNumber=\"0\"" + common + "/>\n"
                 "<NoFrames size=\"96,96\" frames_count=\"0\"" + common + "/>\n"
                 "<TimeBar position=\"100,100\"/>\n";
    }
    void SetUp() override
    {
        HudFixture::SetUp();
        counterCalls.clear();
        flares = 0;
        timeBar = build<cTimeBar>("TimeBar");
        cLevelLinks::getLevelTimeBar = [] {
            ++flares;
            return timeBar;
        };
    }
    // Frames of 1/8 s until the callback came; their number.
    int framesToEnd(int _limit = 100)
    {
        // Counts only calls from here on, as a second run in the same test starts with one already
        // recorded. If no callback comes, the limit ends the loop and the returned 100 fails the
        // caller's comparison.
        const size_t before = counterCalls.size();
        int count = 0;
        while (counterCalls.size() == before && count < _limit) {
            frame(0.125f);
            ++count;
        }
        return count;
    }
    int data = 0;
};

TEST_F(StartLevelCounterTest, ThreeNumbersOfOneSecondCallBackOnceAfterThreeSeconds)
{
    cStartLevelCounter* counter = build<cStartLevelCounter>("Three");
    counter->hide();
    const size_t effects = liveEffects();
    counter->start(ended, &data);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->getAnimFrame(), 0u);
    EXPECT_EQ(counter->getSize(), Vector2(48, 32));
    EXPECT_EQ(flares, 1);
    EXPECT_EQ(liveEffects(), effects + 1) << "the time bar's circle flare";
    // Half of the number's second: halfway from 48x32 to the full 96x64 is 72x48. Steps of 1/8 add
    // up exactly in binary, so the sizes can be compared with EXPECT_EQ.
    frames(4, 0.125f);
    EXPECT_EQ(counter->getSize(), Vector2(72, 48));
    frames(4, 0.125f);
    EXPECT_EQ(counter->getAnimFrame(), 1u);
    EXPECT_EQ(counter->getSize(), Vector2(48, 32)) << "each number from half the base size";
    EXPECT_EQ(flares, 2);
    EXPECT_TRUE(counterCalls.empty());
    EXPECT_EQ(framesToEnd(), 16) << "3 s in all";
    EXPECT_EQ(counterCalls, std::vector<void*>{&data});
    EXPECT_EQ(flares, 3);
    EXPECT_FALSE(counter->isVisible());
    frames(20, 0.125f);
    EXPECT_EQ(counterCalls.size(), 1u);

    // Again without a callback: the earlier one is called.
    counter->start(nullptr, nullptr);
    EXPECT_EQ(framesToEnd(), 24);
    EXPECT_EQ(counterCalls, (std::vector<void*>{&data, &data}));
}

TEST_F(StartLevelCounterTest, TheTimePerNumberSetsTheLength)
{
    cStartLevelCounter* counter = build<cStartLevelCounter>("FourHalf");
    counter->start(ended, &data);
    EXPECT_EQ(framesToEnd(), 16) << "4 numbers of 0.5 s";
    EXPECT_EQ(flares, 4);
}

TEST_F(StartLevelCounterTest, AStartDuringTheCountBeginsAgainAndADisabledCounterWaits)
{
    cStartLevelCounter* counter = build<cStartLevelCounter>("Three");
    counter->start(ended, &data);
    // 1.5 s, so the restart comes in the middle of the second number.
    frames(12, 0.125f);
    EXPECT_EQ(counter->getAnimFrame(), 1u);
    counter->start(nullptr, nullptr);
    EXPECT_EQ(counter->getAnimFrame(), 0u);
    EXPECT_EQ(counter->getSize(), Vector2(48, 32));
    frames(4, 0.125f);
    counter->disable();
    // 5 s, more than the whole count: without the wait the callback would have come.
    frames(40, 0.125f);
    EXPECT_TRUE(counterCalls.empty());
    EXPECT_EQ(counter->getSize(), Vector2(72, 48));
    counter->enable();
    // Half a second was counted before the pause, so 2.5 s are left: 20 frames.
    EXPECT_EQ(framesToEnd(), 20);
    EXPECT_EQ(counterCalls.size(), 1u);
}

TEST_F(StartLevelCounterTest, CountersThatCouldNeverGrowStillEnd)
{
    struct sCase {
        const char* element;
        // With 0 the callback comes inside start() itself; the 8 of NoFrames is one second, the
        // length of a single number.
        int frames;  // to the callback; 0: at once
    } cases[] = {{"NoSize", 0}, {"NoTime", 0}, {"NoFrames", 8}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.element);
        counterCalls.clear();
        cStartLevelCounter* counter = build<cStartLevelCounter>(c.element);
        counter->start(ended, &data);
        if (c.frames == 0)
            EXPECT_EQ(counterCalls.size(), 1u);
        else
            EXPECT_EQ(framesToEnd(), c.frames);
        EXPECT_EQ(counterCalls.size(), 1u);
        EXPECT_FALSE(counter->isVisible());
        discard(counter);
        frame(0);
    }
}

TEST_F(StartLevelCounterTest, WithoutALevelThereIsNoFlare)
{
    cLevelLinks::getLevelTimeBar = nullptr;
    cStartLevelCounter* counter = build<cStartLevelCounter>("Three");
    // The flares counter cannot tell here, as its lambda is unhooked; the live effects show it
    // instead.
    const size_t effects = liveEffects();
    counter->start(ended, &data);
    EXPECT_EQ(liveEffects(), effects);
    EXPECT_EQ(framesToEnd(), 24);
}

} // namespace
