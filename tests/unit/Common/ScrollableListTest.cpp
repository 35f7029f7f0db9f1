// The scrollable list: stacking and clamping of its layout, the arrows and the
// scroll value, which items are shown and which drawn clipped, the drag
// threshold on the layout's own movement, the wheel, scrolling to an item, a
// list deleted mid-drag, and the list item's hit test.

#include "unit/Ui/DialogFixture.h"

#include "Common/cScrollableList.h"

using namespace Engine;
using namespace DialogTest;

namespace {

const UInt kMasked = 8;

std::vector<std::string> clicks;

class ScrollableListTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        clicks.clear();
        begin();
        cButtonPrototype::bindInput();
    }
    void TearDown() override
    {
        cButtonPrototype::unbindInput();
        DialogFixture::TearDown();
    }

    // A 100 × 100 list at (200, 200) with a mask over the same window.
    cScrollableList* makeList(Float _delta, const wchar_t* _width = L"100")
    {
        const WString size = WString(_width) + L",100";
        UiTest::FakeXML mask({{L"position", L"200,200"}, {L"size", size}, {L"Visible", L"1"}, {L"Enable", L"1"}});
        UiTest::FakeXML layout({{L"Visible", L"1"}, {L"Enable", L"1"}});
        UiTest::FakeXML scroll({{L"Min", L"0"}, {L"Max", L"100"}, {L"Layout", L"1"}, {L"position", L"260,200"},
                                {L"size", L"10,100"}, {L"Visible", L"1"}, {L"Enable", L"1"}});
        UiTest::FakeXML up({{L"position", L"200,145"}, {L"size", L"10,10"}, {L"Visible", L"1"}});
        UiTest::FakeXML down({{L"position", L"200,255"}, {L"size", L"10,10"}, {L"Visible", L"1"}});
        UiTest::TreeXML xml({{L"position", L"200,200"}, {L"size", size}, {L"Delta", std::to_wstring(_delta)},
                             {L"Visible", L"1"}, {L"Enable", L"1"}},
                            {{"Mask", &mask}, {"Layout", &layout}, {"VerticalScroll", &scroll}, {"UpArrow", &up},
                             {"DownArrow", &down}});
        auto* list = new cScrollableList(root.get());
        list->loadXML(&xml);
        return list;
    }

    template <class T = cControl>
    T* item(cScrollableList* _list, Float _height, Float _width = 60)
    {
        auto* made = new T(root.get());
        made->setSize(Vector2(_width, _height));
        made->show();
        made->enable();
        _list->addItem(made);
        return made;
    }

    static std::vector<Float> ys(cScrollableList* _list)
    {
        std::vector<Float> out;
        for (UInt i = 0; i < _list->size(); ++i)
            out.push_back(_list->getItem(i)->getPosition().y);
        return out;
    }

    void wheel(Int _value)
    {
        system->mouse->motion = sMouseState{0, 0, _value};
        frame();
    }
    void press() { system->mouse->records.push_back({kMouseButtonOffset, kInputPressedBit}); frame(); }
    void release() { system->mouse->records.push_back({kMouseButtonOffset, 0}); frame(); }
};

struct sLayoutCase {
    std::vector<Float> heights;
    Float delta;
    std::vector<Float> ys;
    Bool up, down, scrollShown;
};

} // namespace

TEST_F(ScrollableListTest, ItemsStackCentredFromTheTopWithArrowsAndScrollValue)
{
    const std::vector<sLayoutCase> cases = {
        // shorter than the list: first item at the top, nothing to scroll
        {{30, 30}, 10, {165, 205}, false, false, false},
        // exactly as tall: no scroll box, but clamped like a taller one
        {{40, 50}, 10, {170, 225}, false, true, false},
        // taller: at the top, more below
        {{40, 40, 40}, 10, {170, 220, 270}, false, true, true},
        {{20, 20, 20, 20, 20, 20}, 0, {160, 180, 200, 220, 240, 260}, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.heights));
        cScrollableList* list = makeList(c.delta);
        for (Float h : c.heights)
            item(list, h);
        EXPECT_EQ(ys(list), c.ys);
        for (UInt i = 0; i < list->size(); ++i)
            EXPECT_EQ(list->getItem(i)->getPosition().x, 200.0f);
        EXPECT_EQ(list->getUpArrow()->isVisible(), c.up);
        EXPECT_EQ(list->getDownArrow()->isVisible(), c.down);
        EXPECT_EQ(list->getScrollBox()->isVisible(), c.scrollShown);
        EXPECT_EQ(list->getScrollBox()->value, 0.0f);
        delete list;
    }
}

