// The typical match on a headless board of items: the delays of the wave by
// layers, the strips laid along the matched lines, the flags it leaves, the
// piece it raises a level, the longest match it records and the bonus its
// length and shape set off.

#include "unit/Game/ItemFixture.h"

#include "Effects/cArcMoveEffect.h"
#include "Game/Board/Effects/cScaleEffect.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Game/Board/Matches/iMatchBonus.h"

#include "Common/cPlayer.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/Ui/cPyroEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

using namespace ItemTest;

namespace {

// Writes each bonus into a log: its kind, the cell (column,row), the direction
// of a single bolt and the score multiplier.
class RecordingBonus : public iMatchBonus {
public:
    // Being constructed is what hooks the recorder up: the static pointer is how the match under
    // test reaches it. One recorder can be hooked at a time, and the destructor sets the pointer
    // to null whatever it holds by then.
    RecordingBonus() { iMatchBonus::current = this; }
    ~RecordingBonus() override { iMatchBonus::current = nullptr; }

    void bombExplosion(const cBoardPattern& _pattern, cCell* _cell, UInt _multiplier) override
    {
        // The pattern is recognised by address, not by content, so an equal copy would be logged
        // as "other bomb". The exists() test comes first so that the instance is not asked for
        // without a matcher.
        const Bool matchPattern = cMatcher::exists() && &_pattern == &cMatcher::getInstance()->getMatchBombPattern();
        log.push_back(std::string(matchPattern ? "bomb" : "other bomb") + " at " + at(_cell) + " x"
                      + std::to_string(_multiplier));
    }
    void lightningBoltWithEffect(cCell* _cell, const cBasicCell::eCellDirection& _direction, UInt _multiplier) override
    {
        // The direction is logged as its enum number; in the cases below a row match gives 0 and a
        // column match gives 1.
        log.push_back("bolt " + std::to_string(_direction) + " at " + at(_cell) + " x" + std::to_string(_multiplier));
    }
    void lightningBolt(cCell* _cell, UInt _multiplier) override
    {
        log.push_back("cross at " + at(_cell) + " x" + std::to_string(_multiplier));
    }
    static std::string at(cCell* _cell) { return std::to_string(_cell->getCol()) + "," + std::to_string(_cell->getRow()); }

