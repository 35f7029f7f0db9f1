// The matcher's scoring: item prices with the long-match factor, the running
// combo through moves and cascades, the combo record and tip, and the texts
// chosen for combo counts and single events, which stay over the board.

#include "unit/Game/GridFixture.h"
#include "unit/Game/ScoringFixture.h"

#include "engine/Ui/cPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ScoringTest;

namespace {

using Item = cBasicItem;

// One node per mark: a digit is a free item of that colour; 'u' and 'v' are
// colour-0 items of upgrade 1 and 2; 'L' and 'X' a locked and a blocked item.
Item* node(char _mark)
{
    // Any mark but the four letters falls to the default case and is read as a digit, so '3' gives
    // colour 3.
    switch (_mark) {
    case 'u':
    case 'v': {
        Item* item = new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
        item->setUpgrade(_mark == 'u' ? 1 : 2);
        return item;
    }
    case 'L':
        return new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_LOCKED);
    case 'X':
        return new Item(Item::COLOR_0, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_BLOCKED);
    default:
        return new Item(Item::eItemColor(_mark - '0'), Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    }
}

// A player's move fixes its first node; the board's pass marks its matches automatic.
enum eKind { MOVE, CASCADE, UNFIXED, FIXED_CASCADE };

struct sStep {
    const char* items;
    eKind kind;
};

cMatch* matchOf(const sStep& _step)
{
    // Nothing here deletes the match, so the caller has to hand it to a matcher.
    cMatch* match = new cMatch;
    for (const char* mark = _step.items; *mark; ++mark)
        match->addNode(node(*mark));
    // The four kinds cover the four combinations of the two flags: MOVE is only fixed, CASCADE
    // only automatic, FIXED_CASCADE both and UNFIXED neither. This shows which of them may start a
    // combo.
    match->setFirstNodeFixed(_step.kind == MOVE || _step.kind == FIXED_CASCADE);
    match->setAutoMatch(_step.kind == CASCADE || _step.kind == FIXED_CASCADE);
    return match;
}

using Calls = std::vector<std::string>;

class MatchScoring : public ScoringFixture {
protected:
    // What one ready match made the scoring do, the texts last.
    Calls score(const sStep& _step)
    {
        // What earlier steps logged is dropped first, so the result holds this match alone. The
        // log is copied before the texts are appended, so host.calls itself never contains them.
        host.calls.clear();
        matcher->addMatch(matchOf(_step));
        EXPECT_TRUE(matcher->matchAll());
        Calls calls = host.calls;
        for (const std::string& text : takeTexts())
            calls.push_back(text);
        return calls;
    }
};

class MatchScoringWithoutAutoCombo : public MatchScoring {
protected:
    // gtest constructs the fixture before it calls SetUp, so the switch is already off by the time
    // SetUp runs.
    MatchScoringWithoutAutoCombo() { autoCombo = false; }
};

// A run of matches fed to one matcher, each with the calls it must cause. The count and colour are
// checked once, after the last step.
struct sScenario {
    const char* name;
    std::vector<std::pair<sStep, Calls>> steps;
    UInt comboCount;
    Item::eItemColor comboColor;
};

// The steps share one matcher because each expectation depends on the combo left by the steps
// before. Scoring comes in as a callback, since score is a protected member that a free function
// cannot call.
void play(const sScenario& _scenario, cMatcher& _matcher, const std::function<Calls(const sStep&)>& _score)
{
    for (size_t i = 0; i < _scenario.steps.size(); ++i)
        EXPECT_EQ(_score(_scenario.steps[i].first), _scenario.steps[i].second) << _scenario.name << ", step " << i;
    EXPECT_EQ(_matcher.getComboCount(), _scenario.comboCount) << _scenario.name;
    EXPECT_EQ(_matcher.getComboColor(), _scenario.comboColor) << _scenario.name;
}

} // namespace

