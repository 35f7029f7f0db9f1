// The level's progress bar: the clamp at the next crystal, the order in which
// crystals open, the reminder, where sockets and texts go, the texts' fade, the
// wave, the save record and the records that must not load.

#include "unit/Game/HudFixture.h"
#include "unit/support/FailureText.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cTextLine.h"

#include <cmath>
#include <limits>

using namespace HudTest;
using TestSupport::failureOf;

namespace {

// A macro, so that the literal joins its neighbours in the layout string while the test is
// compiled; a variable could not stand there.
#define kFont "Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\""
const Float kNaN = std::numeric_limits<Float>::quiet_NaN();

// The fixture's layout gives the fill a height of 400, so with the usual maximum of 900 a value v
// stands at y = 500 - 400 * v / 900. The expected positions in the tests below come from that
// formula.
class ProgressBarTest : public HudFixture {
protected:
    ProgressBarTest()
    {
        // The fill runs from y 500 (0) up to y 100 (the maximum).
        layout = "<ProgressBar WaveAnimPeriod=\"2\" WaveMoveSpeed=\"0.5\">\n"
                 "  <Progress position=\"100,300\" size=\"20,400\" Visible=\"1\" Enable=\"1\"/>\n"
                 "  <SocketProto position=\"140,0\" size=\"16,16\" Visible=\"1\" Enable=\"1\">\n"
                 "    <Crystal size=\"12,12\" FlarePeriod=\"4\" frames_count=\"4\" anim_columns=\"4\" "
                 "anim_rows=\"1\" anim_loop=\"0\" Visible=\"1\" Enable=\"1\"/>\n"
                 "  </SocketProto>\n"
                 "  <AimText position=\"60,100\" Visible=\"1\" " kFont "/>\n"
                 "  <ProgressText position=\"60,0\" Visible=\"1\" " kFont "/>\n"
                 "  <GoalText position=\"60,80\" Visible=\"1\" " kFont "/>\n"
                 "</ProgressBar>\n";
    }

