// The water piece: which pieces of its pattern it puts out and how (jet, steam,
// sounds, the delayed change that keeps prize and lock), the silent change,
// setting it off by a second press, acting once, and the jet's angle.

#include "unit/Game/SpecialItemFixture.h"

#include "Effects/cAnimatedControl.h"
#include "Game/Board/Items/Specials/cExtinguisherItem.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/cScoringHost.h"

#include "engine/Ui/cPyroEffect.h"

#include <algorithm>
#include <functional>

using namespace Engine;
using namespace SpecialItemTest;

namespace {

using cWater = cAnimatedControl<cPyroEffect>;

// Fixture for a water piece, written 'x' in the layouts. It supplies the XML for the piece, its
// patterns and its sounds, keeps a matcher and a scoring host for the length of a test, and reads
// the outcome back from the board's log and the live effects. A typical check builds a layout,
// destroys the water piece, runs frames until the change is due and compares fills() with the
// expected entries.
class ExtinguisherItemTest : public SpecialItemFixture {
protected:
    ExtinguisherItemTest()
    {
        // Appended in the constructor, so the effects are in the document before SetUp runs. The
        // tests lean on two numbers here: the jet lives 1.2 s, longer than its 0.9 s flight, and
        // the steam starts after 0.4 s, which is also when the second sound is due.
        document += "<ExtinguisherWater pyro_file=\"fx/spark.pyro\" LiveTime=\"1.2\"/>\n"
                    "<ExtinguisherSteam pyro_file=\"fx/smoke.pyro\" LiveTime=\"1\" StartDelay=\"0.4\"/>\n"
                    "<SimpleMatch3><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.6\"/></SimpleMatch3>\n";
    }
    void putMoreData() override
    {
        SpecialItemFixture::putMoreData();
        // Quencher names no times and so shows the defaults, Slow gives two usable times, and
        // Broken gives 0 and -1, which must be refused.
        putData("game/board/items/water.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Quencher ItemColor=\"3\" ItemLevel=\"2\" size=\"60,60\" deep=\"30\" diameter=\"46\">"
                "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/></Quencher>\n"
                "  <Slow ItemColor=\"3\" ItemLevel=\"2\" WaterFlyTime=\"2\" ReplaceTime=\"3\"/>\n"
                "  <Broken ItemColor=\"3\" ItemLevel=\"2\" WaterFlyTime=\"0\" ReplaceTime=\"-1\"/>\n"
                "</Items>\n");
        // Upgrade 0 the cross of five cells, upgrade 1 also the cells two away.
        putData("game/board/matches.xml",
                "<?xml version=\"1.0\"?>\n<Matches><SpecMatches><ExtinguisherPatterns>\n"
                "  <Pattern><Cell Point=\"0,0\"/><Cell Point=\"1,0\"/><Cell Point=\"-1,0\"/>"
                "<Cell Point=\"0,1\"/><Cell Point=\"0,-1\"/></Pattern>\n"
                "  <Pattern><Cell Point=\"0,0\"/><Cell Point=\"1,0\"/><Cell Point=\"-1,0\"/>"
                "<Cell Point=\"0,1\"/><Cell Point=\"0,-1\"/><Cell Point=\"2,0\"/><Cell Point=\"-2,0\"/>"
                "<Cell Point=\"0,2\"/><Cell Point=\"0,-2\"/></Pattern>\n"
                "</ExtinguisherPatterns></SpecMatches></Matches>\n");
        // The first pair is the sound heard at once, the second the one that waits for the steam's
        // start delay.
        const char* sounds[][2] = {{"bluexpready", "BonusBlueExpReady"}, {"bluexp", "BonusBlueExp"}};
        putPieceSounds(sounds, 130);
    }
    void SetUp() override
    {
        // The base goes first, as the lines after it use root, resources and board.
        SpecialItemFixture::SetUp();
        matcher = std::make_unique<cMatcher>();
        scoring = std::make_unique<RootHost>(root);
        // Registering the prototype under 'x' lets the layouts given to build() place water pieces
        // by that letter.
        kinds['x'] = extinguisher = loaded("Quencher");
        // What an extinguished piece is replaced by.
        board->prototypes[{cBasicItem::COLOR_0, cBasicItem::LEVEL_0}] = plain;
    }
    void TearDown() override
    {
        // Released in the reverse order of their making and before the base TearDown, because the
        // scoring host was made over root.
        scoring.reset();
        matcher.reset();
        SpecialItemFixture::TearDown();
    }

