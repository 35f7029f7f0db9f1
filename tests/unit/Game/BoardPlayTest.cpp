// The board's level run: starting and playing, the frame's steps, the finish
// with the filling that follows it, the remedy for a board without moves and
// the record of top-level pieces.

#include "unit/Game/BoardFixture.h"

#include "Game/Board/Matches/cMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace BoardTest;

namespace {

// Plays a 6 by 6 board through its level: start, frames, finish and the remedy for a board without
// moves. Tests lay out pieces by rows of colour digits, call starting(), then either step frames
// or call a board method directly, and read the outcome from the cells, the item registry and the
// board's state. The registry, the matching switch, the finish callback and the hint wait are
// shared outside any one board object, so cases that need a fresh board must reset what the last
// one left behind.
const Colours everyColour = {Item::COLOR_0, Item::COLOR_1, Item::COLOR_2,
                             Item::COLOR_3, Item::COLOR_4, Item::COLOR_5};

// Colour (c + 2r) mod 6: no run of three and no swap that makes one.
const std::vector<std::string> noMoveRows = {"012345", "234501", "450123", "012345", "234501", "450123"};

// Counts the quiet frames, in which the board looks after its tips.
class TipCountingBoard : public FixtureBoard {
public:
    explicit TipCountingBoard(cView* _parent) : FixtureBoard(_parent) {}
    // Replaces the board's own tip handling, so on this board a quiet frame only raises the count.
    void checkTips() override { ++quietFrames; }
    int quietFrames = 0;
};

class BoardPlayTest : public BoardFixture {
protected:
    TipCountingBoard& openCounting()
    {
        counting = &open<TipCountingBoard>(everyColour);
        return *counting;
    }
    // Drops the board and makes a new one for the next case.
    void reopen()
    {
        // The old board goes first, then the pieces waiting to be freed. The matching switch
        // outlives the board and starting() raises it, so it is lowered by hand to let each case
        // begin alike.
        delete board;
        board = nullptr;
        cScavenger::freeAll();
        matchingSwitch = false;
        open(everyColour);
    }
    static int leaving()
    {
        // The registry spans the whole class rather than one board, so this counts leaving pieces
        // wherever they are.
        return int(std::count_if(cBoard::getItemRegistry().begin(), cBoard::getItemRegistry().end(),
                                 [](cItem* item) { return item->isLeaving(); }));
    }

    // Keeps each argument it is called with, so a test can check both how often the callback came
    // and with what.
    static void onFinished(void* _data) { finishedWith.push_back(_data); }

