// The frog: which pieces of its reach become targets, the release over itself,
// a target or elsewhere, the jump's bookkeeping (cells, matches, the move
// count, the sound, the record), the hint, and targets that change under it.

#include "unit/Game/SpecialItemFixture.h"

#include "Common/cPlayer.h"
#include "Game/Board/Items/Specials/cFrogItem.h"
#include "Game/Board/Matches/cMatcher.h"

#include "engine/Ui/cScavenger.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"

#include <algorithm>
#include <functional>

using namespace Engine;
using namespace SpecialItemTest;

namespace {

using Cells = std::vector<std::pair<UInt, UInt>>;

// Reads a frog prototype from XML written here and files it under the letter f, so that build can
// place frogs from rows of text. In such rows f is the frog, a digit is a plain piece's colour and
// a dot is an empty cell; the first string is the top row. The constants are released after the
// base's teardown and the matcher before it.
class FrogItemTest : public SpecialItemFixture {
protected:
    void putMoreData() override
    {
        SpecialItemFixture::putMoreData();
        // The player keeps the frog record in its profile.
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\" profiles=\"profiles\""));
        // The frog has colour 2, and the boards in the tests count on it: from "f1022" a jump to
        // column 2 leaves 0 1 2 2 2, a line of three.
        putData("game/board/items/frog.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Frog ItemColor=\"2\" ItemLevel=\"1\" size=\"60,60\" deep=\"30\" diameter=\"46\">"
                "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/>"
                "<JumpMoving MaxScale=\"1.5\" MinScale=\"1\"/></Frog>\n"
                "</Items>\n");
        // Two cells away along each axis, its own cell, and a point off every board here.
        putData("game/board/matches.xml",
                "<?xml version=\"1.0\"?>\n<Matches><SpecMatches><FrogPatterns>\n"
                "  <Pattern><Cell Point=\"0,0\"/><Cell Point=\"2,0\"/><Cell Point=\"-2,0\"/>"
                "<Cell Point=\"0,2\"/><Cell Point=\"0,-2\"/><Cell Point=\"9,0\"/></Pattern>\n"
                "</FrogPatterns></SpecMatches></Matches>\n");
    }
    void SetUp() override
    {
        SpecialItemFixture::SetUp();
        cProfile::initFunc = nullptr;
        constants = std::make_unique<cConstants>("sys/constants.xml");
        matcher = std::make_unique<cMatcher>();
        cFrogItem* prototype = new cFrogItem(root);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/frog.xml")->get("Frog", node));
        if (node)
            prototype->loadXML(node);
        prototype->hide();
        kinds['f'] = prototype;
    }
    void TearDown() override
    {
        // Only the test of the record makes a player, hence the checks. The player goes before the
        // profile, because it keeps the frog record there.
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        matcher.reset();
        SpecialItemFixture::TearDown();
        constants.reset();
    }

    // Gives null when the cell holds another kind of piece. After a jump the default cell holds
    // the target, so the tests that look at the frog after jumping keep their own pointer to it.
    cFrogItem* frog(UInt _col = 0, UInt _row = 0) { return dynamic_cast<cFrogItem*>(at(_col, _row)); }
    // The cells of the remembered targets, in column then row order.
    Cells targetCells(const cFrogItem* _frog)
    {
        Cells cells;
        for (cItem* target : _frog->getTargets())
            cells.emplace_back(target->getCell()->getCol(), target->getCell()->getRow());
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    std::vector<cItem*> grid()
    {
        std::vector<cItem*> items;
        for (cBasicCell* each : table->getCells())
            items.push_back(dynamic_cast<cItem*>(each->getItem()));
        return items;
    }
    Bool anyMatchFlag()
    {
        for (cItem* item : grid())
            if (item && (item->isMatching() || item->isMatched()))
                return true;
        return false;
    }
    Int movesHeard()
    {
        // Both iterators must come from one list, so the result is kept in a local. The search
        // from position 0 is a prefix test: "move" at the start of a name counts, "remove" does
        // not.
        const std::vector<std::string> sounds = heard();
        return Int(std::count_if(sounds.begin(), sounds.end(),
                                 [](const std::string& _s) { return _s.rfind("move", 0) == 0; }));
    }

    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cMatcher> matcher;
};

