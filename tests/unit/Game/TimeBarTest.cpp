// The level's budget display: which rings show and how full for every zone, the
// number left within the zone, the flare on the rim, the animated and immediate
// changes, the count by time, and the save record.

#include "unit/Game/HudFixture.h"
#include "unit/support/FailureText.h"

#include "Game/Board/Effects/cFlyTextEffect.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cTextLine.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace HudTest;
using TestSupport::failureOf;

namespace {

// Checks the bar through what it shows: ring visibility and fill, the number, the label, the flare
// and the fly texts. Two values matter throughout: getTime() is the target and changes at once,
// while getDisplayTime() runs towards it frame by frame unless the change is immediate. Rings,
// number and label follow the display; areMovesOut() and the save record follow the target. bar()
// gives the tests a bar with the same three medal times, and TearDown() has to release the
// registry before the base fixture goes.
class TimeBarTest : public HudFixture {
protected:
    TimeBarTest()
    {
        // The tests' numbers rest on these values: FlareRadius is the 50 in rim(), and
        // ChangeTimeSpeed moves the display by 10 a second, so 0.5 in a frame of 0.05 s. In the
        // strings XXX becomes the amount added and YYY one of the SunsWords.
        layout = "<TimeBar position=\"400,300\" size=\"140,140\" FlareRadius=\"50\" ChangeTimeSpeed=\"10\" "
                 "AddedString=\"+XXX moves: YYY in reach\" AddedOneString=\"+XXX move: YYY in reach\" "
                 "AddedPosition=\"520,215\">\n"
                 "  <GoldBar position=\"400,300\" size=\"120,120\" Visible=\"1\" Enable=\"1\"/>\n"
                 "  <SilverBar position=\"400,300\" size=\"120,120\" Visible=\"1\" Enable=\"1\"/>\n"
                 "  <BronzeBar position=\"400,300\" size=\"120,120\" Visible=\"1\" Enable=\"1\"/>\n"
                 "  <TimeText position=\"400,300\" Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" Visible=\"1\" "
                 "Enable=\"1\"/>\n"
                 "  <MovesLabel position=\"400,215\" Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" Localized=\"0\" "
                 "String=\"Moves for YYY\" OutString=\"No moves left\" ScoreString=\"Moves to score\" "
                 "SunsWords1=\"1 sun\" SunsWords2=\"2 suns\" SunsWords3=\"3 suns\" color=\"D8C8FF\" "
                 "GoldColor=\"FFE49A\" SilverColor=\"E4E8F2\" BronzeColor=\"F4B680\" Visible=\"1\" Enable=\"1\"/>\n"
                 "</TimeBar>\n";
        document += "<MovesAddedText Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" Localized=\"0\" "
                    "Delay=\"1\" Range=\"60\" Jitter=\"0\"/>\n";
    }
    void TearDown() override
    {
        // The text prototype holds the font's resources: it goes while they are there.
        registry.reset();
        cScavenger::freeAll();
        HudFixture::TearDown();
    }
    // The fly texts over the bar now.
    std::vector<std::string> flyTexts(const cTimeBar* _bar) const
    {
        // Only visible texts count, so one that has run out is gone for the tests even if it is
        // still a child. The wide text is narrowed character by character, which is enough for the
        // ASCII strings of the layout.
        std::vector<std::string> found;
        for (cView* child : _bar->getChildren())
            if (auto* text = dynamic_cast<cFlyTextEffect*>(child); text && text->isVisible())
                found.emplace_back(text->getText().begin(), text->getText().end());
        return found;
    }
    // Medal times bronze 5, silver 10, gold 20.
    cTimeBar* bar()
    {
        // The times are thresholds on one scale: bronze covers the budget above 0 up to 5, silver
        // above 5 up to 10, gold above 10. A threshold itself belongs to the lower zone.
        cTimeBar* made = build<cTimeBar>("TimeBar");
        made->setBronzeTime(5);
        made->setSilverTime(10);
        made->setGoldTime(20);
        return made;
    }
    // Drops the alpha byte, so that the result compares with the six-digit colours of the layout.
    static ULong rgb(const cControl* _control) { return _control->getColor().toARGB() & 0xFFFFFFu; }
    static std::string label(const cTimeBar* _bar)
    {
        const WString& wide = _bar->getMovesLabel()->getText();
        return std::string(wide.begin(), wide.end());
    }
    static std::string text(const cTimeBar* _bar)
    {
        const WString& wide = _bar->getTimeText()->getText();
        return std::string(wide.begin(), wide.end());
    }
    static Vector2 rim(Float _degrees)
    {
        // Degrees from the positive x axis, with y growing downwards: -90 gives (400, 250), the
        // top of the ring, and 90 gives (400, 350), the bottom.
        const Float r = _degrees * Float(M_PI) / 180.0f;
        return {400 + 50 * std::cos(r), 300 + 50 * std::sin(r)};
    }
};

TEST_F(TimeBarTest, EachZoneShowsItsRingsItsNumberAndItsFlareAngle)
{
    struct sCase {
        Float d;
        bool gold, silver, bronze;
        Float goldValue, silverValue, bronzeValue;
        const char* shown;
        Float angle;  // NaN: the flare stays at the top
    };
    const Float top = std::numeric_limits<Float>::quiet_NaN();
    // The earned ring shows the part of its zone that is left, and the number is the budget above
    // the zone's lower end, rounded down. For 7 silver is (7 - 5) / 5 = 0.4, the number is 2 and
    // the full bronze ring stays; for 15 gold is (15 - 10) / 10 = 0.5. A full ring stands alone,
    // as at 10 and 20. Above 20 gold stays at 1 while the number goes on: 25 - 10 = 15.
    const sCase cases[] = {
        {-2, false, false, false, 0, 0, 0, "0", top},
        {0, false, false, false, 0, 0, 0, "0", top},
        {3, false, false, true, 0, 0, 0.6f, "3", 0.6f * 360 - 90},
        {5, false, false, true, 0, 0, 1, "5", 270},
        {7, false, true, true, 0, 0.4f, 1, "2", 0.4f * 360 - 90},
        {10, false, true, false, 0, 1, 0, "5", 270},
        {15, true, true, false, 0.5f, 1, 0, "5", 90},
        {20, true, false, false, 1, 0, 0, "10", 270},
        {25, true, false, false, 1, 0, 0, "15", 270},
        {2.7f, false, false, true, 0, 0, 0.54f, "2", 0.54f * 360 - 90},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.d);
        // A new bar for each case: the zeros expected of hidden rings are those of a bar set only
        // once.
        cTimeBar* b = bar();
        b->setTime(c.d);
        EXPECT_EQ(b->getGoldRing()->isVisible(), c.gold);
        EXPECT_EQ(b->getSilverRing()->isVisible(), c.silver);
        EXPECT_EQ(b->getBronzeRing()->isVisible(), c.bronze);
        EXPECT_NEAR(b->getGoldRing()->getValue(), c.goldValue, 1e-5);
        EXPECT_NEAR(b->getSilverRing()->getValue(), c.silverValue, 1e-5);
        EXPECT_NEAR(b->getBronzeRing()->getValue(), c.bronzeValue, 1e-5);
        EXPECT_EQ(text(b), c.shown);
        // NaN is unequal even to itself, so only isnan() can find the mark.
        const Float angle = std::isnan(c.angle) ? -90.0f : c.angle;
        // 270 and -90 are the same point on the rim, but the angle is compared as a number: a full
        // ring gives 270, an empty budget -90.
        EXPECT_NEAR(b->getFlare()->getAngle(), angle, 1e-3);
        EXPECT_NEAR(b->getFlare()->getPosition().x, rim(angle).x, 1e-3);
        EXPECT_NEAR(b->getFlare()->getPosition().y, rim(angle).y, 1e-3);
        EXPECT_FALSE(b->getFlare()->isVisible()) << "a jump shows no flare";
        discard(b);
        frame(0);
    }
}