    std::vector<std::string> log;
};

// Fixture that builds matches by hand. run() lays a straight row and analyses it; path() joins
// arbitrary neighbouring cells and leaves analyze() to the caller, so that more arcs can be added
// first. Both leave the placed pieces in `items`, in the order of the nodes.
class TypicalMatch : public ItemFixture {
protected:
    TypicalMatch()
    {
        document += "<SimpleMatch0><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/></SimpleMatch0>\n"
                    "<MatchWave0 pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/>\n"
                    "<MatchWaveCore0 size=\"60,20\" Length=\"0.3\" DeathLength=\"0.3\"/>\n";
    }
    void putMoreData() override
    {
        ItemFixture::putMoreData();
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\" profiles=\"profiles\""));
        // A cross needs one more piece than a line, so that a short cross shows it earns nothing.
        putData("game/board/matches.xml",
                "<Matches><SpecMatches BombMatchLength=\"4\" LineLightningMatchLength=\"5\" "
                "CrossLightningMatchLength=\"6\"/></Matches>");
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        // The hook is static, so it is cleared here and again in TearDown, to keep one test's
        // setting from reaching another.
        cProfile::initFunc = nullptr;
        constants = std::make_unique<cConstants>("sys/constants.xml");
    }
    void TearDown() override
    {
        // Tests create the player with a bare new and leave it; the singleton is deleted here,
        // behind exists() because several tests make none. The player and the profile go before
        // the constants, and the base fixture is torn down last.
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        constants.reset();
        ItemFixture::TearDown();
    }
    // A run along row 0 over the columns, joined left to right, started at `_first`.
    cTypicalMatch* run(UInt _count, UInt _first)
    {
        cItem* plain = prototype("Plain");
        cTypicalMatch* made = new cTypicalMatch();
        for (UInt col = 0; col < _count; ++col) {
            // Pieces are appended without clearing the list, while the arcs below index it from 0.
            // A test that calls run() repeatedly must therefore clear `items` before each call, or
            // the arcs would join pieces of the previous board.
            items.push_back(place(plain, col, 0));
            made->addNode(items.back());
            // The first piece has nothing to its left, so three pieces get two arcs.
            if (col)
                made->addArc(items[col - 1], items[col], cBasicCell::CELL_RIGHT);
        }
        // `_first` indexes `items` and must be below `_count`. The first node is set before
        // analyze(), since the expected delays count layers outwards from it.
        made->setFirstNode(items[_first]);
        made->analyze();
        return made;
    }
    // A run through the cells in order, each joined to the one before.
    cTypicalMatch* path(const std::vector<std::pair<UInt, UInt>>& _cells, UInt _first, Bool _fixed = false)
    {
        cItem* plain = prototype("Plain");
        cTypicalMatch* made = new cTypicalMatch();
        // Unlike run(), this starts the list afresh, so successive cases need no clearing of their
        // own.
        items.clear();
        for (const auto& [col, row] : _cells) {
            items.push_back(place(plain, col, row));
            made->addNode(items.back());
            if (items.size() < 2)
                continue;
            cBasicCell* from = items[items.size() - 2]->getCell();
            // Columns are compared before rows, so consecutive cells must be straight neighbours:
            // a diagonal step would pass as a horizontal one, and a repeated cell as a step up.
            // From (2,0) to (2,1) the columns are equal and row 1 is greater than 0, which gives
            // CELL_DOWN.
            const auto direction = col > from->getCol()   ? cBasicCell::CELL_RIGHT
                                   : col < from->getCol() ? cBasicCell::CELL_LEFT
                                   : row > from->getRow() ? cBasicCell::CELL_DOWN
                                                          : cBasicCell::CELL_UP;
            made->addArc(items[items.size() - 2], items.back(), direction);
        }
        made->setFirstNode(items[_first]);
        // A fixed first node stands for a swapped piece: the cross is then centred on it and not
        // on the corner.
        made->setFirstNodeFixed(_fixed);
        return made;
    }
    std::vector<Float> strips() const
    {
        std::vector<Float> lengths;
        // The prototype is itself a cScaleEffect, so it is left out by pointer; otherwise its
        // length would be counted among the strips of the match.
        for (cView* child : registry->getRootView()->getChildren())
            if (auto* strip = dynamic_cast<cScaleEffect*>(child))
                if (child != registry->getPrototype("MatchWaveCore0"))
                    lengths.push_back(strip->getStripLength());
        // The view tree does not keep the order of making.
        std::sort(lengths.begin(), lengths.end());
        return lengths;
    }
    std::vector<cItem*> items;
    std::unique_ptr<cConstants> constants;
};

} // namespace

TEST_F(TypicalMatch, TheWaveSpreadsByLayersOverTheMatchTime)
{
    // The step is 1.4 divided by the number of layers, not of pieces. Three pieces from an end
    // make layers 0, 1, 2; five from the middle make 2, 1, 0, 1, 2, which is three layers again,
    // so both cases step by 1.4/3. The expected strips are in ascending order because strips()
    // sorts them.
    const struct {
        UInt count, first;
        std::vector<Float> delays;
        std::vector<Float> strips;
    } cases[] = {
        {3, 0, {0.0f, 1.4f / 3, 2.8f / 3}, {90.0f}},
        {5, 2, {1.4f * 2 / 3, 1.4f / 3, 0.0f, 1.4f / 3, 1.4f * 2 / 3}, {30.0f, 30.0f, 90.0f}},  // arms pointing back at the middle get half a width
    };
    for (const auto& c : cases) {
        items.clear();
        table->build(5, 1);
        cTypicalMatch* match = run(c.count, c.first);
        match->match();
        for (UInt i = 0; i < c.count; ++i) {
            EXPECT_TRUE(items[i]->isMatchPending()) << c.count << " item " << i;
            EXPECT_NEAR(items[i]->getMatchDelay(), c.delays[i], 1e-4f) << c.count << " item " << i;
            // Checks that the marks used to work out the layers are gone after the match, so a
            // later match finds the pieces unmarked.
            EXPECT_EQ(items[i]->cBasicItem::getTag(), 0u) << "tags cleared";
            EXPECT_FALSE(items[i]->isBusy()) << "busy cleared";
            EXPECT_EQ(items[i]->getMatchLength(), Int(c.count));
        }
        // Must run before strips() is read, so that effects already given up are no longer among
        // the root's children.
        cScavenger::freeAll();  // the ids with a level have no element here
        EXPECT_EQ(strips(), c.strips) << c.count << " from " << c.first;
        // Iterates over a copy of the child list, because discarding a strip changes the list
        // being walked. Without this clearing the second case would also count the strip of the
        // first.
        for (cView* child : cView::CHILDREN(registry->getRootView()->getChildren()))
            if (auto* strip = dynamic_cast<cScaleEffect*>(child))
                if (child != registry->getPrototype("MatchWaveCore0"))
                    discard(strip);
        cScavenger::freeAll();
    }
}