// The frog at the top left; below it rows that make no line of their own.
const std::vector<std::string> kFrogSide = {"f1022", "34343", "43434"};

} // namespace

// Each board is judged by what the exchange leaves. "f1033" becomes 0 1 2 3 3, no line, but above
// "01414" and "05151" the 0 that lands at the top left completes 0 0 0 down column 0. In "f2234"
// the frog and the piece share colour 2, so the exchange leaves 2 2 2 standing and the piece
// counts as a target.
TEST_F(FrogItemTest, TargetsAreThePatternPiecesWhoseTrialExchangeMatches)
{
    const struct Case {
        const char* name;
        std::vector<std::string> rows;
        // Done to the piece two cells to the right of the frog.
        std::function<void(cItem&)> setUp;
        Cells targets;
    } cases[] = {
        {"a line made on the frog's side", kFrogSide, nullptr, {{2, 0}}},
        {"a line made on the piece's side", {"f1033", "01414", "05151"}, nullptr, {{2, 0}}},
        {"no line on either side", {"f1033", "34343", "43434"}, nullptr, {}},
        {"an empty cell in reach", {"f1.22", "34343", "43434"}, nullptr, {}},
        {"a busy piece is not interchangeable", kFrogSide, [](cItem& _i) { _i.setBusy(true); }, {}},
        // The frog's own cell is in the pattern, and it stands in a line of its own colour.
        {"never its own cell", {"f2234", "34343", "43434"}, nullptr, {{2, 0}}},
    };
    for (const Case& c : cases) {
        build(c.rows);
        // An empty function tests as false. The case with the empty cell has none, so the null
        // piece at column 2 is not dereferenced.
        if (c.setUp)
            c.setUp(*at(2, 0));
        // Taken before the selection, since selecting is what runs the trial exchanges.
        const std::vector<cItem*> before = grid();
        frog()->select();
        EXPECT_TRUE(frog()->areMovesShown()) << c.name;
        EXPECT_EQ(targetCells(frog()), c.targets) << c.name;
        frame(0.02f);
        EXPECT_EQ(targetCells(frog()), c.targets) << c.name << ": the same on every frame";
        EXPECT_EQ(grid(), before) << c.name << ": every trial exchange is undone";
        EXPECT_FALSE(anyMatchFlag()) << c.name << ": and leaves no match behind";
        frog()->deselect();
        EXPECT_TRUE(frog()->getTargets().empty()) << c.name;
    }
}

// The gestures run in turn on one board, so the end of each is the start of the next: a press and
// release selects, the same again deselects, a release over a piece out of reach deselects, and a
// release over the target jumps.
TEST_F(FrogItemTest, TheReleaseKeepsJumpsOrDeselectsByWhereTheCursorIs)
{
    build(kFrogSide);
    cFrogItem* jumper = frog();
    cItem* target = at(2, 0);

    pressAt(0, 0);
    releaseButton();
    EXPECT_TRUE(jumper->isSelected()) << "released over itself";
    EXPECT_EQ(targetCells(jumper), (Cells{{2, 0}}));
    pressAt(0, 0);
    releaseButton();
    EXPECT_FALSE(jumper->isSelected()) << "a second click deselects";

    pressAt(0, 0);
    pointAt(centre(1, 1));
    releaseButton();
    EXPECT_FALSE(jumper->isSelected()) << "released elsewhere";
    EXPECT_TRUE(jumper->getTargets().empty());
    EXPECT_EQ(at(0, 0), jumper);
    EXPECT_EQ(at(2, 0), target);
    EXPECT_EQ(board->steps, 0);

    silence();
    // The result is dropped on purpose: this empties the list of sounds, so that the count below
    // holds the jump's alone.
    heard();
    pressAt(0, 0);
    pointAt(centre(2, 0));
    releaseButton();
    EXPECT_FALSE(jumper->isSelected()) << "a jump deselects";
    EXPECT_EQ(at(2, 0), jumper) << "the frog takes the target's cell at once";
    EXPECT_EQ(at(0, 0), target) << "and the target the frog's, two cells away";
    // The two sides carry different marks while they fly, 1 for the frog and 2 for its target; the
    // frog's is back at 0 once the flight has settled.
    EXPECT_EQ(jumper->getInterchanged(), 1);
    EXPECT_EQ(target->getInterchanged(), 2);
    EXPECT_EQ(board->steps, 1) << "the jump made a line";
    EXPECT_EQ(movesHeard(), 1);
    EXPECT_EQ(jumper->getJumpCount(), 1u);
    settle();
    EXPECT_EQ(jumper->getPosition(), centre(2, 0)) << "the jump lands on the cell";
    EXPECT_EQ(target->getPosition(), centre(0, 0));
    EXPECT_NEAR(jumper->getSize().x, 60.0f, 0.01f) << "back to its size at the minimum scale";
    EXPECT_NEAR(jumper->getSize().y, 60.0f, 0.01f);
    EXPECT_EQ(jumper->getInterchanged(), 0);
    EXPECT_EQ(at(2, 0), jumper) << "matched: no way back";
}

