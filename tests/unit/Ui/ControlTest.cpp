// Controls: what loadXML reads (and the defaults it forces), moving and
// shifting subtrees, the animation frame, hit testing and copying.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cControl.h"

#include <cmath>
#include <vector>

using namespace Engine;
using namespace UiTest;

namespace {

// Checks how a control's state changes through its setters, through loadXML and through copying,
// and how a change spreads to its children. Most expected values come from a simple rule: a move
// or a depth change passes on the difference, while some paths move the control alone. Other tests
// step frames to watch the end of an animation, or put points into a turned rectangle. Children
// are made with new and left to their parent, and after each test the shared draw list must be
// empty again.
class Controls : public UiFixture {
protected:
    void TearDown() override
    {
        // Runs before the check, so what the base fixture cleans up is gone by then. Controls
        // local to a test body have been destroyed earlier still.
        UiFixture::TearDown();
        EXPECT_TRUE(UI::getDrawList().empty()) << "a deleted control stayed in the draw list";
    }
};

// Counts its end-of-animation calls.
class EndingControl : public cControl {
public:
    using cControl::cControl;
    // Only counts and does not call the base method, so the tests see the calls without any other
    // effect.
    void onAnimationEnd() override { ++ends; }
    int ends = 0;
};

FakeXML controlNode(ATTRIBUTE_MAP _attributes) { return FakeXML(std::move(_attributes)); }

} // namespace

TEST_F(Controls, LoadReadsEveryKeyAndForcesDepthAnimPositionAndAlphaRef)
{
    cControl control(nullptr);
    // Position and pitch get values other than their defaults before the load, to tell a key that
    // is reset when missing from one that is kept: 0.7 must become 0, while 0.25 must stay.
    control.setAnimPos(0.7f);
    control.setPitch(0.25f);
    // Pairs are given once with a comma and once with a space, and both must be read. The depth,
    // the animation position and the pitch are left out on purpose.
    FakeXML xml = controlNode({{L"position", L"10,20"},
                        {L"size", L"64 32"},
                        {L"angle", L"30"},
                        {L"color", L"80FF0000"},
                        {L"RenderType", L"0x41"},
                        {L"InverceX", L"1"},
                        {L"InverceY", L"1"},
                        {L"DoubleAnimRender", L"1"},
                        {L"MultiSprites", L"1"},
                        {L"yaw", L"90"},
                        {L"scale", L"2,3,4"},
                        {L"LightingEnable", L"1"},
                        {L"LightTable", L"3"},
                        {L"AmbientColor", L"FF000000"},
                        {L"SpecularColor", L"00FF00"},
                        {L"EmissiveColor", L"0000FF"},
                        {L"Power", L"5.5"},
                        {L"AnimBlendTime", L"0.5"},
                        {L"IsAniblend", L"1"},
                        {L"anim_length", L"2"},
                        {L"frames_count", L"16"},
                        {L"anim_columns", L"4"},
                        {L"anim_rows", L"2"},
                        {L"anim_loop", L"0"},
                        {L"anim_inverce", L"1"},
                        {L"PlayAnimation", L"1"},
                        {L"frames_offset", L"3"}});
    control.loadXML(&xml);

    EXPECT_EQ(control.getPosition(), Vector2(10, 20));
    EXPECT_EQ(control.getSize(), Vector2(64, 32));
    EXPECT_EQ(control.getAngle(), 30.0f);
    EXPECT_EQ(control.getDeep(), 0.0f);
    EXPECT_EQ(control.getAnimPos(), 0.0f);   // missing means 0
    EXPECT_EQ(control.getAlphaRef(), 0);     // missing means 0, not the constructor's 255
    // Eight digits are alpha, red, green and blue, so the leading 80 is an alpha of 128 out of
    // 255.
    EXPECT_FLOAT_EQ(control.getAlpha(), 128.0f / 255.0f);
    EXPECT_EQ(control.getRenderType(), 0x41u);
    EXPECT_TRUE(control.getInverceX() && control.getInverceY());
    EXPECT_TRUE(control.getDoubleAnimRender() && control.getMultiSprites());
    // The file gives yaw in degrees and the control keeps it in radians, so 90 becomes half of pi.
    // The flat angle above stays in degrees.
    EXPECT_FLOAT_EQ(control.getYaw(), 1.5707964f);
    EXPECT_EQ(control.getPitch(), 0.25f);    // missing keeps the radians it had
    EXPECT_EQ(control.getScale(), Vector3(2, 3, 4));
    EXPECT_TRUE(control.getLightingEnable());
    EXPECT_EQ(control.getLightTable(), 3);
    EXPECT_EQ(control.getAmbientColor(), DXColor(0, 0, 0, 1));
    EXPECT_EQ(control.getSpecularColor(), DXColor(0, 1, 0, 1));
    EXPECT_EQ(control.getEmissiveColor(), DXColor(0, 0, 1, 1));
    EXPECT_EQ(control.getPower(), 5.5f);
    EXPECT_EQ(control.getAnimBlendTime(), 0.5f);
    EXPECT_TRUE(control.getIsAniblend());
    EXPECT_EQ(control.getAnimLength(), 2.0f);
    EXPECT_EQ(control.getFramesCount(), 8u);  // no more frames than the 4 × 2 grid holds
    EXPECT_EQ(control.getFramesOffset(), 3u);
    EXPECT_FALSE(control.getAnimLoop());
    EXPECT_TRUE(control.getAnimInverse());
    EXPECT_TRUE(control.getPlayAnimation());
    // The load has to leave the control marked as changed, or a record built earlier would go on
    // being drawn with the old values.
    EXPECT_TRUE(control.isChanged());
    EXPECT_EQ(control.getTag(), 0u);
}

