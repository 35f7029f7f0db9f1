// The piece the player drags: its threshold, the neighbour a drag picks, what
// a press is refused on or waits for, the hold and the release, the swap by two clicks,
// drags that end on nothing, and the class each prototype is built with.

#include "unit/Game/SpecialItemFixture.h"

#include "Game/Board/Items/Specials/ItemClassTable.h"
#include "Game/Board/Items/Specials/cDragLineItem.h"

#include <cmath>
#include <functional>
#include <typeinfo>

using namespace Engine;
using namespace SpecialItemTest;

namespace {

// Tests build a small board from strings of digits, press and move the cursor through the fixture,
// then read the state back from the piece. The static tableDelta and the rules in balance decide
// the drag threshold at the moment a prototype is made, so both have to be set before the
// prototype and before a board that uses it.
class DraggingItemTest : public SpecialItemFixture {
protected:
    // A new plain prototype made under the ratio and the delta given.
    cDraggingItem* plainWith(Float _ratio, const Vector2& _delta)
    {
        // Ratio and delta go in first because the new prototype works out its threshold from them;
        // changing them afterwards does not alter a piece that already exists.
        balance->defaultItem.interchangeDistantion = _ratio;
        cDraggingItem::tableDelta = _delta;
        plain = prototype<cDraggingItem>(0);
        return plain;
    }
    // Pressed at the cell's centre, then the cursor moved by the offset for one frame.
    void drag(UInt _col, UInt _row, const Vector2& _offset)
    {
        // The press comes first, since a drag is measured from the point where the button went
        // down.
        pressAt(_col, _row);
        pointAt(centre(_col, _row) + _offset);
    }
    // The depth as the piece draws it: six more per colour, one per level.
    static Float drawn(Float _deep, cItem* _item)
    {
        // Colour and level spread the pieces over separate depths, so a raw 45 or 100 cannot be
        // compared directly. A piece of colour 2 and level 1 resting at 45 is drawn at 45 + 12 + 1
        // = 58.
        return _deep + 6.0f * Float(_item->cBasicItem::getColor()) + Float(_item->getLevel());
    }
};

// A board position as column, then row. A column beyond the board serves below as the mark for no
// target.
struct Cell {
    UInt col;
    UInt row;
};

// Ways a piece is still settling, not yet free for a press.
void bounce(cDraggingItem* _piece) { _piece->startInertionMove(Vector2(0.0f, 1.0f)); }
// The horizontal face has its front at frame 0, so starting from frame 3 leaves restoreFront some
// frames to roll through. Set on frame 0, the piece could already count as restored.
void rollToFront(cDraggingItem* _piece)
{
    _piece->makeHorizontal();
    _piece->setAnimFrame(3);
    _piece->restoreFront();
}
// Pushed off its cell, it moves back into it.
void comeBack(cDraggingItem* _piece)
{
    // Rows grow downwards, so -30 lifts the piece above its cell. Without this shift, the move
    // into its own cell would have no distance to cover.
    _piece->setPositionBase(_piece->getPosition() + Vector2(0.0f, -30.0f));
    _piece->move(_piece->getCell());
}

} // namespace

// The piece hands out its threshold squared, so the root is taken before comparing. For the first
// case half the diagonal of a 120 by 120 cell is 84.85, and 0.15 of that is 12.73; along a single
// axis of 40 it is 0.5 * 20 = 10.
TEST_F(DraggingItemTest, ThresholdIsTheRatioOfHalfTheCellDiagonal)
{
    const struct Case {
        const char* name;
        Float ratio;
        Vector2 delta;
        Float distance;
    } cases[] = {
        {"the shipped board and rules", 0.15f, {120.0f, 120.0f}, 12.7279221f},
        {"a ratio of 0 takes 0.3", 0.0f, {64.0f, 64.0f}, 13.5764502f},
        {"a negative ratio takes 0.3", -2.0f, {64.0f, 64.0f}, 13.5764502f},
        {"a delta along one axis", 0.5f, {0.0f, 40.0f}, 10.0f},
    };
    // A new prototype is made for each case, as an existing one would keep the threshold it was
    // built with.
    for (const Case& c : cases)
        EXPECT_NEAR(std::sqrt(plainWith(c.ratio, c.delta)->getDragThresholdSquared()), c.distance, 1e-4f) << c.name;

    // Missing rules and a bad ratio fall back differently: here 0.15 * 45.25 = 6.79 is expected,
    // where a ratio of 0 on the same 64 by 64 delta gave 0.3 * 45.25 = 13.58.
    balance.reset();
    cDraggingItem::tableDelta = Vector2(64.0f, 64.0f);
    EXPECT_NEAR(std::sqrt(prototype<cDraggingItem>(0)->getDragThresholdSquared()), 6.7882251f, 1e-4f)
        << "without rules, the rules' default ratio 0.15";
}