    // Makes a water piece from one element of water.xml. A missing tag is reported as a failure
    // but does not stop the test; the piece then comes back with the values it was constructed
    // with.
    cExtinguisherItem* loaded(const char* _tag, UInt _upgrade = 0)
    {
        cExtinguisherItem* item = new cExtinguisherItem(root);
        item->setUpgrade(_upgrade);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/water.xml")->get(_tag, node)) << _tag;
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }
    // Null when the cell holds a piece of another kind, so callers pass cells where an 'x' stands.
    cExtinguisherItem* water(UInt _col, UInt _row) { return dynamic_cast<cExtinguisherItem*>(at(_col, _row)); }
    // Frames of the clock with the delayed sounds counted down.
    void run(int _frames, Float _dt = 0.02f)
    {
        // At the default step 80 frames are 1.6 s, just past the 1.5 s replace time, which is why
        // that number recurs in the tests.
        for (int i = 0; i < _frames; ++i) {
            frame(_dt);
            gameSounds->process();
        }
    }
    // The board's fills since the last call: "fill col,row colour level prize block".
    std::vector<std::string> fills()
    {
        // rfind from position 0 can match at the start alone, so the test below is for a prefix.
        std::vector<std::string> taken;
        for (const std::string& entry : board->log)
            if (entry.rfind("fill", 0) == 0)
                taken.push_back(entry);
        // The whole log goes, entries of other kinds included, so the next call reports just what
        // came later.
        board->log.clear();
        return taken;
    }
    // The effects put under the board (the registry keeps its prototypes elsewhere).
    std::vector<cWater*> jets()
    {
        // Jets are recognised by type, as the water effect is an animated control; the steam fails
        // this cast.
        std::vector<cWater*> found;
        for (cPyroEffect* effect : cPyroEffect::getLiveEffects())
            if (cWater* jet = dynamic_cast<cWater*>(effect))
                if (jet->getParent() == root)
                    found.push_back(jet);
        return found;
    }
    std::vector<cPyroEffect*> steams()
    {
        // The steam is found by its file from the document, which neither of the other two effects
        // there uses.
        std::vector<cPyroEffect*> found;
        for (cPyroEffect* effect : cPyroEffect::getLiveEffects())
            if (effect->getPyroFile() == "fx/smoke.pyro" && effect->getParent() == root)
                found.push_back(effect);
        return found;
    }

    std::unique_ptr<cMatcher> matcher;
    std::unique_ptr<RootHost> scoring;
    // The prototype behind 'x', kept to read its default times; pieces on the board are reached
    // through water().
    cExtinguisherItem* extinguisher = nullptr;
};

} // namespace

// Each row alters the fire piece at 1,0 next to the water and says whether the change still comes.
// The expected digits are colour, level, prize and block, so a locked piece gives 0001 and one
// with a crystal 0010: the colour becomes 0 while prize and lock survive.
TEST_F(ExtinguisherItemTest, OnlyValidIdlePlainFirePiecesAreChangedKeepingPrizeAndLock)
{
    const struct Case {
        const char* name;
        std::function<void(cItem&)> setUp;
        // Empty means that the piece must be left alone.
        std::vector<std::string> fills;
    } cases[] = {
        {"a plain fire piece", [](cItem&) {}, {"fill 1,0 0000"}},
        {"a locked one keeps its lock", [](cItem& _i) { _i.setBlock(cBasicItem::BLOCK_LOCKED); }, {"fill 1,0 0001"}},
        {"one with a crystal keeps it", [](cItem& _i) { _i.setPrize(cBasicItem::PRIZE_CRYSTAL); }, {"fill 1,0 0010"}},
        {"level 1", [](cItem& _i) { _i.setLevel(cBasicItem::LEVEL_1); }, {}},
        {"level 2", [](cItem& _i) { _i.setLevel(cBasicItem::LEVEL_2); }, {}},
        {"busy", [](cItem& _i) { _i.setBusy(true); }, {}},
        {"matching", [](cItem& _i) { _i.setMatching(true); }, {}},
        {"another colour", [](cItem& _i) { _i.cBasicItem::setColor(cBasicItem::COLOR_5); }, {}},
    };
    for (const Case& c : cases) {
        build({"x4"});
        cItem* target = at(1, 0);
        c.setUp(*target);
        // Drops the sounds and log entries left by building this case or by the one before.
        silence();
        heard();
        board->log.clear();
        water(0, 0)->destroy();
        // 1.6 s covers both the steam's sound at 0.4 s and the change at 1.5 s.
        run(80);
        EXPECT_EQ(fills(), c.fills) << c.name;
        const Bool changed = !c.fills.empty();
        const std::vector<std::string> sounds =
            changed ? std::vector<std::string>{"bluexpready", "bluexp"} : std::vector<std::string>{};
        // A piece that is passed over must cause no sound either, so both sounds are expected
        // together with the change or not at all.
        EXPECT_EQ(heard(), sounds) << c.name;
        if (changed)
            EXPECT_EQ(at(1, 0)->cBasicItem::getColor(), cBasicItem::COLOR_0) << c.name;
        else
            EXPECT_EQ(at(1, 0), target) << c.name;
    }
}

