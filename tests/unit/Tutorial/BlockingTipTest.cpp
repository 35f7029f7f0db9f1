// The tip view: the arrow's angle and rest point, where the text goes, closing
// by button, Escape and press against the block-close time, and a tip that
// follows an item. The shipped board layout on an 800 × 600 screen: text panel
// 360 × 150, arrow 60 from the target, 10 between arrow and text, the text's
// distance scaled 1 across and 2.2 down; the shop's layout beside the shop's medals.

#include "unit/Tutorial/TutorialFixture.h"
#include "unit/Ui/FakeXML.h"

#include "Tutorial/cTipLinks.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cResourceManager.h"
#include "unit/support/LiveViews.h"

#include <cmath>
#include <memory>

using namespace Engine;
using namespace TutorialTest;

namespace {

const Vector2 kNoTarget(-1.0f, -1.0f);
const Float kRad = 0.0174532924f;

void expectAt(const Vector2& _actual, const Vector2& _expected, const char* _what)
{
    EXPECT_NEAR(_actual.x, _expected.x, 0.01f) << _what;
    EXPECT_NEAR(_actual.y, _expected.y, 0.01f) << _what;
}

cRect around(const Vector2& _centre, Float _half = 30.0f)
{
    return {_centre.x - _half, _centre.y - _half, _centre.x + _half, _centre.y + _half};
}

class BlockingTipTest : public TutorialFixture {
protected:
    void SetUp() override
    {
        TutorialFixture::SetUp();
        start(tutorialXml({{Tip_TIME_BAR, "Text=\"Watch the time\""},
                           {Tip_SHOP, "Text=\"Locked\" AutoClose=\"0\" ShowButton=\"0\""},
                           {Tip_SORT_ELEMENT, "Text=\"Sorts\" ShowButton=\"0\""},
                           {Tip_FROG_ELEMENT, "Text=\"Frog\" ShowButton=\"0\" BlockCloseTimer=\"0.5\""}}));
        tip = new cBlockingTip(root.get());
        tip->loadXML(resources->getXML("Tutorial/SelectArrowTip.xml"));
    }
    void TearDown() override
    {
        delete tip;
        TutorialFixture::TearDown();
    }
    Vector2 textAt(const Vector2& _target, const cRect& _rect)
    {
        tip->setTipRect(_rect);
        tip->setTargetPosition(_target, 45.0f);
        tip->update();
        return tip->getTextGround()->getPosition();
    }

    // A press of the primary button there; the tip closes on the press itself.
    void press(const Vector2& _at)
    {
        pointAt(_at);
        system->mouse->records.push_back({kMouseButtonOffset, UInt(kInputPressedBit)});
        frame();
    }

