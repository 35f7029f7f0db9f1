// Shaders and skinned meshes drawn into a real window and read back. Skipped
// where there is no display.

#include "unit/graphics/ShaderFixtures.h"
#include "unit/support/MeshFiles.h"
#include "unit/support/MatrixChecks.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/resources/cAnimation.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cShader.h"
#include "engine/resources/iMesh.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// Starts a real window with the test's shaders, mesh and animation in the data folder and one
// directional light, so each test can draw a frame and read its pixels back.
class ResourcePixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        // A skip inside the base SetUp only returns from that function, so without this check the
        // code below would run with no window.
        if (IsSkipped())
            return;
        putData("fx/swap.vsh", shaderFixture("swap.vsh"));
        putData("fx/every.vsh", shaderFixture("every.vsh"));
        putData("fx/readme.vsh", "not a shader at all\n");
        putData("hero.mesh", squareMeshFile());
        putData("place.anim", placeAnimationFile());
        // A light travelling into the screen.
        oneDirectionalLight(DXColor(0.5f, 1.0f, 0.25f, 1.0f), Vector3(0, 0, 1));
        startAll();
    }
};

} // namespace

TEST_F(ResourcePixels, ShaderSwapsTheColourChannels)
{
    cShader* swap = dynamic_cast<cShader*>(resources->getShader("fx/swap.vsh"));
    ASSERT_NE(swap, nullptr);
    ASSERT_NE(swap->handle, 0u);
    // 0xFFFF8000 is red FF, green 80, blue 00. With red and blue exchanged it reads back as
    // 0x0080FF, so the two colours cannot be mistaken for each other.
    iGraphics::sSprite shaded = solidQuad(100, 100, 200, 200, 0xFFFF8000);
    // The sprite gets a reference of its own, apart from the one getShader gave, which the test
    // releases at its end.
    shaded.shader = swap->addRef();
    graphics->beginRender();
    graphics->render(shaded, static_cast<cTexture*>(nullptr), 0, 0);
    // The same colour without a shader, drawn second, shows that the first sprite's program does
    // not stay on.
    graphics->render(solidQuad(300, 100, 400, 200, 0xFFFF8000), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    EXPECT_TRUE(nearRgb(pixel(150, 150), 0x0080FF));
    EXPECT_TRUE(nearRgb(pixel(350, 150), 0xFF8000));
    // The shader keeps the sprite's pixels exactly.
    EXPECT_TRUE(nearRgb(pixel(100, 100), 0x0080FF));
    // The quad covers x from 100 up to but not including 200: 99 and 200 stay black, 100 and 199
    // are drawn.
    EXPECT_TRUE(nearRgb(pixel(99, 150), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(199, 199), 0x0080FF));
    EXPECT_TRUE(nearRgb(pixel(200, 150), 0x000000));
    swap->release();
}

TEST_F(ResourcePixels, DeviceShadersFollowTheFileAndTheReset)
{
    cShader* every = dynamic_cast<cShader*>(resources->getShader("fx/every.vsh"));
    cShader* text = dynamic_cast<cShader*>(resources->getShader("fx/readme.vsh"));
    EXPECT_NE(every->handle, 0u) << "every instruction is a valid vertex program";
    EXPECT_EQ(text->handle, 0u);
    // preUpdate drops the device's handle and update makes it again from the file.
    every->preUpdate();
    EXPECT_EQ(every->handle, 0u);
    every->update();
    EXPECT_NE(every->handle, 0u);
    every->release();
    text->release();
}

TEST_F(ResourcePixels, LitSkinnedMeshFollowsItsBones)
{
    iMesh* mesh = dynamic_cast<iMesh*>(resources->getMesh("hero.mesh"));
    cAnimation* animation = dynamic_cast<cAnimation*>(resources->getAnimation("place.anim"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(animation, nullptr);
    UInt cursors[2] = {0, 0};
    iGraphics::sUnit unit;
    unit.mesh = mesh;
    unit.animation = animation;
    unit.keyCursors = cursors;
    unit.world = identityMatrix();
    unit.lighting = true;
    unit.lightTable = 0;
    // White material passes the light through unchanged: 0.5, 1.0 and 0.25 of 255 give about 0x80,
    // 0xFF and 0x40, the 0x80FF40 expected below.
    unit.material.diffuse = DXColor(1.0f, 1.0f, 1.0f, 1.0f);
    unit.time = 0.5f;
    graphics->beginRender();
    graphics->render(unit, RT_OPAQUE, 0);
    graphics->render(solidQuad(500, 100, 550, 150, 0xFFFFFFFF), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    // Stretched from the left bone at x 100 to the right one at x 350, lit by the light's colour.
    EXPECT_TRUE(nearRgb(pixel(110, 125), 0x80FF40, 3));
    EXPECT_TRUE(nearRgb(pixel(340, 125), 0x80FF40, 3));
    // Just beyond each end and below the mesh the frame is still black, so the mesh is neither too
    // wide nor too tall.
    EXPECT_TRUE(nearRgb(pixel(90, 125), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(360, 125), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(200, 160), 0x000000));
    // The 2D drawing after it is unlit again.
    EXPECT_TRUE(nearRgb(pixel(525, 125), 0xFFFFFF));
    mesh->release();
    animation->release();
}
