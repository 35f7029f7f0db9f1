// The board's selection of the first piece of a move and its cursor: the
// two-click rules, the cursor's fades, and the search for the nearest lock.

#include "unit/Game/BoardSelectFixture.h"
#include "unit/Ui/FakeXML.h"

#include "Game/Board/Items/cLockedItem.h"

#include <functional>

namespace {

using namespace BoardSelectTest;

class BoardSelectionTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // Every exchange is tried and swapped back.
        fillWithoutMoves();
        // Clears any change flag left by the filling, so that a true isBoardChanged comes from the
        // test's own clicks.
        board->settle();
    }
    // Asked afresh on every use, since a test may delete the cursor and have the board make
    // another.
    static cCursor* cursor() { return cCursor::getInstance(); }
    void frames(int _count, Float _dt)
    {
        for (int f = 0; f < _count; ++f)
            frame(_dt);
    }
};

TEST_F(BoardSelectionTest, AFirstClickPutsTheCursorOnThePieceFadingIn)
{
    cItem* first = item(1, 1);
    first->select();
    EXPECT_EQ(board->getSelectedItem(), first);
    EXPECT_TRUE(board->isBoardChanged());
    ASSERT_TRUE(cursor());
    EXPECT_EQ(cursor()->getParent(), first);
    EXPECT_TRUE(cursor()->isVisible());
    EXPECT_EQ(cursor()->getPosition(), first->getPosition());
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), 0.0f);
    // With a show time of 0.5 s, 0.25 s gives alpha 0.5; the next 0.3 s passes the end, and alpha
    // stops at 1.
    frame(0.25f);
    EXPECT_NEAR(cursor()->getAlpha(), 0.5f, 1e-4f) << "half of the show time";
    frame(0.3f);
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), 1.0f);
}

TEST_F(BoardSelectionTest, ANeighbourStartsTheExchangeAndEndsTheSelection)
{
    cItem* first = item(1, 1);
    cItem* second = item(2, 1);
    first->select();
    frame(0.25f);
    board->settle();

    second->select();
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(second->isSelected()) << "the second piece's own look is reset too";
    EXPECT_TRUE(first->isInterchanging());
    EXPECT_TRUE(board->isBoardChanged());

    // From alpha 0.5 at one alpha a second: half the hide time.
    frame(0.25f);
    EXPECT_EQ(cursor()->getParent(), first) << "still fading on the first piece";
    EXPECT_NEAR(cursor()->getAlpha(), 0.25f, 1e-4f);
    // Two frames take 0.3 s, more than the 0.25 s left of the fade. Only at its end does the
    // cursor go back to the board and hide.
    frames(2, 0.15f);
    EXPECT_EQ(cursor()->getParent(), board);
    EXPECT_FALSE(cursor()->isVisible());
}

TEST_F(BoardSelectionTest, ARefusedExchangeMovesTheSelectionToTheSecondPiece)
{
    // Neither cell shares an edge with (0, 0), so no exchange starts and the second click counts
    // as a new first one. The cursor changes its parent at once, without fading out on the first
    // piece.
    struct Case {
        const char* what;
        UInt col, row;
    } cases[] = {{"diagonal", 1, 1}, {"two cells away", 2, 0}};
    for (const Case& each : cases) {
        cItem* first = item(0, 0);
        cItem* second = item(each.col, each.row);
        first->select();
        board->settle();
        second->select();
        EXPECT_EQ(board->getSelectedItem(), second) << each.what;
        EXPECT_FALSE(first->isSelected()) << each.what;
        EXPECT_TRUE(second->isSelected()) << each.what;
        EXPECT_FALSE(first->isInterchanging()) << each.what;
        EXPECT_EQ(cursor()->getParent(), second) << each.what;
        EXPECT_TRUE(board->isBoardChanged()) << each.what;
        second->deselect();
        EXPECT_EQ(board->getSelectedItem(), nullptr) << each.what;
    }
}

