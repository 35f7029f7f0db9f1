// What the board and its pieces tell the loop after a frame: a board at rest
// with its pieces still lets the loop sleep until the next thing due (a piece's
// blink, the move hint), and whatever moves on it keeps the frames coming.

#include "unit/Game/BoardFixture.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Specials/cBombItem.h"
#include "Game/Board/Items/Specials/cCornerItem.h"
#include "Game/Board/Items/Specials/cCornerUniversalItem.h"
#include "Game/Board/Items/Specials/cDragLineItem.h"
#include "Game/Board/Items/Specials/cDraggingItem.h"
#include "Game/Board/Items/Specials/cExtinguisherItem.h"
#include "Game/Board/Items/Specials/cFrogItem.h"
#include "Game/Board/Items/Specials/cLightningItem.h"
#include "Game/Board/Items/Specials/cSortItem.h"
#include "Game/Board/Items/Specials/cUltraItem.h"
#include "Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"

#include "engine/runtime/cLogic.h"

#include <functional>
#include <memory>

using namespace BoardTest;

namespace {

// Colour (c + 2r) mod 6: no line and no move, so nothing but the hint is due.
const std::vector<std::string> sleepNoMoveRows = {"012345", "234501", "450123", "012345", "234501", "450123"};

constexpr Float kPacedFrame = 1.0f / 60.0f;
// The loop looks round at least this often, whatever the views say.
constexpr Float kLongestStep = 1.0f;

// The pointer where the test puts it.
class RestPointerLogic : public cLogic {
public:
    const Vector2& getCursorPos() const override { return pointer; }
    Vector2 pointer{-1000.0f, -1000.0f};
};

class BoardFrameRestTest : public BoardFixture {
public:
    // For the cases' changes.
    using BoardFixture::at;
    using BoardFixture::board;
    std::unique_ptr<RestPointerLogic> logic;

protected:
    // The blockers' pictures shown and stepped, as the game's own are.
    void putMoreData() override
    {
        BoardFixture::putMoreData();
        putData("game/board/items/blockers/blocker1.xml",
                "<Blocker Enable=\"1\"><Cage size=\"60,60\" Visible=\"1\" Enable=\"1\"/></Blocker>");
        for (const char* life : {"1", "2"})
            putData(std::string("game/board/items/blockers/blocker") + (life[0] == '1' ? "2" : "3") + ".xml",
                    std::string("<Blocker Enable=\"1\" life=\"") + life
                        + "\"><Front frames_count=\"2\" anim_columns=\"2\" Visible=\"1\" Enable=\"1\"/>"
                          "<Back frames_count=\"2\" anim_columns=\"2\" Visible=\"1\" Enable=\"1\"/></Blocker>");
    }
    void SetUp() override
    {
        BoardFixture::SetUp();
        logic = std::make_unique<RestPointerLogic>();
    }
    void TearDown() override
    {
        BoardFixture::TearDown();
        logic.reset();
        stirBoard();
        cBoard::setHintAccumulator(0.0f);
    }

    // The game's own board and pieces, played until the board has rested a second.
    // With `_special`, it puts the piece at the top left.
    bool playToRest(void (*_special)(BoardFrameRestTest&) = nullptr)
    {
        cBoard::setHintAccumulator(0.0f);
        seedRandom(11);
        open<cBoard>(everyColour());
        std::vector<std::string> rows = sleepNoMoveRows;
        if (_special)
            rows[0][0] = '.';
        putRows(rows);
        if (_special)
            _special(*this);
        // As a level starts: its fade-in brings the board and starts play.
        board->fadeBoard(true);
        int streak = 0;
        for (int f = 0; f < 900 && streak < 60; ++f) {
            frame(kPacedFrame);
            streak = board->isAtRest() ? streak + 1 : 0;
        }
        return streak == 60;
    }
    // One frame as the loop runs it: the step is a paced frame while something
    // moves, else the rest the frame before gave.
    cFrameRest step()
    {
        const cFrameRest rest = UiTest::runRestingFrame(timer, nextStep);
        nextStep = rest.isMoving() ? kPacedFrame : std::min(rest.getSeconds(), kLongestStep);
        return rest;
    }
    static Colours everyColour()
    {
        return {Item::COLOR_0, Item::COLOR_1, Item::COLOR_2, Item::COLOR_3, Item::COLOR_4, Item::COLOR_5};
    }