TEST_F(Controls, ColourAlphaAndTileKeys)
{
    struct Case {
        ATTRIBUTE_MAP attributes;
        DXColor color;
        UInt renderType;
    };
    const Float half = 0.5f;
    // A separate alpha key wins over the alpha inside the colour. A tile with both sides set adds
    // the bit 0x200 to the render type, so 1 becomes 0x201; a tile with a zero side adds nothing
    // and 4 stays 4.
    const Case cases[] = {
        {{{L"color", L"80FF0000"}}, {1, 0, 0, 128.0f / 255.0f}, 0},
        {{{L"color", L"FF0000"}}, {1, 0, 0, half}, 0},           // six digits keep the alpha
        {{{L"color", L"80FF0000"}, {L"alpha", L"0.25"}}, {1, 0, 0, 0.25f}, 0},
        {{{L"alpha", L"0.75"}}, {1, 1, 1, 0.75f}, 0},
        {{{L"tile", L"32,32"}, {L"RenderType", L"1"}}, {1, 1, 1, half}, 0x201},
        {{{L"tile", L"32,32"}}, {1, 1, 1, half}, 0x200},
        {{{L"tile", L"0,32"}, {L"RenderType", L"4"}}, {1, 1, 1, half}, 4},
    };
    for (const Case& c : cases) {
        cControl control(nullptr);
        // The preset 0.5 shows whether the alpha was kept or read: the 80 in a colour gives
        // 128/255, about 0.502, which is a different value.
        control.setAlpha(half);
        FakeXML xml(c.attributes);
        control.loadXML(&xml);
        EXPECT_EQ(control.getColor(), c.color) << c.attributes.begin()->second;
        EXPECT_EQ(control.getRenderType(), c.renderType) << c.attributes.begin()->second;
    }
}

TEST_F(Controls, MovingAndShiftingCarryTheWholeSubtree)
{
    cControl parent(nullptr);
    cControl* child = new cControl(&parent);
    cControl* grandchild = new cControl(child);
    child->setPosition(Vector2(5, 5));
    // Set after the child's position, because moving the child carries the grandchild along and
    // would shift a value set earlier. The depths below follow the same order.
    grandchild->setPosition(Vector2(7, 1));
    child->setDeep(2.0f);
    grandchild->setDeep(3.0f);

    parent.setPosition(Vector2(10, 5));
    // Positions are absolute, and the children get the parent's difference: (10, 5) added to (5,
    // 5) gives (15, 10), and added to (7, 1) gives (17, 6).
    EXPECT_EQ(child->getPosition(), Vector2(15, 10));
    EXPECT_EQ(grandchild->getPosition(), Vector2(17, 6));

    parent.setDeep(1.0f);
    // The parent went from 0 to 1, so each level below gains 1.
    EXPECT_EQ(child->getDeep(), 3.0f);
    EXPECT_EQ(grandchild->getDeep(), 4.0f);

    // "position" from XML moves only the control; a missing "deep" is 0 and
    // shifts the children by minus the old depth.
    FakeXML xml = controlNode({{L"position", L"100,100"}});
    parent.loadXML(&xml);
    EXPECT_EQ(parent.getPosition(), Vector2(100, 100));
    EXPECT_EQ(child->getPosition(), Vector2(15, 10));
    // The missing key takes the parent from 1 back to 0, and the children lose the same 1: 3
    // becomes 2 and 4 becomes 3.
    EXPECT_EQ(child->getDeep(), 2.0f);
    EXPECT_EQ(grandchild->getDeep(), 3.0f);
}