    // The level's start: empty, the maximum, then the sockets.
    cProgressBar* level(std::vector<Float> _sockets, Float _max = 900)
    {
        // Set inside the lambda by reference, so the pointer outlives the call that catches a
        // loading failure.
        cProgressBar* bar = nullptr;
        const std::string failure = failureOf([&] { bar = build<cProgressBar>("ProgressBar"); });
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(failure, "<no failure>");
        bar->setProgress(0);
        // The maximum has to be known before the sockets are put: putCrystal places each socket by
        // the maximum of that moment, and a later maximum leaves it where it is.
        bar->setMaxProgress(_max);
        bar->pullAllCrystals();
        // The values may come in any order; the bar sorts its sockets by value.
        for (Float at : _sockets)
            bar->putCrystal(at);
        return bar;
    }
    static std::string text(const cTextLine* _line)
    {
        // Each wide character is cut down to one char, which is enough for the digits the bar
        // writes but not for translated text.
        const WString& wide = _line->getText();
        return std::string(wide.begin(), wide.end());
    }
};

// One row of the clamp table: the sockets put, the steps taken on a new bar, and what the bar must
// report after the last step.
struct sClampCase {
    const char* name;
    std::vector<Float> sockets;
    // "+N" adds, "=N" sets, "o" opens a crystal.
    std::vector<std::string> steps;
    // A NaN here switches the comparison of the value to isnan.
    Float value;
    // Counts the calls whose value was cut back to the limit. Reaching the limit exactly does not
    // count, and opening a crystal sets the count back to 0.
    Int blocked;
    const char* shown;
    bool full;
    bool atNext;
};

TEST_F(ProgressBarTest, TheFillStopsAtTheNextUnopenedCrystal)
{
    // The limit is the lowest unopened socket, or the maximum once none is left. With sockets 300
    // and 600, "+500" from 0 is cut to 300 and counts one held call; "o" clears the count and
    // moves the limit to 600; the next "+500" would make 800 and is cut to 600, which counts one
    // again. A spare "o" with no socket left changes nothing.
    const sClampCase cases[] = {
        {"held at the lower socket", {600, 300}, {"+500"}, 300, 1, "300", false, true},
        {"held twice", {600, 300}, {"+500", "+10"}, 300, 2, "300", false, true},
        {"opening keeps the value", {600, 300}, {"+500", "o"}, 300, 0, "300", false, false},
        {"then the next socket holds", {600, 300}, {"+500", "o", "+500"}, 600, 1, "600", false, true},
        {"exactly the next value is not held", {600, 300}, {"=300"}, 300, 0, "300", false, true},
        {"all open: the maximum holds", {600, 300}, {"o", "o", "=1000"}, 900, 1, "900", true, true},
        {"no sockets: the maximum holds", {}, {"=950"}, 900, 1, "900", true, true},
        {"a fraction shows its integer part", {}, {"=299.7"}, 299.7f, 0, "299", false, false},
        {"below the socket", {300}, {"=150"}, 150, 0, "150", false, false},
        {"not a number passes", {300}, {"=nan"}, kNaN, 0, "0", false, false},
        {"more openings than sockets", {300}, {"o", "o", "=900"}, 900, 0, "900", true, true},
    };
    for (const sClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        cProgressBar* bar = level(c.sockets);
        for (const std::string& step : c.steps) {
            // "o" is taken out first because it has no number behind its first character, and stof
            // throws on an empty string. For the other steps substr(1) drops the sign, so "+500"
            // adds 500 and "=299.7" sets 299.7.
            if (step == "o")
                bar->openCrystall();
            else if (step == "=nan")
                bar->setProgress(kNaN);
            else if (step[0] == '+')
                bar->addProgress(std::stof(step.substr(1)));
            else
                bar->setProgress(std::stof(step.substr(1)));
        }
        // NaN equals nothing, not even itself, so EXPECT_FLOAT_EQ could not confirm it.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(bar->getProgress()));
        else
            EXPECT_FLOAT_EQ(bar->getProgress(), c.value);
        EXPECT_EQ(bar->getBlockedCount(), c.blocked);
        EXPECT_EQ(text(bar->getProgressText()), c.shown);
        EXPECT_EQ(bar->isFull(), c.full);
        EXPECT_EQ(bar->isAtNextCrystal(), c.atNext);
        // The frame of no length after the discard lets delayed deletions run without moving any
        // timer, before the next row builds its own bar.
        discard(bar);
        frame(0);
    }
}

TEST_F(ProgressBarTest, CrystalsOpenInAscendingOrderAndReplayTheirEffect)
{
    // Given in descending order on purpose: the indices below only fit if the bar sorts them.
    cProgressBar* bar = level({600, 300});
    ASSERT_EQ(bar->getSockets().size(), 2u);
    EXPECT_EQ(bar->getSockets()[0]->getValue(), 300);
    EXPECT_EQ(bar->getSockets()[1]->getValue(), 600);
    EXPECT_EQ(bar->getCrystalsToTake(), 2u);
    for (cProgressBar::cCrystalSocket* socket : bar->getSockets()) {
        EXPECT_TRUE(socket->isVisible());
        EXPECT_FALSE(socket->getCrystal()->isVisible());
    }
    EXPECT_FALSE(bar->getSocketProto()->isVisible());

    // Effects are compared with a count taken just before, since the bar's bubbles and flares are
    // effects too.
    const size_t before = liveEffects();
    bar->openCrystall();
    EXPECT_EQ(liveEffects(), before + 1) << "the opening effect";
    EXPECT_TRUE(bar->getSockets()[0]->getCrystal()->isVisible());
    EXPECT_FALSE(bar->getSockets()[1]->getCrystal()->isVisible());
    EXPECT_EQ(bar->getNextCrystalIndex(), 1u);
    EXPECT_EQ(bar->getNextCrystalValue(), 600);
    EXPECT_EQ(bar->getCrystalsToTake(), 2u) << "only the collected prize takes one off";
    // Three calls against a count of 2 show that it stops at 0 instead of going below.
    bar->decCrystalsToTake();
    bar->decCrystalsToTake();
    bar->decCrystalsToTake();
    EXPECT_EQ(bar->getCrystalsToTake(), 0u);

    // With the first crystal open this is held at 600 and counts one held call, so pullAllCrystals
    // has a count to clear. With no socket left the next value falls back to the maximum, 900.
    bar->addProgress(2000);
    bar->pullAllCrystals();
    EXPECT_TRUE(bar->getSockets().empty());
    EXPECT_EQ(bar->getNextCrystalIndex(), 0u);
    EXPECT_EQ(bar->getBlockedCount(), 0);
    EXPECT_EQ(bar->getNextCrystalValue(), 900);
    // Taken after the pull, when the two sockets have left the list but are still children of the
    // bar.
    const size_t children = bar->getChildren().size();
    frame(0);
    EXPECT_EQ(bar->getChildren().size(), children - 2) << "the sockets are deleted after the frame";
}

TEST_F(ProgressBarTest, TheReminderNeedsEightHeldCallsAndANextCrystal)
{
    cProgressBar* bar = level({300, 600});
    // Lands exactly on the lower socket, which is not a held call, so the count starts from 0 for
    // the seven that follow.
    bar->setProgress(300);
    for (int i = 0; i < 7; ++i)
        bar->addProgress(10);
    EXPECT_FALSE(bar->showRedminer());
    EXPECT_EQ(bar->getBlockedCount(), 7);
    bar->addProgress(10);
    // Read after the eighth held call, so the difference of one can only come from the reminder
    // itself.
    const size_t before = liveEffects();
    EXPECT_TRUE(bar->showRedminer());
    EXPECT_EQ(bar->getBlockedCount(), 0);
    ASSERT_EQ(liveEffects(), before + 1);
    // The newest effect is the last in the list. It must stand at the next unopened socket, here
    // the one of value 300.
    const cPyroEffect* tip = cPyroEffect::getLiveEffects().back();
    EXPECT_EQ(tip->getPosition(), bar->getSockets()[0]->getPosition());
    EXPECT_FALSE(bar->showRedminer()) << "eight more are needed";

    // With both crystals open the limit is the maximum, so each 2000 below is cut to 900 and still
    // counts. The reminder then refuses and, unlike a successful one, leaves the count at 8.
    bar->openCrystall();
    bar->openCrystall();
    for (int i = 0; i < 8; ++i)
        bar->setProgress(2000);
    EXPECT_EQ(bar->getBlockedCount(), 8);
    EXPECT_FALSE(bar->showRedminer()) << "every crystal is open";
    EXPECT_EQ(bar->getBlockedCount(), 8);
}

TEST_F(ProgressBarTest, SocketsAndTextsSitAtTheLevelOfTheirValue)
{
    cProgressBar* bar = level({600});
    const cProgressBar::cCrystalSocket* socket = bar->getSockets()[0];
    // The x is the prototype's own, while its y of 0 gives way to the one worked out from the
    // value.
    EXPECT_FLOAT_EQ(socket->getPosition().x, 140);
    EXPECT_FLOAT_EQ(socket->getPosition().y, 500 - 400 * 2.0f / 3) << "two thirds up from the bottom edge";

    bar->setProgress(450);
    // 450 of 900 is half of the fill: 500 - 200 = 300. The text follows this y but keeps the x of
    // its own layout entry, 60.
    EXPECT_FLOAT_EQ(bar->getPositionOfProgress().y, 300);
    EXPECT_FLOAT_EQ(bar->getPositionOfProgress().x, 100);
    EXPECT_EQ(bar->getBubbles()->getPosition(), bar->getPositionOfProgress());
    EXPECT_FLOAT_EQ(bar->getProgressText()->getPosition().y, 300);
    EXPECT_FLOAT_EQ(bar->getProgressText()->getPosition().x, 60);
    EXPECT_EQ(bar->getPositionOfNextCrystal(), socket->getPosition());
    EXPECT_EQ(text(bar->getAimText()), "900");

    // A new maximum moves nothing until the next value comes.
    bar->setMaxProgress(1800);
    EXPECT_EQ(text(bar->getAimText()), "1800");
    EXPECT_FLOAT_EQ(bar->getPositionOfProgress().y, 300);
    EXPECT_FLOAT_EQ(socket->getPosition().y, 500 - 400 * 2.0f / 3);
    bar->setProgress(450);
    // 450 of 1800 is a quarter: 500 - 100 = 400.
    EXPECT_FLOAT_EQ(bar->getPositionOfProgress().y, 400);

    // Without a maximum everything rests at the bottom edge.
    bar->setMaxProgress(0);
    // A share of a maximum of 0 has no meaning as a division, so both the new socket and the fill
    // must come out at y 500.
    bar->putCrystal(5);
    bar->setProgress(0);
    // Index 0 is now the new socket, since 5 sorts before the 600 put at the start.
    EXPECT_FLOAT_EQ(bar->getSockets()[0]->getPosition().y, 500);
    EXPECT_FLOAT_EQ(bar->getPositionOfProgress().y, 500);
}

TEST_F(ProgressBarTest, TextsShowAtEveryValueAndFadeOut)
{
    // Built without level(), which sets a progress and would show the texts before they can be
    // seen hidden.
    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    EXPECT_FALSE(bar->getProgressText()->isVisible()) << "hidden after loading";
    EXPECT_FALSE(bar->getAimText()->isVisible());
    bar->setMaxProgress(900);
    // Time that passes before the first value must not be taken from the 3 seconds the texts get
    // at line of their first showing.
    frame(0.5f);
    bar->setProgress(450);
    EXPECT_TRUE(bar->getProgressText()->isVisible());
    EXPECT_TRUE(bar->getAimText()->isVisible());
    EXPECT_FLOAT_EQ(bar->getTextsTimer(), 3);
    frame(0.5f);
    // The alpha is simply the seconds left: 3 - 0.5 = 2.5. The text therefore looks solid until
    // the last second and fades only during that one.
    EXPECT_FLOAT_EQ(bar->getProgressText()->getAlpha(), 2.5f) << "above 1, unclamped";
    EXPECT_FLOAT_EQ(bar->getAimText()->getAlpha(), 2.5f);
    frame(2.0f);
    EXPECT_FLOAT_EQ(bar->getProgressText()->getAlpha(), 0.5f);
    EXPECT_TRUE(bar->getProgressText()->isVisible());
    frame(0.5f);
    EXPECT_FALSE(bar->getProgressText()->isVisible());
    EXPECT_FALSE(bar->getAimText()->isVisible());
    EXPECT_EQ(bar->getTextsTimer(), 0);

    // At the aim text's own place the progress text covers it.
    bar->setProgress(900);
    EXPECT_TRUE(bar->getProgressText()->isVisible());
    EXPECT_FALSE(bar->getAimText()->isVisible());
    // At 0 the progress text drops to y 500, far from the aim text at y 100, so both can show
    // again.
    bar->setProgress(0);
    EXPECT_TRUE(bar->getAimText()->isVisible());
}

TEST_F(ProgressBarTest, TheGoalStaysWrittenWhileTheOtherTextsRestOrFade)
{
    cProgressBar* bar = level({300});
    const cTextLine* goal = bar->getGoalText();
    // Five seconds, longer than the 3 the other texts stay.
    frames(10, 0.5f);
    EXPECT_FALSE(bar->getAimText()->isVisible()) << "the start's texts have faded";
    EXPECT_TRUE(goal->isVisible()) << "the level has not scored yet";
    EXPECT_EQ(text(goal), "900");

    bar->setProgress(100);
    frames(10, 0.5f);
    EXPECT_FALSE(bar->getAimText()->isVisible()) << "the aim text has faded";
    EXPECT_TRUE(goal->isVisible());
    EXPECT_FLOAT_EQ(goal->getAlpha(), 1.0f);

    // The value held at a crystal or cleared by the finish panel leaves it alone.
    bar->setProgress(500);
    // The 500 before it was held at 300; this puts the value back to 0 as a cleared bar would have
    // it.
    bar->setProgress(0);
    frames(10, 0.5f);
    EXPECT_TRUE(goal->isVisible());
    // The fraction is cut off, not rounded: 1234.9 would otherwise read 1235.
    bar->setMaxProgress(1234.9f);
    EXPECT_EQ(text(goal), "1234") << "the integer part, as the aim text";
    EXPECT_EQ(text(bar->getAimText()), "1234");
}

TEST_F(ProgressBarTest, TheCrystalSlotTipIsAskedOnlyWhenAllowedAndUseful)
{
    // Static, because the two hooks below are lambdas without captures and can only reach such
    // variables.
    static bool possible = false;
    static std::vector<Vector2> shown;
    // The list outlives the test, so a repeated run would start with the positions of the run
    // before.
    shown.clear();
    cLevelLinks::isCrystalSlotTipPossible = [] { return possible; };
    cLevelLinks::showCrystalSlotTip = [](const Vector2& _at) { shown.push_back(_at); };

    cProgressBar* bar = level({300});
    bar->setProgress(400);
    EXPECT_TRUE(shown.empty()) << "the tutorials do not allow it";
    possible = true;
    bar->setProgress(400);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], bar->getSockets()[0]->getPosition());
    // The only crystal counts as taken, which alone stops the tip although the value is still held
    // at the closed socket.
    bar->decCrystalsToTake();
    bar->setProgress(400);
    EXPECT_EQ(shown.size(), 1u) << "no crystal left to take";
    bar->openCrystall();
    // The new socket brings a crystal to take again, so the count no longer explains a missing
    // tip. The value is held at 900, which is also the maximum, and only the full bar is left as
    // the reason.
    bar->putCrystal(900);
    bar->setProgress(1000);
    EXPECT_TRUE(bar->isFull());
    EXPECT_EQ(shown.size(), 1u) << "the bar is full";
    // Put back because the static keeps its value after the test ends.
    possible = false;
}