// The static form needs a pattern and a centre cell, with no water piece destroyed. Around 1,0 the
// cross covers 2,0 and 0,0, then 1,1, which is level 1, and 1,-1, which is off the board; the
// centre holds the water itself, not fire. The two fills come in the order of the pattern's
// offsets, 1,0 before -1,0.
TEST_F(ExtinguisherItemTest, TheSilentFormChangesEveryPlainFirePieceAtOnce)
{
    build({"4x4", "541", "444"});
    at(0, 0)->setBusy(true);
    at(2, 0)->setMatching(true);
    at(1, 1)->setLevel(cBasicItem::LEVEL_1);
    board->log.clear();
    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(0), cell(1, 0));
    EXPECT_EQ(fills(), (std::vector<std::string>{"fill 2,0 0000", "fill 0,0 0000"}))
        << "busy and matching pieces too; a level-1 piece and cells off the pattern stay";
    EXPECT_TRUE(jets().empty());
    EXPECT_TRUE(steams().empty());
    // One frame gives a queued sound the chance to start before the silence is checked.
    run(1);
    EXPECT_TRUE(heard().empty());

    // A pattern reaching off the board, and no cell at all.
    build({"x4"});
    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(1), cell(0, 0));
    EXPECT_EQ(fills(), std::vector<std::string>{"fill 1,0 0000"});
    // A null centre must be accepted and change nothing.
    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(0), nullptr);
    EXPECT_TRUE(fills().empty());
}

// The frame counts add up: 44, 46, 74 and 77 frames are 0.88, 0.92, 1.48 and 1.54 s. Each pair
// brackets one limit, 0.9 s for the jet's arrival and 1.5 s for the change.
TEST_F(ExtinguisherItemTest, TheJetFliesForItsTimeWhileTheChangeLandsAfterTheReplaceTime)
{
    EXPECT_FLOAT_EQ(extinguisher->getWaterFlyTime(), 0.9f);
    EXPECT_FLOAT_EQ(extinguisher->getReplaceTime(), 1.5f);
    build({"4x"});
    water(1, 0)->destroy();
    // The pointer is kept across frames, which holds because the jet lives 1.2 s and is last read
    // at 0.92 s.
    const std::vector<cWater*> jet = jets();
    ASSERT_EQ(jet.size(), 1u);
    ASSERT_EQ(steams().size(), 1u);
    EXPECT_EQ(steams()[0]->getPosition(), centre(0, 0)) << "the steam rises on the piece";
    EXPECT_FLOAT_EQ(jet[0]->getAngle(), 180.0f) << "straight left";

    run(44);
    EXPECT_NE(jet[0]->getPosition(), centre(0, 0)) << "0.88 s: still flying";
    run(2);
    EXPECT_EQ(jet[0]->getPosition(), centre(0, 0)) << "0.92 s: arrived";
    run(28);
    EXPECT_TRUE(fills().empty()) << "1.48 s: still fire";
    EXPECT_EQ(at(0, 0)->cBasicItem::getColor(), cBasicItem::COLOR_4);
    run(3);
    EXPECT_EQ(fills(), std::vector<std::string>{"fill 0,0 0000"}) << "1.54 s";

    // The document's times; unusable ones keep the defaults.
    cExtinguisherItem* slow = loaded("Slow");
    EXPECT_FLOAT_EQ(slow->getWaterFlyTime(), 2.0f);
    EXPECT_FLOAT_EQ(slow->getReplaceTime(), 3.0f);
    // A copy must keep the loaded time and not fall back to 1.5.
    EXPECT_FLOAT_EQ(slow->clone()->getReplaceTime(), 3.0f);
    cExtinguisherItem* broken = loaded("Broken");
    EXPECT_FLOAT_EQ(broken->getWaterFlyTime(), 0.9f);
    EXPECT_FLOAT_EQ(broken->getReplaceTime(), 1.5f);
}

