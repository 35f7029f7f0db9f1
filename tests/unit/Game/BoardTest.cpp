// The board built on the shipped board and piece documents for a new player:
// its grid, its prototypes with their render flags, the cell prototype chosen
// by the level's background, the bind offsets, and the refusals of a second
// board, of a document without a size and of a piece document that makes no
// piece.

#include "unit/Common/DamagedNumbers.h"
#include "unit/Common/PlayerFixture.h"
#include "unit/Game/FakeDeviceResources.h"
#include "unit/Game/HudFixture.h"
#include "unit/support/FailureText.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cDragonMatch.h"
#include "Game/Board/Matches/cElectroSnakeMatch.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCursor.h"
#include "Game/cLevelLinks.h"

#include "engine/util/cRect.h"

#include <filesystem>
#include <regex>

using namespace Engine;

namespace {

class BoardTest : public PlayerTest::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        // The documents are copied because tests overwrite board.xml and item10.xml; the shipped
        // folder is only read.
        for (const char* folder : {"game/board", "textures/board"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        startWith();
        textures = std::make_unique<HudTest::FakeDeviceResources>();
        cProfile::initFunc = &cPlayer::profileInitFunc;
        openPlayer(L"Tester");
    }
    void TearDown() override
    {
        // Some tests leave their board alive on purpose, and a failed ASSERT returns before the
        // delete. The board has to go while the textures and the player it was built on still
        // exist.
        if (cBoard::exists())
            delete cBoard::getInstance();
        // This hook is static, so a function set by one test would otherwise still choose the cell
        // prototype in the next one.
        cLevelLinks::getLevelBackIndex = nullptr;
        textures.reset();
        PlayerFixture::TearDown();
    }
    // The shipped board document with the root attributes replaced.
    void putBoard(const std::string& _root, const std::string& _children)
    {
        // Both arguments go in as raw XML: _root is the attribute text, _children the finished
        // elements. Neither is escaped.
        putData("game/board/board.xml", "<?xml version=\"1.0\"?>\n<Board " + _root + ">" + _children + "</Board>\n");
        // The manager keeps a document once read.
        resources.reset();
        // The reset above destroys the old manager before this one is constructed. A plain
        // assignment would have both alive for a moment.
        resources = std::make_unique<cResourceManager>();
    }
    // Makes one prototype element of fixed height 60, so proto("CellProto", 40) gives
    // size="40,60". Tests tell prototypes apart by the width alone.
    static std::string proto(const std::string& _tag, int _width)
    {
        return "<" + _tag + " size=\"" + std::to_string(_width) + ",60\" Visible=\"1\"/>";
    }
    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

TEST_F(BoardTest, ShippedBoardHasItsGridPrototypesAndHiddenCursor)
{
    cBoard* board = new cBoard(nullptr);
    // The grid size is asserted, not just expected, because the loops below index 8 by 8 cells.
    ASSERT_EQ(board->getCols(), 8u);
    ASSERT_EQ(board->getRows(), 8u);
    EXPECT_EQ(board->getCellCount(), 64u);
    EXPECT_TRUE(cMatcher::exists());
    ASSERT_TRUE(cCursor::exists());
    EXPECT_FALSE(cCursor::getInstance()->isVisible());
    EXPECT_EQ(iItemHost::current, dynamic_cast<iItemHost*>(iItemHost::current));
    EXPECT_NE(iItemHost::current, nullptr);

    // The grid is centred on the board with a pitch of half the delta.
    const Vector2 delta = board->getBaseDelta();
    const Vector2 centre = board->getPosition();
    // Eight columns span seven pitches, and half of that is 3.5 pitches of delta / 2, hence 7 *
    // delta * 0.25. With a delta of 120 the pitch is 60, and the cells run from centre - 210 to
    // centre + 210.
    const Float x0 = centre.x - 7 * delta.x * 0.25f;
    const Float y0 = centre.y - 7 * delta.y * 0.25f;
    for (UInt c = 0; c < 8; ++c)
        for (UInt r = 0; r < 8; ++r) {
            auto* cell = static_cast<cCell*>(board->getCell(c, r));
            // The qualified call is bound to cControl's own getPosition, whatever a derived class
            // may override.
            EXPECT_EQ(cell->Engine::cControl::getPosition(), Vector2(x0 + c * delta.x * 0.5f, y0 + r * delta.y * 0.5f))
                << c << "," << r;
            EXPECT_TRUE(cell->isVisible());
        }
    EXPECT_EQ(board->getDelta(cBasicCell::CELL_DOWN), Vector2(0, delta.y * 0.5f));
    EXPECT_EQ(board->getDelta(cBasicCell::CELL_RIGHT), Vector2(delta.x * 0.5f, 0));

    // A new player owns the level-0 pieces of colours 1, 2 and 4.
    const std::vector<cBasicItem::eItemColor> expected{cBasicItem::COLOR_1, cBasicItem::COLOR_2, cBasicItem::COLOR_4};
    EXPECT_EQ(board->getAvailableColors(), expected);
    for (UInt c = 0; c < 6; ++c) {
        cItem* proto = board->getItemProto(cBasicItem::eItemColor(c), cBasicItem::LEVEL_0);
        const bool owned = c == 1 || c == 2 || c == 4;
        ASSERT_EQ(proto != nullptr, owned) << c;
        if (!proto)
            continue;
        EXPECT_FALSE(proto->isVisible());
        // Only this one bit is checked, so a prototype may carry other render flags as well. The
        // cell prototype below is checked in the same way for bit 4.
        EXPECT_EQ(proto->getRenderType() & 8u, 8u) << c;
        EXPECT_EQ(proto->cBasicItem::getColor(), cBasicItem::eItemColor(c));
    }
    ASSERT_NE(board->getCellProto(), nullptr);
    EXPECT_FALSE(board->getCellProto()->isVisible());
    EXPECT_EQ(board->getCellProto()->getRenderType() & 4u, 4u);
    EXPECT_EQ(board->getBlockerProto(cBasicItem::BLOCK_FREE), nullptr);
    // The loop starts at 1 because BLOCK_FREE, checked above, has no prototype.
    for (UInt b = 1; b < 5; ++b) {
        ASSERT_NE(board->getBlockerProto(cBasicItem::eItemBlock(b)), nullptr) << b;
        EXPECT_FALSE(board->getBlockerProto(cBasicItem::eItemBlock(b))->isVisible()) << b;
    }
    EXPECT_NE(board->getPrizeProto(cBasicItem::PRIZE_CRYSTAL), nullptr);
    EXPECT_NE(board->getPrizeProto(cBasicItem::PRIZE_KEY), nullptr);
    // Building the prototypes must not enter them in the registry: it is still empty on a fresh
    // board.
    EXPECT_TRUE(cBoard::getItemRegistry().empty());
    EXPECT_EQ(board->getState(), cBoard::NOT_STARTED);

    // Pieces reach this board through the item host.
    iItemHost* host = iItemHost::current;
    EXPECT_TRUE(host->isItemAvailable(cBasicItem::COLOR_2, cBasicItem::LEVEL_0));
    EXPECT_FALSE(host->isItemAvailable(cBasicItem::COLOR_0, cBasicItem::LEVEL_0));
    EXPECT_EQ(host->getCellSize(), board->getCellSize());
    EXPECT_GT(board->getCellSize().x, 0.0f);
    // The matches pieces ask for by id come as their own classes.
    struct MatchCase {
        const char* id;
        // A type_info object lasts until the program ends, so holding a reference to it is valid.
        const std::type_info& kind;
    };
    for (const MatchCase& c : {MatchCase{"TypicalMatch2", typeid(cTypicalMatch)},
                               MatchCase{"DragonMatch", typeid(cDragonMatch)},
                               MatchCase{"ElectroSnakeMatch", typeid(cElectroSnakeMatch)}}) {
        cBasicMatch* match = host->createMatch(c.id);
        ASSERT_NE(match, nullptr) << c.id;
        // typeid on the dereferenced pointer gives the exact class of the object; a class derived
        // from the expected one would fail here too.
        EXPECT_EQ(typeid(*match), c.kind) << c.id;
        match->realise();
    }
    EXPECT_EQ(host->createMatch("NoSuchMatch"), nullptr);

    // Deleting the board also takes down the matcher and clears the current item host, so the host
    // pointer above must not be used after this line.
    delete board;
    EXPECT_FALSE(cMatcher::exists());
    EXPECT_EQ(iItemHost::current, nullptr);
}

TEST_F(BoardTest, SavedPiecesComeBackThroughTheColumnPools)
{
    cBoard* board = new cBoard(nullptr);
    // Column 3 full from top to bottom with colours 1, 2, 4, 1 ...; one crystal.
    const cBasicItem::eItemColor colours[] = {cBasicItem::COLOR_1, cBasicItem::COLOR_2, cBasicItem::COLOR_4};
    for (UInt r = 0; r < 8; ++r)
        board->fillCell(static_cast<cCell*>(board->getCell(3, r)), colours[r % 3], cBasicItem::LEVEL_0,
                        r == 5 ? cBasicItem::PRIZE_CRYSTAL : cBasicItem::PRIZE_NONE, cBasicItem::BLOCK_FREE);
    HudTest::RecordFile file;
    board->save(&file);
    // Eight bytes come first, then four for each of the 64 cells, 264 in all. The size covers the
    // whole grid although the test filled only column 3.
    ASSERT_EQ(file.bytes.size(), 8u + 64u * 4u);

    // Writing and reading share one position, so without the rewind the load would start at the
    // end of the data.
    file.position = 0;
    board->load(&file);
    // The lowest saved piece pours in first.
    std::string pool;
    for (cBasicItem* item : board->getPool(3))
        pool += std::to_string(item->getColor()) + std::to_string(item->getPrize()) + " ";
    // Each pair is colour then prize. Rows 0 to 7 hold colours 1 2 4 1 2 4 1 2, so from the bottom
    // up they read 2 1 4 2 1 4 2 1. The crystal of row 5 comes third, as 41.
    EXPECT_EQ(pool, "20 10 41 20 10 40 20 10 ");
    EXPECT_TRUE(board->getPool(2).empty());
}

TEST_F(BoardTest, BuildingNeedsAColourToPlay)
{
    // Taking away level 0 of all six colours leaves the player with nothing to play. The second
    // attempt below has no player at all.
    for (UInt c = 0; c < 6; ++c)
        cPlayer::getInstance()->setItemAvailable(c, 0, false);
    EXPECT_ANY_THROW(new cBoard(nullptr));
    EXPECT_FALSE(cBoard::exists());
    delete cPlayer::getInstance();
    EXPECT_ANY_THROW(new cBoard(nullptr));
    EXPECT_FALSE(cMatcher::exists());
}

TEST_F(BoardTest, SecondBoardIsRefusedAndTheFirstStays)
{
    cBoard* first = new cBoard(nullptr);
    EXPECT_ANY_THROW(new cBoard(nullptr));
    EXPECT_EQ(cBoard::getInstance(), first);
    // The refused constructor must not tear down what the first board owns; the first board is
    // deleted in TearDown.
    EXPECT_TRUE(cMatcher::exists());
}

TEST_F(BoardTest, BindOffsetsFollowTheLayout)
{
    struct Case {
        const char* diagonal;
        Vector2 first, second;
    };
    // A delta of 60,40 gives half steps of 30 and 20. The diagonal layout shifts both offsets
    // along x and y, the straight one along a single axis each.
    for (const Case& c : {Case{"1", {-30, -20}, {30, -20}}, Case{"0", {0, -20}, {30, 0}}}) {
        putBoard(std::string("delta=\"60,40\" cols=\"3\" rows=\"2\" diagonal=\"") + c.diagonal + "\"",
                 proto("CellProto", 30));
        cBoard* board = new cBoard(nullptr);
        EXPECT_EQ(board->getBindOffset(cBasicCell::CELL_DOWN), c.first) << c.diagonal;
        EXPECT_EQ(board->getBindOffset(cBasicCell::CELL_LEFT), c.second) << c.diagonal;
        EXPECT_EQ(board->getBindOffset(cBasicCell::CELL_UP), Vector2()) << c.diagonal;
        // A second board is refused while one exists, so each round deletes its own.
        delete board;
    }
}

TEST_F(BoardTest, CellPrototypeFollowsTheBackground)
{
    putBoard("delta=\"120,120\" cols=\"2\" rows=\"2\"", proto("CellProto1", 50) + proto("CellProto", 40));
    for (int index : {1, 2}) {
        // A lambda converts to a plain function pointer only if it captures nothing; a static
        // local can be used in it without a capture.
        static int current;
        current = index;
        cLevelLinks::getLevelBackIndex = [] { return current; };
        cBoard* board = new cBoard(nullptr);
        // Index 1 finds CellProto1 with width 50. Index 2 has no CellProto2 in the document, so
        // the board falls back to CellProto with width 40.
        EXPECT_EQ(board->getCellSize().x, index == 1 ? 50.0f : 40.0f) << index;
        delete board;
    }
}

TEST_F(BoardTest, DocumentsThatCannotMakeABoardAreRefused)
{
    struct Case {
        std::string root, children, message;
    };
    // A count of zero is reported like a missing one. In the third case no background hook is set,
    // so the name looked for is CellProto0, and CellProto3 does not serve.
    const Case cases[] = {
        {"delta=\"120,120\" rows=\"2\"", proto("CellProto", 40), "cols not found!"},
        {"delta=\"120,120\" cols=\"2\" rows=\"0\"", proto("CellProto", 40), "rows not found!"},
        {"delta=\"120,120\" cols=\"2\" rows=\"2\"", proto("CellProto3", 40), "CellProto0or CellProto not found!"},
        // A grid that would take minutes to build, or more memory than there is.
        {"delta=\"120,120\" cols=\"60000\" rows=\"2\"", proto("CellProto", 40), "cols is above 32!"},
        {"delta=\"120,120\" cols=\"2\" rows=\"4000000000\"", proto("CellProto", 40), "rows is above 32!"},
    };
    for (const Case& c : cases) {
        putBoard(c.root, c.children);
        try {
            new cBoard(nullptr);
            ADD_FAILURE() << c.message << ": no failure";
        } catch (const String& e) {
            EXPECT_NE(e.find(c.message), String::npos) << e;
        } catch (...) {
            ADD_FAILURE() << c.message << ": another failure";
        }
        // A constructor that throws halfway must leave none of these globals behind, or the next
        // case would fail for the wrong reason.
        EXPECT_FALSE(cBoard::exists()) << c.message;
        EXPECT_FALSE(cMatcher::exists()) << c.message;
        EXPECT_FALSE(cCursor::exists()) << c.message;
        EXPECT_EQ(iItemHost::current, nullptr) << c.message;
    }

    // A piece document that makes no piece a player could see or move: the
    // board would never fill. The message names the document.
    const std::string shipped = DamagedNumbers::shippedText("game/board/items/item10.xml");
    // Replaces the first match only. The pattern is a regular expression, and one that matches
    // nothing returns the shipped text unchanged, which then shows up below as a board that was
    // made.
    const auto without = [&shipped](const std::string& _pattern, const std::string& _by = "") {
        return std::regex_replace(shipped, std::regex(_pattern), _by, std::regex_constants::format_first_only);
    };
    // Case is reused with another meaning: root holds the whole piece document and children stays
    // empty. The last two documents are complete but disagree with item10, which stands for colour
    // 1 and level 0.
    const Case pieces[] = {
        {"<Item/>", "", "Game/Board/Items/item10.xml makes no piece: no Face picture!"},
        {without("<Face [^>]*/>"), "", "Game/Board/Items/item10.xml makes no piece: no Face picture!"},
        {without(R"(Picture="textures/board/face1.png")"), "", "item10.xml makes no piece: no Face picture!"},
        {without(R"(size="60,60")"), "", "item10.xml makes no piece: no size!"},
        {without(R"(size="60,60")", R"(size="0,60")"), "", "item10.xml makes no piece: no size!"},
        {without(R"(size="60,60")", R"(size="nan,nan")"), "", "item10.xml makes no piece: no size!"},
        {without(R"( Enable="1")"), "", "item10.xml makes no piece: not enabled!"},
        {without(R"(ItemColor="1")", R"(ItemColor="2")"), "", "item10.xml makes a piece of another colour or level!"},
        {without(R"(ItemLevel="0")", R"(ItemLevel="1")"), "", "item10.xml makes a piece of another colour or level!"},
    };
    for (const Case& c : pieces) {
        SCOPED_TRACE(c.root);
        putData("game/board/items/item10.xml", c.root);
        // This has to follow the putData above: putBoard also renews the resource manager, which
        // would otherwise go on serving the piece document read for the previous case.
        putBoard("delta=\"120,120\" cols=\"8\" rows=\"8\"", proto("CellProto", 40));
        const std::string failure = TestSupport::failureOf([] { new cBoard(nullptr); });
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
        if (cBoard::exists()) {
            ADD_FAILURE() << "a board of that piece was made";
            // Without this the next case would be refused for being a second board.
            delete cBoard::getInstance();
        }
    }
    putData("game/board/items/item10.xml", shipped);
    putBoard("delta=\"120,120\" cols=\"8\" rows=\"8\"", proto("CellProto", 40));
    // The same board document builds with the unedited piece, so the refusals above come from the
    // edits alone.
    EXPECT_EQ(TestSupport::failureOf([] { delete new cBoard(nullptr); }), "<no failure>") << "the shipped piece";
}

} // namespace