// A ratio of 0 or less is silently replaced by 0.3, so a value lost from the rules would show up
// merely as a stiffer drag. This check makes such a loss visible.
TEST_F(DraggingItemTest, TheShippedRulesGiveAPositiveRatio)
{
    EXPECT_GT(balance->defaultItem.interchangeDistantion, 0.0f);
}

TEST_F(DraggingItemTest, ACloneCarriesItsPrototypesThreshold)
{
    cDraggingItem* proto = plainWith(0.5f, Vector2(0.0f, 40.0f));
    // Both sources of the threshold change between making the prototype and cloning it. A clone
    // that worked it out anew would get half of 565.7, or 80000 squared, instead of the 10 * 10 =
    // 100 it has to carry over.
    cDraggingItem::tableDelta = Vector2(400.0f, 400.0f);
    balance->defaultItem.interchangeDistantion = 1.0f;
    cDraggingItem* copy = proto->clone();
    EXPECT_FLOAT_EQ(copy->getDragThresholdSquared(), 100.0f);
    EXPECT_FALSE(copy->isDragging());
    discard(copy);

    // The clone is made through a base pointer, and typeid on the dereferenced object gives its
    // real class. A class that forgot to override clone would come back here as its parent.
    cItem* corner = kinds['c']->clone();
    EXPECT_EQ(typeid(*corner), typeid(cCornerItem)) << "clones keep their class";
    discard(corner);
}

// The comparison is strict: a drag of exactly the threshold keeps the piece held, and the swap
// needs something more.
TEST_F(DraggingItemTest, ADragResolvesOnlyWhenLongerThanTheThreshold)
{
    plainWith(0.5f, Vector2(0.0f, 40.0f)); // a threshold of 10 units
    build({"012", "345", "120"});
    cDraggingItem* piece = dragging(1, 1);
    // 6 * 6 + 8 * 8 = 100, which is the squared threshold itself.
    drag(1, 1, Vector2(6.0f, 8.0f));
    EXPECT_TRUE(piece->isDragging()) << "exactly the threshold does not resolve";
    EXPECT_EQ(at(1, 1), piece);

    // 36 + 64.16 = 100.16 is just over the limit. The direction lies about 37 degrees from down
    // and 53 from right, so the piece below is picked.
    pointAt(centre(1, 1) + Vector2(6.0f, 8.01f));
    EXPECT_FALSE(piece->isDragging());
    EXPECT_EQ(at(1, 2), piece) << "a little farther swaps it with the piece below";
    EXPECT_EQ(piece->getInterchanged(), 1) << "the dragged piece starts the swap";
    // The button goes up before the next board is built, so the second half starts with a fresh
    // press.
    releaseButton();

    // Counted from where the button went down, not from the piece's centre: a
    // press near a piece's edge is no drag.
    build({"012", "345", "120"});
    piece = dragging(1, 1);
    // The press helper aims at the centre, so an off-centre press is made by hand: the cursor is
    // placed first and the click then lands where it stands.
    pointAt(centre(1, 1) + Vector2(0.0f, 9.0f));
    cButtonPrototype::click(nullptr);
    // From the press at (0, 9) this is a move of (6, 8), again exactly 10. Measured from the
    // centre it would be about 18 and would already swap the pieces.
    pointAt(centre(1, 1) + Vector2(6.0f, 17.0f));
    EXPECT_TRUE(piece->isDragging()) << "the threshold from the press does not resolve";
    EXPECT_EQ(at(1, 1), piece);
    releaseButton();
}

