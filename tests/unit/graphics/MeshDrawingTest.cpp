// Drawing units: a mesh through the 3D states, skinned by its animation's bone
// matrices placed by the unit's world and the screen matrix, blended with a
// previous pose.

#include "unit/support/MeshFiles.h"
#include "unit/support/MatrixChecks.h"
#include "unit/support/TextureScratch.h"

#include "engine/resources/cAnimation.h"
#include "engine/resources/iMesh.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// One skinned triangle over two bones bound at the origin.
std::string skinnedMesh()
{
    ResourceBytes b;
    b.tag().word(0x111C).word(3).word(3).tag();
    for (int v = 0; v < 3; ++v) {
        b.real(Float(v)).real(0).real(0).real(1).real(0).real(0);
        // The first two vertices hang on bone 0 and the third on bone 1, each with its whole
        // weight on the first index.
        b.raw(std::string{char(v == 2), char(0), char(0), char(0)});
        b.real(0).real(0).real(-1).real(0).real(0);
    }
    // Bone 1's bind matrix lies at x 1, and drawing takes that offset out again, so a skinned x
    // comes out 1 lower than the bone's own.
    b.tag().index(0).index(1).index(2).tag().word(2).matrix(identityMatrix()).matrix(translation(1, 0, 0)).tag();
    return b.bytes;
}

// Bone 0 moves from x 0 to x 10 over one second; bone 1 hangs below it.
std::string walkAnimation()
{
    ResourceBytes b;
    b.tag().word(2).real(1.0f);
    // Two keys, at 0 and 1 second, and no parent: in between, x is ten times the time, so 0.5
    // gives 5.
    b.word(2).word(ULong(-1)).matrix(translation(0, 0, 0)).real(0).matrix(translation(10, 0, 0)).real(1).tag();
    // A single key keeps bone 1 at y 5 from its parent, bone 0, whose x it takes on.
    b.word(1).word(0).matrix(translation(0, 5, 0)).real(0).tag();
    return b.bytes;
}

// Holds one reference each to the mesh and the animation from SetUp to TearDown. The files are
// written before startAll, and the references are given back before the base fixture is torn down.
// TearDown also runs when an assertion in SetUp has failed, hence its null checks.
class MeshDrawing : public TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        putData("hero.mesh", skinnedMesh());
        putData("walk.anim", walkAnimation());
        startAll();
        mesh = dynamic_cast<iMesh*>(resources->getMesh("hero.mesh"));
        animation = dynamic_cast<cAnimation*>(resources->getAnimation("walk.anim"));
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(animation, nullptr);
        unit.mesh = mesh;
        unit.world = translation(100, 200, 0);
        unit.keyCursors = cursors;
    }
    void TearDown() override
    {
        if (mesh)
            mesh->release();
        if (animation)
            animation->release();
        TextureScratch::TearDown();
    }

    // Renders the unit alone in one frame and returns the last draw recorded. The reference points
    // into the device's list, which the next call clears, so read it before drawing again.
    const SnapshotDevice::sDraw& drawOnce(ULong renderType = 0)
    {
        device().draws.clear();
        graphics->beginRender();
        graphics->render(unit, renderType, 0);
        graphics->endRender();
        EXPECT_GE(device().draws.size(), 1u);
        return device().draws.back();
    }

    iMesh* mesh = nullptr;
    cAnimation* animation = nullptr;
    UInt cursors[2] = {0, 0};
    iGraphics::sUnit unit;
};

} // namespace

TEST_F(MeshDrawing, StaticUnitDrawsTheWholeMeshAtItsWorld)
{
    const SnapshotDevice::sDraw& draw = drawOnce();
    EXPECT_EQ(draw.vertexShader, 0x111Cu);
    // Eleven floats and four index bytes for each vertex in skinnedMesh: 11 × 4 + 4 = 48.
    EXPECT_EQ(draw.stride, 48u);
    EXPECT_EQ(draw.vertexCount, 3u);
    EXPECT_EQ(draw.primitiveCount, 1u);
    EXPECT_EQ(draw.renderStates[RS_VERTEXBLEND], ULong(VBF_DISABLE));
    EXPECT_EQ(draw.renderStates[RS_ZENABLE], 1u);
    EXPECT_EQ(draw.renderStates[RS_CULLMODE], ULong(CULL_CCW));
    TestSupport::expectNear(draw.world[0], unit.world);
    // Afterwards the batch and the 2D states are back.
    EXPECT_EQ(device().state.stride, 24u);
    EXPECT_EQ(device().state.renderStates[RS_ZENABLE], 0u);
    EXPECT_EQ(device().state.vertexShader, kSpriteFvf);
    EXPECT_EQ(graphics->getTriangles(), 0u) << "mesh triangles are not counted";
}