TEST_F(TypicalMatch, EveryPieceSendsAWaveToEachNeighbourNotYetReached)
{
    // A square: both pieces of the second step border the last one, so it gets two waves.
    table->build(2, 2);
    cTypicalMatch* match = path({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
    // path() joins 0-1, 1-2 and 2-3; this arc closes the square. Pieces 1 and 3 then both lie one
    // step from piece 0, and piece 2 lies two steps away, bordering both.
    match->addArc(items[0], items[3], cBasicCell::CELL_DOWN);
    // Comes after the closing arc, as the layers depend on the complete set of arcs.
    match->analyze();
    match->match();
    cScavenger::freeAll();  // the ids with a level have no element here
    std::vector<std::pair<Float, Float>> waves;  // delay, angle
    for (cView* child : registry->getRootView()->getChildren())
        if (auto* wave = dynamic_cast<cPyroEffect*>(child))
            if (child != registry->getPrototype("MatchWave0"))
                waves.emplace_back(wave->getStartDelay(), wave->getAngle());
    // Sorting by delay and then by angle gives an order that does not depend on the view tree.
    std::sort(waves.begin(), waves.end());
    // Layers 0, 1 and 2 again make three, so the second pair of waves starts at about 0.467.
    const Float step = 1.4f / 3;
    // Each step sends one wave right and one down: 0 to 1 and 0 to 3, then 3 to 2 and 1 to 2. The
    // arc between 2 and 3 was added leftwards, yet its wave runs to the right, so the angle
    // follows the spread and not the way the arc was added.
    const std::vector<std::pair<Float, Float>> expected = {{0.0f, 90.0f}, {0.0f, 360.0f}, {step, 90.0f}, {step, 360.0f}};
    // Stops the test on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(waves.size(), expected.size());
    for (size_t i = 0; i < waves.size(); ++i) {
        EXPECT_NEAR(waves[i].first, expected[i].first, 1e-4f) << i;
        EXPECT_FLOAT_EQ(waves[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(strips(), (std::vector<Float>{30.0f, 30.0f, 30.0f, 30.0f}));
    for (cView* child : cView::CHILDREN(registry->getRootView()->getChildren()))
        if (child != registry->getPrototype("MatchWave0") && child != registry->getPrototype("MatchWaveCore0"))
            if (dynamic_cast<cPyroEffect*>(child) || dynamic_cast<cScaleEffect*>(child))
                discard(child);
}

TEST_F(TypicalMatch, TheDustFliesToTheProgressBarInHalfASecondEvenWithoutItsEffect)
{
    table->build(3, 1);
    // A static hook that tells the match where the dust should fly; it is reset right after
    // match() so that other tests run without a target.
    cTypicalMatch::progressPoint = [] { return Vector2(330, 30); };
    cTypicalMatch* match = run(3, 0);
    // Seeded after run() and directly before match(), so that the draws made by the match are the
    // first of the sequence.
    seedRandom(1);  // first draw 41: below the middle, so the bulge goes up
    EXPECT_NO_THROW(match->match()) << "no \"MatchDust0\" in the descriptions";
    cTypicalMatch::progressPoint = nullptr;
    cArcMoveEffect* flight = nullptr;
    for (cView* child : registry->getRootView()->getChildren())
        if (auto* arc = dynamic_cast<cArcMoveEffect*>(child))
            flight = arc;
    ASSERT_NE(flight, nullptr);
    // The flight is still made without the dust effect; it merely carries no trail.
    EXPECT_EQ(flight->getTrail(), nullptr);
    EXPECT_EQ(flight->getParams().end, Vector2(330, 30));
    EXPECT_FLOAT_EQ(flight->getDuration(), 0.5f);
    EXPECT_EQ(flight->getParams().arc, Vector2(0, -100));
    // The second draw, 18467, mirrors the one strip of the run.
    cScavenger::freeAll();
    cScaleEffect* strip = nullptr;
    for (cView* child : registry->getRootView()->getChildren())
        if (child != registry->getPrototype("MatchWaveCore0"))
            if (auto* made = dynamic_cast<cScaleEffect*>(child))
                strip = made;
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->getInverceY());
}

TEST_F(TypicalMatch, AtMostOnePieceRisesALevelTheHighestFirstNodeOnTies)
{
    using L = cBasicItem::eItemLevel;
    constexpr L L0 = cBasicItem::LEVEL_0, L1 = cBasicItem::LEVEL_1, L2 = cBasicItem::LEVEL_2;
    const Int none = -1;
    // A piece rises when the match has at least four pieces, is not automatic, holds no request
    // yet and the next level is available. With levels 0, 2, 1, 0 the best piece is already at the
    // top, and the level 1 piece is not taken in its place, so nothing rises.
    const struct {
        const char* name;
        std::vector<L> levels;
        UInt first;
        Int requested;     // a piece that already carries a request, or none
        Bool autoMatch;
        Bool nextAvailable;  // the player has colour 0 at levels 1 and 2
        Int risen;         // the piece that gets the request, or none
    } cases[] = {
        {"plain run of the upgrade length", {L0, L0, L0, L0}, 0, none, false, true, 0},
        {"the highest level wins", {L0, L0, L1, L0}, 0, none, false, true, 2},
        {"first node wins a tie", {L1, L0, L1, L0}, 2, none, false, true, 2},
        {"first node loses to a higher one", {L1, L0, L0, L0}, 2, none, false, true, 0},
        {"a request already made", {L0, L0, L1, L0}, 0, 3, false, true, none},
        {"the board's own match", {L0, L0, L0, L0}, 0, none, true, true, none},
        {"the best is at the top level", {L0, L2, L1, L0}, 0, none, false, true, none},
        {"no next-level piece", {L0, L0, L0, L0}, 0, none, false, false, none},
        {"shorter than the upgrade length", {L1, L1, L1}, 0, none, false, true, none},
    };
    cPlayer* player = new cPlayer(L"Tester");
    balance = std::make_unique<cBalance>();
    // The cases are sized to this length: four pieces qualify and three do not. Another value
    // would make the table meaningless, so the test stops here.
    ASSERT_EQ(balance->getMatchLengthForUpgrade(), 4u) << "the shipped rules";
    for (const auto& c : cases) {
        // Set anew for each case, because the player outlives the loop. Levels 1 and 2 are the
        // ones that pieces of levels 0 and 1 would rise to.
        player->setItemAvailable(0, 1, c.nextAvailable);
        player->setItemAvailable(0, 2, c.nextAvailable);
        items.clear();
        table->build(4, 1);
        cTypicalMatch* match = run(UInt(c.levels.size()), c.first);
        // Levels are assigned after run() has analysed the match, so the choice of the rising
        // piece has to read them in match().
        for (size_t i = 0; i < c.levels.size(); ++i)
            items[i]->setLevel(c.levels[i]);
        if (c.requested != none)
            items[c.requested]->setLvlUp(1);
        match->setAutoMatch(c.autoMatch);
        match->match();
        for (size_t i = 0; i < items.size(); ++i) {
            // A piece that already carried a request keeps it, and no second piece gets one.
            const Bool expected = Int(i) == c.risen || Int(i) == c.requested;
            EXPECT_EQ(items[i]->getLvlUp() != 0, expected) << c.name << ", piece " << i;
        }
        cScavenger::freeAll();
    }
}

TEST_F(TypicalMatch, TheLongestMatchIsRecordedOnceTheFirstActIsComplete)
{
    cPlayer* player = new cPlayer(L"Tester");
    const struct {
        Bool actComplete;
        // A match of 4 replaces a record of 3 but leaves a record of 5 alone; with the first act
        // incomplete the 3 stays.
        UInt before, count, after;
    } cases[] = {{true, 3, 4, 4}, {false, 3, 4, 3}, {true, 5, 4, 5}};
    for (const auto& c : cases) {
        player->setActComplete(0, c.actComplete);
        player->setMaxMatchLength(c.before);
        items.clear();
        table->build(4, 1);
        run(c.count, 0)->match();
        EXPECT_EQ(player->getMaxMatchLength(), c.after) << c.actComplete << " " << c.before;
        cScavenger::freeAll();
    }
}

TEST_F(TypicalMatch, TheLengthAndShapeOfTheMatchSetOffItsBonus)
{
    using Cells = std::vector<std::pair<UInt, UInt>>;
    const Cells row5 = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // Five pieces with a bend at (2,0): one short of the cross length of 6. It gets neither the
    // bolts of a straight five nor the bomb of a four.
    const Cells ell5 = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    const Cells ell6 = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    // `first` indexes `cells`. A six-piece bend started at its end has its cross moved to the
    // corner (2,0), but with the first node fixed it stays at that piece, (2,3). The multiplier is
    // 0 throughout because match() is called directly, with no combo running.
    const struct {
        const char* name;
        Cells cells;
        UInt first;
        Bool fixed;
        std::vector<std::string> bonus;
    } cases[] = {
        {"three in a row", {{0, 0}, {1, 0}, {2, 0}}, 0, false, {}},
        {"four make a bomb at the main piece", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1, false, {"bomb at 1,0 x0"}},
        {"five in a row, from an end: bolts across at both ends", row5, 0, false, {"bolt 0 at 0,0 x0", "bolt 0 at 4,0 x0"}},
        {"five in a row, from the middle: the other end is the first", row5, 2, false,
         {"bolt 0 at 2,0 x0", "bolt 0 at 0,0 x0"}},
        {"five in a column: bolts across it", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, 4, false,
         {"bolt 1 at 3,4 x0", "bolt 1 at 3,0 x0"}},
        {"a cross shorter than its length earns nothing", ell5, 0, false, {}},
        {"a cross of its length: one cross at the corner", ell6, 0, false, {"cross at 2,0 x0"}},
        {"a swapped piece stays the centre of the cross", ell6, 5, true, {"cross at 2,3 x0"}},
    };
    // Its mere existence matters: without a matcher no bonus is set off, as the next test shows.
    cMatcher matcher;
    for (const auto& c : cases) {
        // Made inside the loop, so each case starts with an empty log and the hook is released
        // before the next recorder takes it.
        RecordingBonus bonus;
        table->build(5, 5);
        cTypicalMatch* match = path(c.cells, c.first, c.fixed);
        match->analyze();
        match->match();
        EXPECT_EQ(bonus.log, c.bonus) << c.name;
        for (cItem* item : items)
            EXPECT_EQ(item->cBasicItem::getTag(), 0u) << c.name;
        cScavenger::freeAll();
    }
}

TEST_F(TypicalMatch, TheBonusWaitsForTheMatcherAndTheSpecialPieces)
{
    RecordingBonus bonus;
    table->build(5, 2);
    // The same five from an end give two bolts once a matcher exists, so the empty log is due to
    // its absence.
    run(5, 0)->match();
    EXPECT_TRUE(bonus.log.empty()) << "no matcher";
    // Now the reverse: a matcher exists but no bonus receiver is hooked up, and a match long
    // enough for bolts must still go through.
    iMatchBonus::current = nullptr;
    cMatcher matcher;
    cTypicalMatch* match = path({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 0);
    match->analyze();
    EXPECT_NO_THROW(match->match()) << "no special pieces";
}

TEST_F(TypicalMatch, TheBonusIsScoredWithTheCombo)
{
    RecordingBonus bonus;
    cMatcher matcher;
    table->build(4, 2);
    // Two moves of one colour in a row: the second makes a combo of one.
    for (UInt row = 0; row < 2; ++row) {
        // The match is handed over without a call to analyze() here. The fixed first node pins the
        // bomb to column 0 in both rows.
        matcher.addMatch(path({{0, row}, {1, row}, {2, row}, {3, row}}, 0, true));
        EXPECT_TRUE(matcher.matchAll()) << row;
    }
    // The first move has no combo behind it and scores x0, the second x1.
    EXPECT_EQ(bonus.log, (std::vector<std::string>{"bomb at 0,0 x0", "bomb at 0,1 x1"}));
    cScavenger::freeAll();
}
