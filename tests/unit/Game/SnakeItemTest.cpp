// What every snake shares: the shortest walk and its tie order, the merging of
// walks into the path, the cut of a path that stops being walkable, the lit
// region, the walk back, the hint, and the cursor that draws the path.

#include "unit/Game/SnakeFixture.h"

#include "Game/Board/Items/Specials/ItemClassTable.h"

#include <new>
#include <typeinfo>

using namespace Engine;
using namespace SnakeTest;

namespace {

// A snake that creeps on idle pieces of colour 3 and walks nothing itself.
class TestSnake : public cSnakeItem {
public:
    using cSnakeItem::cSnakeItem;
    // Copies must be of this class too, or snake() would find no TestSnake on the board and return
    // null.
    TestSnake* clone() override { return new TestSnake(*this); }
    // Counts the calls instead of moving on, so a test can tell whether the snake was set going
    // while the board stays still.
    void waitNext() override { ++waits; }
    Bool canCreepOn(const cItem& _item) override
    {
        // The colour is read by a qualified call, past any override, which matches the tests
        // setting it through cBasicItem::setColor.
        return _item.isIdle() && _item.isValid() && _item.cBasicItem::getColor() == COLOR_3;
    }
    // Does nothing, so a drawn path is still there after the button is released and the test has
    // to clear it.
    void matchSelected() override {}

    // The setters and references below let a test put the snake into a chosen state without
    // playing a drag up to it.
    void setStart(cCell* _cell) { startCell = _cell; }
    ITEMS_LIST& pathList() { return path; }
    ITEMS_LIST& trailList() { return trail; }
    void setPathEnd(cItem* _item) { pathEnd = _item; }
    int waits = 0;
};

class SnakeItemTest : public SnakeFixture {
protected:
    void SetUp() override
    {
        SnakeFixture::SetUp();
        // The test snake borrows the Electro entry for its data; its own creeping rule does not
        // depend on that entry's colour.
        kinds['s'] = snakePrototype<TestSnake>("Electro");
    }
    TestSnake* snake(UInt _col, UInt _row) { return dynamic_cast<TestSnake*>(at(_col, _row)); }
    using List = cSnakeItem::ITEMS_LIST;
};

// Column first, then row counted downwards: {2, 1} is the third cell of the second row.
struct Spot {
    UInt col;
    UInt row;
};

} // namespace

