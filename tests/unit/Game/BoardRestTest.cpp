// A board at rest: once a frame of play found nothing to fall, match or pour in
// with every piece ready, the next frames leave the pieces alone until something
// changes, and play goes on from each change exactly as it does when every frame
// looks at every piece.

#include "unit/Game/BoardFixture.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Specials/cDraggingItem.h"
#include "Game/Board/Matches/cMatcher.h"

#include "engine/runtime/cLogic.h"

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

using namespace BoardTest;

namespace {

// A plain piece that counts how often play looks at it.
class LookedAtPiece : public cDraggingItem {
public:
    explicit LookedAtPiece(cView* _parent) : cDraggingItem(_parent) {}
    LookedAtPiece(const LookedAtPiece& _piece) = default;
    LookedAtPiece* clone() override { return new LookedAtPiece(*this); }
    Bool canFall() const override
    {
        ++looks;
        return cDraggingItem::canFall();
    }
    Bool checkMatch(cMatchGraph* _graph) override
    {
        ++looks;
        return cDraggingItem::checkMatch(_graph);
    }
    Bool isStill() const override
    {
        ++looks;
        return cDraggingItem::isStill();
    }
    static inline int looks = 0;
};

// The board with those pieces as its plain ones.
class LookedAtBoard : public cBoard {
public:
    explicit LookedAtBoard(cView* _parent) : cBoard(_parent) { replacePlainPrototypes<LookedAtPiece>(itemProtos, this); }
};

// The pointer where the test puts it.
class PointerLogic : public cLogic {
public:
    const Vector2& getCursorPos() const override { return pointer; }
    Vector2 pointer{-1000.0f, -1000.0f};
};

// One move on the board: the 4 at column 0, row 5 swapped up makes a column of three.
const std::vector<std::string> restOneMoveRows = {"012345", "234501", "450123", "412345", "234501", "450123"};
// Colour (c + 2r) mod 6: no line and no move.
const std::vector<std::string> restNoMoveRows = {"012345", "234501", "450123", "012345", "234501", "450123"};

constexpr Float kRestFrame = 1.0f / 60.0f;
// Frames looked at while the board rests, well within the move hint's wait of 10 s.
constexpr int kRestingFrames = 120;

class BoardRestTest : public BoardFixture {
public:
    // For the cases' changes.
    using BoardFixture::at;
    using BoardFixture::board;
    std::unique_ptr<PointerLogic> logic;

protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        logic = std::make_unique<PointerLogic>();
    }
    void TearDown() override
    {
        BoardFixture::TearDown();
        logic.reset();
        LookedAtPiece::looks = 0;
        stirBoard();
    }

    struct Case {
        const char* what;
        std::vector<std::string> rows;
        // What the case changes on the resting board (nothing for the hint's wait alone).
        std::function<void(BoardRestTest&)> change;
        // Whether the change gives play something to look at on the next frame.
        bool wakes = true;
        // Whether play comes to rest again after it.
        bool settles = true;
        // Done once play has started, before the board first comes to rest.
        std::function<void(BoardRestTest&)> before = nullptr;
    };

    // What a board at rest promises: a pass of play now would find nothing to
    // fall, match or pour in, and every piece is ready. Asked without counting.
    std::string workLeft()
    {
        const int looks = LookedAtPiece::looks;
        std::string work;
        if (board->isBoardChanged())
            work += "a changed board; ";
        if (cMatcher::getInstance()->hasMatches())
            work += "queued matches; ";
        {
            const cBasicItem::cLengthScope length;
            autoMatchPass = true;
            for (cBasicCell* cell : board->getCells()) {
                cBasicItem* item = cell->getItem();
                if (!item)
                    continue;
                const std::string at = std::to_string(cell->getCol()) + "," + std::to_string(cell->getRow());
                if (item->canFall())
                    work += "a fall at " + at + "; ";
                if (board->isAutoMatchEnable() && board->isMatchingEnable() && item->checkMatch(nullptr))
                    work += "a match at " + at + "; ";
            }
            autoMatchPass = false;
        }
        for (cBasicCell* spawn : board->getSpawnCells())
            if (!spawn->getItem() && spawn->getFallCell())
                work += "a column to fill; ";
        for (cItem* item : cBoard::getItemRegistry())
            if (!item->canShowTutorial())
                work += "a piece not ready; ";
        LookedAtPiece::looks = looks;
        return work;
    }