    cBlockingTip* tip = nullptr;
};

TEST_F(BlockingTipTest, TheArrowAngleIsMirroredByTheTargetsQuarterOfTheScreen)
{
    EXPECT_EQ(tip->getParent(), nullptr) << "a root view whatever the parent given";
    struct Case {
        Vector2 target;
        Float angle;
    };
    const Case cases[] = {
        {{600.0f, 100.0f}, 45.0f},   {{200.0f, 100.0f}, 135.0f}, {{600.0f, 500.0f}, -45.0f},
        {{200.0f, 500.0f}, -135.0f}, {{400.0f, 300.0f}, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.y);
        tip->setShowArrow(true);
        tip->setTargetPosition(c.target, 45.0f);
        EXPECT_FLOAT_EQ(tip->getArrowAngle(), c.angle);
        EXPECT_FLOAT_EQ(tip->getArrow()->getAngle(), c.angle);
        const Vector2 base(c.target.x - 60.0f * std::cos(c.angle * kRad), c.target.y + 60.0f * std::sin(c.angle * kRad));
        expectAt(tip->getArrowBase(), base, "base point");
        expectAt(tip->getArrow()->getPosition(), base, "the arrow rests at its base point");
        EXPECT_TRUE(tip->isArrowShown());
    }
    tip->setTargetPosition(kNoTarget, 45.0f);
    EXPECT_FALSE(tip->isArrowShown()) << "no target, no arrow";
    tip->update();
    EXPECT_FALSE(tip->getArrow()->isVisible());
}

TEST_F(BlockingTipTest, TheArrowWobblesAlongItsAngle)
{
    tip->setShowArrow(true);
    tip->setTargetPosition({600.0f, 100.0f}, 45.0f);
    const Vector2 base = tip->getArrowBase();
    // ArrowAnimSpeed 6, ArrowAnimDistance 8.
    tip->updateAnimation(0.25f);
    const Float w = 8.0f * std::sin(6.0f * 0.25f);
    expectAt(tip->getArrow()->getPosition(), base + Vector2(-w * std::cos(45.0f * kRad), w * std::sin(45.0f * kRad)),
               "along the angle");
}

TEST_F(BlockingTipTest, TheTextGoesBetweenTargetAndRectangleOrBeyondTheArrow)
{
    tip->setText(L"Watch");
    struct Case {
        const char* what;
        Vector2 target;
        cRect rect;
        Vector2 text;
    };
    const Float d = 180.0f + 60.0f + 10.0f;
    // Half the panel's height taken 2.2 times: the panel stays clear of the arrow and the cell's top arrow.
    const Float e = 75.0f * 2.2f + 60.0f + 10.0f;
    const Case cases[] = {
        {"no target: the screen centre", kNoTarget, around({100.0f, 100.0f}), {400.0f, 300.0f}},
        {"no rectangle: beyond the arrow", {600.0f, 100.0f}, {}, {600.0f - d * std::cos(45.0f * kRad),
                                                                   100.0f + e * std::sin(45.0f * kRad)}},
        {"the target at the rectangle: beyond the arrow", {400.0f, 300.5f}, around({400.0f, 300.0f}),
         {400.0f - d * std::cos(-45.0f * kRad), 300.5f + e * std::sin(-45.0f * kRad)}},
        {"a far target: the midpoint", {400.0f, 700.0f}, around({400.0f, 300.0f}), {400.0f, 500.0f}},
        {"a near target, on screen: past the rectangle", {400.0f, 100.0f}, around({400.0f, 160.0f}),
         {400.0f, 160.0f + 216.0f}},
        {"a near target, off screen: sideways towards the centre", {400.0f, 200.0f}, around({400.0f, 300.0f}),
         {616.0f, 300.0f}},
        {"off screen straight below the centre: vertically towards it", {400.0f, 440.0f}, around({400.0f, 500.0f}),
         {400.0f, 500.0f - 216.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 at = textAt(c.target, c.rect);
        ASSERT_FALSE(std::isnan(at.x) || std::isnan(at.y));
        expectAt(at, c.text, "text ground");
    }
}

// The shop's tip once stood its text panel over the arrow pointing at a medal,
// hiding the words it explained.
TEST_F(BlockingTipTest, TheShopsTipTextStandsClearOfItsArrowAtEveryMedal)
{
    cBlockingTip* shopTip = new cBlockingTip(root.get());
    shopTip->loadXML(resources->getXML("Tutorial/SelectTipShop.xml"));
    shopTip->setText(L"You have enough stars for an upgrade.");
    const Vector2 arrowSize = shopTip->getArrow()->getSize();
    ASSERT_GT(arrowSize.x, 0.0f);
    // The shop's six medals along the top (Shop/Shop.xml), bobbing a little.
    for (Float x : {150.0f, 250.0f, 350.0f, 450.0f, 550.0f, 650.0f}) {
        const Vector2 target(x, 86.0f);
        SCOPED_TRACE(x);
        shopTip->setTargetPosition(target, 45.0f);
        shopTip->update();
        const Vector2 centre = shopTip->getTextGround()->getPosition();
        const Vector2 half = shopTip->getTextGround()->getSize() * 0.5f;
        EXPECT_GE(centre.x - half.x, 0.0f);
        EXPECT_LE(centre.x + half.x, 800.0f);
        // The arrow sampled on a grid along its angle: its head, towards the
        // target, as wide as the picture, its shaft behind it about a third of that.
        const Float radians = shopTip->getArrowAngle() * kRad;
        const Vector2 along(std::cos(radians), -std::sin(radians));
        const Vector2 across(-along.y, along.x);
        const Vector2 base = shopTip->getArrowBase();
        for (int i = -4; i <= 4; ++i)
            for (int j = -2; j <= 2; ++j) {
                const Float width = i > 0 ? arrowSize.y : arrowSize.y * 0.36f;
                const Vector2 p = base + along * (arrowSize.x * 0.5f * Float(i) / 4.0f) +
                                  across * (width * 0.5f * Float(j) / 2.0f);
                const bool inside = std::fabs(p.x - centre.x) < half.x && std::fabs(p.y - centre.y) < half.y;
                EXPECT_FALSE(inside) << "the arrow at " << p.x << "," << p.y << " under the text panel at "
                                     << centre.x << "," << centre.y;
            }
    }
    delete shopTip;
}

TEST_F(BlockingTipTest, APanelWithoutItsButtonLeavesOutTheButtonsSpace)
{
    tip->setText(L"Stuck");
    tip->setTargetPosition(kNoTarget, 45.0f);
    const Vector2 ground = tip->getTextGround()->getSize();
    cMultilineText* text = nullptr;
    for (cView* child : tip->getTextGround()->getChildren())
        if (auto* found = dynamic_cast<cMultilineText*>(child))
            text = found;
    ASSERT_NE(text, nullptr);
    const Float gap = (text->getPosition().y - text->getSize().y * 0.5f)
                      - (tip->getTextGround()->getPosition().y - ground.y * 0.5f);
    // The button's lower edge (370) is 68 below the text's (302) in the layout.
    for (int round = 0; round < 2; ++round) {
        tip->setShowButton(false);
        EXPECT_FLOAT_EQ(tip->getTextGround()->getSize().y, ground.y - 68.0f);
        EXPECT_FLOAT_EQ(tip->getTextGround()->getSize().x, ground.x);
        EXPECT_FLOAT_EQ((text->getPosition().y - text->getSize().y * 0.5f)
                            - (tip->getTextGround()->getPosition().y - tip->getTextGround()->getSize().y * 0.5f),
                        gap)
            << "the text keeps its place below the panel's top";
        tip->setShowButton(true);
        EXPECT_EQ(tip->getTextGround()->getSize(), ground);
    }
}

TEST_F(BlockingTipTest, ThePanelKeepsToTheAreaBesideTheScreensControls)
{
    tip->setText(L"Stuck");
    // Left of the centre the angle is 135°: the panel goes 250 × cos 45° to the right.
    const Vector2 free = textAt({100.0f, 100.0f}, {});
    expectAt(free, {100.0f + 250.0f * std::cos(45.0f * kRad), 100.0f + (75.0f * 2.2f + 70.0f) * std::sin(45.0f * kRad)},
               "no area");
    const auto previous = cTipLinks::getTipArea;
    cTipLinks::getTipArea = [](cRect& _area) {
        _area = cRect(170.0f, 50.0f, 690.0f, 570.0f);
        return true;
    };
    tip->setTargetPosition({110.0f, 100.0f}, 45.0f);
    tip->update();
    expectAt(tip->getTextGround()->getPosition(), {170.0f + 180.0f, free.y}, "kept right of the area's left edge");
    cTipLinks::getTipArea = [](cRect& _area) {
        _area = cRect(300.0f, 50.0f, 500.0f, 570.0f);
        return true;
    };
    tip->setTargetPosition({100.0f, 100.0f}, 45.0f);
    tip->update();
    EXPECT_NEAR(tip->getTextGround()->getPosition().x, free.x, 0.01f) << "an area narrower than the panel: as it was";
    cTipLinks::getTipArea = previous;
}

TEST_F(BlockingTipTest, TheTextStaysForMovesOfTwoOrLess)
{
    tip->setText(L"Watch");
    const Vector2 first = textAt({400.0f, 700.0f}, around({400.0f, 300.0f}));
    EXPECT_EQ(textAt({400.0f, 703.9f}, around({400.0f, 300.0f})), first) << "1.95 away";
    expectAt(textAt({400.0f, 704.2f}, around({400.0f, 300.0f})), {400.0f, 502.1f}, "2.1 away");
}

TEST_F(BlockingTipTest, TheRectangleArrowsFrameTheRectangleAndATargetInsideItHidesTheArrow)
{
    tip->setShowArrow(true);
    tip->setTargetPosition({600.0f, 100.0f}, 45.0f);
    tip->setTipRect({100.0f, 200.0f, 160.0f, 280.0f});
    expectAt(tip->getRectArrow(0)->getPosition(), {130.0f, 200.0f}, "top");
    expectAt(tip->getRectArrow(1)->getPosition(), {100.0f, 240.0f}, "left");
    expectAt(tip->getRectArrow(2)->getPosition(), {160.0f, 240.0f}, "right");
    expectAt(tip->getRectArrow(3)->getPosition(), {130.0f, 280.0f}, "bottom");
    EXPECT_TRUE(tip->isArrowShown()) << "the target is far from the rectangle";

    // RectArrowAnimDistance 5, speed 6, offset 20: the arrows stand off the edges.
    tip->updateAnimation(0.25f);
    const Float r = 5.0f * std::sin(6.0f * 0.25f) + 20.0f;
    expectAt(tip->getRectArrow(0)->getPosition(), {130.0f, 200.0f - r}, "top wobbles up");
    expectAt(tip->getRectArrow(2)->getPosition(), {160.0f + r, 240.0f}, "right wobbles right");

    tip->setTargetPosition({135.0f, 245.0f}, 45.0f);
    tip->setTipRect({100.0f, 200.0f, 160.0f, 280.0f});
    EXPECT_FALSE(tip->isArrowShown()) << "within 10 of the centre";
    EXPECT_FALSE(tip->getArrow()->isVisible());

    tip->setTipRect({});
    for (UInt i = 0; i < 4; ++i)
        EXPECT_FALSE(tip->getRectArrow(i)->isVisible()) << i;
    EXPECT_FALSE(tip->getHighlightFrame()->isVisible()) << "nothing to frame";
}

TEST_F(BlockingTipTest, RectangleArrowsThatWouldLeaveTheBoardsAreaAreLeftOut)
{
    tip->show();
    const auto previous = cTipLinks::getTipArea;
    cTipLinks::getTipArea = [](cRect& _area) {
        _area = cRect(170.0f, 50.0f, 690.0f, 570.0f);
        return true;
    };
    // Cells of 60 on a grid from 190 to 670; arrows reach 25 beyond an edge.
    const struct {
        const char* what;
        cRect cell;
        bool shown[4]; // top, left, right, bottom
    } cases[] = {
        {"a middle cell", {400.0f, 300.0f, 460.0f, 360.0f}, {true, true, true, true}},
        {"the top left corner", {190.0f, 70.0f, 250.0f, 130.0f}, {false, false, true, true}},
        {"the bottom right corner", {610.0f, 490.0f, 670.0f, 550.0f}, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tip->setTipRect(c.cell);
        for (UInt i = 0; i < 4; ++i)
            EXPECT_EQ(tip->getRectArrow(i)->isVisible(), c.shown[i]) << i;
    }
    cTipLinks::getTipArea = nullptr;
    tip->setTipRect({190.0f, 70.0f, 250.0f, 130.0f});
    for (UInt i = 0; i < 4; ++i)
        EXPECT_TRUE(tip->getRectArrow(i)->isVisible()) << "without an area every arrow shows: " << i;
    cTipLinks::getTipArea = previous;
}

TEST_F(BlockingTipTest, AFrameIsDrawnOnlyWithItsLookAndASize)
{
    tip->show();
    tip->setTipRect({100.0f, 200.0f, 160.0f, 280.0f});
    EXPECT_TRUE(tip->getHighlightFrame()->isVisible());
    tip->setTipRect({130.0f, 240.0f, 130.0f, 240.0f});
    EXPECT_FALSE(tip->getHighlightFrame()->isVisible()) << "no size: its corners alone would show";

    // A layout without "SelectRect" and without rectangle arrows.
    cBlockingTip bare;
    UiTest::FakeXML layout({});
    bare.loadXML(&layout);
    bare.show();
    bare.setTipRect({100.0f, 200.0f, 160.0f, 280.0f});
    ASSERT_NE(bare.getHighlightFrame(), nullptr);
    EXPECT_FALSE(bare.getHighlightFrame()->isVisible()) << "a frame without a picture would be a white box";
    EXPECT_FALSE(bare.getRectArrow(0)->isVisible());
}

// Counts the show and hide events a view passes down to its children. The
// count is shared: the views outlive the test's body, going with the tip, and
// hide as they go.
class ShowEvents : public cView {
public:
    ShowEvents(cView* _parent, std::shared_ptr<int> _events) : cView(_parent), events(std::move(_events)) { show(); }
    void showed() override
    {
        ++*events;
        cView::showed();
    }
    void hid() override
    {
        ++*events;
        cView::hid();
    }

private:
    std::shared_ptr<int> events;
};

// A tip that follows its piece sets its rectangle every frame: its frame and
// rectangle arrows are shown or hidden when that changes, not at every call.
TEST_F(BlockingTipTest, SettingTheRectangleAgainShowsOrHidesOnlyWhatChanges)
{
    tip->show();
    const cRect at(100.0f, 200.0f, 160.0f, 280.0f);
    tip->setTipRect(at);
    const auto events = std::make_shared<int>(0);
    // Children of the frame and of each rectangle arrow, deleted with them.
    new ShowEvents(tip->getHighlightFrame(), events);
    for (UInt i = 0; i < 4; ++i)
        new ShowEvents(tip->getRectArrow(i), events);
    struct Step {
        const char* what;
        cRect rect;
        bool changes;
    };
    const Step steps[] = {
        {"the same rectangle", at, false},
        {"moved", {110.0f, 210.0f, 170.0f, 290.0f}, false},
        {"none: frame and arrows hide", {}, true},
        {"none again", {}, false},
        {"a rectangle again: they show", at, true},
        {"and again", at, false},
    };
    for (const Step& step : steps) {
        *events = 0;
        tip->setTipRect(step.rect);
        EXPECT_EQ(*events > 0, step.changes) << step.what << ": " << *events << " events";
    }
    EXPECT_TRUE(tip->getHighlightFrame()->isVisible());
    EXPECT_TRUE(tip->getRectArrow(2)->isVisible());
}

TEST_F(BlockingTipTest, OnlyAVisibleOkButtonIsInsideTheTip)
{
    tip->show();
    tip->setText(L"Watch");
    tip->setShowButton(true);
    const Vector2 onButton = tip->getOkButton()->getPosition();
    EXPECT_TRUE(tip->pointInRect(onButton));
    EXPECT_FALSE(tip->pointInRect(tip->getTextGround()->getPosition() + Vector2(0.0f, -40.0f))) << "the panel";
    tip->setShowButton(false);
    EXPECT_FALSE(tip->pointInRect(onButton));
}

// Escape and presses close only a tip that closes by itself, once its block
// time is over; Enter answers a tip with a button as the button does, and one
// without as Escape does.
TEST_F(BlockingTipTest, EscapeEnterAndPressesCloseATipAsItsButtonAndBlockTimeAllow)
{
    letPauseRunOut();
    struct Case {
        eTip tip;
        const char* input; // "escape", "enter" or "press"
        Bool button;
        Float closesAfter; // seconds shown before the input closes it; < 0 never
    };
    const Case cases[] = {
        {Tip_SHOP, "escape", true, -1.0f},
        {Tip_SHOP, "press", true, -1.0f},
        {Tip_SHOP, "enter", true, 0.0f},
        {Tip_SORT_ELEMENT, "escape", false, 0.0f},
        {Tip_SORT_ELEMENT, "press", false, 0.0f},
        {Tip_SORT_ELEMENT, "enter", false, 0.0f},
        {Tip_FROG_ELEMENT, "escape", false, 0.5f},
        {Tip_FROG_ELEMENT, "press", false, 0.5f},
        {Tip_FROG_ELEMENT, "enter", false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << cTutorials::tipNames[c.tip] << " " << c.input);
        tutorials->hideTip(tutorials->getOpenTip(), true);
        ASSERT_TRUE(show(c.tip, true));
        cBlockingTip* shown = view(0);
        EXPECT_EQ(shown->getOkButton()->isVisible(), c.button);
        step(1.0f); // faded in
        step();     // the first frame processed: the block time starts counting
        const auto input = [&] {
            if (std::string(c.input) == "escape")
                key(KEY_ESCAPE);
            else if (std::string(c.input) == "enter")
                key(KEY_RETURN);
            else
                press({700.0f, 550.0f});
            tutorials->process();
        };
        // Each input frame adds its own 0.02 s.
        Float shownFor = 0.02f;
        for (Float wait : {0.0f, 0.2f, 0.4f}) {
            if (wait > 0.0f)
                step(wait);
            shownFor += wait;
            input();
            const Bool expectClosed = c.closesAfter >= 0.0f && shownFor > c.closesAfter;
            EXPECT_EQ(shown->getFadeState() == 2 || !shown->isVisible(), expectClosed) << "after " << shownFor;
            if (expectClosed)
                break;
            shownFor += 0.02f;
        }
        if (c.closesAfter < 0.0f) {
            cBlockingTip::onButtonClick(shown->getOkButton());
            EXPECT_EQ(shown->getFadeState(), 2) << "the button always closes";
        }
        EXPECT_EQ(tutorials->getOpenId(), TIP_COUNT) << "counted as closed by the player";
        step(1.0f);
    }
}

TEST_F(BlockingTipTest, AFollowedItemCarriesOneFrameAndTheRectangleArrowsWhileTheArrowStays)
{
    letPauseRunOut();
    FakeItem item({130.0f, 470.0f});
    ASSERT_TRUE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), kNoTarget, false));
    cBlockingTip* shown = view(0);
    cBorder* frame = shown->getHighlightFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), nullptr) << "drawn above the board as a root view";
    const Vector2 arrowBase = shown->getArrowBase();
    step(1.0f);
    for (int i = 0; i < 50; ++i) {
        item.position.y -= 4.0f;
        step();
        ASSERT_EQ(shown->getHighlightFrame(), frame) << "frame " << i;
    }
    expectAt(frame->getPosition(), {130.0f, 270.0f}, "the frame went with the item");
    EXPECT_EQ(frame->getSize(), Vector2(60.0f, 60.0f));
    // The bottom arrow below the frame's bottom edge by its wobble, 15 to 25.
    const Vector2 bottom = shown->getRectArrow(3)->getPosition();
    EXPECT_NEAR(bottom.x, 130.0f, 0.01f);
    EXPECT_NEAR(bottom.y - 300.0f, 20.0f, 5.01f);
    EXPECT_EQ(shown->getArrowBase(), arrowBase) << "the pointing arrow stays";

    tutorials->clear();
    EXPECT_EQ(shown->getHighlightFrame(), nullptr) << "one frame per tip, gone with it";
    step();
    EXPECT_FALSE(viewLivesAt(frame));
}

} // namespace

