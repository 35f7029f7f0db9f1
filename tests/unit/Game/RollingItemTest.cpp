// The rolling piece: the face its motion picks, the roll added to its strip,
// the snap to whole frames while it is dragged, the roll back to its front and
// what comes after, the selection it drops when moved, and the values its file
// may not hold.

#include "unit/Game/ItemFixture.h"

#include <cmath>

using namespace Engine;
using namespace ItemTest;

namespace {

// The way a piece of diameter 2 rolls in one full turn, π times 2, and so the length of its strip.
constexpr Float kStrip = 2.0f * 3.1415927f;

// The piece stands in column 1 of the lower row of a board 3 wide and 2 high. Its three faces have
// strips of different lengths, 4 frames for the one it starts with, 8 for horizontal and 6 for
// vertical, so the frame count tells which one shows.
class RollingItemTest : public ItemFixture {
protected:
    void SetUp() override
    {
        // The base has to be set up first, since the table used next belongs to it.
        ItemFixture::SetUp();
        table->build(3, 2);
        proto = prototype<cRollingItem>("Rolling");
        piece = place(proto, 1, 1);
    }
    // The piece moved by the offset from where it stands.
    void moveBy(Float _dx, Float _dy) { piece->setPosition(piece->getPosition() + Vector2(_dx, _dy)); }
    Bool showsHorizontal() const { return piece->getFramesCount() == 8; }
    Bool showsVertical() const { return piece->getFramesCount() == 6; }

    cRollingItem* proto = nullptr;
    cRollingItem* piece = nullptr;
};

} // namespace

TEST_F(RollingItemTest, TheFileSetsTheStripsToOneTurnOfTheDiameter)
{
    EXPECT_FLOAT_EQ(proto->getDiameter(), 2.0f);
    EXPECT_FLOAT_EQ(proto->getRestoreFrontTime(), 0.4f);
    EXPECT_NEAR(proto->getHorizontalFace().state.getAnimLength(), kStrip, 1e-5f) << "the file's length is overridden";
    EXPECT_TRUE(proto->getHorizontalFace().state.getAnimLoop());
    EXPECT_NEAR(proto->getVerticalFace().state.getAnimLength(), kStrip, 1e-5f);
    EXPECT_EQ(piece->getVerticalFace().state.getFramesCount(), 6u) << "clones keep the faces";
    EXPECT_FLOAT_EQ(piece->getDiameter(), 2.0f);

    // Each refused value falls back to a default: diameter 1, which gives a strip of π, and a
    // restore time of 0.2 s. A frame count that is refused leaves one frame.
    cRollingItem* flat = prototype<cRollingItem>("Flat");
    EXPECT_FLOAT_EQ(flat->getDiameter(), 1.0f) << "a diameter of 0 is refused";
    EXPECT_FLOAT_EQ(flat->getRestoreFrontTime(), 0.2f) << "so is a restore time below 0";
    EXPECT_NEAR(flat->getVerticalFace().state.getAnimLength(), 3.1415927f, 1e-5f);
    EXPECT_EQ(flat->getVerticalFace().state.getFramesCount(), 1u);
    const std::vector<std::string> log = syslogEntries();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& _entry) { return _entry.find("refused") != std::string::npos; }),
              3)
        << "one line each for the diameter, the restore time and the frame count";

    // The balance has to exist before the prototype is made for its time of 0.3 to be picked up.
    balance = std::make_unique<cBalance>();
    EXPECT_FLOAT_EQ(prototype<cRollingItem>("Blue")->getRestoreFrontTime(), 0.3f) << "the balance's time";
}