// A neighbour qualifies up to 45 degrees to either side of the drag, the 45 included. When two
// qualify, the order of checking decides, and the three exact diagonals pin that order: down
// before right, left before up, up before right.
TEST_F(DraggingItemTest, TheFirstNeighbourWithinAQuarterTurnReceivesTheSwap)
{
    // Column 9 lies outside the three-column boards, so it cannot be mistaken for a real target;
    // the loop compares just the column.
    const Cell none{9, 9};
    const struct Case {
        const char* name;
        Cell from;
        Vector2 offset;
        Cell to;
    } cases[] = {
        {"down", {1, 1}, {0.0f, 20.0f}, {1, 2}},
        {"left", {1, 1}, {-20.0f, 0.0f}, {0, 1}},
        {"up", {1, 1}, {0.0f, -20.0f}, {1, 0}},
        {"right", {1, 1}, {20.0f, 0.0f}, {2, 1}},
        {"right and a little down", {1, 1}, {15.0f, 10.0f}, {2, 1}},
        {"down and a little left", {1, 1}, {-10.0f, 15.0f}, {1, 2}},
        {"down and right exactly: down first", {1, 1}, {20.0f, 20.0f}, {1, 2}},
        {"left and up exactly: left first", {1, 1}, {-20.0f, -20.0f}, {0, 1}},
        {"up and right exactly: up first", {1, 1}, {20.0f, -20.0f}, {1, 0}},
        {"60 degrees off the only neighbour near it", {0, 0}, {10.0f, -17.3205f}, none},
        {"over the board's edge", {0, 1}, {-20.0f, 0.0f}, none},
    };
    for (const Case& c : cases) {
        // A swap leaves the pieces rearranged, so the board is built anew for each direction.
        build({"012", "345", "120"});
        silence();
        // The result is dropped on purpose: it takes away what earlier cases played, so the list
        // read below holds the sounds of this drag alone.
        heard();
        cDraggingItem* piece = dragging(c.from.col, c.from.row);
        // The offsets are about 18 to 28 units long, past the threshold, so the outcome depends on
        // the direction alone.
        drag(c.from.col, c.from.row, c.offset);
        // The drag is over as soon as it resolves, with or without a neighbour to swap with. Hold,
        // selection, rolling and pressed state must be gone before the button comes up, or the
        // same press could start something more.
        EXPECT_FALSE(piece->isDragging()) << c.name;
        EXPECT_FALSE(piece->isSelected()) << c.name;
        EXPECT_FALSE(piece->isRollByFrames()) << c.name;
        EXPECT_NE(piece->getState(), BS_PRESSED) << c.name << ": the press ends with the drag, the button still down";
        // With no neighbour the piece stays in its cell, plays the refusal sound once and moves
        // back. The depth drops from 100 to 45 at the end of that move, hence the settling before
        // it is read.
        if (c.to.col == none.col) {
            EXPECT_EQ(at(c.from.col, c.from.row), piece) << c.name;
            EXPECT_EQ(heard(), std::vector<std::string>{"cantmove"}) << c.name;
            settle();
            EXPECT_FLOAT_EQ(piece->getDeep(), drawn(45.0f, piece)) << c.name << ": its move back to its cell ended";
        } else {
            EXPECT_EQ(at(c.to.col, c.to.row), piece) << c.name;
            EXPECT_EQ(piece->getInterchanged(), 1) << c.name;
        }
        releaseButton();
    }
}

// Each case puts the piece into one state in which a press must change nothing at once. For the
// bouncing and the rolling piece the press is merely put off, as the settling test shows; no frame
// runs after the click here, so it is not taken yet.
TEST_F(DraggingItemTest, APressStartsNoDragOnAPieceThatCannotMove)
{
    const struct Case {
        const char* name;
        std::function<void(cDraggingItem*)> prepare;
    } cases[] = {
        {"locked after the level ended", [](cDraggingItem* _piece) { _piece->forceFree(); }},
        {"in a swap", [](cDraggingItem* _piece) { _piece->setInterchanged(1); }},
        {"bouncing after a move", bounce},
        {"rolling back to its front", rollToFront},
        {"matched", [](cDraggingItem* _piece) { _piece->setMatched(true); }},
        {"busy", [](cDraggingItem* _piece) { _piece->setBusy(true); }},
    };
    for (const Case& c : cases) {
        build({"012", "345"});
        cDraggingItem* piece = dragging(1, 0);
        pointAt(centre(1, 0));
        // The state is set after the cursor is in place, because pointing runs a frame and a
        // bounce or a roll would already have moved on in it.
        c.prepare(piece);
        // A held piece is drawn from depth 100 up. Starting below that makes the unchanged depth
        // at the end a real sign that the piece was not raised.
        ASSERT_TRUE(piece->getDeep() < 100.0f) << c.name;
        const Float deep = piece->getDeep();
        board->log.clear();
        // The handler is called directly, so the refusal checked is the piece's own and does not
        // hang on how a button press is routed to it.
        piece->clicked();
        EXPECT_FALSE(piece->isDragging()) << c.name;
        EXPECT_FALSE(piece->isSelected()) << c.name;
        EXPECT_EQ(board->log, std::vector<std::string>{}) << c.name;
        EXPECT_FLOAT_EQ(piece->getDeep(), deep) << c.name;
        releaseButton();
    }
}

