// The board's tips: the colour hint, the order in which the board offers the
// level's introductory tips and the pieces' own, and the quiet time before a
// possible-move hint.

#include "unit/Game/BoardSelectFixture.h"

#include "Game/Board/iBoardTipHost.h"

#include "Effects/cComboHighlightEffect.h"

#include <set>
#include <sstream>

namespace {

using namespace BoardSelectTest;

// Answers from the test's sets and writes every tip shown.
class RecordingTipHost : public iBoardTipHost {
public:
    RecordingTipHost() { current = this; }
    ~RecordingTipHost() override { current = nullptr; }

    Bool isTipPossible(eTip _tip) override { return possible.count(_tip) != 0; }
    Bool isTipDone(eTip _tip) override { return done.count(_tip) != 0; }
    void showItemTip(eTip _tip, cItem* _item, const Vector2& _position) override
    {
        std::ostringstream text;
        text << "tip " << UInt(_tip) << " on " << (_item == onItem ? "the move" : "another piece") << " at "
             << _position.x << "," << _position.y;
        shown.push_back(text.str());
    }
    void showScreenTip(eTip _tip, const Vector2& _position) override
    {
        std::ostringstream text;
        text << "tip " << UInt(_tip) << " at " << _position.x << "," << _position.y;
        shown.push_back(text.str());
    }
    Long getLevelScore() override { return score; }
    Vector2 getProgressTipPosition() override { return Vector2(700, 50); }
    Vector2 getTimeBarPosition() override { return Vector2(100, 560); }
    Bool areMovesOut() override { return movesOut; }
    Bool isTipOpen() override { return tipOpen; }

    std::set<eTip> possible;
    std::set<eTip> done;
    Long score = 0;
    Bool movesOut = false;
    Bool tipOpen = false;
    cItem* onItem = nullptr;
    std::vector<std::string> shown;
};

// A piece that writes down when it is asked for its own tip.
class AskedItem : public cItem {
public:
    AskedItem(cView* _parent, std::vector<std::string>& _log) : cItem(_parent), log(_log) {}
    void checkTutorialShow() override { log.push_back("piece asked"); }

private:
    std::vector<std::string>& log;
};

// The move search and the move hint are the play loop's; here they are scripted and counted.
class TipBoard : public TestBoard {
public:
    using TestBoard::TestBoard;
    Bool getPossibleMove(cBasicItem::sPossibleMove& _move) override
    {
        askedColor = _move.color;
        _move.first = moveItem;
        return moveItem != nullptr;
    }
    void findPossibleMove() override { ++moveHints; }

    cItem* moveItem = nullptr;
    cBasicItem::eItemColor askedColor = cBasicItem::COLOR_0;
    int moveHints = 0;
};

class BoardTipsTest : public BoardFixtureOf<TipBoard> {
protected:
    void SetUp() override
    {
        BoardFixtureOf<TipBoard>::SetUp();
        cBoard::setHintAccumulator(0.0f);
        fillWithoutMoves();
        // The piece in the top-left corner answers for the pieces' own tips.
        cell(0, 0)->getItem()->release();
        asked = new AskedItem(board, host.shown);
        asked->show();
        asked->enable();
        board->fillCell(cell(0, 0), asked);
        cBoard::getItemRegistry().push_back(asked);
        host.onItem = board->moveItem = item(1, 1);
    }
    void TearDown() override
    {
        cBoard::setHintAccumulator(0.0f);
        BoardFixtureOf<TipBoard>::TearDown();
    }
    // One frame of play of that length, as the play task asks for tips.
    void playFrame(Float _dt)
    {
        timer.step(_dt);
        board->checkTips();
    }