TEST_F(RollingItemTest, MotionPicksTheFaceOfItsDominantAxisAndRollsItsStrip)
{
    const Float start = piece->getAnimPos();
    // Equal shares on both axes, whatever their signs, and a step of no length name no dominant
    // axis. The position still adds up: 4 - 2 = 2 across and 4 + 2 = 6 down.
    moveBy(4.0f, 4.0f);
    moveBy(-2.0f, 2.0f);
    moveBy(0.0f, 0.0f);
    EXPECT_EQ(piece->getFramesCount(), 4u) << "an exact diagonal keeps the face";
    EXPECT_FLOAT_EQ(piece->getAnimPos(), start);
    EXPECT_EQ(piece->getPosition(), centre(1, 1) + Vector2(2.0f, 6.0f));

    // Closed by hand, so that the open state seen later can only come from the change of face.
    piece->setEyesState(false);
    moveBy(1.0f, 3.0f);
    EXPECT_TRUE(showsVertical());
    EXPECT_FLOAT_EQ(piece->getAnimPos(), 3.0f) << "a new face starts its strip at 0";
    EXPECT_TRUE(piece->getEyesState()) << "a new face counts as open eyes";
    // Still vertical, as 1 outweighs 0.5, so the strip goes on from 3 to 3 - 1 = 2 instead of
    // starting again.
    moveBy(0.5f, -1.0f);
    EXPECT_FLOAT_EQ(piece->getAnimPos(), 2.0f) << "upwards runs the strip backwards";

    piece->setEyesState(false);
    moveBy(2.5f, 1.0f);
    EXPECT_TRUE(showsHorizontal());
    EXPECT_FLOAT_EQ(piece->getAnimPos(), 2.5f);
    EXPECT_TRUE(piece->getEyesState());
    // The strip position is now beyond the strip's length and has to wrap: 2.5 / 2π * 8 is 3.18,
    // so frame 3 shows, just as it would without the extra turn.
    moveBy(kStrip, 0.0f);
    piece->makeTransform();
    EXPECT_EQ(piece->getAnimFrame(), UInt(2.5f / kStrip * 8.0f)) << "one turn later the same frame shows";
}

TEST_F(RollingItemTest, ADraggedPieceTurnsByWholeFramesAndIgnoresSmallerSteps)
{
    piece->setRollByFrames(true);
    const Vector2 from = piece->getPosition();
    // One horizontal frame is 2π / 8 = 0.785 long, so 0.7 is too short: neither the piece nor its
    // strip moves.
    moveBy(0.7f, 0.1f);
    EXPECT_TRUE(showsHorizontal()) << "even an ignored step turns the face";
    EXPECT_EQ(piece->getPosition(), from);
    EXPECT_FLOAT_EQ(piece->getAnimPos(), 0.0f);

    // Two frames of 2π / 8, plus 0.01; the other axis in proportion.
    moveBy(2.0f, 1.0f);
    // 2.0 holds 2.55 frames, of which two count: 1.571 + 0.01 = 1.581. The small extra puts the
    // strip just past the edge of frame 2, where rounding can't show frame 1. The y moves half as
    // far, as in the step asked for.
    const Float roll = kStrip / 8.0f * 2.0f + 0.01f;
    EXPECT_NEAR(piece->getPosition().x, from.x + roll, 1e-4f);
    EXPECT_NEAR(piece->getPosition().y, from.y + roll / 2.0f, 1e-4f);
    EXPECT_NEAR(piece->getAnimPos(), roll, 1e-4f);
    EXPECT_EQ(piece->getAnimFrame(), 2u);

    piece->setRollByFrames(false);
    // Shorter than a frame, so it would have been ignored a moment ago.
    moveBy(0.25f, 0.0f);
    EXPECT_NEAR(piece->getAnimPos(), roll + 0.25f, 1e-4f) << "without the drag every step rolls";
}

