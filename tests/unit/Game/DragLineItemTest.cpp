// The piece that drags its row or column: which lines it can take (edges,
// stoppers by upgrade, pulls into empty cells), the loop's wrap, the rounding
// of a release to whole cells, the keep-or-return rule with its move count,
// the glide back, the pull sounds' alternation and hold, and what the end of
// the level and degenerate cells leave of a drag.

#include "unit/Game/FakeDeviceResources.h"
#include "unit/Game/SpecialItemFixture.h"

#include "Game/Board/Items/Specials/ItemClassTable.h"
#include "Game/Board/Items/Specials/cDragLineItem.h"

#include "engine/Ui/cPicture.h"

#include <cmath>
#include <filesystem>
#include <string>

using namespace Engine;
using namespace SpecialItemTest;

namespace {

// Drives drag-line pieces through simulated presses, cursor moves and frames on small text-drawn
// boards, then reads back cells, positions, sounds and the move count. The fixture registers a
// prototype for each mark and `grid` builds the board from them, so a test calls `grid` first,
// drags with `dragBy` or `pressAt` and `pointAt`, releases, and runs `rest` before looking at the
// settled line. Cells and positions are checked apart, because a release moves the pieces between
// cells at once while their positions glide after. A second fixture, at the end, loads the shipped
// piece documents instead.
class DragLineItemTest : public SpecialItemFixture {
protected:
    void putMoreData() override
    {
        SpecialItemFixture::putMoreData();
        // The last argument differs between the two files and is the key under which `labels`
        // names each sound, so the two pulls can be told apart.
        putData("sounds/pull1.wav", SoundTest::wavFile(1, 8000, 8, 130));
        putData("sounds/pull2.wav", SoundTest::wavFile(1, 8000, 8, 131));
        labels[130] = "pull1";
        labels[131] = "pull2";
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ItemCantMove>sounds/cantmove.wav</ItemCantMove>\n"
                                         "  <BonusGoldPull1>sounds/pull1.wav</BonusGoldPull1>\n"
                                         "  <BonusGoldPull2>sounds/pull2.wav</BonusGoldPull2>\n"
                                         "</GameSounds>\n");
    }
    void SetUp() override
    {
        SpecialItemFixture::SetUp();
        kinds['L'] = prototype<cDragLineItem>(1);
        // Pieces that leap, for the stoppers: 'k' locked, 'b' blocked, 'm' matching.
        cItem* leaping = ItemFixture::prototype<cDraggingItem>("Plain");
        // Four marks share one prototype. They differ only by the state that `grid` sets on the
        // built piece, and 'p' gets none, so it stays a plain piece that can leap.
        kinds['p'] = kinds['k'] = kinds['b'] = kinds['m'] = leaping;
    }