// Three items are worth 30, four take the factor 1.4 (56) and five 1.5 (75). The combo then adds a
// flat amount after the factor: 5 at count 1 (30 to 35, 56 to 61) and 9 at counts 2 and 3 (30 to
// 39, 75 to 84). The first move stands at count 0 and gets nothing extra. The number in each sound
// call is the count.
TEST_F(MatchScoring, PricesMovesAndCascadesAndKeepsTheCombo)
{
    // Texts: key 0 "XXX" (×1), 1 "Combo XXX" (×1.5), 2 "XXX and XXX" (×2, also for every
    // higher count); the prototype's multiplier is 2.
    const sScenario scenarios[] = {
        {"blocked items score nothing", {{{"LLX", CASCADE}, {"score 0", "text 0 x2"}}}, 0, Item::COLOR_ANY},
        {"five items at 10 with the factor 1.5", {{{"00000", CASCADE}, {"score 75", "text 75 x2"}}}, 0,
         Item::COLOR_ANY},
        {"27 × 1.4 = 37.8 is truncated", {{{"00uv", CASCADE}, {"score 37", "text 37 x2"}}}, 0, Item::COLOR_ANY},
        {"cascades and unfixed matches never start a combo",
         {{{"111", CASCADE}, {"score 30", "text 30 x2"}},
          {{"111", UNFIXED}, {"score 30", "text 30 x2"}},
          {{"111", FIXED_CASCADE}, {"score 30", "text 30 x2"}}},
         0, Item::COLOR_ANY},
        {"the first move starts a combo of its colour",
         {{{"111", MOVE}, {"hint 1", "sound 0", "score 30", "text 30 x2"}}}, 0, Item::COLOR_1},
        {"a move with the combo colour continues it, one without restarts it",
         {{{"111", MOVE}, {"hint 1", "sound 0", "score 30", "text 30 x2"}},
          {{"2221", MOVE}, {"sound 1", "score 61", "text Combo 61 x3"}},
          {{"222", MOVE}, {"hint 2", "sound 0", "score 30", "text 30 x2"}}},
         0, Item::COLOR_2},
        {"cascades with the combo colour lengthen it and take the bonus",
         {{{"111", MOVE}, {"hint 1", "sound 0", "score 30", "text 30 x2"}},
          {{"1111", CASCADE}, {"sound 1", "score 61", "text Combo 61 x3"}},
          {{"111", CASCADE}, {"sound 2", "score 39", "text 39 and 39 x4"}},
          {{"11111", CASCADE}, {"sound 3", "score 84", "text 84 and 84 x4"}}},
         3, Item::COLOR_1},
        {"a cascade without the combo colour leaves the combo as it is",
         {{{"111", MOVE}, {"hint 1", "sound 0", "score 30", "text 30 x2"}},
          {{"111", MOVE}, {"sound 1", "score 35", "text Combo 35 x3"}},
          {{"222", CASCADE}, {"score 30", "text 30 x2"}},
          {{"111", MOVE}, {"sound 2", "score 39", "text 39 and 39 x4"}}},
         2, Item::COLOR_1},
    };
    // After "2221" the combo still has colour 1, although three of the four items are colour 2:
    // had it switched, the "222" that follows would continue the combo instead of restarting it
    // with sound 0.
    for (const sScenario& scenario : scenarios) {
        // The old matcher is destroyed before the next is built; a plain assignment would
        // construct the new one first and have two alive at once. A fresh matcher also starts
        // without a combo.
        matcher.reset();
        matcher = std::make_unique<cMatcher>();
        play(scenario, *matcher, [this](const sStep& _step) { return score(_step); });
    }
}

TEST_F(MatchScoringWithoutAutoCombo, CascadesWithTheComboColourKeepTheCountButTakeItsBonus)
{
    // The second move brings the count to 1 and both cascades leave it there: they repeat sound 1
    // and the bonus of 5, giving 35 and 56 + 5 = 61. The last move then raises the count to 2, not
    // 4.
    const sScenario scenario = {"auto combo off",
                                {{{"111", MOVE}, {"hint 1", "sound 0", "score 30", "text 30 x2"}},
                                 {{"111", MOVE}, {"sound 1", "score 35", "text Combo 35 x3"}},
                                 {{"111", CASCADE}, {"sound 1", "score 35", "text Combo 35 x3"}},
                                 {{"1111", CASCADE}, {"sound 1", "score 61", "text Combo 61 x3"}},
                                 {{"111", MOVE}, {"sound 2", "score 39", "text 39 and 39 x4"}}},
                                2, Item::COLOR_1};
    play(scenario, *matcher, [this](const sStep& _step) { return score(_step); });
}