    TipCountingBoard* counting = nullptr;
    static inline std::vector<void*> finishedWith;
};

TEST_F(BoardPlayTest, ALevelRunsFromStartingToTheFinishCallback)
{
    // The list is static and outlives the fixture object, so calls from an earlier test must be
    // cleared.
    finishedWith.clear();
    cBoard::onFinishBoard = &BoardPlayTest::onFinished;
    open(everyColour);
    board->playing();
    EXPECT_EQ(board->getState(), cBoard::NOT_STARTED) << "playing only follows starting";

    // Colour 2 is recorded and automatic matching switched off before the start, so the checks
    // below show that starting() resets both.
    UInt colour = 2;
    board->putMaximumUpdate(&colour);
    board->setAutoMatchEnable(false);
    board->starting();
    EXPECT_EQ(board->getState(), cBoard::PLAYING);
    EXPECT_TRUE(matchingSwitch);
    EXPECT_TRUE(board->isAutoMatchEnable());
    EXPECT_FALSE(board->isColorDone(Item::COLOR_2)) << "each level counts its top-level pieces afresh";

    // A fixed seed makes the random filling repeatable.
    seedRandom(5);
    board->fillRandom(true);
    ASSERT_TRUE(settle());

    // Only the address is used, as an identity the callback must hand back. It is no real game, so
    // nothing may read through it.
    int token = 0;
    // Empties the sounds collected so far, leaving only those of the finish for the next call.
    heard();
    board->finish(reinterpret_cast<cGame*>(&token));
    EXPECT_EQ(board->getState(), cBoard::FINISHED);
    EXPECT_FALSE(matchingSwitch);
    EXPECT_FALSE(board->isAutoMatchEnable());
    EXPECT_EQ(heard(), (std::vector<std::string>{"LevelFinishTheme", "EndLevel"}));

    // Room the filling must close before the level hears of the end.
    for (UInt r = 0; r < 3; ++r)
        at(2, r)->release();
    board->clearPools();
    int frames = 0;
    // The limit of 600 frames, ten seconds of play, keeps a missing callback from hanging the
    // test.
    while (finishedWith.empty() && frames < 600) {
        // Sampled before the frame because the callback comes somewhere inside it: the board may
        // be full and still at either end of that frame.
        const bool ready = full() && idle();
        frame(1.0f / 60.0f);
        ++frames;
        if (!finishedWith.empty()) {
            EXPECT_TRUE(ready || (full() && idle())) << "called back before the board was full and still";
        }
    }
    ASSERT_EQ(finishedWith.size(), 1u);
    EXPECT_EQ(finishedWith[0], &token);
    EXPECT_TRUE(full());
    EXPECT_GT(frames, 2) << "the three pieces had to pour and fall first";
    // Half a second more of play, to show that the callback does not come again.
    frames = 0;
    while (frames++ < 30)
        frame(1.0f / 60.0f);
    EXPECT_EQ(finishedWith.size(), 1u) << "the filling ends once";
    EXPECT_EQ(board->getState(), cBoard::FINISHED);
}

TEST_F(BoardPlayTest, FinishDropsTheQueuedMatchesAndFreesEveryPiece)
{
    open(everyColour);
    putRows(noMoveRows);
    // The bottom row reads 4, 5, 0 in its first columns, so recolouring two pieces gives 0, 0, 0.
    // The qualified call runs the cBasicItem version even where a derived class has its own.
    at(0, 5)->cBasicItem::setColor(Item::COLOR_0);
    at(1, 5)->cBasicItem::setColor(Item::COLOR_0);
    board->starting();
    // Finds and queues the match without running it, so finish() has something to drop.
    ASSERT_TRUE(board->processMatches());
    ASSERT_FALSE(cMatcher::getInstance()->getQueue().empty());
    EXPECT_TRUE(cMatcher::getInstance()->getQueue().front()->isAutoMatch()) << "marked as found by the search";
    for (cItem* item : cBoard::getItemRegistry())
        EXPECT_FALSE(item->isLocked());

    board->finish(nullptr);
    EXPECT_TRUE(cMatcher::getInstance()->getQueue().empty());
    for (UInt col = 0; col < 3; ++col)
        EXPECT_FALSE(at(col, 5)->isMatching()) << "column " << col;
    for (cItem* item : cBoard::getItemRegistry())
        EXPECT_TRUE(item->isLocked());
    // A frame is played because a match left in the queue would only show once the board steps.
    frame(1.0f / 60.0f);
    for (UInt col = 0; col < 3; ++col)
        EXPECT_FALSE(at(col, 5)->isMatched()) << "no match runs after the finish";
}

TEST_F(BoardPlayTest, TipsAreLookedAfterOnQuietFramesOnly)
{
    TipCountingBoard& tips = openCounting();
    // A layout without runs keeps matches out of the way, so only the changes made below can
    // disturb a frame.
    putRows(noMoveRows);
    tips.starting();

    frame(1.0f / 60.0f);
    EXPECT_EQ(tips.quietFrames, 1);
    EXPECT_FALSE(tips.isBoardChanged());

    // Nothing moves here; the flag alone makes one frame count as not quiet, and that frame clears
    // it.
    tips.setBoardChanged();
    frame(1.0f / 60.0f);
    EXPECT_EQ(tips.quietFrames, 1) << "a changed selection is not quiet";
    EXPECT_FALSE(tips.isBoardChanged()) << "cleared by every step";

    // A free top cell: the frame pours a piece in.
    at(3, 0)->release();
    frame(1.0f / 60.0f);
    EXPECT_EQ(tips.quietFrames, 1);
    EXPECT_NE(tips.getSpawnCells()[3]->getItem(), nullptr);
    ASSERT_TRUE(settle());
    // settle() plays a number of frames that is not known here, so the count is compared with its
    // value afterwards.
    const int before = tips.quietFrames;
    frame(1.0f / 60.0f);
    EXPECT_EQ(tips.quietFrames, before + 1);
}

TEST_F(BoardPlayTest, AutomaticMatchesNeedBothSwitchesAndTheFlag)
{
    struct Case {
        const char* what;
        bool autoMatch;
        bool matching;
        bool flagged;
        bool matched;
    } cases[] = {
        {"both on", true, true, true, true},
        {"automatic matching off", false, true, true, false},
        {"matching off", true, false, true, false},
        {"pieces without the auto-match flag", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A matched case alters its pieces and switches, so each case needs a new board.
        reopen();
        putRows(noMoveRows);
        // A run of three of colour 0 along the bottom row.
        at(0, 5)->cBasicItem::setColor(Item::COLOR_0);
        at(1, 5)->cBasicItem::setColor(Item::COLOR_0);
        for (UInt col = 0; col < 3; ++col)
            at(col, 5)->setAutoMatch(c.flagged);
        board->starting();
        // Set after starting(), which turns matching on itself and would undo a case that wants it
        // off.
        board->setAutoMatchEnable(c.autoMatch);
        board->setMatchingEnable(c.matching);
        frame(1.0f / 60.0f);
        for (UInt col = 0; col < 3; ++col)
            EXPECT_EQ(at(col, 5) && at(col, 5)->isMatched(), c.matched) << "column " << col;
        EXPECT_FALSE(autoMatchPass) << "raised only during the search";
    }
}

TEST_F(BoardPlayTest, ABoardWithoutMovesIsMendedOneStepAtATime)
{
    open(everyColour);
    putRows(noMoveRows);
    // The pointer serves only to replace the piece. Later checks ask the cell again, because
    // another object then stands there.
    cItem* first = at(2, 2);
    first->replaceBy(first->cBasicItem::getColor(), Item::LEVEL_0, Item::PRIZE_KEY, Item::BLOCK_CAGED1);
    at(4, 4)->replaceBy(at(4, 4)->cBasicItem::getColor(), Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_CAGED2);
    cScavenger::freeAll();
    // Pieces build matches, and so moves, only while the board plays.
    board->starting();
    cBasicItem::sPossibleMove move;
    ASSERT_FALSE(board->getPossibleMove(move));
    const Item::eItemColor colour = at(2, 2)->cBasicItem::getColor();

    // Bound pieces come first: each call frees one and keeps its colour and prize. Pieces are
    // removed only when none is bound.
    board->findPossibleMove();
    EXPECT_EQ(at(2, 2)->getBlock(), Item::BLOCK_FREE) << "the first bound piece is set free";
    EXPECT_EQ(at(2, 2)->cBasicItem::getColor(), colour);
    EXPECT_EQ(at(2, 2)->getPrize(), Item::PRIZE_KEY);
    EXPECT_EQ(at(4, 4)->getBlock(), Item::BLOCK_CAGED2) << "one per call";
    EXPECT_EQ(cBoard::getItemRegistry().size(), 36u);

    board->findPossibleMove();
    EXPECT_EQ(at(4, 4)->getBlock(), Item::BLOCK_FREE);
    cScavenger::freeAll();

    ASSERT_FALSE(board->getPossibleMove(move));
    board->findPossibleMove();
    // 36 pieces less five leaves 31.
    EXPECT_EQ(cBoard::getItemRegistry().size(), 31u) << "five pieces make room";

    // Fewer than five: all go.
    reopen();
    board->starting();
    // Three pieces with gaps between them offer no move and are too few for the usual five.
    put(0, 5, Item::COLOR_0);
    put(2, 5, Item::COLOR_1);
    put(4, 5, Item::COLOR_2);
    board->findPossibleMove();
    EXPECT_TRUE(cBoard::getItemRegistry().empty());
}

// Pieces whose faces have a strip of frames, so that one can rest turned away.
class BoardFacesTest : public BoardPlayTest {
protected:
    // Written after the base class's data, for all six colours at level 0. Eight frames each way
    // give a piece positions other than its front.
    void putMoreData() override
    {
        BoardPlayTest::putMoreData();
        for (int c = 0; c < 6; ++c)
            putData("game/board/items/item" + std::to_string(c) + "0.xml",
                    "<Item ItemColor=\"" + std::to_string(c) + "\" ItemLevel=\"0\" size=\"60,60\" Enable=\"1\""
                    " MovingSpeed=\"600\"><Face Picture=\"face.png\"/><Horizontal frames_count=\"8\" anim_columns=\"8\"/>"
                    "<Vertical frames_count=\"8\" anim_columns=\"8\"/></Item>\n");
    }
    // The quiet-time count is the board class's own: the next test starts from none.
    void TearDown() override
    {
        // The wait is static, so without this the time gathered here would bring the next test's
        // hint early.
        cBoard::setHintAccumulator(0.0f);
        BoardPlayTest::TearDown();
    }
};

TEST_F(BoardFacesTest, APieceRestingTurnedAwayHoldsNeitherTipsNorTheRemedyBack)
{
    // A move that ended while the piece could not bounce leaves it at rest
    // off its front; the board without moves must still be mended.
    const struct Case {
        const char* what;
        Item::eItemBlock block;
    } cases[] = {{"a free piece", Item::BLOCK_FREE}, {"a bound piece", Item::BLOCK_CAGED1}};
    for (const Case& c : cases) {
        reopen();
        putRows(noMoveRows);
        if (c.block != Item::BLOCK_FREE)
            at(3, 3)->replaceBy(at(3, 3)->cBasicItem::getColor(), Item::LEVEL_0, Item::PRIZE_NONE, c.block);
        cScavenger::freeAll();
        board->starting();
        ASSERT_TRUE(settle()) << c.what;
        auto* away = dynamic_cast<cRollingItem*>(at(3, 3));
        ASSERT_NE(away, nullptr) << c.what;
        away->makeHorizontal();
        // Frame 3 of the strip is off the front, yet the piece still counts as idle and restored,
        // which is the state under test.
        away->setAnimFrame(3);
        ASSERT_FALSE(away->isFront()) << c.what;
        ASSERT_TRUE(away->isIdle() && away->isRestored()) << c.what;
        // The wait is measured from here, so time spent settling must not count.
        cBoard::setHintAccumulator(0.0f);

        // A second of play turns it round; up to ten more bring the remedy.
        for (int f = 0; f < 10; ++f)
            frame(0.1f);
        EXPECT_TRUE(away->isFront()) << c.what;
        // Starts at 10 for the frames just played, so the count covers all time since the wait was
        // reset.
        int frames = 10;
        // Ends at the first sign of the remedy: a smaller registry for the free piece, a changed
        // block for the bound one. The limit of 110 frames is eleven seconds.
        while (frames < 110 && cBoard::getItemRegistry().size() == 36 && at(3, 3)->getBlock() == c.block) {
            frame(0.1f);
            ++frames;
        }
        // 99 frames of 0.1 s make 9.9 s, one frame short of the ten second wait, which leaves room
        // for rounding.
        EXPECT_GE(frames, 99) << c.what << ": not before the hint period";
        if (c.block == Item::BLOCK_FREE)
            EXPECT_EQ(cBoard::getItemRegistry().size(), 31u) << c.what << ": five pieces make room";
        else
            EXPECT_EQ(at(3, 3)->getBlock(), Item::BLOCK_FREE) << c.what << ": the bound piece is set free";
    }
}

TEST_F(BoardPlayTest, ABoardWithAMoveIsLeftAlone)
{
    open(everyColour);
    putRows(noMoveRows);
    // Colour 0 at (0,5) and (2,5), and above the gap between them.
    at(0, 5)->cBasicItem::setColor(Item::COLOR_0);
    // Swapping this piece with the one below puts 0, 0, 0 in the first three columns of the bottom
    // row.
    at(1, 4)->cBasicItem::setColor(Item::COLOR_0);
    board->starting();
    cBasicItem::sPossibleMove move;
    ASSERT_TRUE(board->getPossibleMove(move));
    EXPECT_NE(move.first, nullptr);
    EXPECT_NE(move.second, nullptr);
    board->findPossibleMove();
    EXPECT_EQ(cBoard::getItemRegistry().size(), 36u);
    // A piece on its way out may still be registered, so the size alone would not prove that none
    // was removed.
    EXPECT_EQ(leaving(), 0);
}

TEST_F(BoardPlayTest, AllTopLevelColoursInOneLevelAreRecorded)
{
    open(everyColour);
    cPlayer* player = cPlayer::getInstance();
    // Colour 9 lies outside the six and must not count, so only five different colours have been
    // recorded.
    for (UInt colour : {0u, 1u, 2u, 3u, 4u, 9u})
        board->putMaximumUpdate(&colour);
    EXPECT_FALSE(player->isMakeAllTopItemsPerGame()) << "five colours are not all";
    UInt sixth = 5;
    board->putMaximumUpdate(&sixth);
    EXPECT_TRUE(player->isMakeAllTopItemsPerGame());

    // The flag is kept by the player, not the board, so it is cleared by hand. After starting() a
    // single colour must not raise it again.
    player->setMakeAllTopItemsPerGame(false);
    board->starting();
    board->putMaximumUpdate(&sixth);
    EXPECT_FALSE(player->isMakeAllTopItemsPerGame()) << "a new level starts counting again";
}

TEST_F(BoardPlayTest, CellsAreCentredOnTheBoardAtHalfTheDelta)
{
    open(everyColour);
    // Position (400, 300), delta (120, 120): a pitch of 60 from (250, 150).
    EXPECT_EQ(cell(0, 0)->Engine::cControl::getPosition().x, 250.0f);
    EXPECT_EQ(cell(0, 0)->Engine::cControl::getPosition().y, 150.0f);
    EXPECT_EQ(cell(5, 5)->Engine::cControl::getPosition().x, 550.0f);
    EXPECT_EQ(cell(5, 5)->Engine::cControl::getPosition().y, 450.0f);
    // Spawn cells sit one pitch above the top row: x is 250 + 2 × 60 = 370 and y is 150 - 60 = 90.
    cCell* spawn = static_cast<cCell*>(board->getSpawnCells()[2]);
    EXPECT_EQ(spawn->Engine::cControl::getPosition().x, 370.0f);
    EXPECT_EQ(spawn->Engine::cControl::getPosition().y, 90.0f);
    EXPECT_FALSE(spawn->isVisible());
    EXPECT_EQ(board->getDelta(cBasicCell::CELL_LEFT).x, -60.0f);
}

} // namespace