    RecordingTipHost host;
    AskedItem* asked = nullptr;
};

TEST_F(BoardTipsTest, TheLevelsTipsComeInTheirOrderBeforeThePiecesOwn)
{
    const eTip start = Tip_ROUND_START, progress = Tip_PROGRESS_BAR, time = Tip_TIME_BAR, out = Tip_FINISH_GAME_TONUS;
    struct Case {
        const char* what;
        std::set<eTip> possible;
        std::set<eTip> done;
        Long score;
        Bool move;
        std::vector<std::string> shown;
        Bool movesOut = false;
    } cases[] = {
        {"start of round", {start, progress, time}, {}, 10, true, {"tip 1 on the move at -1,-1"}},
        {"start of round without a move", {start, progress, time}, {}, 10, false, {}},
        {"progress bar", {progress, time}, {start}, 10, true, {"tip 29 at 700,50"}},
        {"progress bar before any score", {progress, time}, {start}, 0, true, {"piece asked"}},
        {"time bar after the progress bar", {time}, {start, progress}, 0, true, {"tip 33 at 100,560"}},
        {"time bar before the progress bar", {time}, {start}, 10, true, {"piece asked"}},
        {"progress bar while the start is not done", {progress, time}, {}, 10, true, {"piece asked"}},
        {"all done", {}, {start, progress, time}, 10, true, {"piece asked"}},
        {"out of moves after the time bar", {out}, {start, progress, time}, 10, true, {"tip 34 at 100,560"}, true},
        {"out of moves before the time bar", {time, out}, {start, progress}, 10, true, {"tip 33 at 100,560"}, true},
        {"moves left", {out}, {start, progress, time}, 10, true, {"piece asked"}, false},
        {"out of moves, that tip done", {}, {start, progress, time, out}, 10, true, {"piece asked"}, true},
    };
    for (const Case& each : cases) {
        host.possible = each.possible;
        host.done = each.done;
        host.score = each.score;
        host.movesOut = each.movesOut;
        board->moveItem = each.move ? item(1, 1) : nullptr;
        host.shown.clear();
        playFrame(0.02f);
        EXPECT_EQ(host.shown, each.shown) << each.what;
    }
    EXPECT_EQ(board->askedColor, cBasicItem::COLOR_ANY) << "the move of any colour";
}

// Pieces on the move (a move made, a fall) are no quiet while: the hint's wait
// starts again once they settle, and so it does when the player picks a piece.
TEST_F(BoardTipsTest, NothingIsOfferedWhileAPieceIsNotSettledAndTheHintWaitsAnewAfterPlay)
{
    host.possible = {Tip_ROUND_START};
    for (Bool settled : {false, true}) {
        item(2, 2)->setBusy(!settled);
        host.shown.clear();
        cBoard::setHintAccumulator(1.0f);
        playFrame(0.5f);
        EXPECT_EQ(host.shown.empty(), !settled) << settled;
        EXPECT_FLOAT_EQ(cBoard::getHintAccumulator(), settled ? 1.5f : 0.0f) << settled;
    }
    cBoard::setHintAccumulator(1.5f);
    board->select(*item(1, 1));
    EXPECT_FLOAT_EQ(cBoard::getHintAccumulator(), 0.0f) << "a piece picked";
    board->deselect();
}

TEST_F(BoardTipsTest, TheMoveHintComesAfterEachQuietPeriod)
{
    // The period is 2 s; every frame of settled play with no tip open counts.
    for (int f = 0; f < 3; ++f)
        playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 0);
    EXPECT_FLOAT_EQ(cBoard::getHintAccumulator(), 1.5f);
    playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 1) << "at exactly the period";
    EXPECT_FLOAT_EQ(cBoard::getHintAccumulator(), 0.0f);

    asked->setBusy(true);
    for (int f = 0; f < 10; ++f)
        playFrame(0.5f);
    asked->setBusy(false);
    for (int f = 0; f < 3; ++f)
        playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 1) << "the busy frames did not count";
    playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 2);
}

TEST_F(BoardTipsTest, TheMoveHintWaitsThePeriodAfterATipClosesWhateverPassedBefore)
{
    // 1.5 s of quiet, then a tip for longer than the period: the hint does not
    // come when it closes, but a whole period later.
    for (int f = 0; f < 3; ++f)
        playFrame(0.5f);
    host.tipOpen = true;
    for (int f = 0; f < 10; ++f)
        playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 0) << "the wait ran while a tip was open";
    host.tipOpen = false;
    playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 0) << "the hint came at once after the tip";
    for (int f = 0; f < 2; ++f)
        playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 0);
    playFrame(0.5f);
    EXPECT_EQ(board->moveHints, 1) << "a period after the close";
}

TEST_F(BoardTipsTest, TheColourHintHighlightsExactlyThePiecesOfThatColour)
{
    // After the fades, by rows.
    const auto lit = [this] {
        frame(0.5f);
        std::string pattern;
        for (UInt row = 0; row < 3; ++row)
            for (UInt col = 0; col < 3; ++col) {
                cComboHighlightEffect* touch = item(col, row)->getTouchEffect();
                pattern += touch && touch->isVisible() ? '*' : '.';
            }
        return pattern;
    };
    cell(0, 0)->getItem()->setColor(Item::COLOR_0);
    board->hintColor(Item::COLOR_1);
    EXPECT_EQ(lit(), ".*.*....*");
    board->hintColor(Item::COLOR_2);
    EXPECT_EQ(lit(), "..*.*.*..");
    board->hintColor(Item::COLOR_5);
    EXPECT_EQ(lit(), ".........") << "a colour that is not on the board";
}

} // namespace