// Follows one piece through press, release, a cursor move without the button and a second drag.
// The raised depth outlasts the release and is taken back by the end of a move, not by letting go.
TEST_F(DraggingItemTest, AHeldPieceIsDrawnAboveUntilItsNextMoveEnds)
{
    build({"012", "345"});
    cDraggingItem* piece = dragging(1, 0);
    piece->makeHorizontal();
    // Frame 5 is away from the front, so finding frame 0 after the press shows that the press
    // itself turned the face back.
    piece->setAnimFrame(5);
    // Any piece will do here; it has to be set so that the press has something to clear.
    cItem::lastFreedItem = at(0, 1);
    pressAt(1, 0);
    EXPECT_TRUE(piece->isDragging());
    EXPECT_EQ(cItem::lastFreedItem.get(), nullptr) << "a press begins a new move";
    // Code that waits for idle pieces therefore waits for a held one too, even though it is not
    // moving.
    EXPECT_FALSE(piece->isIdle()) << "a held piece is busy wherever idleness counts";
    EXPECT_TRUE(piece->isSelected());
    EXPECT_TRUE(piece->isRollByFrames());
    EXPECT_EQ(piece->getAnimFrame(), 0u) << "the horizontal face at its front";
    EXPECT_EQ(piece->getFramesCount(), 8u);
    EXPECT_FLOAT_EQ(piece->getDeep(), drawn(100.0f, piece));

    releaseButton();
    EXPECT_FALSE(piece->isDragging());
    EXPECT_FALSE(piece->isRollByFrames());
    EXPECT_TRUE(piece->isSelected()) << "a release keeps the selection for a click on a neighbour";
    EXPECT_FLOAT_EQ(piece->getDeep(), drawn(100.0f, piece)) << "still above until a move ends";
    // 30 units up would be enough for a drag over the edge if the piece were still held.
    pointAt(centre(1, 0) + Vector2(0.0f, -30.0f));
    EXPECT_EQ(at(1, 0), piece) << "a released piece does not follow the cursor";

    // A drag over the edge sends it back; the end of that move brings it down.
    drag(1, 0, Vector2(0.0f, -20.0f));
    // Row 0 has nothing above it, so the second drag sends the piece back into its own cell.
    // Settling runs that move to its end, where the depth falls from 100 to 45.
    settle();
    EXPECT_FLOAT_EQ(piece->getDeep(), drawn(45.0f, piece));
}

// The hold can end in two ways without the drag resolving: the piece is released, or it is freed
// by force. After either one a cursor move must not be read as a drag.
TEST_F(DraggingItemTest, AReleaseOrAForcedFreeWhileHeldEndsTheDrag)
{
    for (Bool forced : {false, true}) {
        build({"012", "345"});
        cDraggingItem* piece = dragging(1, 0);
        pressAt(1, 0);
        ASSERT_TRUE(piece->isDragging());
        if (forced)
            piece->forceFree();
        else
            piece->release();
        EXPECT_FALSE(piece->isDragging()) << forced;
        silence();
        heard();
        // 40 units down is well past the threshold and points at a real neighbour, so a drag that
        // was still alive would swap the two.
        pointAt(centre(1, 0) + Vector2(0.0f, 40.0f));
        EXPECT_TRUE(heard().empty()) << forced << ": the next frame does nothing";
        // Forced freeing also drops the selection. A plain release keeps it for a second click, so
        // this is checked for the forced case alone.
        if (forced) {
            EXPECT_EQ(at(1, 0), piece);
            EXPECT_FALSE(piece->isSelected());
        }
        // The piece was let go directly above, while the button itself is still down; it has to
        // come up before the next pass presses again.
        releaseButton();
    }
}