    // One frame; before it, a board at rest must have nothing to do (the first
    // frame that has is kept).
    void playFrame()
    {
        if (board->isAtRest() && restingWithWork.empty()) {
            const std::string work = workLeft();
            if (!work.empty())
                restingWithWork = "before frame " + std::to_string(frames) + ": " + work;
        }
        frame(kRestFrame);
        ++frames;
    }

    struct Run {
        bool rested = false;
        std::string restingWithWork;
        int looksAtRest = -1;
        int looksOnTheNextFrame = -1;
        bool restedAgain = false;
        // Frames after the change in which the board lost pieces, and the hint's wait before each frame.
        std::vector<int> losses;
        std::vector<Float> waits;
    };

    // A fresh board played until it has rested a second; false if it never did.
    bool playToRest(const Case& _case)
    {
        if (board)
            delete board;
        board = nullptr;
        cScavenger::freeAll();
        matchingSwitch = false;
        cBoard::setHintAccumulator(0.0f);
        frames = 0;
        restingWithWork.clear();
        seedRandom(11);
        open<LookedAtBoard>(everyColour());
        putRows(_case.rows);
        board->starting();
        if (_case.before)
            _case.before(*this);
        // The pieces open their eyes a while after they are placed: the rest that counts outlasts that.
        int streak = 0;
        while (frames < 900 && streak < 60) {
            playFrame();
            streak = board->isAtRest() ? streak + 1 : 0;
        }
        return streak == 60;
    }

    // The case played from a fresh board: until it has rested a second, two
    // seconds at rest, the change, then 12 s more (past a move hint's wait).
    Run play(const Case& _case)
    {
        Run run;
        run.rested = playToRest(_case);
        LookedAtPiece::looks = 0;
        for (int f = 0; f < kRestingFrames; ++f)
            playFrame();
        run.looksAtRest = LookedAtPiece::looks;

        _case.change(*this);
        LookedAtPiece::looks = 0;
        playFrame();
        run.looksOnTheNextFrame = LookedAtPiece::looks;
        for (int f = 0; f < 720; ++f) {
            const size_t pieces = cBoard::getItemRegistry().size();
            run.waits.push_back(cBoard::getHintAccumulator());
            playFrame();
            if (cBoard::getItemRegistry().size() < pieces)
                run.losses.push_back(f);
            run.restedAgain = run.restedAgain || board->isAtRest();
        }
        run.restingWithWork = restingWithWork;
        return run;
    }

    static Colours everyColour()
    {
        return {Item::COLOR_0, Item::COLOR_1, Item::COLOR_2, Item::COLOR_3, Item::COLOR_4, Item::COLOR_5};
    }

    int frames = 0;
    std::string restingWithWork;
};