TEST_F(TimeBarTest, RingsHiddenWithTheBarGetNoFullProgress)
{
    cTimeBar* b = bar();
    b->hide();
    b->setTime(15);
    // At 15 the silver ring would be full, as in the zone table. The full value depends on the
    // ring being visible, parents included, while the gold ring's partial value is set even under
    // a hidden bar.
    EXPECT_EQ(b->getSilverRing()->getValue(), 0) << "not visible through its parent";
    EXPECT_FLOAT_EQ(b->getGoldRing()->getValue(), 0.5f);
}

TEST_F(TimeBarTest, AStepRunsTheDisplayDownAndHidesTheFlareAfterLanding)
{
    cTimeBar* b = bar();
    b->setTime(3);
    b->appendTime(-1, false);
    // The target moves at once, before any frame; only the display takes time.
    EXPECT_EQ(b->getTime(), 2);
    EXPECT_TRUE(b->getFlare()->isVisible());
    frame(0.05f);
    EXPECT_FLOAT_EQ(b->getDisplayTime(), 2.5f);
    EXPECT_EQ(text(b), "2");
    frame(0.05f);
    // Compared exactly: the last step has to end on the target itself, not on a sum of rounded
    // steps.
    EXPECT_EQ(b->getDisplayTime(), 2) << "lands exactly";
    EXPECT_TRUE(b->getFlare()->isVisible());
    EXPECT_TRUE(b->isChanging());
    frame(0.05f);
    EXPECT_FALSE(b->getFlare()->isVisible()) << "hidden the frame after";
    EXPECT_FALSE(b->isChanging());

    // The last unit: "0" from the first frame below 1, every ring hidden at the end.
    b->setTime(1);
    b->appendTime(-1, false);
    EXPECT_FALSE(b->getFlare()->isVisible()) << "no flare for an empty budget";
    // The display is at 1 - 0.02 * 10 = 0.8: the number rounds down to 0 while a part of the
    // bronze ring is still left.
    frame(0.02f);
    EXPECT_EQ(text(b), "0");
    EXPECT_TRUE(b->getBronzeRing()->isVisible());
    frames(10, 0.02f);
    EXPECT_EQ(b->getDisplayTime(), 0);
    EXPECT_FALSE(b->getBronzeRing()->isVisible());
    EXPECT_FALSE(b->isChanging());

    // An addition during a change aims at the sum; an immediate one jumps.
    b->setTime(8);
    b->appendTime(-1, false);
    frame(0.05f);
    // The display is at 7.5 and the target at 7. The addition builds on the target, 7 + 5 = 12, so
    // no part of the running change is lost or counted twice.
    b->appendTime(5, false);
    EXPECT_EQ(b->getTime(), 12);
    frames(20, 0.05f);
    EXPECT_EQ(b->getDisplayTime(), 12);
    frame(0.05f);
    b->appendTime(3, true);
    EXPECT_EQ(b->getDisplayTime(), 15);
    EXPECT_FALSE(b->isChanging());
    EXPECT_FALSE(b->getFlare()->isVisible());
}