// Exchanging the middle column turns 010 over 101 into 000 over 111. Two rows match, yet the board
// has to count a single move.
TEST_F(DraggingItemTest, APressNextToTheSelectedPieceSwapsTheTwoAndStartsNoDrag)
{
    build({"010", "101"});
    cDraggingItem* first = dragging(1, 0);
    cDraggingItem* second = dragging(1, 1);
    pressAt(1, 0);
    releaseButton();
    ASSERT_TRUE(first->isSelected());

    // The second press is spent on the swap. That is why the second piece is neither dragged nor
    // selected afterwards and the board remembers no selected piece.
    pressAt(1, 1);
    EXPECT_EQ(at(1, 1), first) << "the first selected piece starts the swap";
    EXPECT_EQ(at(1, 0), second);
    EXPECT_FALSE(second->isDragging());
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(board->selected, nullptr);
    EXPECT_EQ(board->steps, 1) << "both rows match: one move";
    releaseButton();
}

// A piece still settling looks in place to the player: a press on it waits
// for it and is taken once it is free, as a click (released meanwhile) or as
// the start of a drag (still held).
TEST_F(DraggingItemTest, APressOnASettlingPieceIsTakenOnceItSettles)
{
    const struct Case {
        const char* name;
        std::function<void(cDraggingItem*)> prepare;
    } settling[] = {
        {"bouncing after a move", bounce},
        {"rolling back to its front", rollToFront},
        {"moving into its cell", comeBack},
    };
    // The pointer on the piece, the piece set settling, the button down.
    const auto pressSettling = [this](UInt _col, UInt _row, const Case& _case) {
        // The cursor goes there before the state is set, since pointing runs a frame that would
        // use up part of the settling.
        pointAt(centre(_col, _row));
        cDraggingItem* piece = dragging(_col, _row);
        _case.prepare(piece);
        // A move begins with the next frame.
        if (piece->isIdle() && piece->isRestored())
            step(0.01f);
        // If the piece were already free, the press would be taken at once and the checks on
        // waiting would prove nothing. A failed ASSERT leaves just this lambda, so the click is
        // then not sent.
        ASSERT_FALSE(piece->isIdle() && piece->isRestored()) << _case.name;
        cButtonPrototype::click(nullptr);
    };
    // Each way of settling goes through three scenes on a new board: the second click of a swap, a
    // first click already released, and a button still held.
    for (const Case& c : settling) {
        // The second click of a swap by two clicks.
        build({"010", "101"});
        cDraggingItem* first = dragging(1, 0);
        cDraggingItem* second = dragging(1, 1);
        pressAt(1, 0);
        releaseButton();
        ASSERT_TRUE(first->isSelected()) << c.name;
        // The count is compared with its value at this point, so the check does not depend on
        // moves made in earlier passes.
        const Int steps = board->steps;
        pressSettling(1, 1, c);
        // The button is up before the piece settles, so what is taken later has to come from the
        // press the piece kept.
        releaseButton();
        EXPECT_EQ(board->steps, steps) << c.name << ": nothing yet while it settles";
        EXPECT_TRUE(second->keepsPress()) << c.name;
        // Once the piece is free it takes the kept press as a click next to the selected piece,
        // which swaps the two and uses the press up.
        settle();
        EXPECT_EQ(board->steps, steps + 1) << c.name << ": the two swapped once the second piece settled";
        EXPECT_EQ(board->selected, nullptr) << c.name;
        EXPECT_FALSE(second->keepsPress()) << c.name;

        // The first click, released before the piece settles: selected, never held.
        build({"012", "345"});
        cDraggingItem* piece = dragging(1, 0);
        pressSettling(1, 0, c);
        // With the button already up, the kept press may select the piece but must not start a
        // hold, or the piece would stick to the cursor.
        releaseButton();
        settle();
        EXPECT_TRUE(piece->isSelected()) << c.name;
        EXPECT_FALSE(piece->isDragging()) << c.name;
        pointAt(centre(1, 0) + Vector2(0.0f, 30.0f));
        EXPECT_EQ(at(1, 0), piece) << c.name << ": a released piece does not follow the cursor";

        // Still held when it settles: the drag begins then.
        build({"012", "345"});
        piece = dragging(1, 0);
        pressSettling(1, 0, c);
        // The button stays down throughout, so settling ends with the drag begun, and the next
        // cursor move can resolve it.
        settle();
        EXPECT_TRUE(piece->isDragging()) << c.name;
        pointAt(centre(1, 0) + Vector2(0.0f, 30.0f));
        EXPECT_EQ(at(1, 1), piece) << c.name << ": the held piece is dragged onto the one below";
        releaseButton();
    }
}