TEST_F(BoardRestTest, ABoardAtRestIsNotLookedAtUntilAChange)
{
    const Case cases[] = {
        {"a swap that makes a line, by two clicks", restOneMoveRows,
         [](BoardRestTest& _t) {
             _t.at(0, 5)->select();
             _t.at(0, 4)->select();
         }},
        {"a swap by dragging a piece onto its neighbour", restOneMoveRows,
         [](BoardRestTest& _t) {
             cItem* piece = _t.at(0, 5);
             _t.logic->pointer = piece->getPosition();
             piece->clicked();
             _t.logic->pointer = _t.at(0, 4)->getPosition();
         }},
        {"a piece taken away", restOneMoveRows, [](BoardRestTest& _t) { _t.at(3, 0)->release(); }},
        {"a top cell emptied under its piece", restOneMoveRows,
         [](BoardRestTest& _t) {
             cBasicCell* cell = _t.board->getCell(3, 0);
             cell->getItem()->setCell(nullptr);
             cell->setItem(nullptr);
         }},
        {"a colour that makes a line", restOneMoveRows,
         [](BoardRestTest& _t) { _t.at(0, 4)->cBasicItem::setColor(Item::COLOR_4); }},
        {"a piece shaken", restOneMoveRows,
         [](BoardRestTest& _t) { _t.at(2, 2)->shake(Vector2(4.0f, 0.0f), 0.3f, 0.1f); }},
        {"automatic matching switched back on over a line", restOneMoveRows,
         [](BoardRestTest& _t) { _t.board->setAutoMatchEnable(true); }, true, true,
         [](BoardRestTest& _t) {
             _t.board->setAutoMatchEnable(false);
             _t.at(0, 4)->cBasicItem::setColor(Item::COLOR_4);
         }},
        {"a piece set busy", restNoMoveRows, [](BoardRestTest& _t) { _t.at(2, 2)->setBusy(true); }, true, false},
        {"no change", restNoMoveRows, [](BoardRestTest&) {}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const Run run = play(each);
        ASSERT_TRUE(run.rested) << "the board came to rest";
        EXPECT_EQ(run.looksAtRest, 0) << "no piece looked at while the board rests";
        EXPECT_EQ(run.restingWithWork, "") << "a board at rest has nothing to do";
        if (each.wakes)
            EXPECT_GT(run.looksOnTheNextFrame, 0) << "the change is looked at on the next frame";
        else
            EXPECT_EQ(run.looksOnTheNextFrame, 0);
        EXPECT_EQ(run.restedAgain, each.settles) << "play came to rest again";
    }
}

// A board at rest asks no piece each frame whether it is still: whatever makes a
// piece stop being still wakes the board as it happens.
TEST_F(BoardRestTest, WhatStopsAPieceBeingStillWakesTheBoardAtOnce)
{
    const std::pair<const char*, std::function<void(cDraggingItem&)>> changes[] = {
        {"disabled", [](cDraggingItem& _piece) { _piece.disable(); }},
        {"marked as swapped", [](cDraggingItem& _piece) { _piece.setInterchanged(1); }},
        {"dragged", [](cDraggingItem& _piece) { _piece.clicked(); }},
        {"set busy", [](cDraggingItem& _piece) { _piece.setBusy(true); }},
        {"shaken", [](cDraggingItem& _piece) { _piece.shake(Vector2(4.0f, 0.0f), 0.3f, 0.1f); }},
        {"matched after a delay", [](cDraggingItem& _piece) { _piece.match(0.5f); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        ASSERT_TRUE(playToRest({"", restNoMoveRows, [](BoardRestTest&) {}}));
        cDraggingItem* piece = dynamic_cast<cDraggingItem*>(at(2, 2));
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->isStill());
        change.second(*piece);
        ASSERT_FALSE(piece->isStill()) << "the change is one that makes a piece move";
        EXPECT_FALSE(boardAtRest) << "the board woke before its next frame";
    }
}

// The move hint's wait runs on at rest: a board without moves is mended on the
// frame the wait reaches its period, and a piece that stops being ready holds
// the wait back from the next frame on.
TEST_F(BoardRestTest, TheMoveHintsWaitRunsOnWhileTheBoardRests)
{
    const Run quiet = play({"no change", restNoMoveRows, [](BoardRestTest&) {}, false});
    ASSERT_FALSE(quiet.losses.empty()) << "the board without moves was mended";
    const int mended = quiet.losses.front();
    EXPECT_GE(quiet.waits[size_t(mended)] + kRestFrame, 10.0f - 1e-3f);
    EXPECT_LT(quiet.waits[size_t(mended)], 10.0f);
    EXPECT_GT(quiet.waits.front(), 2.0f) << "the wait went on through the rest before";
    for (int f = 1; f < mended; ++f)
        EXPECT_NEAR(quiet.waits[size_t(f)], quiet.waits[size_t(f - 1)] + kRestFrame, 1e-4f) << "frame " << f;

    const Run held = play({"a piece set busy", restNoMoveRows,
                           [](BoardRestTest& _t) { _t.at(2, 2)->setBusy(true); }, true, false});
    EXPECT_TRUE(held.losses.empty()) << "no mending while a piece is busy";
    for (size_t f = 0; f < held.waits.size(); ++f)
        EXPECT_EQ(held.waits[f], 0.0f) << "frame " << f;
}

} // namespace