    // The grid with 60-unit cells; the drag-line piece is returned with its upgrade.
    cDragLineItem* grid(const std::vector<std::string>& _rows, UInt _upgrade = 0, Float _cellSize = kCell)
    {
        build(_rows);
        cDragLineItem* line = nullptr;
        for (UInt r = 0; r < _rows.size(); ++r)
            for (UInt c = 0; c < _rows[r].size(); ++c) {
                // Sizes are set after the build, so a test can pass a cell size of its own, even
                // zero, without touching the layout.
                cell(c, r)->setSize(Vector2(_cellSize, _cellSize));
                const char mark = _rows[r][c];
                if (mark == 'k')
                    at(c, r)->setBlock(cBasicItem::BLOCK_LOCKED);
                else if (mark == 'b')
                    at(c, r)->setBlock(cBasicItem::BLOCK_BLOCKED);
                else if (mark == 'm')
                    at(c, r)->setMatching(true);
                else if (mark == 'L')
                    line = dynamic_cast<cDragLineItem*>(at(c, r));
            }
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing piece is
        // reported here and null goes back. A caller that needs the piece has to check it itself.
        EXPECT_NE(line, nullptr) << "no drag-line piece in the grid";
        if (line)
            line->setUpgrade(_upgrade);
        return line;
    }
    // Pressed on the piece's cell, then the cursor moved by the offset for one frame.
    void dragBy(UInt _col, UInt _row, const Vector2& _offset)
    {
        pressAt(_col, _row);
        pointAt(centre(_col, _row) + _offset);
    }
    // The line's cells and colours as "col,row:colour" from the left, or top.
    std::string rowText(UInt _row, UInt _cols)
    {
        // One digit per cell from the left, a dot for an empty one. It follows the board's cells
        // and not the positions on screen, so it shows a slide's result while the pieces still
        // glide. The qualified call takes the basic item's colour whatever a derived class
        // declares. The drag-line piece itself reads as 0, so "1L23" gives "1023".
        std::string text;
        for (UInt c = 0; c < _cols; ++c)
            text += at(c, _row) ? std::to_string(at(c, _row)->cBasicItem::getColor()) : ".";
        return text;
    }
    static std::string indices(const cDragLineItem& _item)
    {
        // Each entry is written as "col,row#index " in the order the line holds them, trailing
        // space included. The expected strings therefore check the order of collection as well as
        // the members.
        std::string text;
        for (const auto& entry : _item.getLine())
            text += std::to_string(entry.item->getCell()->getCol()) + "," + std::to_string(entry.item->getCell()->getRow())
                  + "#" + std::to_string(entry.index) + " ";
        return text;
    }
    Bool playing(cDragLineItem* _item, UInt _index) { return soundManager->isPlaying(_item->getPullSound(_index)); }
    // Frames until the line rests, at most five seconds; the frames it took.
    int rest(cDragLineItem* _item, Float _dt = 0.02f)
    {
        // The cap counts frames, not seconds: 250 frames are five seconds only at the default
        // 0.02. A result of 250 means the line was still moving at the cap, which is why callers
        // expect less.
        int frames = 0;
        while (_item->getDragState() != cDragLineItem::DRAG_IDLE && frames < 250) {
            frame(_dt);
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(DragLineItemTest, BuildsTheLineThroughItsCellOrFailsOnItsStoppers)
{
    // Index 0 is the dragged piece, positive indices run in the asked direction and negative ones
    // against it. In "1L23" asked to the left, column 0 gets 1 while columns 2 and 3 get -1 and
    // -2.
    const struct Case {
        const char* name;
        std::vector<std::string> rows;
        UInt upgrade;
        cBasicCell::eCellDirection direction;
        Bool built;
        const char* line;
        // The pieces that leap, as "col,row ".
        const char* leaping;
    } cases[] = {
        {"a whole row, ahead then behind", {"1L23"}, 0, cBasicCell::CELL_RIGHT, true, "1,0#0 2,0#1 3,0#2 0,0#-1 ", ""},
        {"the other way round", {"1L23"}, 0, cBasicCell::CELL_LEFT, true, "1,0#0 0,0#1 2,0#-1 3,0#-2 ", ""},
        {"a column", {"2", "L", "3"}, 0, cBasicCell::CELL_DOWN, true, "0,1#0 0,2#1 0,0#-1 ", ""},
        {"nothing but its own cell across", {"L", "1"}, 0, cBasicCell::CELL_RIGHT, false, "0,0#0 ", ""},
        {"a locked piece at upgrade 0", {"1Lk3"}, 0, cBasicCell::CELL_RIGHT, false, "1,0#0 0,0#-1 ", "2,0 "},
        {"a locked piece rides at upgrade 1", {"1Lk3"}, 1, cBasicCell::CELL_RIGHT, true,
         "1,0#0 2,0#1 3,0#2 0,0#-1 ", ""},
        {"a blocked piece at upgrade 2", {"1L2b"}, 2, cBasicCell::CELL_RIGHT, false, "1,0#0 2,0#1 0,0#-1 ", "3,0 "},
        {"a matching piece on both sides", {"mL2m"}, 2, cBasicCell::CELL_RIGHT, false, "1,0#0 2,0#1 ", "0,0 3,0 "},
    };
    for (const Case& c : cases) {
        cDragLineItem* item = grid(c.rows, c.upgrade);
        ASSERT_NE(item, nullptr) << c.name;
        // A stopper makes the build fail but does not end the collecting. With "1Lk3" at upgrade 0
        // the locked piece at column 2 cuts off column 3, yet column 0 behind is still gathered as
        // -1. That is also why "mL2m" makes both of its ends leap.
        EXPECT_EQ(item->buildLine(c.direction), c.built) << c.name;
        EXPECT_EQ(indices(*item), c.line) << c.name;
        std::string leaping;
        for (cBasicCell* each : table->getCells())
            if (cItem* piece = dynamic_cast<cItem*>(each->getItem()))
                if (piece->isAnimated())
                    leaping += std::to_string(each->getCol()) + "," + std::to_string(each->getRow()) + " ";
        EXPECT_EQ(leaping, c.leaping) << c.name;
        // A failed build still leaves the pieces it reached in the line. Each of them except the
        // dragged one must show the inert movement.
        if (!c.built)
            for (const auto& entry : item->getLine())
                if (entry.item != item) {
                    EXPECT_TRUE(entry.item->isInertMoving()) << c.name << ": the partial line is nudged";
                }
    }
}

TEST_F(DragLineItemTest, AnEmptyCellTakesTheNearestFreePieceFromAbove)
{
    // The 4 sits two rows above the gap at column 1 of the bottom row, with another empty cell
    // between them. The pull has to change both cell links and the position within `buildLine`
    // itself, since no frame runs before the checks.
    cDragLineItem* item = grid({".4.", "...", "L.2"});
    cItem* above = at(1, 0);
    EXPECT_TRUE(item->buildLine(cBasicCell::CELL_RIGHT));
    EXPECT_EQ(at(1, 2), above) << "pulled at once, past the empty cell between";
    EXPECT_EQ(at(1, 0), nullptr);
    EXPECT_EQ(above->getCell(), cell(1, 2));
    EXPECT_FALSE(above->isMoving());
    EXPECT_EQ(above->getPosition(), centre(1, 2));
    EXPECT_EQ(indices(*item), "0,2#0 1,2#1 2,2#2 ");

    // A busy piece is passed over; with nothing else above, the line fails and nothing leaps.
    item = grid({".4.", "L.2"});
    // The only piece above the gap is now unavailable. The failure differs from a stopper's: there
    // is no piece to blame, so none may leap.
    at(1, 0)->setBusy(true);
    EXPECT_FALSE(item->buildLine(cBasicCell::CELL_RIGHT));
    EXPECT_EQ(at(1, 1), nullptr);
    for (cBasicCell* each : table->getCells())
        if (cItem* piece = dynamic_cast<cItem*>(each->getItem())) {
            EXPECT_FALSE(piece->isAnimated());
        }
    at(1, 0)->setBusy(false);
}

TEST_F(DragLineItemTest, TheLineSlidesAsALoopWithOneWrapPicture)
{
    // Cells 60 apart: 150 ahead (two pieces and half a cell), 90 behind, a loop of 240.
    cDragLineItem* item = grid({"1L23"});
    // The pieces are picked by column before the drag, so `x[i]` follows the same piece through
    // every case.
    cItem* pieces[] = {at(0, 0), item, at(2, 0), at(3, 0)};
    const struct Case {
        Float offset;
        Float x[4];
        Float wrapX;
    } cases[] = {
        {60.0f, {90.0f, 150.0f, 210.0f, 30.0f}, -30.0f},
        {300.0f, {90.0f, 150.0f, 210.0f, 30.0f}, -30.0f},
        {-60.0f, {210.0f, 30.0f, 90.0f, 150.0f}, 270.0f},
        {-300.0f, {210.0f, 30.0f, 90.0f, 150.0f}, 270.0f},
        {1000.0f, {70.0f, 130.0f, 190.0f, 10.0f}, 250.0f},
    };
    pressAt(1, 0);
    for (const auto& c : cases) {
        // The cursor also strays 7 units down. The row must ignore that, so each piece keeps y at
        // 30.
        pointAt(centre(1, 0) + Vector2(c.offset, 7.0f));
        EXPECT_EQ(item->getDirection(), cBasicCell::CELL_RIGHT);
        EXPECT_FLOAT_EQ(item->getOffset(), c.offset);
        // Positions wrap within the row's 0 to 240. An offset of 60 takes the last piece from 210
        // to 270, which becomes 30. An offset of 1000 is four loops of 240 plus 40, so the last
        // piece lands at 250 and wraps to 10.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(pieces[i]->getPosition().x, c.x[i], 1e-3f) << c.offset << " piece " << i;
            EXPECT_FLOAT_EQ(pieces[i]->getPosition().y, 30.0f);
        }
        EXPECT_TRUE(item->getWrapPicture()->isVisible()) << c.offset;
        // The wrap picture stands one whole loop away from a piece at the row's end. At offset
        // 1000 the piece at 10 hangs over the left edge, so the picture shows at 250 to fill the
        // right one. At offset 60 it is 210 less 240, or -30.
        EXPECT_NEAR(item->getWrapPicture()->getPosition().x, c.wrapX, 1e-3f) << c.offset;
    }
    cPicture* highlight = item->getHighlightPicture();
    EXPECT_TRUE(highlight->isVisible());
    // Four cells of 60 make 240, centred at 120, so the highlight covers the whole row and does
    // not move with the slide.
    EXPECT_EQ(highlight->getSize(), Vector2(240.0f, 60.0f));
    EXPECT_EQ(highlight->getPosition(), Vector2(120.0f, 30.0f));
    for (cItem* piece : pieces)
        EXPECT_TRUE(piece->isBusy());
}

TEST_F(DragLineItemTest, AReleaseRoundsToWholeCellsHalvesAwayFromZero)
{
    // Rounding halves towards zero would show here: 1.5 cells would give "3102" and -1.5 "0231",
    // where both must give "2310", two cells either way being the same in a loop of four. A full
    // turn of 4 cells leaves the row as it was but still counts as one move, while a slide rounded
    // to 0 counts none.
    const struct Case {
        Float cells;
        const char* row;
        int steps;
    } cases[] = {
        {1.5f, "2310", 1}, {-1.5f, "2310", 1}, {0.49f, "1023", 0}, {-0.49f, "1023", 0},
        {0.6f, "3102", 1}, {4.0f, "1023", 1}, {-4.0f, "1023", 1},
    };
    for (const Case& c : cases) {
        // Upgrade 2 keeps every slide, so the cells show the rounding.
        cDragLineItem* item = grid({"1L23"}, 2);
        board->steps = 0;
        // The line's direction is taken to the right; the slide then follows the cursor either way.
        dragBy(1, 0, Vector2(30.0f, 0.0f));
        // The first 30 units fix the line along the row, and this second move sets the final
        // offset, measured from the pressed cell and not added to the first.
        pointAt(centre(1, 0) + Vector2(c.cells * kCell, 0.0f));
        releaseButton();
        EXPECT_EQ(rowText(0, 4), c.row) << c.cells << " cells";
        EXPECT_FLOAT_EQ(item->getTargetOffset(), std::round(c.cells) * kCell) << c.cells << " cells";
        EXPECT_EQ(board->steps, c.steps) << c.cells << " cells";
        rest(item);
        for (UInt col = 0; col < 4; ++col)
            EXPECT_EQ(at(col, 0)->getCell(), cell(col, 0)) << c.cells << " cells: both sides linked";
    }
}

TEST_F(DragLineItemTest, ASlideStaysOnAMatchOrFromUpgradeTwoElseGoesBack)
{
    // Sliding the bottom row one cell right brings a 1 under the two 1s above.
    const std::vector<std::string> rows = {"3140", "4153", "1L23"};
    // A slide of 70 units rounds to one cell. To the right the row becomes "3102", with its 1 in
    // column 1 under the other two. To the left it becomes "0231", which lines up nothing. The 25
    // units of the last case round to no cell, so even upgrade 2 counts no move.
    const struct Case {
        const char* name;
        UInt upgrade;
        Float dx;
        const char* row;
        int steps;
        Bool matched;
    } cases[] = {
        {"a match at upgrade 0", 0, 70.0f, "3102", 1, true},
        {"no match at upgrade 0", 0, -70.0f, "1023", 0, false},
        {"no match at upgrade 1", 1, -70.0f, "1023", 0, false},
        {"no match at upgrade 2", 2, -70.0f, "0231", 1, false},
        {"less than half a cell at upgrade 2", 2, -25.0f, "1023", 0, false},
    };
    for (const Case& c : cases) {
        cDragLineItem* item = grid(rows, c.upgrade);
        board->steps = 0;
        board->log.clear();
        dragBy(1, 2, Vector2(c.dx, 0.0f));
        releaseButton();
        // Checked before any frame runs: the release alone decides between keeping and returning,
        // rewrites the cells and counts the move. The glide that follows only brings the positions
        // along.
        EXPECT_EQ(item->getDragState(), cDragLineItem::DRAG_SETTLING) << c.name;
        EXPECT_EQ(rowText(2, 4), c.row) << c.name;
        EXPECT_EQ(board->steps, c.steps) << c.name;
        const int frames = rest(item);
        EXPECT_LT(frames, 250) << c.name << ": the glide ends";
        settle();
        EXPECT_TRUE(item->getLine().empty()) << c.name;
        for (UInt col = 0; col < 4; ++col) {
            EXPECT_FALSE(at(col, 2)->isBusy()) << c.name;
            // A matched line is handed over to the board, so its pieces are held to their cell
            // centres only when no match was made.
            if (!c.matched) {
                EXPECT_EQ(at(col, 2)->getPosition().x, centre(col, 2).x) << c.name;
            }
        }
        const Bool handed = std::find(board->log.begin(), board->log.end(), "match of 1 x3 fixed") != board->log.end();
        EXPECT_EQ(handed, c.matched) << c.name;
        EXPECT_EQ(board->steps, c.steps) << c.name << ": none more at rest";
    }
}

TEST_F(DragLineItemTest, TheGlideMovesAtBackSpeedAndStopsOnTheTarget)
{
    cDragLineItem* item = grid({"1L23"}, 2);
    EXPECT_FLOAT_EQ(item->getBackSpeed(), 100.0f);
    dragBy(1, 0, Vector2(70.0f, 0.0f));
    releaseButton();
    EXPECT_FLOAT_EQ(item->getTargetOffset(), 60.0f);
    frame(0.02f);
    // At 100 units a second, 0.02 s takes 2 units off the 70, and the next 0.03 s takes 3 more,
    // leaving 65.
    EXPECT_NEAR(item->getOffset(), 68.0f, 1e-4f);
    frame(0.03f);
    EXPECT_NEAR(item->getOffset(), 65.0f, 1e-4f);
    // 5 units left: a long frame lands on the target instead of passing it.
    frame(0.5f);
    EXPECT_EQ(item->getDragState(), UInt(cDragLineItem::DRAG_IDLE));
    EXPECT_EQ(item->getCell(), cell(2, 0));
    EXPECT_EQ(item->getPosition(), centre(2, 0));
}

TEST_F(DragLineItemTest, PullSoundsFollowTheSlideAndHoldBriefly)
{
    cDragLineItem* item = grid({"1L23"});
    ASSERT_NE(item->getPullSound(0), nullptr);
    ASSERT_NE(item->getPullSound(1), nullptr);
    // Sounds belong to the pieces made for the board, so the prototype they are copied from must
    // hold none.
    EXPECT_EQ(static_cast<cDragLineItem*>(kinds['L'])->getPullSound(0), nullptr) << "the prototype has none";
    pressAt(1, 0);
    // The second argument is the length of the frame, which the hold below depends on. Sound 1
    // goes with a growing offset and sound 0 with a shrinking one, even though the offset stays
    // positive throughout.
    pointAt(centre(1, 0) + Vector2(30.0f, 0.0f), 0.05f);
    EXPECT_TRUE(playing(item, 1)) << "the offset went up";
    EXPECT_FALSE(playing(item, 0));
    pointAt(centre(1, 0) + Vector2(10.0f, 0.0f), 0.05f);
    EXPECT_TRUE(playing(item, 0)) << "the offset went down";
    EXPECT_FALSE(playing(item, 1));
    pointAt(centre(1, 0) + Vector2(40.0f, 0.0f), 0.05f);
    EXPECT_TRUE(playing(item, 1));
    EXPECT_FALSE(playing(item, 0));

    // Held still: 0.08 s of frames of 0.05 s keep it, the third still frame stops it.
    pointAt(centre(1, 0) + Vector2(40.0f, 0.0f), 0.05f);
    EXPECT_TRUE(playing(item, 1));
    pointAt(centre(1, 0) + Vector2(40.0f, 0.0f), 0.05f);
    EXPECT_TRUE(playing(item, 1));
    // After two still frames 0.10 s have passed, more than the hold, and the sound is still on. It
    // is the frame after the hold has run out that stops it.
    pointAt(centre(1, 0) + Vector2(40.0f, 0.0f), 0.05f);
    EXPECT_FALSE(playing(item, 1));
    EXPECT_FALSE(playing(item, 0));
    releaseButton();
    rest(item);
    settle();
    EXPECT_FALSE(playing(item, 0));
    EXPECT_FALSE(playing(item, 1));
}

TEST_F(DragLineItemTest, AShortPressBuildsNothingAndKeepsTheSelection)
{
    cDragLineItem* item = grid({"1L23"}, 2);
    // A third of a cell is too little to choose a direction, so the press acts as a plain
    // selection and the release leaves the piece selected.
    dragBy(1, 0, Vector2(20.0f, 0.0f));
    EXPECT_TRUE(item->getLine().empty());
    EXPECT_EQ(item->getDirection(), cBasicCell::CELL_NONE);
    releaseButton();
    rest(item);
    settle();
    EXPECT_EQ(board->steps, 0);
    EXPECT_EQ(board->selected, item);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(rowText(0, 4), "1023");
    EXPECT_FALSE(item->isBusy());
}

TEST_F(DragLineItemTest, AfterTheLevelsEndTheItemNeverDragsAgain)
{
    // Mid-drag: the line is let go and the drag ends on the next frame.
    cDragLineItem* item = grid({"1L23"}, 2);
    dragBy(1, 0, Vector2(70.0f, 0.0f));
    ASSERT_EQ(item->getLine().size(), 4u);
    item->forceFree();
    // `forceFree` by itself is not enough for the checks below: the drag state, the line and the
    // busy marks are cleared when the next frame runs. The 70 units dragged so far are dropped, as
    // no release turned them into a cell change.
    frame(0.02f);
    EXPECT_TRUE(item->isForced());
    EXPECT_EQ(item->getDragState(), UInt(cDragLineItem::DRAG_IDLE));
    EXPECT_TRUE(item->getLine().empty());
    for (UInt col = 0; col < 4; ++col)
        EXPECT_FALSE(at(col, 0)->isBusy());
    EXPECT_EQ(rowText(0, 4), "1023");
    EXPECT_EQ(board->steps, 0) << "no slide happened";

    item = grid({"1L23"}, 2);
    item->forceFree();
    // Unlocking the piece afterwards must not bring dragging back, so the same drag that would
    // slide it at upgrade 2 now does nothing.
    item->unlock();
    dragBy(1, 0, Vector2(70.0f, 0.0f));
    releaseButton();
    settle();
    EXPECT_EQ(item->getDragState(), UInt(cDragLineItem::DRAG_IDLE));
    EXPECT_TRUE(item->getLine().empty());
    EXPECT_EQ(rowText(0, 4), "1023");
    EXPECT_EQ(board->steps, 0);
}

TEST_F(DragLineItemTest, CellsWithoutWidthSlideNothing)
{
    // With a cell size of 0 the loop has no length, so there is nothing to wrap by or to round to,
    // and a division by it would give no usable position. The drag must still end, with the pieces
    // where they were and no move counted.
    cDragLineItem* item = grid({"1L23"}, 2, 0.0f);
    const Vector2 before = at(3, 0)->getPosition();
    dragBy(1, 0, Vector2(90.0f, 0.0f));
    pointAt(centre(1, 0) + Vector2(400.0f, 0.0f));
    EXPECT_EQ(at(3, 0)->getPosition(), before);
    releaseButton();
    EXPECT_LT(rest(item), 250);
    settle();
    EXPECT_EQ(at(3, 0)->getPosition(), before);
    EXPECT_EQ(rowText(0, 4), "1023");
    EXPECT_EQ(board->steps, 0);
}

TEST_F(DragLineItemTest, ColoursOneAndThreeAtLevelOneAreDragLinePieces)
{
    for (UInt color = 0; color < 6; ++color) {
        cItem* item = makeItemPrototype(root, cBasicItem::eItemColor(color), cBasicItem::LEVEL_1);
        // The cast gives null both for a piece of another class and for no piece at all, so the
        // other four colours only have to be something else.
        EXPECT_EQ(dynamic_cast<cDragLineItem*>(item) != nullptr, color == 1 || color == 3) << color;
    }
}

namespace {

// Reads the real piece documents in place of made-up ones, to check that the shipped numbers reach
// the piece. It needs device resources of its own for the textures those documents name.
class DragLineDataTest : public ItemTest::ItemFixture {
protected:
    void putMoreData() override
    {
        ItemFixture::putMoreData();
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game/board/items", "textures/board"}) {
            // The base fixture has already written its own files, so the shipped folders are
            // copied over them and win wherever names meet.
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        textures = std::make_unique<HudTest::FakeDeviceResources>();
    }
    void TearDown() override
    {
        // The base goes first, so whatever it tears down can still use the device resources, which
        // are let go only afterwards.
        ItemFixture::TearDown();
        textures.reset();
    }
    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace

TEST_F(DragLineDataTest, TheShippedDragLinePiecesReadTheirSpeedAndHiddenHighlight)
{
    for (int c : {1, 3}) {
        // The file name is the colour followed by the level, so this gives item11.xml and
        // item31.xml.
        const std::string path = "game/board/items/item" + std::to_string(c) + "1.xml";
        iXML* document = resources->getXML(path);
        ASSERT_NE(document, nullptr) << path;
        cDragLineItem* proto = new cDragLineItem(root);
        proto->loadXML(document);
        EXPECT_EQ(proto->cBasicItem::getColor(), cBasicItem::eItemColor(c)) << path;
        EXPECT_EQ(proto->getLevel(), cBasicItem::LEVEL_1) << path;
        EXPECT_FLOAT_EQ(proto->getBackSpeed(), 100.0f) << path;
        EXPECT_EQ(proto->getHighlightPicture()->getPictures().size(), 1u) << path << ": the highlight picture";
        EXPECT_FALSE(proto->getHighlightPicture()->isVisible()) << path;
        // The highlight hangs under the root and not under the piece, so it does not travel with
        // the piece as a child would.
        EXPECT_EQ(proto->getHighlightPicture()->getParent(), root) << path;
    }
}
