// The tutorial tips over the real board: a tip finds the board's pieces and
// their cells for as long as the board lives, a released piece is let go by
// every tip view before it is freed, and the key a tip follows stays out of
// matches while the tip is open.

#include "unit/Game/BoardFixture.h"
#include "unit/Tutorial/TutorialData.h"

#include "Tutorial/cBlockingTip.h"
#include "Tutorial/cTipLinks.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cScavenger.h"

#include <memory>

namespace {

using namespace BoardTest;

const Colours everyColour = {Item::COLOR_0, Item::COLOR_1, Item::COLOR_2,
                             Item::COLOR_3, Item::COLOR_4, Item::COLOR_5};
// One move: the 4 at (2, 4) swapped down lines up three 4s along the bottom row.
const std::vector<std::string> oneMoveRows = {"012345", "234501", "450123", "012345", "234501", "440123"};
const Vector2 kOwnPosition(-1.0f, -1.0f);

class BoardTutorialTest : public BoardFixture {
protected:
    void putMoreData() override
    {
        BoardFixture::putMoreData();
        TutorialTest::putTutorialData([this](const char* _path, const std::string& _text) { putData(_path, _text); });
    }
    void SetUp() override
    {
        BoardFixture::SetUp();
        tutorials = std::make_unique<cTutorials>();
    }
    void TearDown() override
    {
        tutorials.reset();
        BoardFixture::TearDown();
    }
    // The board of every colour laid out from the rows, playing.
    void openPlaying(const std::vector<std::string>& _rows = oneMoveRows)
    {
        open(everyColour);
        putRows(_rows);
        board->starting();
    }
    cBlockingTip* view(Int _index) { return tutorials->getTipView(_index); }

    std::unique_ptr<cTutorials> tutorials;
};

} // namespace

TEST_F(BoardTutorialTest, TheFirstTipOfALevelPointsAtTheMovesPieceAndFollowsIt)
{
    openPlaying();
    board->checkTips();
    ASSERT_EQ(tutorials->getOpenId(), Tip_ROUND_START) << "the board's pieces and cells reach the tutorials";
    cItem* piece = view(0)->getItem();
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece == at(2, 4) || piece == at(2, 5)) << "a piece of the only move";
    EXPECT_EQ(view(0)->getTargetPosition(), piece->getPosition());

    // A piece's tip asked again for the same piece is refused: it already points there.
    EXPECT_FALSE(tutorials->tryShowTip(Tip_ROUND_START, piece, kOwnPosition, true));
    // A piece outside any cell has nothing to highlight.
    cItem* loose = board->createItem(Item::COLOR_1, Item::LEVEL_0, Item::PRIZE_NONE, Item::BLOCK_FREE);
    tutorials->clear();
    EXPECT_FALSE(tutorials->tryShowTip(Tip_LIANS_ELEMENT, loose, kOwnPosition, true));
    loose->release();
}

TEST_F(BoardTutorialTest, ThePieceLinksLastAsLongAsTheBoard)
{
    EXPECT_EQ(cTipLinks::isItemValid, nullptr);
    openPlaying();
    EXPECT_NE(cTipLinks::isItemValid, nullptr);
    EXPECT_NE(cTipLinks::getItemCell, nullptr);
    delete board;
    board = nullptr;
    EXPECT_EQ(cTipLinks::isItemValid, nullptr) << "no later test reaches a piece through a board that is gone";
    EXPECT_EQ(cTipLinks::isItemIdle, nullptr);
    EXPECT_EQ(cTipLinks::getItemPosition, nullptr);
    EXPECT_EQ(cTipLinks::getItemCell, nullptr);
}

TEST_F(BoardTutorialTest, AReleasedPieceIsLetGoByEveryTipView)
{
    for (const bool forcedShopTip : {false, true}) {
        SCOPED_TRACE(forcedShopTip ? "under a forced tip in the shop's view" : "the board's tip open");
        openPlaying();
        cItem* piece = at(3, 3);
        ASSERT_TRUE(tutorials->tryShowTip(Tip_LIANS_ELEMENT, piece, kOwnPosition, true));
        // A forced tip in the other view leaves the board's view on screen.
        if (forcedShopTip) {
            ASSERT_TRUE(tutorials->tryShowTip(Tip_SHOP, nullptr, true, 1, nullptr, kOwnPosition, cRect()));
        }
        ASSERT_EQ(view(0)->getItem(), piece);

        piece->release();
        EXPECT_EQ(view(0)->getItem(), nullptr);
        // The piece is freed after the frame; the tip's next frames must not read it.
        cScavenger::freeAll();
        frame(1.0f / 60.0f);
        frame(1.0f / 60.0f);
        EXPECT_EQ(view(0)->getItem(), nullptr);

        tutorials->clear();
        if (view(0)->isVisible())
            view(0)->close();
        delete board;
        board = nullptr;
        cScavenger::freeAll();
    }
}

TEST_F(BoardTutorialTest, TheKeyTheOpenTipFollowsStaysOutOfMatches)
{
    const struct {
        const char* what;
        Item::eItemPrize prize;
        bool followed;
        bool matchable;
    } cases[] = {
        {"a key the tip follows", Item::PRIZE_KEY, true, false},
        {"a key the tip does not follow", Item::PRIZE_KEY, false, true},
        {"a plain piece the tip follows", Item::PRIZE_NONE, true, true},
        {"a crystal the tip follows", Item::PRIZE_CRYSTAL, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPlaying();
        cItem* piece = at(3, 3);
        piece->replaceBy(piece->cBasicItem::getColor(), Item::LEVEL_0, c.prize, Item::BLOCK_FREE);
        cScavenger::freeAll();
        piece = at(3, 3);
        ASSERT_TRUE(piece->isMatchable());
        ASSERT_TRUE(tutorials->tryShowTip(Tip_CAGE_ELEMENT, c.followed ? piece : at(0, 0), kOwnPosition, true));
        EXPECT_EQ(piece->isMatchable(), c.matchable);
        tutorials->clear();
        EXPECT_TRUE(piece->isMatchable()) << "once the tip is closed";
        delete board;
        board = nullptr;
        cScavenger::freeAll();
    }
}

TEST_F(BoardTutorialTest, AKeySparedByTheOpenTipIsMatchedOnTheFrameAfterTheTipClosesAtRest)
{
    // Three 4s along the bottom row, the first a key the tip points at.
    openPlaying({"012345", "234501", "450123", "012345", "234501", "444123"});
    cItem* key = at(0, 5);
    key->replaceBy(Item::COLOR_4, Item::LEVEL_0, Item::PRIZE_KEY, Item::BLOCK_FREE);
    cScavenger::freeAll();
    key = at(0, 5);
    ASSERT_TRUE(tutorials->tryShowTip(Tip_CAGE_ELEMENT, key, kOwnPosition, true));
    // The pieces open their eyes a while after they are placed: a second at rest outlasts that.
    int rested = 0;
    for (int f = 0; f < 900 && rested < 60; ++f) {
        frame(1.0f / 60.0f);
        rested = board->isAtRest() ? rested + 1 : 0;
    }
    ASSERT_EQ(rested, 60);
    EXPECT_FALSE(key->isMatched()) << "spared while the tip follows it";

    tutorials->clear();
    frame(1.0f / 60.0f);
    EXPECT_TRUE(key->isMatched());
    EXPECT_TRUE(at(2, 5)->isMatched());
}