TEST_F(ExtinguisherItemTest, TheSteamsDelayTimesTheSecondSoundAndItsAbsenceDropsOnlyThatSound)
{
    build({"4x"});
    silence();
    heard();
    // Counted from here, 1, 19, 21 and 81 frames are 0.02, 0.38, 0.42 and 1.62 s. The second sound
    // falls between the middle two, and the last is past both the jet's 1.2 s life and the 1.5 s
    // change.
    water(1, 0)->destroy();
    run(1);
    EXPECT_EQ(heard(), std::vector<std::string>{"bluexpready"});
    run(18);
    EXPECT_TRUE(heard().empty()) << "0.38 s";
    run(2);
    EXPECT_EQ(heard(), std::vector<std::string>{"bluexp"}) << "at the steam's start delay";
    run(60);
    EXPECT_TRUE(jets().empty()) << "the jet has run its life";
    EXPECT_EQ(fills().size(), 1u);

    // Effects off: no jet, no steam, no delayed sound; the change still comes.
    registry->setEnabled(false);
    silence();
    build({"4x"});
    water(1, 0)->destroy();
    EXPECT_TRUE(jets().empty());
    run(80);
    // The second sound takes its timing from the steam effect; with no steam made there is nothing
    // to time it by.
    EXPECT_EQ(heard(), std::vector<std::string>{"bluexpready"});
    EXPECT_EQ(fills(), std::vector<std::string>{"fill 0,0 0000"});
}

// The fire piece lies between two water pieces, within reach of both crosses. The first to act
// claims it, and the single fill at the end shows that neither the repeated destroy nor the second
// water piece scheduled another change.
TEST_F(ExtinguisherItemTest, ItActsOnceAndTheFirstScheduledChangeWins)
{
    build({"x4x"});
    cExtinguisherItem* first = water(0, 0);
    cExtinguisherItem* second = water(2, 0);
    first->destroy();
    EXPECT_TRUE(first->isExtinguished());
    EXPECT_EQ(jets().size(), 1u);
    first->destroy();
    EXPECT_EQ(jets().size(), 1u) << "a second destroy runs nothing";
    second->destroy();
    EXPECT_EQ(jets().size(), 1u) << "the piece waiting for its change is not valid any more";
    run(80);
    EXPECT_EQ(fills(), std::vector<std::string>{"fill 1,0 0000"});
}

// The water sits in the corner 2,2. Upgrade 0 reaches its neighbours 1,2 and 2,1; upgrade 1 adds
// 0,2 and 2,0, two cells away. Upgrade 7 has no pattern of its own in the list of two and must
// give the same result as 1.
TEST_F(ExtinguisherItemTest, AnUpgradePastThePatternListUsesTheLastPattern)
{
    const struct Case {
        UInt upgrade;
        std::vector<std::string> fills;
    } cases[] = {
        {0, {"fill 1,2 0000", "fill 2,1 0000"}},
        {1, {"fill 0,2 0000", "fill 1,2 0000", "fill 2,0 0000", "fill 2,1 0000"}},
        {7, {"fill 0,2 0000", "fill 1,2 0000", "fill 2,0 0000", "fill 2,1 0000"}},
    };
    for (const Case& c : cases) {
        build({"..4", "..4", "44x"});
        water(2, 2)->setUpgrade(c.upgrade);
        board->log.clear();
        water(2, 2)->destroy();
        run(80);
        std::vector<std::string> made = fills();
        // The order of the changes does not matter here, so the entries are sorted to match the
        // lists above.
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, c.fills) << c.upgrade;
    }
}

