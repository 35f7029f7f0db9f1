// The records a control builds for the renderer: texture coordinates of frame
// grids and tiles, corners turned by the angle, packed colours, the two frames
// of a cross-fade and the wrapping of the animation position.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/support/MatrixChecks.h"
#include "unit/support/MeshFiles.h"
#include "unit/support/TextureScratch.h"

#include "engine/Ui/cControl.h"
#include "engine/Ui/cPicture.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cResource.h"
#include "engine/resources/iMesh.h"
#include "engine/runtime/cLogic.h"

#include <cmath>

using namespace Engine;
using namespace UiTest;

namespace {

// Puts controls into known states, asks them for the records the renderer draws from, and compares
// those with numbers worked out by hand. The flat tests set up a control through setters or a fake
// XML node and read its sprite, its next sprite or its sprite array. The mesh tests use a second
// fixture that writes a mesh and two animations to files, loads them through the resource manager
// and reads the control's unit, in one case down to the draw call. A record is built when it is
// asked for, so each test changes the control first and reads afterwards. Two small subclasses
// reach the inherited fading state and count the builds.
class Records : public UiFixture {};

// A control whose transparency the test sets as if it were fading.
class FadingControl : public cControl {
public:
    using cControl::cControl;
    // Writes the inherited fields directly, so a test gets an exact transparency without running a
    // fade over several frames.
    void fadeAt(Float _transparency)
    {
        transparency = _transparency;
        fadeState = 1;
        // Needed after the direct writes: this call makes the next getSprite build a new record,
        // as RecordsAreRebuiltOnlyAfterAChange checks, so the new transparency reaches the
        // colours.
        parentTransparenty();
    }
};

class CountingControl : public cControl {
public:
    using cControl::cControl;
    // Counts and then passes on to the real builder, so the control behaves as usual. The count
    // relies on getSprite building its record through this virtual method.
    void makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha) override
    {
        ++built;
        cControl::makeSprite(_sprite, _frame, _alpha);
    }
    int built = 0;
};

struct UV {
    Float u0, v0, u1, v1;
    // Exact comparison is fine here because the expected coordinates are multiples of a quarter,
    // which a float holds without rounding.
    bool operator==(const UV& o) const { return u0 == o.u0 && v0 == o.v0 && u1 == o.u1 && v1 == o.v1; }
};

// Lets a failed EXPECT_EQ print the coordinates as numbers; without it GoogleTest would print the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const UV& uv)
{
    return out << "(" << uv.u0 << ", " << uv.v0 << ")-(" << uv.u1 << ", " << uv.v1 << ")";
}

UV uvOf(const iGraphics::sSprite& _sprite) { return {_sprite.u0, _sprite.v0, _sprite.u1, _sprite.v1}; }

} // namespace