TEST_F(BoardSelectionTest, SelectingTheSelectedPieceAgainChangesNothing)
{
    cItem* first = item(1, 1);
    first->select();
    // Leaves the fade half done at alpha 0.5: a fade started again would go back to 0 and show in
    // the last check.
    frame(0.25f);
    board->settle();
    const Float alpha = cursor()->getAlpha();

    first->select();
    board->select(*first);
    board->selectSecond(*first);
    EXPECT_EQ(board->getSelectedItem(), first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(board->isBoardChanged());
    EXPECT_EQ(cursor()->getParent(), first);
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), alpha) << "no fresh fade-in";
}

TEST_F(BoardSelectionTest, ASelectionDuringTheFadeOutIsNotHiddenByItsEnd)
{
    cItem* first = item(0, 0);
    cItem* other = item(2, 2);
    first->select();
    // These 0.6 s complete the fade-in of 0.5 s, so the fade-out starts from alpha 1 and is half
    // done after another 0.5 s.
    frames(3, 0.2f);
    first->deselect();
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    frame(0.5f);
    ASSERT_EQ(cursor()->getParent(), first) << "half-way through the fade-out";

    other->select();
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), 0.0f) << "a fresh fade-in from nothing";
    // Two seconds outlast both the new fade-in and what was left of the old fade-out. If the old
    // one's end still acted, the cursor would be hidden under the board by now.
    frames(10, 0.2f);
    EXPECT_EQ(cursor()->getParent(), other);
    EXPECT_TRUE(cursor()->isVisible());
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), 1.0f);
}

TEST_F(BoardSelectionTest, DeselectEndsTheSelectionEvenWhenThePieceDoesNotAnswer)
{
    cItem* first = item(0, 0);
    // Chosen by the board alone: the piece does not count itself selected and never calls back.
    board->selectFirst(*first);
    EXPECT_FALSE(first->isSelected());
    board->settle();
    board->deselect();
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    EXPECT_TRUE(board->isBoardChanged());
    frames(4, 0.3f);
    EXPECT_EQ(cursor()->getParent(), board);
    EXPECT_FALSE(cursor()->isVisible());

    board->settle();
    board->deselect(*item(1, 1));
    EXPECT_FALSE(board->isBoardChanged()) << "a piece that is not selected changes nothing";
}

TEST_F(BoardSelectionTest, EverySelectionOperationTakesTheHintDown)
{
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"select", [&] { board->select(*item(0, 0)); }},
        {"selectFirst", [&] { board->selectFirst(*item(0, 0)); }},
        {"selectSecond without a selection", [&] { board->selectSecond(*item(0, 0)); }},
        {"deselect of another piece", [&] { board->deselect(*item(2, 2)); }},
        {"deselect", [&] { board->deselect(); }},
    };
    for (const auto& [what, operation] : operations) {
        // Drops the selection left by the previous operation. It has to come before hint(),
        // because deselect takes the hint down itself and the check would then prove nothing.
        board->deselect();
        board->hint(item(1, 1));
        operation();
        EXPECT_EQ(board->getHintedItem(), nullptr) << what;
    }
}

TEST_F(BoardSelectionTest, ACursorGoneWithItsPieceIsMadeAgainUnderTheBoard)
{
    cItem* first = item(0, 0);
    first->select();
    // Plays the end of a piece that takes its child cursor with it. The piece itself stays
    // selected here, and by the end of its deselect below a new cursor must exist.
    delete cursor();
    ASSERT_FALSE(cCursor::exists());
    first->deselect();
    ASSERT_TRUE(cCursor::exists());
    item(1, 1)->select();
    EXPECT_EQ(cursor()->getParent(), item(1, 1));
    // The new cursor does not have the 0.5 s from the board's data, so one long frame is run; it
    // is enough while the default show time is at most 1 s.
    frame(1.0f);
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), 1.0f) << "the new cursor fades with the default show time";
}