TEST_F(TimeBarTest, TheLabelSaysForHowManySunsTheNumberCountsInTheRingsColour)
{
    // Medal times bronze 5, silver 10, gold 20: the number is the moves that
    // keep the zone's suns, and the label says which suns, in the ring's colour.
    const ULong gold = 0xFFE49A, silver = 0xE4E8F2, bronze = 0xF4B680, plain = 0xD8C8FF;
    // The values lie on both sides of the thresholds: 10.5 is still gold with no whole move to
    // spare, so "0", while 10 is silver with 5.
    const struct {
        Float d;
        const char* number;
        const char* words;
        ULong color;
    } cases[] = {
        {25, "15", "Moves for 3 suns", gold},  {20, "10", "Moves for 3 suns", gold},
        {10.5f, "0", "Moves for 3 suns", gold}, {10, "5", "Moves for 2 suns", silver},
        {6, "1", "Moves for 2 suns", silver},   {5, "5", "Moves for 1 sun", bronze},
        {0.5f, "0", "Moves for 1 sun", bronze}, {0, "0", "No moves left", plain},
        {-2, "0", "No moves left", plain},
    };
    // One bar takes all the cases in turn, so words and colour also have to change back, down to
    // the plain colour once the budget is used up.
    cTimeBar* b = bar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        b->setTime(c.d);
        EXPECT_EQ(text(b), c.number);
        EXPECT_EQ(label(b), c.words);
        EXPECT_EQ(rgb(b->getMovesLabel()), c.color);
    }
    // The words follow the display down a zone as the count runs, not the target.
    b->setTime(11);
    b->appendTime(-1, false);
    // From 11 the display comes to 10.5, still in the gold zone; the three frames after it bring
    // it to 10, which is silver's.
    frame(0.05f);
    EXPECT_EQ(label(b), "Moves for 3 suns");
    frames(3, 0.05f);
    EXPECT_EQ(label(b), "Moves for 2 suns");
}