TEST_F(Records, GridFramesTilesAndMirroring)
{
    struct Case {
        const char* what;
        UInt columns, rows, frame;
        Vector2 size, tile;
        Bool mirrorX, mirrorY;
        UV uv;
    };
    // Frame 5 in a 4x2 grid is column 5 % 4 = 1 and row 5 / 4 = 1, so u runs from 1/4 to 2/4 and v
    // from 1/2 to 1; mirroring swaps the two ends of an axis. A tile gives size over tile, 128/32
    // = 4 and 64/32 = 2, but only when both its sides are set. Frame 4 of a 2x2 grid is row 2, and
    // its v runs past 1 because makeSprite does not wrap the frame it is given.
    const Case cases[] = {
        {"4x2 frame 5", 4, 2, 5, {10, 10}, {0, 0}, false, false, {0.25f, 0.5f, 0.5f, 1.0f}},
        {"4x2 frame 5 mirrored", 4, 2, 5, {10, 10}, {0, 0}, true, true, {0.5f, 1.0f, 0.25f, 0.5f}},
        {"tiles 128x64 by 32", 1, 1, 0, {128, 64}, {32, 32}, false, false, {0, 0, 4, 2}},
        {"one tile axis is no tiling", 1, 1, 0, {128, 64}, {0, 32}, false, false, {0, 0, 1, 1}},
        {"frame beyond the grid", 2, 2, 4, {10, 10}, {0, 0}, false, false, {0, 1, 0.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        cControl control(nullptr);
        control.setAnimColumns(c.columns);
        control.setAnimRows(c.rows);
        control.setSize(c.size);
        control.setTile(c.tile);
        control.setInverceX(c.mirrorX);
        control.setInverceY(c.mirrorY);
        iGraphics::sSprite sprite;
        // Called directly, so the frame comes from the table and not from the animation position.
        control.makeSprite(sprite, c.frame, 1.0f);
        EXPECT_EQ(uvOf(sprite), c.uv) << c.what;
    }
}

TEST_F(Records, CornersTurnAboutThePosition)
{
    cControl control(nullptr);
    control.setSize(Vector2(40, 20));
    control.setPosition(Vector2(100, 50));
    const iGraphics::sSprite& plain = control.getSprite();
    // The position is the centre: 100 ± 20 across and 50 ± 10 down. The corners come in the order
    // top left, top right, bottom left, bottom right.
    const Float expected[4][2] = {{80, 40}, {120, 40}, {80, 60}, {120, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plain.corners[i].x, expected[i][0]) << i;
        EXPECT_EQ(plain.corners[i].y, expected[i][1]) << i;
    }

    // At 90 degrees the top-left corner (−w/2, −h/2) lands at (−h/2, w/2).
    control.setAngle(90.0f);
    const iGraphics::sSprite& turned = control.getSprite();
    // With half sizes 20 and 10, the corner at (-20, -10) turns to (-10, 20) and the opposite one
    // at (20, 10) to (10, -20). A tolerance is used because the sine and cosine of 90 degrees are
    // not exact in floating point.
    EXPECT_NEAR(turned.corners[0].x, 100 - 10, 1e-4);
    EXPECT_NEAR(turned.corners[0].y, 50 + 20, 1e-4);
    EXPECT_NEAR(turned.corners[3].x, 100 + 10, 1e-4);
    EXPECT_NEAR(turned.corners[3].y, 50 - 20, 1e-4);
}

TEST_F(Records, ColourPacksWithTheTransparencyAndClamps)
{
    struct Case {
        DXColor color;
        Float transparency;
        ULong packed;
    };
    // The packed value holds alpha, red, green and blue from the top byte down. Its alpha is the
    // colour's alpha times the transparency, rounded: 0.5 × 255 = 127.5 gives 0x80, and 0.5 × 0.5
    // × 255 = 63.75 gives 0x40. The transparency leaves red, green and blue as they are.
    const Case cases[] = {
        {{1, 0, 0, 1}, 1.0f, 0xFFFF0000},
        {{2, 0.5f, -1, 0.5f}, 1.0f, 0x80FF8000},   // above 1 packs as 255, below 0 as 0
        {{1, 1, 1, 1}, 0.5f, 0x80FFFFFF},
        {{0, 0, 1, 0.5f}, 0.5f, 0x400000FF},
    };
    for (const Case& c : cases) {
        FadingControl control(nullptr);
        control.setColor(c.color);
        control.fadeAt(c.transparency);
        const iGraphics::sSprite& sprite = control.getSprite();
        for (const iGraphics::sCorner& corner : sprite.corners)
            EXPECT_EQ(corner.color, c.packed) << std::hex << c.packed;
    }
}

TEST_F(Records, DoubleFrameCrossFadesTheNextFrame)
{
    struct Case {
        Float pos;
        Bool loop;
        UV first, next;
        Float firstAlpha, nextAlpha;
    };
    // With four frames, position 0.3 is 1.2 frames: frame 1 is shown and 0.2 of the way to frame 2
    // has passed. The next frame's alpha rises as twice that fraction, 0.4, while the first stays
    // full; past the middle the first falls as twice the rest, so 0.9 is 3.6 frames and gives 2 ×
    // 0.4 = 0.8. At 0.375, exactly halfway, both are full, so the picture never goes thin in the
    // middle of a fade.
    const Case cases[] = {
        {0.375f, true, {0.25f, 0, 0.5f, 1}, {0.5f, 0, 0.75f, 1}, 1.0f, 1.0f},
        {0.3f, true, {0.25f, 0, 0.5f, 1}, {0.5f, 0, 0.75f, 1}, 1.0f, 0.4f},
        {0.9f, true, {0.75f, 0, 1, 1}, {0, 0, 0.25f, 1}, 0.8f, 1.0f},    // the last frame fades into the first
        {0.9f, false, {0.75f, 0, 1, 1}, {0.75f, 0, 1, 1}, 0.8f, 1.0f},   // or stays on itself
    };
    for (const Case& c : cases) {
        cControl control(nullptr);
        control.show();
        control.setAnimColumns(4);
        control.setFramesCount(4);
        control.setAnimLoop(c.loop);
        control.setDoubleAnimRender(true);
        control.setAnimPos(c.pos);
        const iGraphics::sSprite& first = control.getSprite();
        const iGraphics::sSprite& next = control.getNextSprite();
        EXPECT_EQ(uvOf(first), c.first) << c.pos;
        EXPECT_EQ(uvOf(next), c.next) << c.pos;
        // The shift leaves the alpha byte alone, and adding 0.5 before the cast rounds in the same
        // way as the packing: 0.8 becomes 204 and 0.4 becomes 102.
        EXPECT_EQ(first.corners[0].color >> 24, ULong(c.firstAlpha * 255 + 0.5f)) << c.pos;
        EXPECT_EQ(next.corners[0].color >> 24, ULong(c.nextAlpha * 255 + 0.5f)) << c.pos;
    }
}

TEST_F(Records, ZeroCountsReadAsOneAndAZeroLengthAsNotAnimated)
{
    struct Case {
        const char* what;
        ATTRIBUTE_MAP changes;
        Bool animated;
    };
    // Each case spoils one part of a sound animation of four frames in one row. The two sides of
    // 65536 multiply to 2^32, which a 32-bit product wraps to 0, so the grid has to be guarded as
    // well as each side. A bad length must turn the animation off even though PlayAnimation asks
    // for it.
    const Case cases[] = {
        {"no frames", {{L"frames_count", L"0"}}, true},
        {"no columns", {{L"anim_columns", L"0"}}, true},
        {"no rows", {{L"anim_rows", L"0"}}, true},
        {"a grid too big to count", {{L"anim_columns", L"65536"}, {L"anim_rows", L"65536"}}, true},
        {"no length", {{L"anim_length", L"0"}}, false},
        {"a negative length", {{L"anim_length", L"-2"}}, false},
        // Whoever waits for the end of a run of years waits for ever.
        {"a length of years", {{L"anim_length", L"4000000000"}}, false},
    };
    for (const Case& c : cases) {
        // Both drawing modes are run, since drawing two frames also needs the coordinates of the
        // following frame.
        for (const wchar_t* doubled : {L"1", L"0"}) {
            SCOPED_TRACE(std::string(c.what) + (doubled[0] == L'1' ? ", two frames drawn" : ", one frame drawn"));
            ATTRIBUTE_MAP attributes{{L"frames_count", L"4"}, {L"anim_columns", L"4"},   {L"anim_rows", L"1"},
                                     {L"anim_length", L"1"}, {L"PlayAnimation", L"1"}, {L"anim_loop", L"1"},
                                     {L"DoubleAnimRender", doubled}};
            // Overwrites the sound value of the same key, so the other attributes stay valid and a
            // failure points at the changed one.
            for (const auto& change : c.changes)
                attributes[change.first] = change.second;
            FakeXML xml(attributes);
            cPicture shown(nullptr);
            cPicture* picture = &shown;
            picture->loadXML(&xml);
            picture->show();
            EXPECT_GE(picture->getFramesCount(), 1u);
            EXPECT_GE(picture->getAnimColumns(), 1u);
            EXPECT_GE(picture->getAnimRows(), 1u);
            EXPECT_EQ(picture->getPlayAnimation(), c.animated);
            // Lets time pass with the loaded values: a step divided by a zero length would leave
            // an infinite or undefined position, which the check for a finite one catches.
            frame(0.3f);
            frame(0.3f);
            EXPECT_TRUE(std::isfinite(picture->getAnimPos())) << picture->getAnimPos();
            if (!c.animated) {
                EXPECT_EQ(picture->getAnimPos(), 0.0f);
                EXPECT_EQ(picture->getAnimFrame(), 0u);
            }
            EXPECT_LT(picture->getAnimFrame(), picture->getFramesCount());
            for (const iGraphics::sSprite* sprite : {&picture->getSprite(), &picture->getNextSprite()}) {
                // With one frame drawn, only the current frame's record is held to the limits
                // below.
                if (sprite == &picture->getNextSprite() && doubled[0] == L'0')
                    continue;
                for (Float uv : {sprite->u0, sprite->u1, sprite->v0, sprite->v1}) {
                    // Staying within 0 to 1 means the frame lies inside the texture, whatever
                    // counts were loaded.
                    EXPECT_GE(uv, 0.0f);
                    EXPECT_LE(uv, 1.0f);
                }
                for (const iGraphics::sCorner& corner : sprite->corners)
                    EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
            }
        }
    }
}

TEST_F(Records, AnimationPositionWrapsWhenLoopingAndClampsOtherwise)
{
    const struct {
        Float pos;
        Bool loop;
        // Looping keeps the fraction, so 2.25 becomes 0.25 and -0.25 becomes 0.75; otherwise the
        // value is held between 0 and 1. Exactly 1 stays 1 when looping and does not jump back to
        // 0.
        Float result;
    } cases[] = {{2.25f, true, 0.25f}, {2.25f, false, 1.0f}, {-0.25f, true, 0.75f},
                 {-0.25f, false, 0.0f}, {0.5f, true, 0.5f},  {1.0f, true, 1.0f}};
    for (const auto& c : cases) {
        cControl control(nullptr);
        control.setAnimLoop(c.loop);
        control.setAnimPos(c.pos);
        // The position is read only after this call, so the test checks the value once the
        // transform has been made and not straight after the setter.
        control.makeTransform();
        EXPECT_FLOAT_EQ(control.getAnimPos(), c.result) << c.pos << (c.loop ? " looping" : "");
    }
}

TEST_F(Records, RecordsAreRebuiltOnlyAfterAChange)
{
    CountingControl control(nullptr);
    control.getSprite();
    control.getSprite();
    control.setAngle(0.0f);
    control.getSprite();
    // The first getSprite builds and the second reuses the record. Setting the angle to the 0 it
    // already has is no change, so the third builds nothing either.
    EXPECT_EQ(control.built, 1);
    control.setAngle(10.0f);
    control.getSprite();
    control.parentTransparenty();
    control.getSprite();
    // One build more for the new angle and one for parentTransparenty, which asks for a new record
    // even though no setter was called.
    EXPECT_EQ(control.built, 3);
}

TEST_F(Records, MultiSpritesBuildOneRecordInTheArray)
{
    cControl control(nullptr);
    control.setMultiSprites(true);
    control.setSize(Vector2(8, 8));
    // Stops the test if the array is empty, because front() on an empty vector is undefined.
    ASSERT_EQ(control.getSprites().size(), 1u);
    // Compares addresses, not contents: getSprite must hand out the array's own element and not a
    // second copy.
    EXPECT_EQ(&control.getSprite(), &control.getSprites().front());
}

namespace {

// Every node of a 10-second animation held at x = `_x`.
std::string heldAnimation(Float _x)
{
    const TestSupport::sAnimationNode node{-1, {{TestSupport::translation(_x, 0), 0.0f}}};
    return TestSupport::animationFile(10.0f, {node, node, node});
}

// A mesh of three bones and two animations of three tracks, read from files.
class LinkedMeshes : public TestSupport::TextureScratch {
protected:
    // The files must be written before the resources are asked for by name. The casts check that
    // each name gave an object of the right kind; a failed assertion here skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        TextureScratch::SetUp();
        putData("hero.mesh", TestSupport::skinnedFile(3, 0));
        putData("walk.anim", heldAnimation(10.0f));
        putData("run.anim", heldAnimation(20.0f));
        startAll();
        mesh = resources->getMesh("hero.mesh");
        walk = resources->getAnimation("walk.anim");
        run = resources->getAnimation("run.anim");
        ASSERT_NE(dynamic_cast<iMesh*>(mesh), nullptr);
        ASSERT_NE(dynamic_cast<cAnimation*>(walk), nullptr);
        ASSERT_NE(dynamic_cast<cAnimation*>(run), nullptr);
    }
    void TearDown() override
    {
        for (iResource* held : {mesh, walk, run})
            if (held)
                held->release();
        TextureScratch::TearDown();
    }
    void frame(Float _delta) { UiTest::runFrame(timer, _delta); }

    UiTest::StepTimer timer;
    iResource* mesh = nullptr;
    iResource* walk = nullptr;
    iResource* run = nullptr;
};

} // namespace

TEST_F(LinkedMeshes, UnitPlacesScalesAndFadesTheMesh)
{
    {
        FadingControl control(nullptr);
        control.setMesh(mesh);
        control.setAnimation(walk);
        control.setPosition(Vector2(10, 20));
        control.setDeep(3.0f);
        control.setScale(Vector3(2, 3, 4));
        control.setColor(DXColor(1, 0, 0, 1));
        control.setAmbientColor(DXColor(0, 1, 0, 0.5f));
        control.setLightTable(2);
        control.setAnimLength(2.0f);
        control.setAnimPos(0.5f);
        control.fadeAt(0.5f);
        const iGraphics::sUnit& unit = control.getUnit();
        // The mesh's y-up, z-forward space flipped into the screen's, then scaled and placed.
        const Float expected[4][4] = {{2, 0, 0, 0}, {0, -3, 0, 0}, {0, 0, -4, 0}, {10, 20, 3, 1}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(unit.world.m[r][c], expected[r][c], 1e-6) << r << "," << c;
        EXPECT_EQ(unit.mesh, mesh);
        EXPECT_EQ(unit.animation, walk);
        // The position is taken as a part of the control's length and stretched over the
        // animation's own: 0.5 / 2 × 10 = 2.5.
        EXPECT_EQ(unit.time, 2.5f);
        // Guards the indexing on the next line; index 2 is the last of the three tracks.
        ASSERT_NE(unit.keyCursors, nullptr);
        EXPECT_EQ(unit.keyCursors[2], 0u);
        EXPECT_EQ(unit.lightTable, 2);
        // The transparency of 0.5 multiplies the alpha of each colour: 1 becomes 0.5 for the
        // diffuse colour, and 0.5 becomes 0.25 for the ambient one.
        EXPECT_EQ(unit.material.diffuse, DXColor(1, 0, 0, 0.5f));
        EXPECT_EQ(unit.material.ambient, DXColor(0, 1, 0, 0.25f));
        EXPECT_EQ(unit.color, 0x80FF0000u);
    }
}

TEST_F(LinkedMeshes, ChangingTheAnimationOfAShownMeshCrossFades)
{
    cControl control(nullptr);
    control.show();
    control.enable();
    // The cross-fade checked below is set up with the control shown and enabled and with blending
    // switched on.
    control.setIsAniblend(true);
    control.setMesh(mesh);
    control.setAnimation(walk);
    control.getUnit();
    EXPECT_EQ(control.getAnimBlendLeft(), 0.0f);   // nothing to blend from yet

    control.setAnimation(run);
    EXPECT_EQ(control.getAnimation(), run);
    // The test sets no blend time, so 0.15 is the control's default. The weight of the old pose is
    // the time left over that total, hence 1 at the start.
    EXPECT_EQ(control.getAnimBlendLeft(), 0.15f);
    EXPECT_EQ(control.getUnit().blend, 1.0f);
    // The pose blended from is the old animation's, relative to the bones bound at x 1, 2, 3.
    ASSERT_EQ(control.getUnit().previousPose.size(), 3u);
    // Each bone's bind offset is taken away from the held x of 10, which gives 9, 8 and 7.
    for (UInt i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(control.getUnit().previousPose[i].m[3][0], 10.0f - Float(i + 1)) << i;
    frame(0.05f);
    // After 0.05 of the 0.15 has passed, 0.1 is left, a weight of about 0.67. The next step of 0.5
    // is longer than what remains, and the weight must stop at 0 and not go below.
    EXPECT_FLOAT_EQ(control.getUnit().blend, 0.1f / 0.15f);
    frame(0.5f);
    EXPECT_EQ(control.getUnit().blend, 0.0f);

    // A hidden mesh changes at once.
    control.hide();
    control.setAnimation(run);
    EXPECT_EQ(control.getAnimBlendLeft(), 0.0f);
    control.show();

    // A new mesh ends a running blend.
    control.setAnimation(walk);
    control.setMesh(nullptr);
    EXPECT_EQ(control.getAnimBlendLeft(), 0.0f);
    control.setAnimation(nullptr);
}

TEST_F(LinkedMeshes, ControlLoadedWithAMeshDrawsItsSkinnedUnit)
{
    cView root(nullptr);
    // Made with new and not deleted here: the control is left to its parent view.
    cControl* control = new cControl(&root);
    UiTest::FakeXML xml({{L"Mesh", L"hero.mesh"},
                         {L"Animation", L"walk.anim"},
                         {L"anim_length", L"2"},
                         {L"anim_position", L"1"},
                         {L"position", L"100,50"}});
    control->loadXML(&xml);
    const iGraphics::sUnit& unit = control->getUnit();
    // The names in the XML must lead to the same objects the fixture got, so a resource asked for
    // twice is shared and not loaded again.
    EXPECT_EQ(unit.mesh, mesh);
    EXPECT_EQ(unit.animation, walk);
    // Position 1 of length 2 is halfway, so the 10-second animation stands at 5.
    EXPECT_EQ(unit.time, 5.0f);

    // Drops the draws recorded so far, so that the count below is this control's alone.
    device().draws.clear();
    graphics->beginRender();
    cLogic::draw(control);
    graphics->endRender();
    ASSERT_EQ(device().draws.size(), 1u);
    const auto& draw = device().draws[0];
    EXPECT_EQ(draw.stride, 48u);
    EXPECT_EQ(draw.primitiveCount, 1u);
    // Bone i held at x 10 against its bind pose at x i + 1, then placed at the position.
    for (UInt i = 0; i < 3; ++i) {
        // The x values are 109, 108 and 107: the position 100 plus the held 10, less each bone's
        // bind offset of 1, 2 or 3.
        EXPECT_FLOAT_EQ(draw.world[i].m[3][0], 100.0f + 10.0f - Float(i + 1)) << i;
        EXPECT_FLOAT_EQ(draw.world[i].m[3][1], 50.0f) << i;
    }
}
