// Progress controls: the bar cropped from each side with its lid on the moving
// edge (grid and trimmed atlas frames), its clamped values, and the dial's
// triangle fan: vertex counts, sweep direction, texture mapping and the edge
// pieces laid along its radii.

#include "unit/Ui/ButtonScratch.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"

#include <cmath>

using namespace Engine;
using namespace UiTest;

namespace {

class Progress : public ButtonScratch {};

// Expected rectangle and texture range. u0 may be greater than u1, which is how a mirrored bar is
// described.
struct Quad {
    Float left, top, right, bottom;
    Float u0, v0, u1, v1;
};

::testing::AssertionResult drawnAs(const iGraphics::sSprite& _s, const Quad& _q)
{
    // Corner 0 is the top left and corner 3 the bottom right, so these two give the whole
    // rectangle.
    const Float got[8] = {_s.corners[0].x, _s.corners[0].y, _s.corners[3].x, _s.corners[3].y,
                          _s.u0,           _s.v0,           _s.u1,           _s.v1};
    const Float want[8] = {_q.left, _q.top, _q.right, _q.bottom, _q.u0, _q.v0, _q.u1, _q.v1};
    // The comparison is negated so that a NaN, which is not less than anything, counts as a
    // mismatch.
    for (int i = 0; i < 8; ++i)
        if (!(std::fabs(got[i] - want[i]) < 1e-4f))
            return ::testing::AssertionFailure()
                   << "quad (" << got[0] << "," << got[1] << ")-(" << got[2] << "," << got[3] << ") uv " << got[4]
                   << "," << got[5] << " " << got[6] << "," << got[7] << "; value " << i << " should be " << want[i];
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(Progress, TheBarIsCroppedFromItsSideAndTheLidRidesTheMovingEdge)
{
    // The bar is centred on 100,50 and so covers 0..200 by 40..60, and 25 of 100 leaves a quarter.
    // Side 0 keeps the right 50 pixels with u from 0.75, side 2 the lowest 5 of 20 with v from
    // 0.75. The lid sits on the cut edge, in the middle of the other axis.
    const struct {
        const wchar_t* side;
        Quad quad;
        Vector2 lid;
    } cases[] = {
        {L"0", {150, 40, 200, 60, 0.75f, 0, 1, 1}, {150, 50}},
        {L"1", {0, 40, 50, 60, 0, 0, 0.25f, 1}, {50, 50}},
        {L"2", {0, 55, 200, 60, 0, 0.75f, 1, 1}, {100, 55}},
        {L"3", {0, 40, 200, 45, 0, 0, 1, 0.25f}, {100, 45}},
        {L"7", {0, 40, 200, 60, 0, 0, 1, 1}, {1, 2}},     // no cropping, the lid stays
        {nullptr, {150, 40, 200, 60, 0.75f, 0, 1, 1}, {150, 50}},   // no "Side" is side 0
    };
    for (const auto& c : cases) {
        // A position that no cropped case yields, so a lid that was not moved can be told from one
        // that was.
        TreeXML lidNode(ATTRIBUTE_MAP{{L"position", L"1,2"}});
        ATTRIBUTE_MAP attributes{{L"position", L"100,50"}, {L"size", L"200,20"}, {L"ProgressCurrentValue", L"25"}};
        if (c.side)
            attributes[L"Side"] = c.side;
        TreeXML xml(attributes, {{"Lid", &lidNode}});
        cProgressFloat bar(root.get());
        bar.loadXML(&xml);
        const std::string label = c.side ? "side " + wideToNarrow(c.side) : "no side";
        ASSERT_NE(bar.lid, nullptr);
        EXPECT_TRUE(drawnAs(bar.getSprite(), c.quad)) << label;
        EXPECT_EQ(bar.lid->getPosition(), c.lid) << label;
        EXPECT_EQ(bar.lid->getParent(), &bar);
    }
}

TEST_F(Progress, TheBarClampsItsValueAndAnEmptyRangeDrawsNothing)
{
    cProgressFloat bar(root.get());
    bar.setPosition(Vector2(100, 50));
    bar.setSize(Vector2(200, 20));
    bar.setSide(cProgressFloat::SIDE_RIGHT);
    // The left edge stays at 0 and the right one moves: 50 of 100 puts it at 100. Values beyond
    // the range are stored as its nearest end, 150 as 100 and -5 as 0.
    const struct {
        Float max, value, stored;
        Float right;
    } cases[] = {
        {100, 150, 100, 200},
        {100, -5, 0, 0},
        {100, 50, 50, 100},
        {0, 10, 0, 0},   // no range: an empty bar, not NaN
    };
    for (const auto& c : cases) {
        bar.progressMaxValue = c.max;
        bar.progressCurrentValue = c.value;
        // The fields are written directly, so this call is what clamps the value and brings the
        // bar up to date.
        bar.progressChanged();
        EXPECT_EQ(bar.progressCurrentValue, c.stored) << c.max << " / " << c.value;
        EXPECT_FLOAT_EQ(bar.getSprite().corners[1].x, c.right) << c.max << " / " << c.value;
    }
}

TEST_F(Progress, AnAtlasBarKeepsItsTrimsAndCutsTheFrameByThePageLessOneTexel)
{
    cProgressFloat bar(root.get());
    FakeXML xml({{L"Picture", L"ui/bars.atlas:bar"},
                 {L"size", L"80,40"},
                 {L"Side", L"1"},
                 {L"ProgressCurrentValue", L"50"}});
    bar.loadXML(&xml);
    // Frame 16..48 × 8..24 on a 65 × 33 page; trims 4, 2, 4, 2 scaled by 2.
    EXPECT_TRUE(drawnAs(bar.getSprite(), {-32, -16, 0, 16, 0.25f, 0.25f, 0.5f, 0.75f}));

    bar.setInverceX(true);
    bar.progressChanged();
    // Mirrored, u starts at the frame's right end, 0.75, and half of it again ends at 0.5, while
    // the rectangle is the same as before.
    EXPECT_TRUE(drawnAs(bar.getSprite(), {-32, -16, 0, 16, 0.75f, 0.25f, 0.5f, 0.75f}))
        << "mirrored texture cropped within its frame, trims in place";
}

namespace {

class Dials : public Progress {
protected:
    // Builds a dial at 100,100 under the root. The size is deliberately not square: the fan has a
    // radius of 20, half the width, in both directions.
    cProgressRadial* dial(Float _value, Bool _increase, UInt _sides = 16, Bool _clockwise = true)
    {
        cProgressRadial* made = new cProgressRadial(root.get());
        made->setPosition(Vector2(100, 100));
        made->setSize(Vector2(40, 10));
        made->setValue(_value);
        made->setIncrease(_increase);
        made->setSides(_sides);
        made->setClockwise(_clockwise);
        return made;
    }
};

::testing::AssertionResult at(const iGraphics::sVertex& _v, Float _x, Float _y)
{
    if (std::fabs(_v.x - _x) < 1e-3f && std::fabs(_v.y - _y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "vertex at " << _v.x << "," << _v.y;
}

} // namespace

TEST_F(Dials, AreDrawnFromATriangleFanOfTheSweptFraction)
{
    cProgressRadial plain(root.get());
    EXPECT_TRUE(plain.getElementRender());
    EXPECT_EQ(plain.getPrimitiveType(), 6u);

    // The fan has a centre, one rim vertex to start from and one more for each side begun. 0.3 of
    // 16 sides is 4.8, rounded up to 5, so 7 vertices; a sweep of nothing still has 2. Without
    // increase the sweep is one less the value, so 0 gives the full 18. 2 sides are raised to 3,
    // which gives 5.
    const struct {
        Float value;
        Bool increase;
        UInt sides;
        size_t vertices;
    } cases[] = {
        {1.0f, true, 16, 18}, {0.5f, true, 16, 10}, {0.3f, true, 16, 7}, {0.0f, true, 16, 2},
        {0.0f, false, 16, 18}, {1.0f, true, 2, 5}, {1.5f, true, 4, 6}, {-1.0f, false, 4, 6},
    };
    for (const auto& c : cases) {
        cProgressRadial* d = dial(c.value, c.increase, c.sides);
        const auto& vertices = d->getElement().vertices;
        EXPECT_EQ(vertices.size(), c.vertices) << c.value << " " << c.increase << " " << c.sides;
        EXPECT_GE(d->getSides(), 3u);
        EXPECT_TRUE(d->getValue() >= 0.0f && d->getValue() <= 1.0f) << "stored clamped";
        for (const auto& v : vertices)
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
        delete d;
    }
}

TEST_F(Dials, SweepFromOrToTwelveOClockWithTheTextureAsAnInscribedDisc)
{
    // A quarter of 4 sides is a single edge, so the fan is one triangle. Texture coordinates
    // follow the offset from the centre over the diameter: 0.5 + 20 / 40 = 1 at three o'clock, and
    // 0.5 - 20 / 40 = 0 at the top.
    cProgressRadial* cw = dial(0.25f, true, 4, true);
    const auto& a = cw->getElement().vertices;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(at(a[0], 100, 100));
    EXPECT_TRUE(at(a[1], 100, 80)) << "starts at twelve o'clock";
    EXPECT_TRUE(at(a[2], 120, 100)) << "ends at three o'clock";
    EXPECT_NEAR(a[0].u, 0.5f, 1e-5f);
    EXPECT_NEAR(a[0].v, 0.5f, 1e-5f);
    EXPECT_NEAR(a[1].u, 0.5f, 1e-5f);
    EXPECT_NEAR(a[1].v, 0.0f, 1e-5f);
    EXPECT_NEAR(a[2].u, 1.0f, 1e-5f);
    EXPECT_NEAR(a[2].v, 0.5f, 1e-5f);

    // Counter-clockwise the sweep ends at twelve o'clock instead of starting there, so the
    // vertices still run clockwise round the rim.
    cProgressRadial* ccw = dial(0.25f, true, 4, false);
    const auto& b = ccw->getElement().vertices;
    ASSERT_EQ(b.size(), 3u);
    EXPECT_TRUE(at(b[1], 80, 100)) << "starts at nine o'clock";
    EXPECT_TRUE(at(b[2], 100, 80)) << "ends at twelve o'clock";
}

TEST_F(Dials, OnlyARealChangeRebuildsTheFan)
{
    cProgressRadial* d = dial(0.5f, true);
    // Building the fan clears the changed flag; without it the flag left by the setters in dial
    // would hide what the repeated values do.
    d->getElement();
    ASSERT_FALSE(d->isChanged());
    d->setValue(0.5f);
    d->setIncrease(true);
    d->setSides(16);
    d->setClockwise(true);
    EXPECT_FALSE(d->isChanged());
    d->setValue(0.75f);
    EXPECT_TRUE(d->isChanged());
    // 0.75 of 16 sides is 12, plus the centre and the first rim vertex.
    EXPECT_EQ(d->getElement().vertices.size(), 14u);
}

TEST_F(Dials, EdgePiecesLieAlongTheBoundingRadiiBehindAndInFront)
{
    TreeXML shadowBegin(ATTRIBUTE_MAP{{L"size", L"4,4"}});
    TreeXML shadowEnd(ATTRIBUTE_MAP{{L"size", L"4,4"}});
    TreeXML cornerEnd(ATTRIBUTE_MAP{{L"size", L"4,4"}});
    TreeXML xml({{L"position", L"100,100"},
                 {L"size", L"40,40"},
                 {L"deep", L"5"},
                 {L"clockwise", L"1"},
                 {L"increase", L"1"},
                 {L"sides", L"8"},
                 {L"angle_offset", L"90"}},
                {{"ShadowBegin", &shadowBegin}, {"ShadowEnd", &shadowEnd}, {"CornerEnd", &cornerEnd}});
    cProgressRadial d(root.get());
    d.loadXML(&xml);
    EXPECT_EQ(d.getSides(), 8u);
    EXPECT_EQ(d.getAngleOffset(), 90.0f);
    ASSERT_TRUE(d.getShadowBegin() && d.getShadowEnd() && d.getCornerEnd());
    // A piece whose element is absent is not created, so its getter returns null.
    EXPECT_EQ(d.getCornerBegin(), nullptr);

    // The pieces follow the dial's depth: shadows one less, corners one more, whatever was loaded
    // before.
    d.setDeep(10.0f);
    EXPECT_EQ(d.getShadowBegin()->getDeep(), 9.0f);
    EXPECT_EQ(d.getShadowEnd()->getDeep(), 9.0f);
    EXPECT_EQ(d.getCornerEnd()->getDeep(), 11.0f);

    // A quarter from three o'clock to six o'clock, halfway out along the radius.
    d.setValue(0.25f);
    // Setting the value only marks the dial as changed; the pieces are placed when the fan is
    // rebuilt, so this has to come before their positions are read.
    d.getElement();
    const Vector2 begin = d.getShadowBegin()->getPosition();
    const Vector2 end = d.getCornerEnd()->getPosition();
    // The offset of 90 turns the start from twelve to three o'clock. Half of the radius of 20 is
    // 10, so the first piece lies at 110,100, and the last, a quarter turn on, at 100,110.
    EXPECT_NEAR(begin.x, 110.0f, 1e-3f);
    EXPECT_NEAR(begin.y, 100.0f, 1e-3f);
    EXPECT_NEAR(end.x, 100.0f, 1e-3f);
    EXPECT_NEAR(end.y, 110.0f, 1e-3f);
    EXPECT_NEAR(d.getShadowBegin()->getAngle(), 0.0f, 1e-3f);
    // A clockwise turn makes the angle smaller: 0 at three o'clock, -90 at six.
    EXPECT_NEAR(d.getCornerEnd()->getAngle(), -90.0f, 1e-3f);
    // Shadow and corner of the same radius share one spot; their depths alone decide which is in
    // front.
    EXPECT_EQ(d.getShadowEnd()->getPosition(), end);
}