TEST_F(TimeBarTest, TheLabelSaysWhenTheMovesAreOutAndTheLevelGoesOn)
{
    cTimeBar* b = bar();
    b->setTime(1);
    EXPECT_FALSE(b->areMovesOut());
    // The last move: the words change when the count shows 0.
    b->appendTime(-1, false);
    // Out as soon as the target is 0, though the display has not moved yet; the label waits for
    // the display.
    EXPECT_TRUE(b->areMovesOut());
    frame(0.02f);
    EXPECT_EQ(text(b), "0");
    EXPECT_EQ(label(b), "Moves for 1 sun") << "still counting down";
    frames(10, 0.02f);
    EXPECT_EQ(label(b), "No moves left");
    // Moves that go on being made keep it so; bought ones bring the count back.
    b->appendTime(-1, true);
    EXPECT_EQ(label(b), "No moves left");
    b->appendTime(4, true);
    EXPECT_FALSE(b->areMovesOut());
    EXPECT_EQ(label(b), "Moves for 1 sun");
    // A budget of time runs out without a word about moves.
    b->setCountMode(0);
    b->setTime(0);
    // Being out of moves exists only in step mode. In time mode the label is left as it was, hence
    // the old words in the next check.
    EXPECT_FALSE(b->areMovesOut());
    EXPECT_EQ(label(b), "Moves for 1 sun");
    // A won level's moves turning into score: the label says so down to 0.
    b->setCountMode(cTimeBar::kStepMode);
    b->setTime(6);
    b->setScoring(true);
    EXPECT_EQ(label(b), "Moves to score");
    // Scoring outranks the empty budget: the words for it stay at 0 until setScoring(false) brings
    // back those for no moves.
    b->setTime(0);
    EXPECT_EQ(label(b), "Moves to score");
    b->setScoring(false);
    EXPECT_EQ(label(b), "No moves left");
}

TEST_F(TimeBarTest, BeforeTheLevelGivesTheBudgetTheLabelAndTheNumberSayNothing)
{
    // The level's screen shows before its start sets the bar (and hiding the
    // finish panel as the screen loads stops the scoring): a bar that has no
    // budget yet is not out of moves, whatever the level does first.
    cTimeBar* b = bar();
    EXPECT_EQ(label(b), "");
    EXPECT_EQ(text(b), "");
    // Neither call gives a budget, so both texts have to stay empty after them.
    b->setRunning(true);
    b->setScoring(false);
    EXPECT_EQ(label(b), "");
    EXPECT_EQ(text(b), "") << "no 0 in the box before the budget";
    b->setTime(20);
    EXPECT_EQ(label(b), "Moves for 3 suns");
    EXPECT_EQ(text(b), "10");

    // A budget that is 0 from the start, or a saved level with none left, says so.
    const std::pair<const char*, std::function<void(cTimeBar*)>> givers[] = {
        {"set", [](cTimeBar* _bar) { _bar->setTime(0); }},
        {"loaded", [](cTimeBar* _bar) { RecordFile none(std::string("\x00\x00\x00\x00", 4)); _bar->load(&none); }},
        {"added", [](cTimeBar* _bar) { _bar->appendTime(-1, true); }},
    };
    // setTime(), load() and appendTime() each count as giving the budget, even when it is 0 or
    // less. Each needs a bar that never had one, as the first budget ends the empty state. The
    // loaded record is four zero bytes, the float 0.
    for (const auto& giver : givers) {
        SCOPED_TRACE(giver.first);
        cTimeBar* fresh = bar();
        giver.second(fresh);
        EXPECT_EQ(label(fresh), "No moves left");
        EXPECT_EQ(text(fresh), "0");
    }
}

