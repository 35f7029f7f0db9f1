// The player's swap on a headless board with a recording matcher and level:
// which matches are handed over and which one drives the combo, the move count,
// the sounds, the refusals, the wait and the swap back, the board's switch and
// forceFree. Every case runs twice, the two pieces stepped in either order.

#include "unit/Game/ItemFixture.h"

#include <algorithm>

using namespace Engine;
using namespace ItemTest;

namespace {

// SetUp runs before each test. The pieces are stepped by hand through tick rather than by the
// fixture's frame, because the order in which the two are stepped is itself under test.
class ItemSwapTest : public ItemFixture {
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        // Has to exist before the prototype is loaded, since loading takes the timings from it:
        // 0.3 s for a swap instead of the constructor's 0.2. The frame counts of the cases rest on
        // that 0.3.
        balance = std::make_unique<cBalance>();
        host = std::make_unique<RecordingHost>();
        proto = prototype("Blue");
    }
    // The grid from rows of colour digits; 'L' a locked piece of colour 0, '.' an empty cell.
    void build(const std::vector<std::string>& _rows)
    {
        // The first row sets the width, so the list must not be empty, and a longer row further
        // down would place pieces outside the grid.
        table->build(UInt(_rows[0].size()), UInt(_rows.size()));
        cScavenger::freeAll();
        for (UInt r = 0; r < _rows.size(); ++r)
            for (UInt c = 0; c < _rows[r].size(); ++c) {
                const char mark = _rows[r][c];
                if (mark == '.')
                    continue;
                cItem* item = place(proto, c, r);
                // All pieces come from one prototype and get their colour here: '5' minus '0' is
                // 5, while 'L' is no digit and is mapped to 0. The qualified name calls the base
                // class's setColor directly, past any override.
                item->cBasicItem::setColor(cBasicItem::eItemColor(mark == 'L' ? 0 : mark - '0'));
                if (mark == 'L')
                    item->setBlock(cBasicItem::BLOCK_LOCKED);
            }
    }
    cItem* at(UInt _col, UInt _row) { return static_cast<cItem*>(cell(_col, _row)->getItem()); }
    // One frame in which the two pieces are stepped in the given order.
    void tick(cItem* _first, cItem* _second, Float _dt)
    {
        // Time moves once, before either piece, so both see the same step. Deletion waits until
        // both are processed, so a piece released during the first call can still be reached in
        // the second.
        timer.step(_dt);
        _first->process();
        _second->process();
        cScavenger::freeAll();
    }
    std::vector<std::string> sounds()
    {
        std::vector<std::string> names = heard();
        // A sound that begins with "move" is cut to that word, so the variant played does not
        // matter; "cantmove" does not begin with it and stays whole.
        for (std::string& name : names)
            if (name.rfind("move", 0) == 0)
                name = "move";
        return names;
    }

    cItem* proto = nullptr;
};

enum eEnd { REFUSED, SWAPPED, RETURNED };

// Row 0 is the first string of the grid: {2, 1} in {"3354", "0030"} is the 3 in the lower row.
struct Pos {
    UInt col;
    UInt row;
};

} // namespace