TEST_F(ProgressBarTest, OneWaveRunsOverAllSocketsThenPauses)
{
    cProgressBar* bar = level({300, 600});
    auto playing = [&](size_t _i) { return bar->getSockets()[_i]->getCrystal()->getPlayAnimation(); };
    // Eight steps of 0.25 s make exactly 2 s, the layout's WaveAnimPeriod, and the sums are exact
    // in binary. The wave starts only once the time is past the period, with the ninth step.
    for (int i = 0; i < 8; ++i)
        frame(0.25f);
    EXPECT_FALSE(playing(0)) << "2 s of pause have not run out";
    frame(0.25f);
    EXPECT_TRUE(playing(0));
    EXPECT_FALSE(playing(1));
    // These two steps reach exactly 0.5 s, the layout's WaveMoveSpeed, and the second crystal
    // still waits; the third step passes it.
    frame(0.25f);
    frame(0.25f);
    EXPECT_FALSE(playing(1));
    frame(0.25f);
    EXPECT_TRUE(playing(1)) << "one wave step later";

    // The timer is the program's: a new bar continues it.
    discard(bar);
    frame(0);
    cProgressBar::resetSharedTimers();
    bar = level({});
    // Fifty seconds hold many pauses and waves; the test passes if running a wave over an empty
    // socket list does no harm.
    frames(200, 0.25f);
    SUCCEED() << "no sockets: nothing to animate";
}