// The rectangle's arrows wobble by parts of a pixel: the tip rests until one
// of them next lights other pixels, never past that (by more than its look's
// step and the frame it gathers changes in), and not much before it.
TEST_F(BlockingTipTest, TheTipRestsUntilAnArrowNextCrossesAPixel)
{
    tip->setShowArrow(false);
    tip->setTipRect({100.3f, 200.6f, 160.3f, 280.6f});
    tip->show();
    tip->enable();
    runFrame(timer, 0.0f);
    // The pixel each arrow's top left corner lights first: with whole sizes
    // and one texel a pixel, the others follow it.
    auto pixels = [this] {
        std::vector<int> at;
        for (UInt side = 0; side < 4; ++side) {
            const iGraphics::sCorner& corner = tip->getRectArrow(side)->getSprite().corners[0];
            at.push_back(int(std::ceil(corner.x - 0.5f)));
            at.push_back(int(std::ceil(corner.y - 0.5f)));
        }
        return at;
    };
    constexpr Float kStep = 0.001f;
    std::vector<Float> rests;
    std::vector<std::vector<int>> seen;
    for (int i = 0; i < 1200; ++i) {
        const cFrameRest rest = UiTest::runRestingFrame(timer, kStep);
        rests.push_back(rest.getSeconds());
        seen.push_back(pixels());
    }
    const Float gathers = 1.0f / timer.getMaxFps();
    const Float look = 1.0f / 240.0f;
    int changes = 0;
    for (size_t k = 0; k + 1 < seen.size(); ++k) {
        size_t next = k + 1;
        while (next < seen.size() && seen[next] == seen[k])
            ++next;
        changes += next == k + 1;
        if (next == seen.size())
            break;
        const Float due = Float(next - k) * kStep;
        EXPECT_LE(rests[k], due + look + gathers + kStep) << "frame " << k << ": rests past the arrows' next pixel";
        EXPECT_GE(rests[k], std::min(due, kStep) - kStep) << "frame " << k;
    }
    // The wakes of a loop that sleeps as told, against the changes it must draw.
    int wakes = 0;
    for (size_t k = 0; k < rests.size(); ++wakes)
        k += std::max<size_t>(1, size_t(rests[k] / kStep));
    EXPECT_GT(changes, 10) << "the arrows moved across pixels";
    EXPECT_LE(wakes, changes + changes / 4 + 2);
}