TEST_F(MatchScoring, TheLongestComboIsRecordedOnceTheFirstActIsComplete)
{
    cPlayer* player = new cPlayer(L"Tester");
    for (Bool complete : {false, true}) {
        player->setActComplete(0, complete);
        player->setMaxComboLength(1);
        matcher.reset();
        matcher = std::make_unique<cMatcher>();
        // The first move only starts the combo at count 0, so three moves reach 2 and the cascade
        // after them 3. Both beat the starting record of 1, which must still stay while the act is
        // incomplete.
        for (int move = 0; move < 3; ++move)
            score({"111", MOVE});
        EXPECT_EQ(player->getMaxComboLength(), complete ? 2u : 1u) << complete;
        score({"111", CASCADE});
        EXPECT_EQ(player->getMaxComboLength(), complete ? 3u : 1u) << "cascades count too";
        score({"222", MOVE});
        EXPECT_EQ(player->getMaxComboLength(), complete ? 3u : 1u) << "a restart never lowers the record";
    }
}

// The first case meets all three conditions and each later one drops exactly one, so a missing tip
// can be put down to that condition.
TEST_F(MatchScoring, TheComboTipNeedsItsTurnTheTimeBarTipAndAPieceOnACell)
{
    GridTest::Grid grid({"111", "111", "111"});
    const struct {
        Bool possible;
        Bool timeBarDone;
        Bool onCell;
        bool asked;
    } cases[] = {{true, true, true, true},
                 {false, true, true, false},
                 {true, false, true, false},
                 {true, true, false, false}};
    // A pass destroys the pieces it matches, so each match on the grid takes a fresh row. Three of
    // the four cases need one.
    UInt row = 0;
    for (const auto& c : cases) {
        host.comboTipPossible = c.possible;
        host.timeBarTipDone = c.timeBarDone;
        host.calls.clear();
        cMatch* match = new cMatch;
        if (c.onCell) {
            for (UInt col = 0; col < 3; ++col)
                match->addNode(grid.at(col, row));
            ++row;
        } else {
            for (int i = 0; i < 3; ++i)
                match->addNode(node('1'));
        }
        match->setAutoMatch(true);
        matcher->addMatch(match);
        matcher->matchAll();
        takeTexts();
        const bool asked = std::find(host.calls.begin(), host.calls.end(), "tip 32 at 0,0") != host.calls.end();
        EXPECT_EQ(asked, c.asked) << c.possible << c.timeBarDone << c.onCell;
        EXPECT_EQ(host.calls.back(), "score 30") << "the score is added last";
    }
}

namespace {

// Combo records are keyed by their Combo attribute but single ones by their place, here 0, 1 and
// 2. The text "two" has no XXX and is shown without the score.
const char* const kKeys123 = "<M><Combo><T Combo=\"1\" String=\"one XXX\"/><T Combo=\"2\" String=\"two\"/>"
                             "<T Combo=\"3\" String=\"three XXX\" Size=\"0.5\"/></Combo>"
                             "<Single><T String=\"free\"/><T String=\"XXX, XXX!\"/><T String=\"last XXX\"/></Single></M>";
const char* const kKeys125 = "<M><Combo><T Combo=\"1\" String=\"one\"/><T Combo=\"2\" String=\"two\"/>"
                             "<T Combo=\"5\" String=\"five XXX\"/></Combo></M>";

class ScoreTexts : public MatchScoring {
protected:
    ScoreTexts()
    {
        texts = "";
        moreDocuments = {{"texts/keys123.xml", kKeys123},
                         {"texts/keys125.xml", kKeys125},
                         {"texts/key0.xml", "<M><Combo><T String=\"XXX\"/></Combo></M>"}};
    }
};

} // namespace

