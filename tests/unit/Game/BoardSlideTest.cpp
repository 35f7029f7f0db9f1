// The board sliding between its home and one screen height above it, the
// guards and callbacks of its two kinds of slide, the hint clouds of the pieces
// it brings under a resting pointer, and the darkening of cells.

#include "unit/Game/BoardSelectFixture.h"

#include "Common/cSlideTask.h"
#include "Game/Board/cHelpCloud.h"

#include "engine/Ui/cButtonPrototype.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace BoardSelectTest;

// Counts the start of play the end of a fade-in asks for.
class SlideBoard : public TestBoard {
public:
    using TestBoard::TestBoard;
    void starting() override { ++starts; }
    int starts = 0;
};

class BoardSlideTest : public BoardFixtureOf<SlideBoard> {
protected:
    void SetUp() override
    {
        BoardFixtureOf<SlideBoard>::SetUp();
        playing = 0;
        cLevelLinks::onLevelPlaying = [] { ++playing; };
        home = board->getPosition();
    }
    // Frames until the slide has ended (or a second has passed); the lowest y seen and the highest.
    std::pair<Float, Float> run(Float _dt = 0.01f)
    {
        Float low = board->getPosition().y;
        Float high = low;
        for (int f = 0; f < int(1.0f / _dt) && board->isAnimated(); ++f) {
            frame(_dt);
            low = std::min(low, board->getPosition().y);
            high = std::max(high, board->getPosition().y);
        }
        return {low, high};
    }
    Bool absoluteEnabled() { return UiTest::inAbsoluteProcess(board); }
    // The level's fade-in has brought the board home, as at every level's start.
    void arrive()
    {
        board->fadeBoard(true);
        run();
        ASSERT_NEAR(board->getPosition().y, home.y, 1e-3f);
    }

    static inline int playing = 0;
    Vector2 home;
};

TEST_F(BoardSlideTest, ASlideInComesFromOneScreenAboveAndOvershootsItsHome)
{
    arrive();
    board->slideBoard(false);
    run();
    playing = 0;
    board->slideBoard(true);
    EXPECT_EQ(board->getPosition(), Vector2(home.x, home.y - 600.0f)) << "p = 0";
    EXPECT_TRUE(board->isShowing());
    EXPECT_FALSE(board->isEnabled()) << "no input while it moves";
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(absoluteEnabled());
    const auto [low, high] = run();
    EXPECT_NEAR(board->getPosition().y, home.y, 1e-3f) << "p = 1";
    EXPECT_EQ(board->getPosition().x, home.x);
    // (1 / sin 2 - 1) of the 600 units.
    EXPECT_NEAR(high - home.y, 600.0f * (1.0f / std::sin(2.0f) - 1.0f), 1.0f);
    EXPECT_NEAR(high - home.y, 60.0f, 1.0f);
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(board->isEnabled());
    EXPECT_FALSE(absoluteEnabled());
    EXPECT_FALSE(logic->keepRunning);
}

TEST_F(BoardSlideTest, ASlideOutKeepsTheFrameRunningAndEndsHidden)
{
    arrive();
    board->slideBoard(false);
    EXPECT_EQ(board->getPosition(), home);
    EXPECT_TRUE(logic->keepRunning);
    const auto [low, high] = run();
    EXPECT_NEAR(board->getPosition().y, home.y - 600.0f, 1e-3f);
    EXPECT_NEAR(high - home.y, 60.0f, 1.0f) << "first away from the exit";
    EXPECT_FALSE(logic->keepRunning);
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(board->isEnabled());
    EXPECT_FALSE(absoluteEnabled());
    EXPECT_EQ(playing, 1) << "only the way in goes back to play";
    EXPECT_TRUE(sounds->calls.empty()) << "the game was not paused";
}