TEST_F(ScrollableListTest, ReadsItsKeysAndStoresTheIgnoreDistanceSquared)
{
    cScrollableList* list = makeList(7);
    EXPECT_EQ(list->getDelta(), 7.0f);
    EXPECT_EQ(list->getIgnoreDistanceSquared(), 9.0f);
    UiTest::FakeXML xml(ATTRIBUTE_MAP{{L"MovingIgnoreDelta", L"5"}});
    list->loadXML(&xml);
    EXPECT_EQ(list->getIgnoreDistanceSquared(), 25.0f);
    EXPECT_EQ(list->getLayout()->getParent(), list->getMask());
    EXPECT_EQ(list->getItem(0), nullptr);
}

TEST_F(ScrollableListTest, ScrollingClampsAtBothEndsAndTheValueFollows)
{
    cScrollableList* list = makeList(10);
    for (int i = 0; i < 3; ++i)
        item(list, 40);
    // Scrolling to the last item stops at the bottom: the layout may not leave a gap.
    const UInt last = 2;
    list->scrollToItem(&last);
    EXPECT_EQ(ys(list), (std::vector<Float>{130, 180, 230}));
    EXPECT_TRUE(list->getUpArrow()->isVisible());
    EXPECT_FALSE(list->getDownArrow()->isVisible());
    EXPECT_EQ(list->getScrollBox()->value, 100.0f);

    // Half way by the wheel: both arrows, value 50.
    pointAt(Vector2(200, 200));
    wheel(20);
    EXPECT_EQ(ys(list), (std::vector<Float>{150, 200, 250}));
    EXPECT_TRUE(list->getUpArrow()->isVisible());
    EXPECT_TRUE(list->getDownArrow()->isVisible());
    EXPECT_FLOAT_EQ(list->getScrollBox()->value, 50.0f);

    wheel(500);
    EXPECT_EQ(ys(list), (std::vector<Float>{170, 220, 270}));
    EXPECT_FALSE(list->getUpArrow()->isVisible());
    EXPECT_EQ(list->getScrollBox()->value, 0.0f);

    // The slider puts the layout's top by its value.
    cScrollableList::scroll(list->getScrollBox(), 100.0f);
    EXPECT_EQ(ys(list), (std::vector<Float>{130, 180, 230}));
}

TEST_F(ScrollableListTest, ItemsInsideAreDrawnWholeThoseAcrossOrTouchingClippedTheRestHidden)
{
    cScrollableList* list = makeList(0);
    std::vector<cControl*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(item(list, 50));
    // Mask 150..250: item 0 wholly inside, item 1 ends on the mask's bottom
    // edge, item 2 touches it from outside, item 3 lies beyond.
    struct sSeen {
        Bool visible;
        Bool masked;
    };
    auto seen = [&]() {
        std::vector<std::pair<Bool, Bool>> out;
        for (cControl* c : items)
            out.push_back({c->isVisible(), (c->getRenderType() & kMasked) != 0});
        return out;
    };
    using V = std::vector<std::pair<Bool, Bool>>;
    EXPECT_EQ(seen(), (V{{true, false}, {true, true}, {true, true}, {false, false}}));

    // Across the top edge: clipped.
    cScrollableList::scroll(list->getScrollBox(), 12.5f);
    EXPECT_EQ(seen(), (V{{true, true}, {true, false}, {true, true}, {false, false}}));

    cScrollableList::scroll(list->getScrollBox(), 100.0f);
    EXPECT_EQ(seen(), (V{{false, true}, {true, true}, {true, false}, {true, true}}));
}

TEST_F(ScrollableListTest, DragCountsOnlyOnceTheLayoutHasMovedBeyondTheThreshold)
{
    // A list that cannot move: however far the cursor goes, its items stay clickable.
    {
        cScrollableList* list = makeList(0);
        auto* b = item<cListItem<cButtonPrototype>>(list, 30);
        b->setUnclickHandler([](cView*) { clicks.push_back("short"); });
        pointAt(Vector2(200, 165));
        frame();
        press();
        EXPECT_TRUE(list->isMoving());
        pointAt(Vector2(200, 175));
        frame();
        pointAt(Vector2(200, 165));
        frame();
        EXPECT_FALSE(list->wasDragged());
        release();
        EXPECT_EQ(clicks, (std::vector<std::string>{"short"}));
        EXPECT_FALSE(list->isMoving());
        delete list;
    }
    clicks.clear();
    // A tall list: three units of the layout's movement are not a drag, four are.
    cScrollableList* list = makeList(0);
    std::vector<cListItem<cButtonPrototype>*> buttons;
    for (int i = 0; i < 5; ++i) {
        buttons.push_back(item<cListItem<cButtonPrototype>>(list, 40));
        buttons.back()->setUnclickHandler([](cView*) { clicks.push_back("tall"); });
    }
    pointAt(Vector2(200, 170));
    frame();
    press();
    pointAt(Vector2(200, 167));
    frame();
    EXPECT_FALSE(list->wasDragged());
    EXPECT_FALSE(list->getLayout()->isInputBlocked());
    release();
    EXPECT_EQ(clicks, (std::vector<std::string>{"tall"}));

    clicks.clear();
    frame();
    press();
    pointAt(Vector2(200, 163));
    frame();
    EXPECT_TRUE(list->wasDragged());
    EXPECT_TRUE(list->getLayout()->isInputBlocked());
    EXPECT_FALSE(buttons[0]->pointInRect(Vector2(200, 163)));
    release();
    EXPECT_TRUE(clicks.empty()) << "the release after a drag clicked an item";
    EXPECT_TRUE(list->wasDragged()) << "kept until the next press";
    EXPECT_FALSE(list->getLayout()->isInputBlocked());
}

