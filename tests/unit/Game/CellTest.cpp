// The board cell: directions of drag vectors on straight and diagonal boards,
// the capped alpha factor, the overlay's fade on a stepped clock, the copy made
// from the prototype, and unlinking on release.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cCell.h"

#include "engine/Ui/cScavenger.h"
#include "unit/support/LiveViews.h"

using namespace Engine;
using namespace UiTest;

namespace {

// Attributes, and an "Overlay" child when one is given.
class CellXML : public FakeXML {
public:
    CellXML(ATTRIBUTE_MAP _attributes, std::unique_ptr<FakeXML> _overlay = nullptr)
        : FakeXML(std::move(_attributes)), overlay(std::move(_overlay))
    {
    }
    Bool get(const String& _tag, iXML*& _node) override
    {
        if (_tag != "Overlay" || !overlay)
            return false;
        // The node stays owned by this object, so the pointer is good only while the CellXML
        // lives. For another tag, or without an overlay, _node is left as it was.
        _node = overlay.get();
        return true;
    }

private:
    std::unique_ptr<FakeXML> overlay;
};

class CellTest : public UiFixture {
protected:
    void TearDown() override
    {
        // The flag is static and the direction test changes it, so it is set back for the tests
        // that follow.
        cCell::diagonal = false;
        UiFixture::TearDown();
    }
    // A cell with alpha 0.8 and an overlay of alpha 0.6 and the given fade times.
    void load(cCell& _cell, ATTRIBUTE_MAP _overlay = {{L"alpha", L"0.6"}})
    {
        CellXML xml({{L"alpha", L"0.8"}, {L"Visible", L"1"}}, std::make_unique<FakeXML>(std::move(_overlay)));
        _cell.loadXML(&xml);
    }
    Float step(cCell& _cell, Float _dt)
    {
        // The clock has to move first, because the fade in process() goes by the frame time.
        timer.step(_dt);
        _cell.process();
        return _cell.getOverlay()->getAlpha();
    }
};

using CellDir = cBasicCell::eCellDirection;

} // namespace

TEST_F(CellTest, DirectionsOfVectorsOnStraightAndDiagonalBoards)
{
    struct Case {
        bool diagonal;
        Float x, y;
        CellDir expected;
    };
    // On the straight board the longer component decides, with positive y down: 2,1 goes right.
    // Equal lengths other than zero go by the sign of y, so 1,1 goes down. A zero vector still
    // gets a direction, left here and right on the diagonal board. There the directions are
    // turned, so 0,-1 goes right instead of up.
    const Case cases[] = {
        {false, 0, 0, cBasicCell::CELL_LEFT},   {false, 1, 1, cBasicCell::CELL_DOWN},
        {false, 1, -1, cBasicCell::CELL_UP},    {false, 2, 1, cBasicCell::CELL_RIGHT},
        {false, -2, 1, cBasicCell::CELL_LEFT},  {false, 0.5f, 0, cBasicCell::CELL_RIGHT},
        {false, 0, -3, cBasicCell::CELL_UP},    {false, -1, -1, cBasicCell::CELL_UP},
        {true, 0, 0, cBasicCell::CELL_RIGHT},   {true, 1, 1, cBasicCell::CELL_DOWN},
        {true, -1, -1, cBasicCell::CELL_UP},    {true, -1, 1, cBasicCell::CELL_LEFT},
        {true, 1, -1, cBasicCell::CELL_RIGHT},  {true, 0, 1, cBasicCell::CELL_LEFT},
        {true, 0, -1, cBasicCell::CELL_RIGHT},  {true, 3, 0, cBasicCell::CELL_RIGHT},
    };
    for (const Case& c : cases) {
        cCell::diagonal = c.diagonal;
        EXPECT_EQ(cCell::getDirection(Vector2(c.x, c.y)), c.expected)
            << (c.diagonal ? "diagonal " : "straight ") << c.x << "," << c.y;
    }
}