TEST_F(BoardSlideTest, APauseDuringTheSlideOutSilencesTheGameAtItsEnd)
{
    arrive();
    board->slideBoard(false);
    frame(0.1f);
    logic->pause(true);
    EXPECT_TRUE(sounds->calls.empty());
    run();
    EXPECT_EQ(sounds->calls, (std::vector<std::string>{"pauseAll on", "pauseMusic on"}));
    EXPECT_FALSE(logic->keepRunning);
    EXPECT_FALSE(board->isVisible());
}

TEST_F(BoardSlideTest, ASlideInThatCutsTheSlideOutShortLetsTheFramesRestAgain)
{
    // Left running, a later pause (the window losing its focus) would neither
    // stop the frames nor silence the game.
    for (const Bool pausedMeanwhile : {false, true}) {
        SCOPED_TRACE(pausedMeanwhile ? "paused during the slide-out" : "not paused");
        arrive();
        sounds->calls.clear();
        board->slideBoard(false);
        frame(0.1f);
        ASSERT_TRUE(logic->keepRunning);
        if (pausedMeanwhile)
            logic->pause(true);
        board->slideBoard(true);
        EXPECT_FALSE(logic->keepRunning);
        const std::vector<std::string> silenced{"pauseAll on", "pauseMusic on"};
        EXPECT_EQ(sounds->calls, pausedMeanwhile ? silenced : std::vector<std::string>());
        logic->pause(false);
        run();
        EXPECT_NEAR(board->getPosition().y, home.y, 1e-3f);
        EXPECT_FALSE(logic->keepRunning);
    }
}

TEST_F(BoardSlideTest, EachKindOfSlideWorksInItsOwnStates)
{
    struct Case {
        cBoard::eBoardState state;
        Bool slides;
        Bool fades;
    } cases[] = {{cBoard::WAITING, false, false},
                 {cBoard::PLAYING, true, false},
                 {cBoard::FINISHED, false, true},
                 {cBoard::NOT_STARTED, true, true}};
    // Each from the board at home, taken out.
    for (const Case& each : cases) {
        for (Bool fade : {false, true}) {
            board->stopAllAnimations();
            board->setState(cBoard::NOT_STARTED);
            if (!board->isShowing())
                arrive();
            board->setState(each.state);
            if (fade)
                board->fadeBoard(false);
            else
                board->slideBoard(false);
            EXPECT_EQ(board->isAnimated(), fade ? each.fades : each.slides) << each.state << (fade ? " fade" : " slide");
        }
    }
}

TEST_F(BoardSlideTest, AFadeInStartsPlayAndAFadeOutLeavesTheBoardHidden)
{
    board->fadeBoard(true);
    EXPECT_FALSE(board->isEnabled());
    run();
    EXPECT_EQ(board->starts, 1);
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(board->isEnabled());
    EXPECT_FALSE(absoluteEnabled());

    board->setState(cBoard::FINISHED);
    board->fadeBoard(false);
    EXPECT_FALSE(logic->keepRunning) << "a fade never keeps the frame running";
    run();
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(board->isEnabled());
    EXPECT_EQ(board->starts, 1);
    EXPECT_EQ(playing, 1);
}

TEST_F(BoardSlideTest, ASlideThatInterruptsTheFadeInStartsPlayWhenTheBoardComesBack)
{
    board->fadeBoard(true);
    frame(0.1f);
    ASSERT_TRUE(board->isAnimated());
    // The exit question in the level's first half-second: out, then back on No.
    board->slideBoard(false);
    run();
    EXPECT_EQ(board->starts, 0) << "not while the board is away";
    EXPECT_FALSE(board->isVisible());
    board->slideBoard(true);
    run();
    EXPECT_EQ(board->starts, 1);
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(board->isEnabled());

    // Once started, a later pause and resume does not start the level again.
    board->slideBoard(false);
    run();
    board->slideBoard(true);
    run();
    EXPECT_EQ(board->starts, 1);
    EXPECT_EQ(playing, 2);
}