TEST_F(ScrollableListTest, TheWheelActsOnlyOverTheListAndOnlyWhileItIsEnabled)
{
    cScrollableList* list = makeList(0);
    for (int i = 0; i < 5; ++i)
        item(list, 40);
    const auto top = ys(list);
    pointAt(Vector2(400, 200));
    wheel(-30);
    EXPECT_EQ(ys(list), top);
    pointAt(Vector2(200, 200));
    list->disable();
    wheel(-30);
    EXPECT_EQ(ys(list), top);
    list->enable();
    wheel(-30);
    EXPECT_EQ(ys(list)[0], top[0] - 30);
}

TEST_F(ScrollableListTest, ScrollingToAForeignItemOrAnIndexAtTheCountChangesNothing)
{
    cScrollableList* list = makeList(0);
    cScrollableList* other = makeList(0);
    for (int i = 0; i < 5; ++i) {
        item(list, 40);
        item(other, 40);
    }
    const auto top = ys(list);
    list->scrollToItem(other->getItem(4));
    const UInt count = list->getItemCount();
    list->scrollToItem(&count);
    list->scrollToItem(static_cast<const UInt*>(nullptr));
    EXPECT_EQ(ys(list), top);
    list->scrollToItem(list->getItem(3));
    EXPECT_EQ(ys(list)[3], 190.0f) << "clamped at the bottom";
    EXPECT_EQ(ys(list)[4], 230.0f);
}

TEST_F(ScrollableListTest, AListDeletedOrDisabledMidDragLeavesNoBindingBehind)
{
    cScrollableList* list = makeList(0);
    for (int i = 0; i < 5; ++i)
        item(list, 40);
    pointAt(Vector2(200, 200));
    frame();
    press();
    pointAt(Vector2(200, 150));
    frame();
    ASSERT_TRUE(list->getLayout()->isInputBlocked());
    list->disable();
    EXPECT_FALSE(list->isMoving());
    EXPECT_FALSE(list->getLayout()->isInputBlocked());
    release();

    list->enable();
    frame();
    press();
    ASSERT_TRUE(list->isMoving());
    delete list;
    release(); // would call into the freed list if its release binding stayed
    pointAt(Vector2(200, 180));
    frame();
}

TEST_F(ScrollableListTest, AListItemIsHitOnlyWithinItsParentAndWhileTheParentTakesInput)
{
    cScrollableList* list = makeList(0);
    auto* a = item<cListItem<cControl>>(list, 60, 120);
    auto* b = item<cListItem<cControl>>(list, 60, 120);
    EXPECT_TRUE(a->pointInRect(Vector2(200, 180)));
    // Inside the item, outside the list's window (the layout is clipped by the mask).
    EXPECT_FALSE(b->pointInRect(Vector2(200, 260)));
    EXPECT_FALSE(a->pointInRect(Vector2(255, 180)));
    cInputBlock::blockInput(list->getLayout());
    EXPECT_TRUE(a->isInputBlocked());
    EXPECT_FALSE(a->pointInRect(Vector2(200, 180)));
    cInputBlock::unblockInput(list->getLayout());
    EXPECT_TRUE(a->pointInRect(Vector2(200, 180)));
    // Without a parent control the item's own test decides.
    auto* alone = new cListItem<cControl>(nullptr);
    alone->setPosition(Vector2(10, 10));
    alone->setSize(Vector2(10, 10));
    EXPECT_TRUE(alone->pointInRect(Vector2(10, 10)));
    delete alone;
}

// A still pointer over an item: the hover pass, skipped while nothing changes,
// still sees the list take its input away and give it back.
TEST_F(ScrollableListTest, AnItemUnderAStillPointerFollowsTheListsInputBlock)
{
    cScrollableList* list = makeList(0);
    auto* a = item<cListItem<cButtonPrototype>>(list, 60, 120);
    pointAt(Vector2(200, 180));
    frame();
    frame();
    EXPECT_EQ(a->getState(), BS_HOVER);
    cInputBlock::blockInput(list->getLayout());
    frame();
    EXPECT_EQ(a->getState(), BS_NORMAL);
    cInputBlock::unblockInput(list->getLayout());
    frame();
    EXPECT_EQ(a->getState(), BS_HOVER);
}