// A walk holds both ends, snake first, and stays empty when the target is out of reach. Ties are
// settled from the target's side: in rows 33 over s3 with target (1, 0), the piece below the
// target, (1, 1), is taken rather than the one to its left, (0, 0).
TEST_F(SnakeItemTest, FindPathTakesAShortestWalkInTheTargetsDirectionOrder)
{
    const struct Case {
        const char* name;
        std::vector<std::string> rows;
        Spot target;
        std::vector<Spot> walk;
    } cases[] = {
        {"a neighbour", {"s3"}, {1, 0}, {{0, 0}, {1, 0}}},
        {"two ways: the target's step down wins over left", {"33", "s3"}, {1, 0},
         {{0, 1}, {1, 1}, {1, 0}}},
        {"two ways: left wins over up", {"s3", "33"}, {1, 1}, {{0, 0}, {0, 1}, {1, 1}}},
        {"around a piece it cannot creep on", {"s43", "333"}, {2, 0},
         {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        {"walled off", {"s43", "343"}, {2, 0}, {}},
    };
    for (const Case& c : cases) {
        grid(c.rows);
        TestSnake* head = nullptr;
        // The snake stands in a different place from case to case, so it is looked up by its
        // letter.
        for (UInt r = 0; r < c.rows.size(); ++r)
            for (UInt col = 0; col < c.rows[r].size(); ++col)
                if (c.rows[r][col] == 's')
                    head = snake(col, r);
        ASSERT_NE(head, nullptr) << c.name;
        List walk;
        head->findPath(head, at(c.target.col, c.target.row), walk);
        // The lists hold item pointers, so the comparison checks the very pieces walked over and
        // their order.
        List expected;
        for (const Spot& s : c.walk)
            expected.push_back(at(s.col, s.row));
        EXPECT_EQ(walk, expected) << c.name;
        for (cBasicCell* each : table->getCells()) {
            // The search marks nothing for good, found walk or not; a mark left on a cell could
            // mislead the next search.
            EXPECT_EQ(each->getVisited(), 0u) << c.name;
            if (each->getItem()) {
                EXPECT_EQ(each->getItem()->getTag(), 0u) << c.name << ": the items' tags are left alone";
            }
        }
    }
}

// The walk starts on an item the path already holds. Where it runs back along the path, the path
// is shortened to the last shared item, and the rest of the walk is added there: {s, a, b, c} with
// {c, b, d} drops c, keeps b as the junction and ends as {s, a, b, d}.
TEST_F(SnakeItemTest, ApplyPathExtendsOrCutsBackToTheJunction)
{
    grid({"s3333"});
    TestSnake* head = snake(0, 0);
    cItem* const s = head;
    cItem* const a = at(1, 0);
    cItem* const b = at(2, 0);
    cItem* const c = at(3, 0);
    cItem* const d = at(4, 0);
    const struct Case {
        const char* name;
        List dst;
        List src;
        List result;
    } cases[] = {
        {"into an empty path", {}, {s, a, b}, {s, a, b}},
        {"onward from the end", {s, a, b}, {b, c, d}, {s, a, b, c, d}},
        {"back onto an earlier item", {s, a, b, c}, {c, b}, {s, a, b}},
        {"back and out another way", {s, a, b, c}, {c, b, d}, {s, a, b, d}},
        {"back to the snake", {s, a, b}, {b, a, s}, {s}},
    };
    for (const Case& k : cases) {
        // Worked on as copies, so the source can be compared with its untouched original
        // afterwards.
        List dst = k.dst;
        List src = k.src;
        head->applyPath(dst, src);
        EXPECT_EQ(dst, k.result) << k.name;
        EXPECT_EQ(src, k.src) << k.name << ": the walk is not consumed";
    }
}

// The path is cut at its first bad item, and good items behind it go as well: {b, red, c} becomes
// {b}, and the path end moves to b. When nothing is left, the end falls back to the last item of
// the trail, or to the snake if the trail is empty. A first item equal to the trail's last is
// where the snake already is; dropping it is no cut and leaves the end alone.
TEST_F(SnakeItemTest, ValidateSelectedCutsAtTheFirstInvalidItem)
{
    grid({"s3433", "3.333"});
    TestSnake* head = snake(0, 0);
    // Colour 3 like the walkable pieces, so being able to fall is the one thing that makes it
    // invalid at the front of a path.
    cItem* const falling = at(1, 0);
    cItem* const red = at(2, 0);
    cItem* const b = at(3, 0);
    cItem* const c = at(4, 0);
    cItem* const below = at(0, 1);
    cItem* const marker = at(4, 1);
    ASSERT_TRUE(falling->canFall()) << "the cell below it is empty";
    const struct Case {
        const char* name;
        List trail;
        List path;
        List result;
        cItem* pathEnd;
    } cases[] = {
        {"all walkable: no change", {head}, {b, c}, {b, c}, marker},
        {"the head's own item is dropped", {head, b}, {b, c}, {c}, marker},
        {"cut at a piece it cannot creep on", {head}, {b, red, c}, {b}, b},
        {"a first item that can fall clears the path", {head, below}, {falling, b}, {}, below},
        {"nothing walked: the snake", {}, {red}, {}, head},
        {"the snake and walked items stay valid", {head, falling}, {falling, head}, {head}, marker},
    };
    for (const Case& c : cases) {
        head->trailList() = c.trail;
        head->pathList() = c.path;
        // The marker is in none of the lists, so finding it afterwards proves that the path end
        // was not touched.
        head->setPathEnd(marker);
        head->validateSelected();
        EXPECT_EQ(head->getPath(), c.result) << c.name;
        EXPECT_EQ(head->getPathEnd(), c.pathEnd) << c.name;
    }
    // The hand-made lists are emptied so that the snake does not go into the teardown still
    // holding a path.
    head->trailList().clear();
    head->pathList().clear();
}

// A path must know its pieces by more than their address. The dead piece's place is taken by a new
// one that passes canCreepOn, so a check of address and walkability alone would keep the path
// whole.
TEST_F(SnakeItemTest, APieceMadeAtADeadPiecesAddressIsNotThePiece)
{
    grid({"s333"});
    TestSnake* head = snake(0, 0);
    cItem* const a = at(1, 0);
    cDraggingItem* const dead = dragging(2, 0);
    ASSERT_NE(dead, nullptr);
    head->trailList() = {head, a};
    head->pathList() = {dead, at(3, 0)};
    // The next piece made takes the dead one's memory, as the allocator tends
    // to: made in place, the reuse is certain. A piece of the same kind and
    // colour, in the same cell, that the snake could creep on.
    cell(2, 0)->setItem(nullptr);
    // Only the destructor runs; the memory stays allocated for the placement new that follows.
    dead->~cDraggingItem();
    cDraggingItem* const reborn = new (dead) cDraggingItem(*plain);
    ASSERT_EQ(static_cast<void*>(reborn), static_cast<void*>(dead));
    // The copy comes from the hidden plain prototype, so colour, visibility, cell and position are
    // all given by hand to make it a proper piece of the board.
    reborn->cBasicItem::setColor(cBasicItem::COLOR_3);
    reborn->show();
    reborn->enable();
    reborn->setCell(cell(2, 0));
    cell(2, 0)->setItem(reborn);
    reborn->setPositionBase(cell(2, 0)->Engine::cControl::getPosition());
    ASSERT_TRUE(head->canCreepOn(*reborn)) << "the new piece is one the snake could enter";
    head->validateSelected();
    EXPECT_EQ(head->getPath(), List{}) << "the path is cut where the piece died";
    // The first path item was the dead one, so nothing remains and the end falls back to the last
    // walked piece.
    EXPECT_EQ(head->getPathEnd(), a);
    head->trailList().clear();
    head->pathList().clear();
}

TEST_F(SnakeItemTest, ADeadPathItemCutsThePath)
{
    grid({"s333"});
    TestSnake* head = snake(0, 0);
    cItem* const a = at(1, 0);
    cItem* const b = at(2, 0);
    head->trailList() = {head};
    head->pathList() = {a, b, at(3, 0)};
    cell(2, 0)->setItem(nullptr);
    discard(b);
    // Frees the discarded piece at once, so the path is checked against one that is really gone
    // and not just waiting to be freed.
    cScavenger::freeAll();
    head->validateSelected();
    // The piece at (3, 0) is alive and walkable, but it can be reached only past the dead one, so
    // it goes too.
    EXPECT_EQ(head->getPath(), List{a});
    EXPECT_EQ(head->getPathEnd(), a);
    head->trailList().clear();
    head->pathList().clear();
}

TEST_F(SnakeItemTest, FindPathsRelightsOnlyWhenTheCountChanges)
{
    grid({"s34", "344"});
    TestSnake* head = snake(0, 0);
    // No press has started this snake, so the cell the search spreads from is set by hand.
    head->setStart(cell(0, 0));
    head->findPaths(true);
    const cSnakeItem::CELLS_SET first{cell(0, 0), cell(1, 0), cell(0, 1)};
    EXPECT_EQ(head->getReachableCells(), first);

    // Same count, other members: kept unless forced.
    at(0, 1)->cBasicItem::setColor(cBasicItem::COLOR_4);
    // The region swaps (0, 1) for (1, 1), which joins through (1, 0): still three cells, so an
    // unforced search keeps the old set.
    at(1, 1)->cBasicItem::setColor(cBasicItem::COLOR_3);
    head->findPaths(false);
    EXPECT_EQ(head->getReachableCells(), first);
    head->findPaths(true);
    EXPECT_EQ(head->getReachableCells(), (cSnakeItem::CELLS_SET{cell(0, 0), cell(1, 0), cell(1, 1)}));

    // (2, 0) joins beside (1, 0), which makes four cells, and the set is replaced without being
    // forced.
    at(2, 0)->cBasicItem::setColor(cBasicItem::COLOR_3);
    head->findPaths(false);
    EXPECT_EQ(head->getReachableCells().size(), 4u) << "a new count relights";
    for (cBasicCell* each : table->getCells())
        EXPECT_EQ(each->getVisited(), 0u);
}

TEST_F(SnakeItemTest, GoBackWalksTheTrailInReverse)
{
    grid({"s33"});
    TestSnake* head = snake(0, 0);
    head->goBack();
    EXPECT_TRUE(head->getPath().empty());
    EXPECT_EQ(head->waits, 0) << "an empty trail does nothing";

    // The trail runs from the snake outwards; the way back is the same list reversed, with the
    // snake itself as last stop.
    head->trailList() = {head, at(1, 0), at(2, 0)};
    head->goBack();
    EXPECT_EQ(head->getPath(), (List{at(2, 0), at(1, 0), head}));
    EXPECT_EQ(head->waits, 1);
    EXPECT_TRUE(head->isCreeping());
    EXPECT_FALSE(head->isIdle());
    EXPECT_FALSE(head->canFall());
    EXPECT_NE(head->_toString().find(", Snake: 1"), String::npos);
    // Emptying the lists is enough to turn the 1 into a 0, so the state shown follows them and not
    // a flag set by goBack.
    head->trailList().clear();
    head->pathList().clear();
    EXPECT_NE(head->_toString().find(", Snake: 0"), String::npos);
}

// The neighbours are tried in the order down, left, then up and right, and the first one that
// canCreepOn accepts is offered. With 3s3 over 030 that is (1, 1); with a 4 below instead, it is
// (0, 0).
TEST_F(SnakeItemTest, FindPossibleMatchOffersTheFirstCreepableIdleNeighbour)
{
    const struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool busyRight;
        bool found;
        Spot second;
    } cases[] = {
        {"nothing to creep on", {"4s4", "040"}, false, false, {}},
        {"down before the others", {"3s3", "030"}, false, true, {1, 1}},
        {"left before up and right", {"3s3", "040"}, false, true, {0, 0}},
        {"a busy neighbour is passed over", {"4s3", "040"}, true, false, {}},
    };
    for (const Case& c : cases) {
        grid(c.rows);
        TestSnake* head = snake(1, 0);
        // In the last case the right neighbour is the one piece of colour 3, so making it busy
        // leaves nothing to offer.
        at(2, 0)->setBusy(c.busyRight);
        cBasicItem::sPossibleMove move;
        // Set beforehand to a colour no piece of these grids has, so a write to it by the search
        // would show.
        move.color = cBasicItem::COLOR_2;
        EXPECT_EQ(head->findPossibleMatch(move), c.found) << c.name;
        EXPECT_EQ(move.color, cBasicItem::COLOR_2) << c.name;
        if (c.found) {
            EXPECT_EQ(move.first, head) << c.name;
            EXPECT_EQ(move.second, at(c.second.col, c.second.row)) << c.name;
        }
        at(2, 0)->setBusy(false);
    }
}

TEST_F(SnakeItemTest, TheCursorDrawsAndCutsThePath)
{
    grid({"s33", "433"});
    TestSnake* head = snake(0, 0);
    pressAt(0, 0);
    ASSERT_TRUE(head->isSelecting());
    EXPECT_TRUE(head->isBusy());
    // Nothing is drawn yet, so the path ends on the snake itself.
    EXPECT_EQ(head->getPathEnd(), head);
    EXPECT_EQ(head->waits, 1);
    EXPECT_EQ(head->getReachableCells().size(), 5u) << "every cell but the colour-4 one";

    pointAt(centre(2, 1));
    // From the target's side left comes before up.
    EXPECT_EQ(head->getPath(), (List{head, at(1, 0), at(1, 1), at(2, 1)}));
    EXPECT_EQ(head->getPathEnd(), at(2, 1));
    // This cell is already on the path, so going back to it drops the two items after it.
    pointAt(centre(1, 0));
    EXPECT_EQ(head->getPath(), (List{head, at(1, 0)}));
    pointAt(centre(0, 1));
    EXPECT_EQ(head->getPath(), (List{head, at(1, 0)})) << "the colour-4 cell is not lit";

    releaseButton();
    EXPECT_FALSE(head->isSelecting());
    head->pathList().clear();
}

// A refused press must neither start the selection nor call waitNext.
TEST_F(SnakeItemTest, APressIsRefusedOnABusyOrMatchedSnake)
{
    grid({"s3"});
    TestSnake* head = snake(0, 0);
    head->setMatching(true);
    pressAt(0, 0);
    EXPECT_FALSE(head->isSelecting());
    EXPECT_EQ(head->waits, 0);
    releaseButton();
    // Taken back first, so that the lock alone has to refuse the second press.
    head->setMatching(false);
    head->lock();
    pressAt(0, 0);
    EXPECT_FALSE(head->isSelecting()) << "a locked snake";
    releaseButton();
}

TEST_F(SnakeItemTest, TheSnakesAreTheFirstLevelOfColoursFourAndFive)
{
    // typeid of the object compares the exact class; a dynamic_cast would also accept a class
    // derived from the snake.
    cItem* fire = makeItemPrototype(root, cBasicItem::COLOR_4, cBasicItem::LEVEL_1);
    cItem* electro = makeItemPrototype(root, cBasicItem::COLOR_5, cBasicItem::LEVEL_1);
    EXPECT_EQ(typeid(*fire), typeid(cFireSnakeItem));
    EXPECT_EQ(typeid(*electro), typeid(cElectroSnakeItem));
}