// The first click selects the piece, the press of the second arms it, and the release sets it off
// unless the piece was swapped in between. Setting it off counts as one step and gives the host
// one match that holds just this piece.
TEST_F(ExtinguisherItemTest, ASecondPressAndReleaseWhileSelectedSetsItOffAsAMove)
{
    // 'c' a press and release, 'p' a press, 'r' a release, 'd' a drag onto the right neighbour, 's' frames pass.
    const struct Case {
        const char* name;
        const char* events;
        // The state after the last event; a swap does not disarm the piece, as the fourth row
        // shows.
        Bool armed;
        int steps;
    } cases[] = {
        {"one click only selects", "c", false, 0},
        {"a second click sets it off", "cc", true, 1},
        {"a press alone arms without a step", "cp", true, 0},
        {"armed, then swapped away: no step at that release", "cpdrs", true, 0},
        {"armed and swapped, the next click sets it off", "cpdrsc", true, 1},
    };
    for (const Case& c : cases) {
        build({"x1", "23"});
        cExtinguisherItem* piece = water(0, 0);
        // The cases share one host, so steps, matches and selection start afresh for each.
        board->steps = 0;
        board->matches.clear();
        board->selected = nullptr;
        for (const char* e = c.events; *e; ++e) {
            // Taken before the event from the cell the piece is in now; a piece without a cell
            // gives a default vector instead of a null dereference.
            const Vector2 spot = piece->getCell() ? centre(piece->getCell()->getCol(), piece->getCell()->getRow())
                                                  : Vector2();
            switch (*e) {
            case 'c':
                // The piece's current cell is used, so a click after a drag follows it: in the
                // last row it is pressed where the swap left it.
                pressAt(piece->getCell()->getCol(), piece->getCell()->getRow());
                releaseButton();
                break;
            case 'p':
                pressAt(piece->getCell()->getCol(), piece->getCell()->getRow());
                break;
            case 'r':
                releaseButton();
                break;
            case 'd':
                // The button is still held, so moving the pointer 40 to the right of the piece's
                // centre is a drag.
                pointAt(spot + Vector2(40.0f, 0.0f));
                break;
            case 's':
                // Lets the swap finish before the next event.
                settle();
                break;
            }
        }
        EXPECT_EQ(piece->isArmed(), c.armed) << c.name;
        EXPECT_EQ(board->steps, c.steps) << c.name;
        EXPECT_EQ(board->matches.size(), size_t(c.steps)) << c.name;
        if (c.steps) {
            EXPECT_EQ(board->matches[0]->getNodeList(), std::vector<cBasicItem*>{piece}) << c.name;
            EXPECT_TRUE(board->matches[0]->isFirstNodeFixed()) << c.name << ": the move's match";
        }
        // After "cp" the button is still down, and releasing it here keeps it out of the next
        // case. That release can itself set the piece off and add a match, so the matches are
        // realised after it.
        releaseButton();
        for (cBasicMatch* match : board->matches)
            match->realise();
        board->matches.clear();
    }
}

// The host is taken away just for the release that sets the piece off, so the piece has to see to
// its own destruction, with no step counted and no match made.
TEST_F(ExtinguisherItemTest, SetOffWithoutAHostItBurstsAndDestroysItselfOnItsSchedule)
{
    build({"x4"});
    cExtinguisherItem* piece = water(0, 0);
    pressAt(0, 0);
    releaseButton();
    pressAt(0, 0);
    iItemHost::current = nullptr;
    releaseButton();
    // Put back before the frames run, because the fill checked below is logged by this host.
    iItemHost::current = board;
    EXPECT_TRUE(piece->isDestroyed()) << "marked for destruction";
    EXPECT_EQ(board->steps, 0);
    EXPECT_TRUE(board->matches.empty());
    // 110 frames are 2.2 s, more than the usual 80, as the piece's own destruction has to come
    // before the 1.5 s replace time starts.
    run(110);
    EXPECT_EQ(fills(), std::vector<std::string>{"fill 1,0 0000"}) << "its own destruction ran the pattern";
}

// Angles are in degrees with y growing downwards, so a piece above the water, at offset 0,-60,
// gives -90 and one up and right gives -45. A zero offset has no direction and must give 0.
TEST_F(ExtinguisherItemTest, TheJetPointsFromTheExtinguisherToThePiece)
{
    const struct Case {
        const char* name;
        Vector2 offset;
        Float angle;
    } cases[] = {
        {"right", {60.0f, 0.0f}, 0.0f},
        {"left", {-60.0f, 0.0f}, 180.0f},
        {"above", {0.0f, -60.0f}, -90.0f},
        {"below", {0.0f, 60.0f}, 90.0f},
        {"up and right", {60.0f, -60.0f}, -45.0f},
        {"the same cell", {0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cExtinguisherItem::jetAngle(c.offset), c.angle, 1e-3f) << c.name;
}