TEST_F(FrogItemTest, TheJumpQueuesTheMatchesOfBothSidesLikeASwap)
{
    // The frog makes 2 2 2 across; the 0 that takes its cell makes 0 0 0 down.
    build({"f1022", "01414", "05151"});
    cFrogItem* jumper = frog();
    cItem* target = at(2, 0);
    jumper->select();
    // The combo colour is the target's 0, not the frog's 2, so the second match is the one logged
    // as fixed. A single step follows both matches.
    board->comboColor = cBasicItem::COLOR_0;
    board->log.clear();
    ASSERT_TRUE(jumper->interchange(*target));
    const std::vector<std::string> expected = {"match of 2 x3", "match of 0 x3 fixed", "step"};
    std::vector<std::string> queued;
    for (const std::string& entry : board->log)
        if (entry.rfind("match", 0) == 0 || entry == "step")
            queued.push_back(entry);
    EXPECT_EQ(queued, expected) << "the combo colour's match is the move's";
    EXPECT_FALSE(jumper->interchange(*target)) << "no second jump while the first flies";
}

TEST_F(FrogItemTest, AJumpThatNoLongerMatchesStillGoesAndComesBackWithoutAStep)
{
    build(kFrogSide);
    cFrogItem* jumper = frog();
    cItem* target = at(2, 0);
    cItem* other = at(1, 1);
    jumper->select();
    ASSERT_EQ(targetCells(jumper), (Cells{{2, 0}}));
    EXPECT_FALSE(jumper->interchange(*other)) << "not a target";
    EXPECT_EQ(at(0, 0), jumper);

    // The board changed since the targets were lit.
    at(4, 0)->cBasicItem::setColor(cBasicItem::COLOR_5);
    // No frame runs between the change and the jump, so the remembered target is still accepted,
    // though the row now becomes 0 1 2 2 5 with only two of colour 2 together.
    EXPECT_TRUE(jumper->interchange(*target));
    EXPECT_EQ(board->steps, 0);
    EXPECT_TRUE(board->matches.empty());
    EXPECT_EQ(at(2, 0), jumper);
    // Settling covers both flights, there and back; the return is not counted as a second jump.
    settle();
    EXPECT_EQ(at(0, 0), jumper) << "both go back as after a swap that matched nothing";
    EXPECT_EQ(at(2, 0), target);
    EXPECT_EQ(jumper->getInterchanged(), 0);
    EXPECT_EQ(target->getInterchanged(), 0);
    EXPECT_EQ(jumper->getPosition(), centre(0, 0));
    EXPECT_EQ(jumper->getJumpCount(), 1u) << "a jump all the same";
}

TEST_F(FrogItemTest, ThePlayersFrogRecordOnlyGrows)
{
    cPlayer* player = new cPlayer(L"Tester");
    const struct Case {
        const char* name;
        UInt record;
        UInt after;
    } cases[] = {{"a lower record grows", 0, 1}, {"a higher record stays", 4, 4}};
    // Each board gets a new frog whose first jump makes its count 1. That raises a record of 0 to
    // 1 and leaves a record of 4 alone.
    for (const Case& c : cases) {
        build(kFrogSide);
        player->setMaxUsesOfOneFrog(c.record);
        frog()->select();
        ASSERT_TRUE(frog()->interchange(*at(2, 0))) << c.name;
        EXPECT_EQ(player->getMaxUsesOfOneFrog(), c.after) << c.name;
    }
}