TEST_F(DraggingItemTest, AKeptPressGoesWithALaterPressOrWithThePiece)
{
    // A later press on another piece is the one the player meant.
    build({"012", "345"});
    cDraggingItem* settling = dragging(1, 0);
    bounce(settling);
    pressAt(1, 0);
    releaseButton();
    // Cell (2, 1) touches (1, 0) only at a corner, so this press cannot be the second click of a
    // swap and has to stand alone.
    pressAt(2, 1);
    releaseButton();
    settle();
    EXPECT_FALSE(settling->isSelected());
    EXPECT_TRUE(at(2, 1)->isSelected());

    // A piece that matches, or that the level's end frees, never takes it.
    for (Bool matched : {true, false}) {
        build({"012", "345"});
        cDraggingItem* piece = dragging(1, 0);
        bounce(piece);
        pressAt(1, 0);
        releaseButton();
        // Proves that a press is really waiting; otherwise the checks below would pass with
        // nothing to drop.
        ASSERT_TRUE(piece->keepsPress());
        if (matched)
            piece->setMatched(true);
        else
            piece->forceFree();
        // Runs past the end of the bounce, the moment at which a press still kept would select the
        // piece.
        settle();
        EXPECT_FALSE(piece->keepsPress()) << matched;
        EXPECT_FALSE(piece->isSelected()) << matched;
    }
}

// Unlike a drag over the edge, this one meets a cell of the board that cannot take part: the empty
// one to the right, or the busy piece below. There is no refusal sound and no move back.
TEST_F(DraggingItemTest, ADragOntoAnEmptyOrBusyCellEndsWithNothingElse)
{
    for (Bool busy : {false, true}) {
        build({"0.", "23"});
        if (busy)
            at(0, 1)->setBusy(true);
        silence();
        heard();
        cDraggingItem* piece = dragging(0, 0);
        // The direction follows the case: down to the busy piece at (0, 1), or right to the gap at
        // (1, 0).
        drag(0, 0, busy ? Vector2(0.0f, 20.0f) : Vector2(20.0f, 0.0f));
        EXPECT_FALSE(piece->isDragging()) << busy;
        EXPECT_FALSE(piece->isSelected()) << busy;
        EXPECT_EQ(at(0, 0), piece) << busy;
        EXPECT_EQ(piece->getInterchanged(), 0) << busy;
        EXPECT_TRUE(heard().empty()) << busy << ": no sound";
        // Gives a move back the time to happen, if one had been started. The depth still at 100
        // then shows that none was.
        settle();
        EXPECT_FLOAT_EQ(piece->getDeep(), drawn(100.0f, piece)) << busy << ": no move back, so still above";
        EXPECT_EQ(board->steps, 0);
        releaseButton();
    }
}

TEST_F(DraggingItemTest, EachColourAndLevelIsBuiltWithItsClass)
{
    const struct Case {
        UInt color;
        UInt level;
        // A reference, because type_info objects cannot be copied.
        const std::type_info& type;
    } cases[] = {
        {0, 0, typeid(cDraggingItem)}, {0, 1, typeid(cCornerItem)},   {0, 2, typeid(cCornerUniversalItem)},
        {3, 0, typeid(cDraggingItem)}, {5, 0, typeid(cDraggingItem)},
    };
    for (const Case& c : cases) {
        cItem* item = makeItemPrototype(root, cBasicItem::eItemColor(c.color), cBasicItem::eItemLevel(c.level));
        // typeid asks for the exact class. The loop below uses dynamic_cast instead, which also
        // accepts classes derived from the two draggable ones.
        EXPECT_EQ(typeid(*item), c.type) << c.color << c.level;
    }
    // Colours 1 to 5 at levels 1 and 2 make ten prototypes; the three skipped ones leave seven to
    // check. Level 2 of the skipped colours is still covered.
    for (UInt color = 1; color < 6; ++color)
        for (UInt level = 1; level < 3; ++level) {
            // The frog and the snakes are rolling pieces of their own, never dragged.
            if (level == 1 && (color == 2 || color == 4 || color == 5))
                continue;
            cItem* item = makeItemPrototype(root, cBasicItem::eItemColor(color), cBasicItem::eItemLevel(level));
            EXPECT_TRUE(dynamic_cast<cDraggingItem*>(item) || dynamic_cast<cDragLineItem*>(item))
                << "a piece the player can drag";
        }
}
