// The frog on the real board: the board builds it for colour 2 at level 1,
// darkens every cell but the frog's and its targets', follows a change of
// targets at the same count, relights on deselection, and jumps by the
// board's two-click rule.

#include "unit/Game/BoardSelectFixture.h"

#include "Common/cPlayer.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Specials/cFrogItem.h"

#include "engine/Ui/cScavenger.h"

#include <algorithm>

namespace {

using namespace BoardSelectTest;

class FrogBoardTest : public BoardFixture {
protected:
    FrogBoardTest()
    {
        // The rules here ask for lines of four: a board of four by four.
        texts += "<SpecMatches><FrogPatterns><Pattern><Cell Point=\"0,0\"/><Cell Point=\"3,0\"/>"
                 "<Cell Point=\"0,3\"/><Cell Point=\"3,3\"/></Pattern></FrogPatterns></SpecMatches>";
        moreDocuments["game/board/items/item21.xml"] =
            "<Item ItemColor=\"2\" ItemLevel=\"1\" size=\"60,60\" Enable=\"1\">"
            "<Face Picture=\"face.png\"/><JumpMoving MaxScale=\"1.4\" MinScale=\"1\"/></Item>\n";
    }
    void putMoreData() override
    {
        BoardFixture::putMoreData();
        putData("game/board/board.xml",
                "<Board position=\"200,300\" size=\"260,260\" ShowingTime=\"0.5\" MoveHintPeriod=\"2\""
                " delta=\"120,120\" cols=\"4\" rows=\"4\">\n"
                "  <Cursor size=\"60,60\" ShowTime=\"0.5\" HideTime=\"1\" Enable=\"1\"/>\n"
                "  <CellProto size=\"60,60\"><Overlay size=\"60,60\" ShowTime=\"0.3\" HideTime=\"0.3\"/></CellProto>\n"
                "</Board>\n");
    }
    void SetUp() override
    {
        BoardFixture::SetUp();
        // The board builds its prototypes from what the player owns when it is made.
        cPlayer::getInstance()->setItemAvailable(2, 1, true);
        discard(board);
        cScavenger::freeAll();
        board = new TestBoard(screen);
        board->show();
        board->enable();
        boardPlaying = true;
        // Only the jump to the top right makes a line (down its column).
        const char* rows[] = {"f130", "3452", "4532", "5342"};
        for (UInt row = 0; row < 4; ++row)
            for (UInt col = 0; col < 4; ++col) {
                if (rows[row][col] == 'f') {
                    board->fillCell(cell(col, row), Item::COLOR_2, Item::LEVEL_1, Item::PRIZE_NONE, Item::BLOCK_FREE);
                    item(col, row)->enable();
                } else {
                    put(col, row, Item::eItemColor(rows[row][col] - '0'));
                }
            }
        frog = dynamic_cast<cFrogItem*>(item(0, 0));
        ASSERT_NE(frog, nullptr) << "colour 2 at level 1 is the frog";
        board->settle();
    }
    void TearDown() override
    {
        boardPlaying = false;
        BoardFixture::TearDown();
    }
    // The cells left light, as "col,row" in the board's cell order.
    std::vector<std::string> lit()
    {
        std::vector<std::string> cells;
        for (cBasicCell* each : board->getCells())
            if (!static_cast<cCell*>(each)->isHighlighted())
                cells.push_back(std::to_string(each->getCol()) + "," + std::to_string(each->getRow()));
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    cFrogItem* frog = nullptr;
};

} // namespace

TEST_F(FrogBoardTest, TheFrogsCellAndItsTargetsStayLitWhileItIsSelected)
{
    EXPECT_FALSE(board->isDarkCells());
    frog->select();
    EXPECT_EQ(lit(), (std::vector<std::string>{"0,0", "3,0"}));

    // Another target in place of the first: the count is the same, the lighting follows.
    item(3, 1)->cBasicItem::setColor(Item::COLOR_5);
    item(1, 3)->cBasicItem::setColor(Item::COLOR_2);
    item(2, 3)->cBasicItem::setColor(Item::COLOR_2);
    frame(0.02f);
    EXPECT_EQ(lit(), (std::vector<std::string>{"0,0", "0,3"}));

    frog->deselect();
    EXPECT_FALSE(board->isDarkCells());
}

TEST_F(FrogBoardTest, OnlyAFrogThatDarkenedTheBoardRelightsIt)
{
    board->darkAllCells();
    frog->select();
    frog->deselect();
    EXPECT_FALSE(board->isDarkCells()) << "the frog relit what it had darkened";

    board->darkAllCells();
    frog->deselect();
    EXPECT_TRUE(board->isDarkCells()) << "a frog that showed nothing relights nothing";
}

TEST_F(FrogBoardTest, TheSecondPieceOfTheBoardsTwoClickMoveIsJumpedTo)
{
    cItem* target = item(3, 0);
    frog->select();
    EXPECT_EQ(board->getSelectedItem(), frog);
    item(1, 1)->select();
    EXPECT_EQ(board->getSelectedItem(), item(1, 1)) << "not a target: the new selection";
    EXPECT_FALSE(board->isDarkCells());

    frog->select();
    target->select();
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    EXPECT_EQ(item(3, 0), frog);
    EXPECT_EQ(item(0, 0), target);
    EXPECT_FALSE(board->isDarkCells());
}