TEST_F(BoardSlideTest, TheExitQuestionsPlaceIsTakenFromTheRestingBoardWhereverItSlid)
{
    const Vector2 place = home + board->getExitPanelOffset();
    EXPECT_EQ(board->getExitPanelPosition(), place) << "before any slide";
    board->fadeBoard(true);
    frame(0.1f);
    ASSERT_NE(board->getPosition(), home);
    EXPECT_EQ(board->getExitPanelPosition(), place) << "midway";
    run();
    board->slideBoard(false);
    run();
    ASSERT_LT(board->getPosition().y, home.y - 100.0f) << "out above the screen";
    EXPECT_EQ(board->getExitPanelPosition(), place) << "slid out behind the pause menu";
}

TEST_F(BoardSlideTest, OnlyAChangeOfDirectionStartsASlide)
{
    arrive();
    playing = 0;
    board->slideBoard(false);
    frame(0.1f);
    ASSERT_TRUE(board->isAnimated());
    const Vector2 midway = board->getPosition();
    board->slideBoard(false);
    EXPECT_EQ(board->getPosition(), midway) << "the running slide goes on";

    // The other way: the slide-out is dropped without its callback, the slide-in starts above.
    board->slideBoard(true);
    EXPECT_EQ(board->getPosition(), Vector2(home.x, home.y - 600.0f));
    board->slideBoard(false);
    EXPECT_EQ(board->getPosition(), home) << "and the slide-out again at home";
    board->slideBoard(true);
    run();
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(board->isVisible());
    board->slideBoard(true);
    EXPECT_FALSE(board->isAnimated());
}

TEST_F(BoardSlideTest, ABoardItsLevelHasNotBroughtInStaysOutUntilTheFadeIn)
{
    // The exit question asked while the level loads, and answered No, before
    // the level's fade-in: the board must not come in without its level.
    board->slideBoard(false);
    board->slideBoard(true);
    EXPECT_FALSE(board->isAnimated());
    EXPECT_FALSE(board->isShowing());
    EXPECT_EQ(playing, 0);

    board->fadeBoard(true);
    ASSERT_TRUE(board->isAnimated());
    run();
    EXPECT_EQ(board->starts, 1) << "the fade-in starts the level";
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(board->isEnabled());

    // After the level's end the board stays out as well.
    board->setState(cBoard::FINISHED);
    board->fadeBoard(false);
    run();
    board->setState(cBoard::NOT_STARTED);
    board->slideBoard(false);
    board->slideBoard(true);
    EXPECT_FALSE(board->isAnimated());
    EXPECT_FALSE(board->isVisible());
}

TEST_F(BoardSlideTest, TheHomeIsWhereTheBoardStoodAtTheFirstSlide)
{
    arrive();
    board->setPosition(Vector2(10, 20));
    board->slideBoard(false);
    EXPECT_EQ(board->getHomePosition(), home);
    run();
    board->slideBoard(true);
    run();
    EXPECT_NEAR(board->getPosition().y, home.y, 1e-3f);
    EXPECT_EQ(board->getPosition().x, home.x);
}

TEST_F(BoardSlideTest, TheEndOfASlideAfterTheBoardHasGoneDoesNothing)
{
    discard(board);
    cScavenger::freeAll();
    board = nullptr;
    for (auto callback : {&cBoard::onSlidedUp, &cBoard::onSlidedDown, &cBoard::onFadedOn, &cBoard::onFadedOff})
        callback(nullptr);
    EXPECT_EQ(playing, 0);
}

TEST_F(BoardSlideTest, DarkCellsAreToldAtOnce)
{
    EXPECT_FALSE(board->isDarkCells());
    board->darkAllCells();
    EXPECT_TRUE(board->isDarkCells());
    board->lightCell(cell(0, 0));
    board->lightCell(cell(2, 1));
    board->lightCell(nullptr);
    EXPECT_TRUE(board->isDarkCells());
    EXPECT_FALSE(cell(0, 0)->isHighlighted());
    EXPECT_TRUE(cell(1, 0)->isHighlighted());
    board->lightAllCells();
    EXPECT_FALSE(board->isDarkCells());

    board->darkAllCells();
    for (UInt col = 0; col < 3; ++col)
        for (UInt row = 0; row < 3; ++row)
            board->lightCell(cell(col, row));
    EXPECT_FALSE(board->isDarkCells()) << "every cell lit one by one";
}