TEST_F(FrogItemTest, TheHintOffersATargetAndEmptiesTheSet)
{
    build({"f1022", "34343", "42234"});
    cFrogItem* jumper = frog();
    cBasicItem::sPossibleMove move;
    // The frog was not selected: the search finds its targets by itself and clears them before it
    // returns. At column 2 the frog makes 0 1 2 2 2 across the top; at row 2 it makes 2 2 2 3 4
    // across the bottom.
    ASSERT_TRUE(jumper->findPossibleMatch(move));
    EXPECT_EQ(move.first, jumper);
    // Two targets; which one comes first depends on where they lie in memory.
    EXPECT_TRUE(move.second == at(2, 0) || move.second == at(0, 2));
    EXPECT_TRUE(jumper->getTargets().empty());
    EXPECT_FALSE(jumper->areMovesShown()) << "a hint lights nothing";
    EXPECT_FALSE(anyMatchFlag());

    build({"f1033", "34343", "43434"});
    cBasicItem::sPossibleMove none;
    EXPECT_FALSE(frog()->findPossibleMatch(none));
    EXPECT_EQ(none.second, nullptr);
}

TEST_F(FrogItemTest, ATargetReplacedAtTheSameCountIsNeverUsedAfterItWent)
{
    build(kFrogSide);
    cFrogItem* jumper = frog();
    pressAt(0, 0);
    ASSERT_EQ(targetCells(jumper), (Cells{{2, 0}}));

    // The target leaves and a piece of another colour takes its cell: still one target.
    // The newcomer is made first, so that it cannot take the old one's memory.
    cItem* gone = at(2, 0);
    cItem* newcomer = place(plain, 2, 0);
    // With colour 0 here the jump still leaves 0 1 2 2 2, so the number of targets stays at one
    // and a check of the count alone would see no change.
    newcomer->cBasicItem::setColor(cBasicItem::COLOR_0);
    gone->setCell(nullptr);
    discard(gone);
    // Frees the old piece at once, so a pointer to it left in the target set would be dangling
    // when the release comes.
    cScavenger::freeAll();

    pointAt(centre(2, 0));
    ASSERT_EQ(jumper->getTargets().size(), 1u);
    EXPECT_EQ(*jumper->getTargets().begin(), newcomer) << "the remembered target follows the board";
    releaseButton();
    EXPECT_EQ(at(2, 0), jumper);
    EXPECT_EQ(at(0, 0), newcomer);
}

TEST_F(FrogItemTest, TheBoardsSecondClickOnATargetJumps)
{
    build(kFrogSide);
    cFrogItem* jumper = frog();
    cItem* target = at(2, 0);
    pressAt(0, 0);
    releaseButton();
    ASSERT_TRUE(jumper->isSelected());
    // The button is up between the two clicks, so this press lands on the target while the frog is
    // still selected; the jump does not depend on a drag.
    pressAt(2, 0);
    releaseButton();
    EXPECT_EQ(at(2, 0), jumper);
    EXPECT_EQ(at(0, 0), target);
    EXPECT_EQ(board->steps, 1);
}

TEST_F(FrogItemTest, AClickOnAFrogThatIsNotIdleOrNotValidIsIgnored)
{
    const struct Case {
        const char* name;
        std::function<void(cItem&)> setUp;
    } cases[] = {
        {"busy", [](cItem& _i) { _i.setBusy(true); }},
        {"matching", [](cItem& _i) { _i.setMatching(true); }},
    };
    for (const Case& c : cases) {
        build(kFrogSide);
        c.setUp(*frog());
        board->log.clear();
        pressAt(0, 0);
        EXPECT_FALSE(frog()->isSelected()) << c.name;
        EXPECT_FALSE(frog()->areMovesShown()) << c.name;
        EXPECT_TRUE(board->log.empty()) << c.name;
        releaseButton();
        EXPECT_EQ(at(0, 0), frog()) << c.name;
    }
}