TEST_F(ItemSwapTest, SwapCasesEndAlikeWhicheverPieceStepsFirst)
{
    // Exchanging the lower 3 with the 5 above it gives 3334 over 0050: three 3s line up and the 5
    // matches nothing. The case of the board that is not playing uses the same grid, so there a
    // match that exists must still be undone.
    const std::vector<std::string> oneSided = {"3354", "0030"};
    // log and heard hold what interchange has caused by the time it returns, before any frame. In
    // {"33501", "55310"} the exchange gives 33301 over 55510, so both pieces match and the combo
    // colour decides which entry is "fixed": 5 picks the partner's, while 1 fits neither and
    // leaves it with the initiator's.
    const struct Case {
        const char* name;
        std::vector<std::string> grid;
        Pos initiator, partner;
        Bool playing;
        cBasicItem::eItemColor combo;
        Bool result;
        std::vector<std::string> log;
        std::vector<std::string> heard;
        eEnd end;
        // The time to the end state in frames of 0.1 s.
        int frames;
        // forceFree on both pieces after this many frames (0: never).
        int forceFreeAfter;
    } cases[] = {
        {"a match for the initiator only", oneSided, {2, 1}, {2, 0}, true, cBasicItem::COLOR_ANY, true,
         {"create TypicalMatch3", "create TypicalMatch5", "match of 3 x3 fixed", "step"}, {"move"}, SWAPPED, 3, 0},
        {"both match, the combo colour on the partner", {"33501", "55310"}, {2, 1}, {2, 0}, true,
         cBasicItem::COLOR_5, true,
         {"create TypicalMatch3", "create TypicalMatch5", "match of 3 x3", "match of 5 x3 fixed", "step"}, {"move"},
         SWAPPED, 3, 0},
        {"both match, no combo colour: the initiator's", {"33501", "55310"}, {2, 1}, {2, 0}, true,
         cBasicItem::COLOR_1, true,
         {"create TypicalMatch3", "create TypicalMatch5", "match of 3 x3 fixed", "match of 5 x3", "step"}, {"move"},
         SWAPPED, 3, 0},
        {"no match: 0.3 forward, 0.3 waiting, 0.3 back", {"0123", "4501"}, {1, 1}, {1, 0}, true,
         cBasicItem::COLOR_ANY, true, {"create TypicalMatch5", "create TypicalMatch1"}, {"move"}, RETURNED, 9, 0},
        {"a locked partner", {"0L23", "4501"}, {1, 1}, {1, 0}, true, cBasicItem::COLOR_ANY, false, {}, {"cantmove"},
         REFUSED, 0, 0},
        {"a partner that can still fall", {"0123", "4.01"}, {0, 0}, {1, 0}, true, cBasicItem::COLOR_ANY, false, {},
         {"cantmove"}, REFUSED, 0, 0},
        {"a piece two cells away", {"0123", "4501"}, {0, 0}, {2, 0}, true, cBasicItem::COLOR_ANY, false, {}, {},
         REFUSED, 0, 0},
        {"the board is not playing: undone", oneSided, {2, 1}, {2, 0}, false, cBasicItem::COLOR_ANY, true,
         {"create TypicalMatch3", "create TypicalMatch5"}, {"move"}, RETURNED, 9, 0},
        {"forceFree mid-swap: carried over, never back", {"0123", "4501"}, {1, 1}, {1, 0}, true,
         cBasicItem::COLOR_ANY, true, {"create TypicalMatch5", "create TypicalMatch1"}, {"move"}, SWAPPED, 3, 1},
    };
    for (const Case& c : cases)
        for (int order = 0; order < 2; ++order) {
            const std::string name = std::string(c.name) + (order ? ", partner first" : ", initiator first");
            build(c.grid);
            host->log.clear();
            silence();
            // Called only to empty the record, so that the sounds read below belong to this case.
            heard();
            host->comboColor = c.combo;
            boardPlaying = c.playing;
            cItem* initiator = at(c.initiator.col, c.initiator.row);
            cItem* partner = at(c.partner.col, c.partner.row);
            cCell* from = cell(c.initiator.col, c.initiator.row);
            cCell* to = cell(c.partner.col, c.partner.row);

            EXPECT_EQ(initiator->interchange(*partner), c.result) << name;
            EXPECT_EQ(host->log, c.log) << name;
            EXPECT_EQ(sounds(), c.heard) << name;
            if (c.end == REFUSED) {
                EXPECT_EQ(initiator->getCell(), from) << name;
                EXPECT_EQ(partner->getCell(), to) << name;
                EXPECT_FALSE(initiator->hasTask()) << name;
                continue;
            }
            EXPECT_EQ(to->getItem(), initiator) << name << ": the grid is exchanged at once";
            EXPECT_EQ(from->getItem(), partner) << name;

            cItem* first = order ? partner : initiator;
            cItem* second = order ? initiator : partner;
            const Vector2 home = centre(c.initiator.col, c.initiator.row);
            const Vector2 away = centre(c.partner.col, c.partner.row);
            const Vector2 target = c.end == SWAPPED ? away : home;
            const Vector2 other = c.end == SWAPPED ? home : away;
            // Position alone would not do: a swap that comes back ends where it began, so the
            // counters and flags must have cleared as well.
            auto atEnd = [&] {
                return initiator->getPosition() == target && partner->getPosition() == other
                    && initiator->getInterchanged() == 0 && partner->getInterchanged() == 0
                    && !initiator->isInterchanging() && !partner->isInterchanging()
                    && !initiator->isIncorrectMoving() && !partner->isIncorrectMoving();
            };
            // Each timed phase may take one frame more: 0.1 / 0.3 rounds below a third.
            const int phases = c.end == RETURNED ? 3 : 1;
            // Stays 0 if the end is never reached, which the lower bound below then reports. The
            // loop allows 3 + 1 = 4 frames for a swap and 9 + 3 = 12 for a return.
            int done = 0;
            for (int f = 1; f <= c.frames + phases && !done; ++f) {
                // "After 1 frame" is before the second tick, when f is 2. The second condition
                // keeps 0 meaning never, as 0 + 1 would otherwise match the first frame.
                if (f == c.forceFreeAfter + 1 && c.forceFreeAfter) {
                    initiator->forceFree();
                    partner->forceFree();
                    EXPECT_EQ(initiator->getInterchanged(), 0) << name;
                    EXPECT_EQ(partner->getInterchangeItem(), nullptr) << name;
                }
                tick(first, second, 0.1f);
                if (atEnd())
                    done = f;
            }
            EXPECT_GE(done, c.frames) << name;
            EXPECT_LE(done, c.frames + phases) << name;
            EXPECT_EQ(initiator->getCell(), c.end == SWAPPED ? to : from) << name;
            EXPECT_EQ((c.end == SWAPPED ? to : from)->getItem(), initiator) << name;
            EXPECT_EQ((c.end == SWAPPED ? from : to)->getItem(), partner) << name;
            // Nothing more happens afterwards.
            for (int f = 0; f < 5; ++f)
                tick(first, second, 0.1f);
            // The five extra frames last 0.5 s, longer than the 0.3 s wait, so a way back that was
            // still pending would have moved the piece by now.
            EXPECT_EQ(initiator->getPosition(), target) << name;
            EXPECT_TRUE(sounds().empty()) << name << ": no sound for the wait or the way back";
        }
}