TEST_F(CellTest, TheAlphaFactorIsCappedAtOneForTheCellAndItsOverlay)
{
    cCell cell(nullptr, nullptr);
    load(cell);
    cell.setAlpha(2.0f);
    // A factor of 2 counts as 1, so both keep their loaded alpha; 0.5 then gives 0.8 × 0.5 = 0.4
    // and 0.6 × 0.5 = 0.3.
    EXPECT_FLOAT_EQ(cell.getAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(cell.getOverlay()->getAlpha(), 0.6f);
    cell.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(cell.getAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(cell.getOverlay()->getAlpha(), 0.3f);

    cCell bare(nullptr, nullptr);
    CellXML xml(ATTRIBUTE_MAP{{L"alpha", L"0.5"}});
    bare.loadXML(&xml);
    EXPECT_EQ(bare.getOverlay(), nullptr);
    bare.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(bare.getAlpha(), 0.25f);
    bare.highlight(true);
    EXPECT_TRUE(bare.isHighlighted()) << "without an overlay only the flag changes";
}

TEST_F(CellTest, TheOverlayFadesByTheFrameTimeOverItsShowAndHideTimes)
{
    cCell cell(nullptr, nullptr);
    load(cell, {{L"alpha", L"1"}, {L"ShowTime", L"0.5"}, {L"HideTime", L"1"}});
    cPicture* overlay = cell.getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), &cell);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(step(cell, 0.25f), 0.0f) << "idle until highlighted";

    cell.highlight(true);
    EXPECT_TRUE(cell.isHighlighted());
    // A step adds the frame time over ShowTime: 0.25 / 0.5 = 0.5. The next one would reach 0.5 +
    // 0.5 / 0.5 = 1.5 and is cut to 1. Hiding takes off 0.5 / 1 = 0.5 per step.
    EXPECT_FLOAT_EQ(step(cell, 0.25f), 0.5f);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FLOAT_EQ(step(cell, 0.5f), 1.0f) << "capped at the overlay's own alpha";
    EXPECT_FLOAT_EQ(step(cell, 0.5f), 1.0f);

    cell.highlight(false);
    EXPECT_FLOAT_EQ(step(cell, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(step(cell, 0.5f), 0.0f);
    EXPECT_TRUE(overlay->isVisible()) << "exactly 0 stays shown";
    // From 0 another 0.25 would go below zero; that is what hides the overlay and ends the fade,
    // with the alpha held at 0.
    EXPECT_FLOAT_EQ(step(cell, 0.25f), 0.0f);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FLOAT_EQ(step(cell, 0.25f), 0.0f);
    EXPECT_FALSE(overlay->isVisible()) << "idle again";

    cCell defaults(nullptr, nullptr);
    load(defaults, {{L"alpha", L"0.6"}});
    defaults.highlight(true);
    // The step is not scaled by the overlay's own alpha: 0.05 / 0.1 = 0.5, then 1.0 cut to 0.6,
    // and on hiding 0.6 - 0.15 / 0.3 = 0.1.
    EXPECT_NEAR(step(defaults, 0.05f), 0.5f, 1e-5f) << "ShowTime 0.1";
    EXPECT_NEAR(step(defaults, 0.05f), 0.6f, 1e-5f);
    defaults.highlight(false);
    EXPECT_NEAR(step(defaults, 0.15f), 0.1f, 1e-5f) << "HideTime 0.3";
}

TEST_F(CellTest, ACopyTakesThePictureAndThePoolButStartsUnlinkedWithAnOverlayOfItsOwn)
{
    cBasicItem item;
    cCell proto(nullptr, nullptr);
    load(proto, {{L"alpha", L"1"}, {L"ShowTime", L"0.5"}});
    // The fields checked below get values other than their defaults, so that one that was copied
    // can be told from one that was reset.
    proto.setItem(&item);
    proto.setBlocked(true);
    proto.setPoolIndex(4);
    proto.setCol(2);
    proto.setRow(3);
    proto.setSearchTag(9);
    cCell neighbour(nullptr, nullptr);
    proto.setLink(cBasicCell::CELL_DOWN, &neighbour);
    proto.highlight(true);

    cCell copy(proto);
    EXPECT_EQ(copy.getItem(), &item);
    EXPECT_TRUE(copy.isBlocked());
    EXPECT_EQ(copy.getPoolIndex(), 4u);
    EXPECT_EQ(copy.getCol() + copy.getRow(), 0u);
    EXPECT_EQ(copy.getSearchTag(), 0u);
    EXPECT_EQ(copy.getNeighbor(cBasicCell::CELL_DOWN), nullptr);
    EXPECT_FALSE(copy.isHighlighted());
    ASSERT_NE(copy.getOverlay(), nullptr);
    EXPECT_NE(copy.getOverlay(), proto.getOverlay());
    EXPECT_EQ(copy.getOverlay()->getParent(), &copy);
    // The fade direction came along: the copy goes on fading in over 0.5 s.
    EXPECT_FLOAT_EQ(step(copy, 0.25f), 0.5f);
    copy.setAlpha(2.0f);
    EXPECT_FLOAT_EQ(copy.getAlpha(), 0.8f) << "the base alpha came along";
    copy.setItem(nullptr);
    proto.setItem(nullptr);
}

TEST_F(CellTest, ReleaseUnhooksOnlyAnItemThatPointsBack)
{
    cBasicItem item;
    // On the heap, because release() ends in deletion. Both cells name the item, but the item
    // names home as its cell, so the link from elsewhere is one-sided.
    cCell* elsewhere = new cCell(nullptr, nullptr);
    cCell* home = new cCell(nullptr, nullptr);
    item.setCell(home);
    home->setItem(&item);
    elsewhere->setItem(&item);
    elsewhere->release();
    EXPECT_EQ(item.getCell(), home) << "the item's own cell is left alone";
    EXPECT_TRUE(viewLivesAt(elsewhere)) << "deleted after the frame, not at once";
    frame();
    EXPECT_FALSE(viewLivesAt(elsewhere));

    home->release();
    // The unhooking happens within release(), ahead of the frame that deletes the cell, so the
    // item is not left pointing at a deleted cell.
    EXPECT_EQ(item.getCell(), nullptr);
    frame();

    cBasicCell* bare = new cBasicCell();
    cBasicCell other;
    item.setCell(&other);
    bare->setItem(&item);
    bare->release();
    EXPECT_EQ(item.getCell(), &other);
    // Being declared later, other is destroyed before item, so the item lets go of it first.
    item.setCell(nullptr);
}

TEST_F(CellTest, NeighboursComeBackAsBoardCells)
{
    cCell a(nullptr, nullptr), b(nullptr, nullptr);
    cBasicCell bare;
    a.setLink(cBasicCell::CELL_RIGHT, &b);
    a.setLink(cBasicCell::CELL_LEFT, &bare);
    EXPECT_EQ(a.getNeighborCell(cBasicCell::CELL_RIGHT), &b);
    EXPECT_EQ(a.getNeighbor(cBasicCell::CELL_RIGHT), &b);
    // The link exists, but its target is a plain cBasicCell, so the typed accessor gives null
    // rather than a wrongly cast pointer.
    EXPECT_EQ(a.getNeighborCell(cBasicCell::CELL_LEFT), nullptr);
    EXPECT_EQ(a.getNeighbor(cBasicCell::CELL_UP), nullptr);
}