TEST_F(RollingItemTest, RestoreRollsToTheNearerEndThenClosesTheEyes)
{
    // A long frame (the longest step the timer allows) carries the last case past 0 in one step.
    const struct {
        Float position;
        // The sign of the expected speed: 1 rolls on to the end of the strip, -1 back to its
        // start. Exactly half a turn rolls on, a little less rolls back.
        Float direction;
        // At a whole strip per 0.4 s, about 15.7 units a second, a step of 0.1 s covers 1.57 units
        // and overshoots the last row's distance of 1.
        Float dt;
    } cases[] = {{kStrip * 0.5f, 1.0f, 0.02f},
                 {kStrip * 0.5f - 0.01f, -1.0f, 0.02f},
                 {kStrip * 0.9f, 1.0f, 0.02f},
                 {1.0f, -1.0f, 0.02f},
                 {1.0f, -1.0f, 0.1f}};
    for (const auto& c : cases) {
        moveBy(0.0f, 0.0f);
        piece->makeHorizontal();
        piece->setAnimPos(c.position);
        piece->setEyesState(true);
        piece->restoreFront();
        EXPECT_FALSE(piece->isRestored()) << c.position;
        EXPECT_NEAR(piece->getRestoreSpeed(), c.direction * kStrip / 0.4f, 1e-3f) << c.position;
        int frames = 0;
        // The count of frames ends the loop if the piece never arrives, so the test fails instead
        // of hanging.
        while (!piece->isRestored() && frames < 20) {
            frame(c.dt);
            ++frames;
        }
        EXPECT_TRUE(piece->isRestored()) << c.position;
        // The farthest way is half a strip, 0.2 s at this speed, and the piece can only stop on a
        // whole step, which adds at most one more.
        EXPECT_LE(frames * c.dt, 0.2f + c.dt + 0.001f) << c.position << ": at most half the restore time";
        EXPECT_TRUE(piece->isFront()) << c.position;
        if (c.direction > 0) {
            EXPECT_FLOAT_EQ(piece->getAnimPos(), 0.0f) << c.position << ": past the end the strip starts again";
        }
        // Past the start too: a position left below 0 would show a late frame
        // once the drawing wraps it into the strip, and the piece would rest turned away.
        EXPECT_GE(piece->getAnimPos(), 0.0f) << c.position << " at " << c.dt;
        // Within the first frame, 2π / 8 long: anything further would show a side.
        EXPECT_LT(piece->getAnimPos(), kStrip / 8.0f) << c.position << " at " << c.dt;
        EXPECT_NEAR(piece->getEyesDelay(), 0.1f, 1e-6f) << c.position << ": the eyes close 0.1 s later";
        // Pushes the pending closing of the eyes far away, so it does not fall among the next
        // row's frames.
        piece->delayCloseEyes(100.0f);
    }
}

TEST_F(RollingItemTest, APieceOnItsFrontDoesNotRestoreButFinishesWhatWaits)
{
    piece->makeHorizontal();
    // Not at 0, but still inside the first frame, which ends at 0.785; that is enough to count as
    // front.
    piece->setAnimPos(0.5f);
    ASSERT_TRUE(piece->isFront());
    piece->setEyesState(true);
    // A swap is marked as under way without any partner being there.
    piece->setInterchanged(2);
    piece->restoreFront();
    EXPECT_TRUE(piece->isRestored());
    EXPECT_EQ(piece->getInterchanged(), 0) << "a swap whose partner is gone ends";
    EXPECT_TRUE(piece->getEyesTarget()) << "and the eyes stay";

    // One call settles one thing: the first ended the swap, and only this second one gets to the
    // eyes.
    piece->restoreFront();
    EXPECT_TRUE(piece->isRestored());
    EXPECT_FALSE(piece->getEyesTarget()) << "closing";
    EXPECT_TRUE(piece->hasTask());
}

// A piece turned from its front is not still: a board at rest wakes as it turns.
TEST_F(RollingItemTest, TurningFromTheFrontWakesABoardAtRest)
{
    piece->makeHorizontal();
    ASSERT_TRUE(piece->isFront());
    // Set after the face is chosen, so only the turn of the strip can wake the board.
    boardAtRest = true;
    piece->setAnimPos(0.5f);
    EXPECT_TRUE(boardAtRest) << "still the front frame";
    // 2.0 / 0.785 lies in frame 2, a side. What wakes the board is leaving frame 0, not the change
    // of position.
    piece->setAnimPos(2.0f);
    ASSERT_FALSE(piece->isFront());
    EXPECT_FALSE(boardAtRest);
    boardAtRest = true;
    piece->setAnimFrame(3);
    EXPECT_TRUE(boardAtRest) << "from one side frame to another";
    piece->setAnimFrame(0);
    piece->setAnimFrame(2);
    EXPECT_FALSE(boardAtRest);
    stirBoard();
}