    Float nextStep = kPacedFrame;

public:
    // A piece of class T read from the colour-0 piece document, put as the board puts its own.
    template <class T>
    static void putSpecial(BoardFrameRestTest& _t)
    {
        T* piece = new T(_t.board);
        piece->loadXML(cResourceManager::getInstance()->getXML("game/board/items/item00.xml"));
        piece->show();
        cBoard::getItemRegistry().push_back(piece);
        _t.board->fillCell(_t.cell(0, 0), piece);
    }
    // The board's own blocker of the kind over a colour-0 piece.
    template <Item::eItemBlock Block>
    static void putBlocker(BoardFrameRestTest& _t)
    {
        _t.put(0, 0, Item::COLOR_0, Block);
    }
};

} // namespace

TEST_F(BoardFrameRestTest, ABoardAtRestSleepsAndWhatMovesOnItKeepsTheFramesComing)
{
    struct Case {
        const char* what;
        std::function<void(BoardFrameRestTest&)> change;
        bool moves;
    };
    const Case cases[] = {
        {"nothing changed", [](BoardFrameRestTest&) {}, false},
        {"a piece taken away: the ones above fall", [](BoardFrameRestTest& _t) { _t.at(3, 3)->release(); }, true},
        {"a swap in progress", [](BoardFrameRestTest& _t) { _t.at(2, 2)->interchange(*_t.at(3, 2)); }, true},
        {"a piece shaken", [](BoardFrameRestTest& _t) { _t.at(2, 2)->shake(Vector2(4.0f, 0.0f), 0.3f, 0.0f); }, true},
        {"a line made: its match, then the fall into its place",
         [](BoardFrameRestTest& _t) {
             _t.at(1, 0)->cBasicItem::setColor(Item::COLOR_0);
             _t.at(2, 0)->cBasicItem::setColor(Item::COLOR_0);
         },
         true},
        {"a piece held by the pointer",
         [](BoardFrameRestTest& _t) {
             cItem* piece = _t.at(2, 2);
             _t.logic->pointer = piece->getPosition();
             piece->clicked();
         },
         true},
        {"the board sliding out", [](BoardFrameRestTest& _t) { _t.board->slideBoard(false); }, true},
        {"the board sliding back in",
         [](BoardFrameRestTest& _t) {
             _t.board->slideBoard(false);
             _t.board->slideBoard(true);
         },
         true},
        {"the move hint's wait run out", [](BoardFrameRestTest&) { cBoard::setHintAccumulator(10.0f); }, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(playToRest());
        nextStep = kPacedFrame;
        const cFrameRest resting = step();
        EXPECT_FALSE(resting.isMoving()) << "moving: " << UiTest::movingViews();
        EXPECT_LE(resting.getSeconds(), 10.0f - cBoard::getHintAccumulator() + 1e-4f)
            << "the rest ends by the move hint";
        each.change(*this);
        const cFrameRest after = UiTest::runRestingFrame(timer, kPacedFrame);
        EXPECT_EQ(after.isMoving(), each.moves) << "moving: " << UiTest::movingViews();
        logic->pointer = Vector2(-1000.0f, -1000.0f);
        delete board;
        board = nullptr;
        cScavenger::freeAll();
        matchingSwitch = false;
    }
}

// Stepped as the loop steps it, a board at rest takes a few long frames, none of
// them past a deadline: the pieces' blinks come and the move hint mends a board
// without moves on the frame its wait runs out.
TEST_F(BoardFrameRestTest, TheLoopSteppedByTheRestMissesNoDeadline)
{
    ASSERT_TRUE(playToRest());
    const size_t pieces = cBoard::getItemRegistry().size();
    int frames = 0;
    int restingFrames = 0;
    Float quiet = 0.0f;
    while (cBoard::getItemRegistry().size() == pieces && frames < 2000) {
        const Float wait = cBoard::getHintAccumulator();
        const Float length = nextStep;
        EXPECT_LE(wait + length, 10.0f + 1e-3f) << "frame " << frames << " steps past the move hint";
        const cFrameRest rest = step();
        restingFrames += rest.isMoving() ? 0 : 1;
        quiet += length;
        ++frames;
    }
    ASSERT_LT(cBoard::getItemRegistry().size(), pieces) << "the board without moves was mended";
    EXPECT_GT(restingFrames, 0);
    // Blinks run at 60 frames a second, the waits between them in one frame.
    EXPECT_LT(frames, 300) << "over " << quiet << " s: the loop did not sleep";
}

// A special piece or a blocker still on a board at rest lets the loop sleep as
// a plain piece does; held by the pointer or shaken, it keeps the frames coming.
TEST_F(BoardFrameRestTest, ASpecialPieceAtRestSleepsAndMovesWhileItActs)
{
    struct Special {
        const char* what;
        void (*put)(BoardFrameRestTest&);
        // Blockers and the frog are not held.
        bool holdable;
    };
    const Special specials[] = {
        {"bomb", &putSpecial<cBombItem>, true},
        {"lightning", &putSpecial<cLightningItem>, true},
        {"corner", &putSpecial<cCornerItem>, true},
        {"universal corner", &putSpecial<cCornerUniversalItem>, true},
        {"sort", &putSpecial<cSortItem>, true},
        {"star", &putSpecial<cUltraItem>, true},
        {"water", &putSpecial<cExtinguisherItem>, true},
        {"frog", &putSpecial<cFrogItem>, false},
        {"fire snake", &putSpecial<cFireSnakeItem>, true},
        {"electro snake", &putSpecial<cElectroSnakeItem>, true},
        {"drag line", &putSpecial<cDragLineItem>, true},
        {"locked", &putBlocker<Item::BLOCK_LOCKED>, false},
        {"caged", &putBlocker<Item::BLOCK_CAGED1>, false},
        {"caged twice", &putBlocker<Item::BLOCK_CAGED2>, false},
        {"blocked", &putBlocker<Item::BLOCK_BLOCKED>, false},
    };
    struct Act {
        const char* what;
        void (*change)(BoardFrameRestTest&, cItem&);
    };
    const Act acts[] = {
        {"left alone", [](BoardFrameRestTest&, cItem&) {}},
        {"held by the pointer",
         [](BoardFrameRestTest& _t, cItem& _piece) {
             _t.logic->pointer = _piece.getPosition();
             _piece.clicked();
         }},
        {"shaken", [](BoardFrameRestTest&, cItem& _piece) { _piece.shake(Vector2(4.0f, 0.0f), 0.3f, 0.0f); }},
    };
    for (const Special& special : specials) {
        for (const Act& act : acts) {
            if (act.change == acts[1].change && !special.holdable)
                continue;
            SCOPED_TRACE(std::string(special.what) + ", " + act.what);
            ASSERT_TRUE(playToRest(special.put));
            cItem* piece = at(0, 0);
            ASSERT_NE(piece, nullptr);
            ASSERT_NE(typeid(*piece), typeid(cRollingItem));
            ASSERT_NE(typeid(*piece), typeid(cDraggingItem));
            nextStep = kPacedFrame;
            const cFrameRest resting = step();
            EXPECT_FALSE(resting.isMoving()) << "moving: " << UiTest::movingViews();
            act.change(*this, *piece);
            const cFrameRest after = UiTest::runRestingFrame(timer, kPacedFrame);
            const bool moves = act.change != acts[0].change;
            EXPECT_EQ(after.isMoving(), moves) << "moving: " << UiTest::movingViews();
            logic->pointer = Vector2(-1000.0f, -1000.0f);
            delete board;
            board = nullptr;
            cScavenger::freeAll();
            matchingSwitch = false;
        }
    }
}