TEST_F(ProgressBarTest, ACrystalPlaysItsFramesOnceAndRestsOnTheFirst)
{
    cProgressBar* bar = level({300});
    bar->openCrystall();
    cProgressBar::cBarCrystal* crystal = bar->getSockets()[0]->getCrystal();
    bar->getSockets()[0]->animCrystal();
    // Half a second brings the strip of 4 to frame 2. The 0.75 s that follow carry it past its
    // end, where it must stop on frame 0 and not on the last frame, as it does not loop.
    frame(0.5f);
    EXPECT_EQ(crystal->getAnimFrame(), 2u);
    frames(3, 0.25f);
    EXPECT_FALSE(crystal->getPlayAnimation());
    EXPECT_EQ(crystal->getAnimFrame(), 0u);
    crystal->hovered();
    EXPECT_TRUE(crystal->getPlayAnimation());
}

TEST_F(ProgressBarTest, TheSaveRecordIsTwelveLittleEndianBytes)
{
    cProgressBar* bar = level({300, 600});
    bar->openCrystall();
    bar->decCrystalsToTake();
    bar->setProgress(450);
    RecordFile file;
    bar->save(&file);
    // Three fields of 4 bytes: crystals opened (1), crystals to take (2 - 1 = 1), and the value as
    // a float, 450 = 0x43E10000, lowest byte first. The length is given because the bytes hold
    // zeros, at which a plain literal would end.
    EXPECT_EQ(file.bytes, std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\xE1\x43", 12));

    // A new bar with the same sockets: the record holds only how many crystals are open, so the
    // level has to put its sockets before it loads.
    cProgressBar* loaded = level({300, 600});
    const size_t before = liveEffects();
    loaded->load(&file);
    EXPECT_EQ(liveEffects(), before + 1) << "the opened crystal plays its effect again";
    EXPECT_EQ(loaded->getNextCrystalIndex(), 1u);
    EXPECT_EQ(loaded->getCrystalsToTake(), 1u);
    EXPECT_FLOAT_EQ(loaded->getProgress(), 450);
    EXPECT_TRUE(loaded->getSockets()[0]->getCrystal()->isVisible());
    EXPECT_FALSE(loaded->getSockets()[1]->getCrystal()->isVisible());
}

TEST_F(ProgressBarTest, RecordsThatDoNotFitTheLevelFailToLoad)
{
    // Builds the 12 bytes with the middle field, the crystals to take, left at 0.
    auto record = [](UInt _opened, Float _value) {
        std::string bytes(12, '\0');
        std::memcpy(&bytes[0], &_opened, 4);
        std::memcpy(&bytes[8], &_value, 4);
        return bytes;
    };
    // Fits the level whole, so the cut copies below fail for their length alone.
    const std::string good = record(1, 450);
    struct sCase {
        const char* name;
        std::string bytes;
        const char* failure;
        // How far the load got. A bad count or a cut record is refused before any crystal opens; a
        // value that is not finite is refused after the opening but before it is set, so the
        // progress stays 0.
        UInt opened;
    } cases[] = {
        {"more opened than sockets", record(3, 450), "Opened crystals count not valid!", 0},
        {"past the closed crystal", record(0, 450), "Progress of level not valid!", 0},
        {"empty", good.substr(0, 0), "Progress of level not valid!", 0},
        {"count only", good.substr(0, 4), "Progress of level not valid!", 0},
        {"no value", good.substr(0, 8), "Progress of level not valid!", 0},
        {"value cut", good.substr(0, 11), "Progress of level not valid!", 0},
        {"not a number", record(1, kNaN), "Progress of level not valid!", 1},
        {"infinite", record(2, std::numeric_limits<Float>::infinity()), "Progress of level not valid!", 2},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cProgressBar* bar = level({300, 600});
        RecordFile file(c.bytes);
        const std::string failure = failureOf([&] { bar->load(&file); });
        // Only the last line of the failure is compared. Without a line break rfind gives npos,
        // and npos + 1 wraps to 0, which keeps the whole text.
        EXPECT_EQ(failure.substr(failure.rfind('\n') + 1), c.failure) << failure;
        EXPECT_EQ(bar->getNextCrystalIndex(), c.opened);
        // Here the 450 is set first and cut to 300 by the closed crystal; the load fails because
        // the value did not come through unchanged.
        if (std::string(c.name) == "past the closed crystal")
            EXPECT_FLOAT_EQ(bar->getProgress(), 300) << "clamped before it fails";
        else
            EXPECT_FLOAT_EQ(bar->getProgress(), 0);
        discard(bar);
        frame(0);
    }
}

TEST_F(ProgressBarTest, WithoutEffectsEveryStepStillWorks)
{
    // Switched off before the bar is built, so that its bubbles and flares are never made and the
    // pointers are null.
    registry->setEnabled(false);
    cProgressBar* bar = level({300});
    EXPECT_EQ(bar->getBubbles(), nullptr);
    EXPECT_EQ(bar->getSockets()[0]->getCrystal()->getFlare(), nullptr);
    bar->setProgress(450);
    // The 450 is held at 300, a third of the maximum: 500 - 133.3 = 366.7.
    EXPECT_FLOAT_EQ(bar->getPositionOfProgress().y, 500 - 400.0f / 3);
    for (int i = 0; i < 8; ++i)
        bar->addProgress(1);
    // The reminder answers by the held calls, nine by now, and not by whether an effect could be
    // made.
    EXPECT_TRUE(bar->showRedminer());
    bar->openCrystall();
    bar->setProgress(900);
    bar->playFullEffect();
    // Ten seconds, enough for the texts to fade and for waves to run over a crystal without a
    // flare.
    frames(40, 0.25f);
    EXPECT_TRUE(bar->isFull());
}

} // namespace