// The walks take the children first, a few in place and the rest on the heap:
// each reaches every child on either side of that count.
TEST_F(Controls, MovingShiftingLockingAndHidingReachEveryChildHoweverMany)
{
    for (size_t count : {size_t(1), size_t(8), size_t(9), size_t(20)}) {
        cControl parent(nullptr);
        parent.show();
        // Plain pointers for looking at the children later; the vector does not delete them.
        std::vector<cControl*> children;
        for (size_t i = 0; i < count; ++i) {
            children.push_back(new cControl(&parent));
            children.back()->show();
            // Makes sure the child was visible to begin with, since otherwise the later check that
            // it is hidden would prove nothing.
            ASSERT_TRUE(children.back()->isVisible());
        }
        parent.setPosition(Vector2(10, 5));
        parent.setDeep(2.0f);
        parent.lock();
        parent.hide();
        for (size_t i = 0; i < count; ++i) {
            // The children started at (0, 0), so the parent's move leaves them exactly at (10, 5).
            EXPECT_EQ(children[i]->getPosition(), Vector2(10, 5)) << count << " children, child " << i;
            EXPECT_EQ(children[i]->getDeep(), 2.0f) << count << " children, child " << i;
            EXPECT_TRUE(children[i]->isLocked()) << count << " children, child " << i;
            EXPECT_FALSE(children[i]->isVisible()) << count << " children, child " << i;
        }
    }
}

TEST_F(Controls, RenderTypeAndAlphaReachEveryDescendant)
{
    cControl parent(nullptr);
    cControl* child = new cControl(&parent);
    cControl* grandchild = new cControl(child);
    parent.addRenderType(0x6);
    EXPECT_EQ(grandchild->getRenderType(), 0x6u);
    // Taking 0x2 out of 0x6 leaves 0x4. The change goes down from the child and not up, so the
    // parent keeps 0x6.
    child->removeRenderType(0x2);
    EXPECT_EQ(parent.getRenderType(), 0x6u);
    EXPECT_EQ(grandchild->getRenderType(), 0x4u);
    parent.setAlphaRecursive(0.3f);
    EXPECT_EQ(grandchild->getAlpha(), 0.3f);
    EXPECT_EQ(parent.getAlpha(), 0.3f);
}

TEST_F(Controls, AnimationFrameFromPositionAndBack)
{
    cControl control(nullptr);
    control.setFramesCount(4);
    const struct {
        Float pos;
        // The frame is the position times the count, rounded down and held at the last frame: 0.74
        // × 4 = 2.96 gives 2, while 1.0 and 5.0 both give 3 and not a frame past the end.
        UInt frame;
    } cases[] = {{0.0f, 0}, {0.24f, 0}, {0.25f, 1}, {0.74f, 2}, {0.75f, 3}, {1.0f, 3}, {5.0f, 3}};
    for (const auto& c : cases) {
        control.setAnimPos(c.pos);
        EXPECT_EQ(control.getAnimFrame(), c.frame) << c.pos;
    }
    control.setAnimPos(0.0f);
    control.setAnimFrame(2);
    // Setting a frame puts the position at that frame's start, 2 / 4 = 0.5.
    EXPECT_EQ(control.getAnimPos(), 0.5f);
    // The frame already shown leaves the position alone.
    control.setAnimPos(0.6f);
    // At 0.6 the control already shows frame 2, since 0.6 × 4 = 2.4. Setting it again must not
    // pull the position back to 0.5, or repeated calls would hold up a running animation.
    control.setAnimFrame(2);
    EXPECT_EQ(control.getAnimPos(), 0.6f);
}

TEST_F(Controls, PointInRectUndoesTheRotation)
{
    cControl control(nullptr);
    control.setPosition(Vector2(200, 100));
    control.setSize(Vector2(100, 20));
    // The rectangle is centred on the position, 200 ± 50 by 100 ± 10, so this point is exactly its
    // corner.
    EXPECT_TRUE(control.pointInRect(Vector2(250, 110)));   // borders included
    EXPECT_FALSE(control.pointInRect(Vector2(200, 145)));
    control.setAngle(90.0f);
    // After a quarter turn the long side runs down the screen: 45 below the centre is now within
    // the half length of 50, and 45 to the side is beyond the half height of 10.
    EXPECT_TRUE(control.pointInRect(Vector2(200, 145)));
    EXPECT_FALSE(control.pointInRect(Vector2(245, 100)));
}