TEST_F(TimeBarTest, MovesAddedAreAnnouncedWhereTheLayoutSaysWithTheZoneTheyReachAndMovesTakenAreNot)
{
    const ULong gold = 0xFFE49A, silver = 0xE4E8F2, bronze = 0xF4B680;
    const struct {
        const char* what;
        // The zone named is that of the sum: 3 + 5 = 8 reaches silver, 1 + 20 = 21 gold. The
        // amount is rounded down, so 1.5 reads "+1" and takes the string for a single move.
        Float before, amount;
        bool immediate;
        std::vector<std::string> texts;
        ULong color;
    } cases[] = {
        {"a move made", 3, -1.0f, false, {}, 0},
        {"the smallest purchase", 0, 1.0f, true, {"+1 move: 1 sun in reach"}, bronze},
        {"steps bought at once", 3, 5.0f, true, {"+5 moves: 2 suns in reach"}, silver},
        {"a pack flying in", 1, 20.0f, false, {"+20 moves: 3 suns in reach"}, gold},
        {"a fraction of a move more", 3, 1.5f, true, {"+1 move: 1 sun in reach"}, bronze},
    };
    cTimeBar* b = bar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        b->setTime(c.before);
        b->appendTime(c.amount, c.immediate);
        // Checked before any frame runs: even an addition that is not immediate is announced at
        // once, with the zone of its target.
        EXPECT_EQ(flyTexts(b), c.texts);
        for (cView* child : b->getChildren())
            if (auto* text = dynamic_cast<cFlyTextEffect*>(child); text && text->isVisible()) {
                EXPECT_EQ(text->getStartPosition(), Vector2(520, 215)) << "at the layout's place, not the ring's";
                EXPECT_EQ(rgb(text), c.color) << "in the colour of the ring it reached";
            }
        // 2 s: longer than the text's Delay of 1, and the time the display needs from 1 to 21 at
        // 10 a second, so the next case starts from a bar at rest.
        frames(100, 0.02f);
        EXPECT_TRUE(flyTexts(b).empty()) << "gone after its second";
    }
}

TEST_F(TimeBarTest, TimeModeCountsDownWhileRunningAndStopsAtZero)
{
    cTimeBar* b = bar();
    EXPECT_EQ(b->getCountMode(), 1);
    b->setTime(0.1f);
    // 0.2 s, twice the budget: in time mode it would have run out.
    frames(5, 0.04f);
    EXPECT_FLOAT_EQ(b->getTime(), 0.1f) << "step mode leaves the budget to the level";

    b->setCountMode(0);
    b->setRunning(false);
    frame(0.04f);
    EXPECT_FLOAT_EQ(b->getTime(), 0.1f);
    b->setRunning(true);
    frame(0.04f);
    EXPECT_NEAR(b->getTime(), 0.06f, 1e-6);
    // 0.06 goes to 0.02 and then to about -0.02. The frame that crosses zero is taken whole, so
    // the rest may be negative by less than one frame; after that the time stands still.
    frames(2, 0.04f);
    const Float last = b->getTime();
    EXPECT_LE(last, 0.0f);
    EXPECT_GT(last, -0.04f);
    frames(5, 0.04f);
    EXPECT_EQ(b->getTime(), last) << "no count below zero";
    EXPECT_EQ(b->getTimePercentage(), 0);
}