// With the keys 1, 2 and 5, a request for 3 shows nothing: no record equals it and the last one
// lies above it. A request for 6 falls back to that last record. In keys123 the last record's size
// 0.5 turns the multiplier 2 into x1.
TEST_F(ScoreTexts, TheFirstEqualKeyOrTheLastRecordBelowTheKeyIsShown)
{
    const struct {
        const char* document;
        bool combo;
        UInt key;
        const char* shown;
    } cases[] = {
        {"keys123", true, 0, ""},
        {"keys123", true, 1, "text one 7 x2"},
        {"keys123", true, 2, "text two x2"},
        {"keys123", true, 5, "text three 7 x1"},
        {"keys125", true, 3, ""},
        {"keys125", true, 5, "text five 7 x2"},
        {"keys125", true, 6, "text five 7 x2"},
        {"keys123", false, 0, "text free x2"},
        {"keys123", false, 1, "text 7, 7! x2"},
        {"keys123", false, 4, "text last 7 x2"},
    };
    for (const auto& c : cases) {
        matcher.reset();
        matcher = std::make_unique<cMatcher>();
        matcher->loadXML(resources->getXML(std::string("texts/") + c.document + ".xml"));
        host.calls.clear();
        if (c.combo)
            matcher->showComboScores(c.key, 7, Vector2(100.0f, 200.0f));
        else
            matcher->showSingleScores(c.key, 7, Vector2(100.0f, 200.0f));
        const std::vector<std::string> shown = takeTexts();
        EXPECT_EQ(shown, *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{})
            << c.document << (c.combo ? " combo " : " single ") << c.key;
        EXPECT_TRUE(host.calls.empty()) << "showing a score adds nothing to the level";
    }
}

TEST_F(ScoreTexts, WithoutATextOrAnEffectTheScoreIsStillAdded)
{
    host.calls.clear();
    matcher->addMatch(matchOf({"000", CASCADE}));
    matcher->matchAll();
    EXPECT_EQ(host.calls, Calls{"score 30"}) << "no combo texts at all";
    EXPECT_TRUE(takeTexts().empty());

    matcher->loadXML(resources->getXML("texts/key0.xml"));
    registry->setEnabled(false);
    host.calls.clear();
    matcher->addMatch(matchOf({"1111", MOVE}));
    matcher->matchAll();
    EXPECT_EQ(host.calls, (Calls{"hint 1", "sound 0", "score 56"})) << "effects switched off";
    EXPECT_TRUE(takeTexts().empty());

    registry->setEnabled(true);
    // The combo left by the move has colour 1, so this cascade of colour 0 does not join it and is
    // shown with key 0.
    matcher->addMatch(matchOf({"000", CASCADE}));
    matcher->matchAll();
    EXPECT_EQ(takeTexts(), Calls{"text 30 x2"}) << "the record that was left out";
}

// The level's boxes stand beside the board: a score text started at a match
// by the board's edge moves in until it lies whole over the board.
TEST_F(ScoreTexts, ATextStartedByTheBoardsEdgeLiesWholeOverTheBoard)
{
    cPicture* frame = new cPicture(screen);
    // The position is the frame's centre: 400 units around x = 400 give the edges 200 and 600,
    // where the loop starts its texts.
    frame->setPosition(Vector2(400.0f, 300.0f));
    frame->setSize(Vector2(400.0f, 600.0f));
    frame->show();
    frame->enable();
    host.board = board = frame;
    matcher->loadXML(resources->getXML("texts/keys125.xml"));
    for (const Float x : {200.0f, 600.0f}) {
        // The long number makes the text wide enough to cross an edge: over 100 units wide and
        // centred on x = 200, it would begin more than 50 units outside.
        matcher->showComboScores(5, 1234567, Vector2(x, 300.0f));
        ASSERT_EQ(frame->getChildren().size(), 1u);
        auto* text = dynamic_cast<cFlyTextEffect*>(*frame->getChildren().begin());
        ASSERT_NE(text, nullptr);
        const Float width = text->getWidth();
        ASSERT_GT(width, 100.0f) << "drawn in a font of the data";
        // Turns the alignment into the distance from the text's position to its left edge: half
        // the width for 0, the whole width for 2, otherwise nothing. Without it the anchor would
        // be checked, not the text.
        const Float shift = text->getAlign() == 0 ? -width / 2 : text->getAlign() == 2 ? -width : 0.0f;
        const Float left = text->getPosition().x + shift;
        EXPECT_GE(left, 200.0f) << "started at " << x;
        EXPECT_LE(left + width, 600.0f) << "started at " << x;
        takeTexts();
    }
}