// The pointer where the test puts it.
class SlidePointerLogic : public cLogic {
public:
    const Vector2& getCursorPos() const override { return pointer; }
    Vector2 pointer{-1000.0f, -1000.0f};
};

// A filled board at home under a pointer the test moves, run as the game runs
// its frames: the hover walk first, then the passes.
class BoardSlideCloudTest : public BoardSlideTest {
protected:
    using Cell = std::pair<UInt, UInt>;

    void SetUp() override
    {
        BoardSlideTest::SetUp();
        logic.reset();
        pointer = new SlidePointerLogic();
        logic.reset(pointer);
        arrive();
        fillWithoutMoves();
        ASSERT_NEAR(item(2, 1)->getPosition().x, at({2, 1}).x, 0.01f);
        ASSERT_NEAR(item(2, 1)->getPosition().y, at({2, 1}).y, 0.01f);
        // As the game's pieces have them: clouds that run their closing too.
        for (UInt row = 0; row < 3; ++row)
            for (UInt col = 0; col < 3; ++col)
                item(col, row)->getHelpCloud()->enable();
    }
    void frames(Float _seconds)
    {
        constexpr Float dt = 0.05f;
        for (Float t = 0.0f; t < _seconds; t += dt) {
            cButtonPrototype::Process();
            frame(dt);
            // The draw pass's clamp of the clouds' animations.
            for (UInt row = 0; row < 3; ++row)
                for (UInt col = 0; col < 3; ++col)
                    if (cItem* piece = item(col, row))
                        piece->getHelpCloud()->makeTransform();
        }
    }
    // "col,row" of each piece whose cloud shows.
    std::string shownClouds()
    {
        std::string shown;
        for (UInt row = 0; row < 3; ++row)
            for (UInt col = 0; col < 3; ++col)
                if (item(col, row) && item(col, row)->getHelpCloud()->isVisible())
                    shown += (shown.empty() ? "" : " ") + std::to_string(col) + "," + std::to_string(row);
        return shown;
    }
    // A piece's home, as the pointer's whole units reach it.
    static Vector2 at(Cell _cell) { return Vector2(140.0f + 60.0f * _cell.first, 240.0f + 60.0f * _cell.second); }
    // The pointer rests on the piece `_before` for `_rest` seconds; the pause
    // menu takes the board away; meanwhile the pointer goes to the midpoint of
    // the two pieces (their common edge or corner, or one piece's centre) and
    // rests there while the board comes back and long after. The clouds shown then.
    std::string cloudsAfterTheSlideIn(Cell _before, Float _rest, Cell _after, Cell _afterToo)
    {
        pointer->pointer = Vector2(-1000.0f, -1000.0f);
        frames(1.0f);
        EXPECT_EQ(shownClouds(), "") << "every cloud closed to begin with";
        const Vector2 after = (at(_after) + at(_afterToo)) * 0.5f;
        pointer->pointer = at(_before);
        frames(_rest);

        board->slideBoard(false);
        frames(1.0f);
        EXPECT_FALSE(board->isVisible());
        pointer->pointer = after;
        board->slideBoard(true);
        frames(2.0f);
        EXPECT_TRUE(board->isEnabled());
        return shownClouds();
    }

    // The pointer rests on the edge between the top row's first two pieces
    // until one of them opens its cloud: that one holds the pointer.
    bool restOnTheEdge(Cell& _holding, Cell& _neighbour)
    {
        const Cell left{0, 0};
        const Cell right{1, 0};
        pointer->pointer = (at(left) + at(right)) * 0.5f;
        frames(2.0f);
        const std::string shown = shownClouds();
        if (shown != "0,0" && shown != "1,0") {
            ADD_FAILURE() << "not one cloud of the edge's pieces: \"" << shown << "\"";
            return false;
        }
        _holding = shown == "0,0" ? left : right;
        _neighbour = shown == "0,0" ? right : left;
        return true;
    }