TEST_F(MeshDrawing, SkinnedUnitLoadsOneWorldMatrixPerBone)
{
    unit.animation = animation;
    unit.time = 0.5f;
    const SnapshotDevice::sDraw& draw = drawOnce();
    EXPECT_EQ(draw.renderStates[RS_VERTEXBLEND], ULong(VBF_3WEIGHTS));
    EXPECT_EQ(draw.renderStates[RS_INDEXEDVERTEXBLENDENABLE], 1u);
    EXPECT_EQ(draw.renderStates[RS_DITHERENABLE], 1u);
    // Bone 0 at x 5; bone 1 at (5, 5) relative to its bind pose at x 1.
    TestSupport::expectNear(draw.world[0], translation(105, 200, 0));
    // The unit's world adds (100, 200) to the bone's (5, 5), and the bind pose takes 1 off x: 100
    // + 5 - 1 = 104.
    TestSupport::expectNear(draw.world[1], translation(104, 205, 0));
    EXPECT_EQ(device().state.renderStates[RS_VERTEXBLEND], ULong(VBF_DISABLE));
    EXPECT_EQ(device().state.renderStates[RS_INDEXEDVERTEXBLENDENABLE], 0u);
    EXPECT_EQ(device().state.renderStates[RS_DITHERENABLE], 0u);
}

TEST_F(MeshDrawing, PreviousPoseBlendsInExceptInTheMaskPass)
{
    unit.animation = animation;
    unit.time = 0.5f;
    // One matrix for two bones: a previous pose may be shorter than the skeleton, and the bones
    // beyond its end keep their animated place.
    unit.previousPose = {translation(-20, 0, 0)};
    unit.blend = 0.25f;
    const SnapshotDevice::sDraw& draw = drawOnce();
    // 0.75 × x 5 + 0.25 × x -20 = -1.25; bone 1 has no previous pose.
    TestSupport::expectNear(draw.world[0], translation(98.75f, 200, 0));
    TestSupport::expectNear(draw.world[1], translation(104, 205, 0));

    // The time also steps back here, with the same key cursors. Unblended, bone 0 stands at x 2.5,
    // so 102.5 in the world; with the previous pose blended in it would be 0.75 × 2.5 - 0.25 × 20
    // = -3.125, so 96.875.
    unit.time = 0.25f;
    drawOnce(RT_MASK_WRITE | RT_INVISIBLE);
    ASSERT_EQ(device().draws.size(), 1u);
    TestSupport::expectNear(device().draws[0].world[0], translation(102.5f, 200, 0));
}

TEST_F(MeshDrawing, FullScreenPlacesTheUnitAsInAWindow)
{
    // The fixture's graphics go first, and the desktop size and the setting are in place before
    // the new ones are constructed from the context.
    graphics.reset();
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    settings.bools[{"graphics", "fullscreen"}] = true;
    sGraphicsContext context;
    context.window = &window;
    context.settings = &settings;
    context.constants = &constants;
    graphics = std::make_unique<TestGraphics>(context);
    // The logical picture is drawn as in a window; the device shows it fitted.
    const SnapshotDevice::sDraw& draw = drawOnce();
    TestSupport::expectNear(draw.world[0], unit.world);
    EXPECT_FLOAT_EQ(draw.world[0].m[3][0], 100);
}

TEST_F(MeshDrawing, MeshWithoutBuffersIsSkipped)
{
    mesh->preUpdate();
    // Drawn by hand because drawOnce expects at least one draw, while here the frame must record
    // none.
    device().draws.clear();
    graphics->beginRender();
    graphics->render(unit, 0, 0);
    graphics->endRender();
    EXPECT_TRUE(device().draws.empty());
}