TEST_F(RollingItemTest, ARestoringPieceThatCanFallFalls)
{
    piece = place(proto, 1, 0);
    // Empties the cell below the piece; freeAll then carries out the release at once, so the cell
    // is free before the roll starts.
    place(proto, 1, 1)->release();
    cScavenger::freeAll();
    piece->makeHorizontal();
    piece->setAnimPos(2.0f);
    piece->restoreFront();
    ASSERT_FALSE(piece->isRestored());
    // Rolling back 2.0 units at 15.7 a second needs about 0.13 s. After only 0.02 s the piece
    // counts as restored because the fall ends the roll early.
    frame(0.02f);
    EXPECT_TRUE(piece->isRestored());
    EXPECT_TRUE(piece->isMoving());
    EXPECT_EQ(piece->getCell(), cell(1, 1));
}

TEST_F(RollingItemTest, AMovedPieceDropsItsSelectionUnlessItIsDisabled)
{
    host = std::make_unique<RecordingHost>();
    piece->select();
    moveBy(5.0f, 0.0f);
    EXPECT_FALSE(piece->isSelected());
    EXPECT_EQ(host->log, (std::vector<std::string>{"select", "deselect"}));

    // Disabled before it is selected again, so that the next move meets a piece that is both.
    piece->disable();
    piece->select();
    const Float position = piece->getAnimPos();
    moveBy(5.0f, 0.0f);
    EXPECT_TRUE(piece->isSelected());
    EXPECT_FLOAT_EQ(piece->getAnimPos(), position) << "placed without rolling";
    // Both moves of 5 count for the position, the one that rolled and the one that did not.
    EXPECT_EQ(piece->getPosition(), centre(1, 1) + Vector2(10.0f, 0.0f));
    piece->enable();

    // Without a selection, and enabled again, only the shake is left to keep the piece from
    // rolling.
    piece->deselect();
    piece->shake(Vector2(4.0f, 0.0f), 0.2f, 0.0f);
    ASSERT_TRUE(piece->isShaking());
    moveBy(5.0f, 0.0f);
    EXPECT_FLOAT_EQ(piece->getAnimPos(), position) << "a shaking piece does not roll";
}

TEST_F(RollingItemTest, AnUnmatchedSwapWaitsForBothFrontsBeforeItGoesBack)
{
    balance = std::make_unique<cBalance>();
    cRollingItem* wide = prototype<cRollingItem>("Wide");
    // The piece from SetUp stands in the cell the right partner needs.
    piece->release();
    cRollingItem* left = place(wide, 0, 1);
    cRollingItem* right = place(wide, 1, 1);
    // A strip of 40π units: the swap's 60 units leave the piece short of half a turn.
    ASSERT_TRUE(left->interchange(*right));
    // Shared by both waiting loops, so together they may take 40 frames, or 2 s, before the checks
    // fail.
    int frames = 0;
    while ((left->isInterchanging() || right->isInterchanging()) && frames < 10) {
        frame(0.05f);
        ++frames;
    }
    EXPECT_FALSE(left->isFront());
    // 60 units are less than half of the strip, 62.8, so the piece is turned away when the swap
    // ends and has to roll before the wait may begin.
    EXPECT_FALSE(left->isRestored()) << "rolling back to the front";
    EXPECT_FALSE(left->isIncorrectMoving()) << "the wait starts at the front";
    // The swap stays marked through the roll; clearing it here would lose the way back.
    EXPECT_EQ(left->getInterchanged(), 1);
    while (!left->isIncorrectMoving() && frames < 40) {
        frame(0.05f);
        ++frames;
    }
    EXPECT_TRUE(left->isFront());
    EXPECT_TRUE(left->isRestored());
    // Two more seconds for the wait at the front, the way back and the roll that follows it.
    for (int f = 0; f < 40; ++f)
        frame(0.05f);
    EXPECT_EQ(left->getCell(), cell(0, 1)) << "back in its cell";
    EXPECT_EQ(left->getPosition(), centre(0, 1));
    EXPECT_EQ(right->getPosition(), centre(1, 1));
    EXPECT_EQ(left->getInterchanged(), 0);
    EXPECT_TRUE(left->isFront());
}