TEST_F(ItemSwapTest, APartnerReleasedDuringTheWaitEndsTheSwapWithoutTouchingIt)
{
    build({"0123", "4501"});
    boardPlaying = true;
    cItem* initiator = at(1, 1);
    cItem* partner = at(1, 0);
    ASSERT_TRUE(initiator->interchange(*partner));
    // Four frames of 0.1 s cover the 0.3 s forward move, with one to spare for rounding, and stop
    // inside the wait.
    for (int f = 0; f < 4; ++f)
        tick(initiator, partner, 0.1f);
    ASSERT_TRUE(initiator->isIncorrectMoving());
    partner->release();
    // tick no longer fits, since it would process the partner after freeAll has deleted it. The
    // six frames outlast the rest of the wait and leave time for a way back to show.
    for (int f = 0; f < 6; ++f) {
        timer.step(0.1f);
        initiator->process();
        cScavenger::freeAll();
    }
    EXPECT_EQ(initiator->getInterchanged(), 0);
    EXPECT_EQ(initiator->getInterchangeItem(), nullptr);
    EXPECT_EQ(initiator->getCell(), cell(1, 0)) << "stays where the swap took it";
    EXPECT_EQ(initiator->getPosition(), centre(1, 0));
}

// No frame runs, so only the arming is seen. Two matches of 0.5 add up to 1.0, whereas the destroy
// takes its first call alone: 0.3 from the balance plus 0.2 gives 0.5, and the later 0.4 is
// ignored.
TEST_F(ItemSwapTest, MatchReactionsAddUpTheirDelaysAndDestroyOnce)
{
    build({"0123"});
    cItem* item = at(0, 0);
    item->match(0.5f);
    item->match(0.5f);
    EXPECT_TRUE(item->isMatched());
    EXPECT_TRUE(item->isMatching());
    EXPECT_FLOAT_EQ(item->getMatchDelay(), 1.0f);
    item->scheduleDestroy(0.2f);
    EXPECT_FLOAT_EQ(item->getDestroyDelay(), 0.5f);
    item->scheduleDestroy(0.4f);
    EXPECT_FLOAT_EQ(item->getDestroyDelay(), 0.5f) << "an armed destroy keeps its delay";
}

// Cells are 60 units wide, so the piece is hit up to 30 from its centre on both axes: the corner
// (30, 30) counts, while 31 on one axis misses whatever the other is.
TEST_F(ItemSwapTest, HitTestIsTheBoardCellAroundThePieceEdgesIncluded)
{
    build({"0"});
    cItem* item = at(0, 0);
    const Vector2 c = centre(0, 0);
    const struct {
        Float dx, dy;
        Bool inside;
    } cases[] = {{0, 0, true},   {30, 30, true},  {-30, -30, true}, {30, 0, true},
                 {31, 0, false}, {0, -31, false}, {-31, 5, false},  {29.5f, -29.5f, true}};
    for (const auto& p : cases)
        EXPECT_EQ(item->pointInRect(c + Vector2(p.dx, p.dy)), p.inside) << p.dx << "," << p.dy;
}

// Four calls leave two entries: the first deselect finds nothing selected and the second select
// finds the piece selected already.
TEST_F(ItemSwapTest, SelectionTellsTheBoardOnlyOnChanges)
{
    build({"0"});
    cItem* item = at(0, 0);
    item->deselect();
    item->select();
    item->select();
    EXPECT_TRUE(item->isSelected());
    item->deselect();
    EXPECT_EQ(host->log, (std::vector<std::string>{"select", "deselect"}));
}