    SlidePointerLogic* pointer = nullptr;
};

// The pause menu takes the board away and brings it back under a pointer that
// rests meanwhile on another piece; only that piece then opens its cloud.
TEST_F(BoardSlideCloudTest, APieceLeftBeforeTheSlideOutKeepsNoCloud)
{
    struct Case {
        const char* what;
        Cell before;
        Float rest;
        Cell after;
        const char* shown;
    };
    const Case cases[] = {
        {"open over one piece, then resting on another", {0, 0}, 1.0f, {1, 1}, "1,1"},
        {"counting down as the board went", {0, 0}, 0.2f, {2, 1}, "2,1"},
        {"resting on the same piece", {1, 0}, 1.0f, {1, 0}, "1,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cloudsAfterTheSlideIn(c.before, c.rest, c.after, c.after), c.shown) << c.what;
}

// Pieces touch: a point on their common edge or corner is on each of them, and
// one of them only takes the pointer and opens its cloud.
TEST_F(BoardSlideCloudTest, APointerOnTheEdgeOfPiecesOpensOneCloud)
{
    struct Case {
        const char* what;
        Cell first;
        Cell second;
        std::vector<std::string> touching;
    };
    const Case cases[] = {
        {"the edge between two pieces side by side", {0, 0}, {1, 0}, {"0,0", "1,0"}},
        {"the edge between two pieces one above the other", {2, 0}, {2, 1}, {"2,0", "2,1"}},
        {"the corner of four pieces", {0, 1}, {1, 2}, {"0,1", "1,1", "0,2", "1,2"}},
    };
    for (const Case& c : cases) {
        const std::string shown = cloudsAfterTheSlideIn({2, 2}, 0.0f, c.first, c.second);
        EXPECT_NE(std::find(c.touching.begin(), c.touching.end(), shown), c.touching.end())
            << c.what << ": " << shown;
    }
}

// The piece that holds the pointer on an edge may be freed under it: the
// neighbour on that edge takes the pointer and opens its cloud.
TEST_F(BoardSlideCloudTest, WhenThePieceHoldingThePointerIsFreedItsNeighbourOnTheEdgeTakesIt)
{
    Cell holding;
    Cell neighbour;
    ASSERT_TRUE(restOnTheEdge(holding, neighbour));

    // Deleted outright, as the pieces of a board that goes are: no release
    // lets it go of the pointer first.
    delete item(holding.first, holding.second);
    frames(2.0f);
    ASSERT_EQ(item(holding.first, holding.second), nullptr) << "no piece fell in its place";
    EXPECT_EQ(item(neighbour.first, neighbour.second)->getState(), BS_HOVER);
    EXPECT_EQ(shownClouds(), std::to_string(neighbour.first) + ",0");
}

// Only the piece that holds the pointer lets it go when it is unhovered: the
// unhover of another piece (a press let go away from it, the edge's other
// piece) leaves the pointer where it is, and one cloud still counts down.
TEST_F(BoardSlideCloudTest, AnotherPiecesUnhoverLeavesThePointerToThePieceHoldingIt)
{
    Cell holding;
    Cell neighbour;
    ASSERT_TRUE(restOnTheEdge(holding, neighbour));
    const struct {
        const char* what;
        Cell unhovered;
    } cases[] = {
        {"a piece away from the pointer", {2, 2}},
        {"the other piece on the edge", neighbour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        item(c.unhovered.first, c.unhovered.second)->unhovered();
        // The pointer moves a pixel along the edge: the hover walk runs again.
        pointer->pointer.y += 1.0f;
        frames(2.0f);
        EXPECT_EQ(shownClouds(), std::to_string(holding.first) + ",0");
        EXPECT_EQ(item(holding.first, holding.second)->getState(), BS_HOVER);
        EXPECT_NE(item(neighbour.first, neighbour.second)->getState(), BS_HOVER);
    }
}

} // namespace