TEST_F(Controls, NonLoopingAnimationPastItsEndCallsEndEveryFrame)
{
    EndingControl control(nullptr);
    control.show();
    control.enable();
    control.setAnimLoop(false);
    control.setAnimPos(1.5f);
    frame();
    frame();
    // The position stays past the end, so the call comes once in each of the two frames and not
    // just on the first crossing.
    EXPECT_EQ(control.ends, 2);
    // Backwards past the start counts only while playing in reverse.
    control.setAnimPos(-0.5f);
    frame();
    EXPECT_EQ(control.ends, 2);
    control.setAnimInverse(true);
    frame();
    // The same position below 0 counted for nothing while playing forwards; in reverse it lies
    // past the end and adds one call.
    EXPECT_EQ(control.ends, 3);
    control.setAnimLoop(true);
    frame();
    // With looping on, passing the end is no longer an end, so the count stays at 3.
    EXPECT_EQ(control.ends, 3);
}

TEST_F(Controls, CopyLeavesTheDrawListAndBlendBehindButKeepsTheLook)
{
    cControl prototype(nullptr);
    prototype.setPosition(Vector2(3, 4));
    prototype.setDeep(2.0f);
    prototype.setColor(DXColor(1, 0, 0, 0.5f));
    prototype.setTag(7);
    // A value other than zero, so that the copy's 0 shows the blend was reset and not merely
    // copied.
    prototype.setAnimBlendLeft(0.1f);
    prototype.show();
    // The prototype must really be in the list, or the check on the copy would pass for no reason.
    ASSERT_TRUE(prototype.getInDrawList());

    cControl copy(prototype);
    EXPECT_FALSE(copy.getInDrawList());
    EXPECT_EQ(copy.getAnimBlendLeft(), 0.0f);
    EXPECT_EQ(copy.getPosition(), Vector2(3, 4));
    EXPECT_EQ(copy.getDeep(), 2.0f);
    EXPECT_EQ(copy.getColor(), DXColor(1, 0, 0, 0.5f));
    EXPECT_EQ(copy.getTag(), 7u);
    // The copy starts out as changed, so it builds records of its own before it is drawn.
    EXPECT_TRUE(copy.isChanged());
}

TEST_F(Controls, CopyAppearanceMovesOnlyTheControlButShiftsChildrenInDepth)
{
    cControl source(nullptr);
    source.setPosition(Vector2(50, 60));
    source.setDeep(5.0f);
    source.setColor(DXColor(0, 1, 0, 0.25f));
    source.setAngle(45.0f);
    cControl target(nullptr);
    cControl* child = new cControl(&target);
    child->setDeep(1.0f);

    target.copyAppearance(&source);
    EXPECT_EQ(target.getPosition(), Vector2(50, 60));
    // The child stays at (0, 0) because the position is taken over without moving the subtree. The
    // depth goes through to the children: the target rises from 0 to 5, so the child's 1 becomes
    // 6.
    EXPECT_EQ(child->getPosition(), Vector2(0, 0));
    EXPECT_EQ(child->getDeep(), 6.0f);
    EXPECT_EQ(target.getAngle(), 45.0f);
    // Only the alpha of the colour is taken.
    EXPECT_EQ(target.getColor(), DXColor(1, 1, 1, 0.25f));
}

TEST_F(Controls, SettersMarkChangesOnlyWhenTheValueDiffers)
{
    cControl control(nullptr);
    // Building the record clears the changed mark, which gives the setters below a clean start.
    control.getSprite();
    ASSERT_FALSE(control.isChanged());
    // A new control already has the size 1 by 1 and the angle 0, so setting them again must not
    // cost a rebuild.
    control.setSize(Vector2(1, 1));
    control.setAngle(0.0f);
    control.setRenderType(0x200);
    EXPECT_FALSE(control.isChanged());
    control.setAngle(10.0f);
    EXPECT_TRUE(control.isChanged());
}

TEST_F(Controls, RectAndFitToRect)
{
    cControl control(nullptr);
    cRect rect(10, 20, 110, 70);
    cControl::fitToRect(rect, &control);
    EXPECT_EQ(control.getSize(), Vector2(100, 50));
    // The position is the rectangle's centre: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(control.getPosition(), Vector2(60, 45));
    // Going back from centre and size, 60 ± 50 and 45 ± 25 must give the same four edges, so the
    // two conversions undo each other.
    EXPECT_EQ(control.getRect(), rect);
}