TEST_F(TimeBarTest, ThePercentageIsTheFillOfTheEarnedMedalsRing)
{
    // 7 gives silver's 0.4, not the 1 of the full bronze ring beside it; 25 is held at 1 and -2 at
    // 0.
    const std::pair<Float, Float> cases[] = {{15, 0.5f}, {25, 1}, {7, 0.4f}, {3, 0.6f}, {-2, 0}};
    cTimeBar* b = bar();
    for (const auto& c : cases) {
        b->setTime(c.first);
        EXPECT_NEAR(b->getTimePercentage(), c.second, 1e-5) << c.first;
    }
}

TEST_F(TimeBarTest, TheCircleFlarePlaysOverTheBarAndRemovesItself)
{
    cTimeBar* b = bar();
    const size_t before = liveEffects();
    b->circleFlare();
    // ASSERT, because back() in the next line is only the new flare if one was added, and is
    // undefined on an empty list.
    ASSERT_EQ(liveEffects(), before + 1);
    const cPyroEffect* flare = cPyroEffect::getLiveEffects().back();
    EXPECT_EQ(flare->getPosition(), b->getPosition());
    // The effect lies at the bar's position but is not its child.
    EXPECT_NE(flare->getParent(), b);
    frames(10, 0.1f);
    EXPECT_EQ(liveEffects(), before);
}

TEST_F(TimeBarTest, WithoutEffectsTheBarStillCounts)
{
    // Turned off before bar() builds the bar, which then has no flare at all; setting, running
    // down and circleFlare() all have to work with that null.
    registry->setEnabled(false);
    cTimeBar* b = bar();
    EXPECT_EQ(b->getFlare(), nullptr);
    b->setTime(25);
    b->appendTime(-1, false);
    frames(20, 0.05f);
    EXPECT_EQ(b->getDisplayTime(), 24);
    // Nothing to compare: the call only has to return.
    b->circleFlare();
}

TEST_F(TimeBarTest, TheSaveRecordIsTheTargetAsALittleEndianFloat)
{
    cTimeBar* b = bar();
    b->setTime(7.5f);
    b->appendTime(-1, false);
    RecordFile file;
    b->save(&file);
    // No frame has run, so the display still stands at 7.5 while the record holds 6.5. As a float
    // that is 0x40D00000, lowest byte first.
    EXPECT_EQ(file.bytes, std::string("\x00\x00\xD0\x40", 4)) << "6.5, the target";

    cTimeBar* loaded = bar();
    loaded->load(&file);
    EXPECT_EQ(loaded->getTime(), 6.5f);
    // Loading jumps: the display is at the loaded value without a frame.
    EXPECT_EQ(loaded->getDisplayTime(), 6.5f);

    // 0xC0000000 is -2: a budget below zero is a valid record and keeps its value, though the
    // number shows 0.
    RecordFile negative(std::string("\x00\x00\x00\xC0", 4));
    loaded->load(&negative);
    EXPECT_EQ(loaded->getTime(), -2);
    EXPECT_EQ(text(loaded), "0");
    EXPECT_FALSE(loaded->getBronzeRing()->isVisible());
    EXPECT_EQ(loaded->getTimePercentage(), 0);
}

TEST_F(TimeBarTest, ACorruptTimeRecordFails)
{
    const Float nan = std::numeric_limits<Float>::quiet_NaN();
    const Float inf = std::numeric_limits<Float>::infinity();
    // Copies the float as it lies in memory, which matches the record's order on a little-endian
    // machine.
    auto bytes = [](Float _value) { return std::string(reinterpret_cast<const char*>(&_value), 4); };
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"three bytes", std::string("\x00\x00\xD0", 3)}, {"not a number", bytes(nan)},
        {"infinite", bytes(inf)}, {"minus infinite", bytes(-inf)}};
    cTimeBar* b = bar();
    // A known budget to compare with: a failed load has to leave it at 4.
    b->setTime(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        RecordFile file(c.second);
        const std::string failure = failureOf([&] { b->load(&file); });
        // Takes the last line of the failure text. Without a line break rfind() gives npos, and
        // npos + 1 wraps to 0, so the whole text is compared.
        EXPECT_EQ(failure.substr(failure.rfind('\n') + 1), "Time of level not valid!");
        EXPECT_EQ(b->getTime(), 4);
    }
}

} // namespace