TEST_F(BoardSelectionTest, TimesOfZeroOrLessShowAndHideAtOnce)
{
    // No frame is run in this test: a show time of 0 must give full alpha within select, and a
    // hide time of -1 must return the cursor to the board within deselect.
    UiTest::FakeXML times({{L"ShowTime", L"0"}, {L"HideTime", L"-1"}, {L"Enable", L"1"}});
    cursor()->loadXML(&times);
    item(0, 0)->select();
    EXPECT_FLOAT_EQ(cursor()->getAlpha(), 1.0f);
    item(0, 0)->deselect();
    EXPECT_EQ(cursor()->getParent(), board);
    EXPECT_FALSE(cursor()->isVisible());
}

// Locked pieces placed by hand: what the key's flight asks for.
class NearestLockTest : public BoardFixture {
protected:
    // Builds a lock that is put on no cell and adds it to the registry, where the search finds it.
    // This fixture leaves the board unfilled, so the locks stand in the registry in the order of
    // the calls.
    cLockedItem* lock(Float _x, Float _y)
    {
        auto* locked = new cLockedItem(board);
        locked->setBlock(Item::BLOCK_LOCKED);
        locked->setPosition(Vector2(_x, _y));
        cBoard::getItemRegistry().push_back(locked);
        return locked;
    }
};

TEST_F(NearestLockTest, TheFilterWantsALockNoKeyIsOpening)
{
    cLockedItem* locked = lock(0, 0);
    struct Case {
        Item::eItemBlock block;
        Bool unlocking;
        Bool passes;
    } cases[] = {{Item::BLOCK_LOCKED, false, true}, {Item::BLOCK_LOCKED, true, false},
                 {Item::BLOCK_FREE, false, false},  {Item::BLOCK_CAGED1, false, false},
                 {Item::BLOCK_CAGED2, false, false}, {Item::BLOCK_BLOCKED, false, false}};
    for (const Case& each : cases) {
        locked->setBlock(each.block);
        locked->setUnlocking(each.unlocking);
        EXPECT_EQ(cBoard::locksFilter(locked), each.passes) << each.block << " " << each.unlocking;
    }
    EXPECT_FALSE(cBoard::locksFilter(nullptr));
}

TEST_F(NearestLockTest, TheNearestLockWinsAndTheFirstMetOnATie)
{
    EXPECT_EQ(board->getNeerLockedItem(Vector2(0, 0)), nullptr) << "no lock on the board";
    cLockedItem* left = lock(100, 100);
    cLockedItem* right = lock(140, 100);
    cLockedItem* far = lock(400, 400);
    struct Case {
        Vector2 point;
        cLockedItem* expected;
    } cases[] = {{{90, 100}, left}, {{150, 100}, right}, {{120, 100}, left}, {{120, 50}, left}, {{390, 380}, far}};
    // (120, 100) is 20 units from both near locks and (120, 50) about 54 from both, so left,
    // registered first, wins each tie. (90, 100) is no tie: 10 units from left and 50 from right.
    for (const Case& each : cases)
        EXPECT_EQ(board->getNeerLockedItem(each.point), each.expected) << each.point.x << "," << each.point.y;

    // The same tie with the registry the other way round.
    std::swap(cBoard::getItemRegistry()[0], cBoard::getItemRegistry()[1]);
    EXPECT_EQ(board->getNeerLockedItem(Vector2(120, 100)), right);
}

TEST_F(NearestLockTest, ALockBeingOpenedOrLeavingIsPassedOver)
{
    cLockedItem* opening = lock(100, 100);
    cLockedItem* other = lock(300, 100);
    // The search starts from this lock's own position, at distance 0, so getting the one 200 units
    // away shows that it was passed over. tryUnlock sets the mark that setUnlocking(false) takes
    // off below.
    opening->tryUnlock();
    EXPECT_EQ(board->getNeerLockedItem(Vector2(100, 100)), other);
    opening->setUnlocking(false);
    // The unlocking mark is already off, so being busy is the one thing that keeps this lock out.
    opening->setBusy(true);
    EXPECT_EQ(board->getNeerLockedItem(Vector2(100, 100)), other) << "not valid";
    opening->setBusy(false);
    EXPECT_EQ(board->getNeerLockedItem(Vector2(100, 100)), opening);
}

} // namespace
