// Shader resources: the device shader made from the file, dropped and made again
// around a device reset, and freed with the resource.

#include "unit/graphics/ShaderFixtures.h"
#include "unit/support/TextureScratch.h"

#include "engine/resources/cShader.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class Shaders : public TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        putData("fx/swap.vsh", shaderFixture("swap.vsh"));
        putData("fx/readme.vsh", "a text file, not a shader\n");
        startAll();
    }
    cShader* shader(const String& path) { return dynamic_cast<cShader*>(resources->getShader(path)); }
};

} // namespace

TEST_F(Shaders, ValidFileHasAHandleAcrossAReset)
{
    cShader* s = shader("FX/Swap.vsh");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getType(), RESOURCE_SHADER);
    EXPECT_NE(s->handle, 0u);
    EXPECT_EQ(s->source, shaderTokens(shaderFixture("swap.vsh")));
    ASSERT_EQ(device().count("createVertexShader"), 1u);
    EXPECT_EQ(device().named("createVertexShader")[0].args[0], 12u) << "the whole file, in tokens";

    // Kept because preUpdate() sets the handle to 0, while the delete call has to name the old
    // one.
    const ULong first = s->handle;
    s->preUpdate();
    EXPECT_EQ(s->handle, 0u);
    ASSERT_EQ(device().count("deleteVertexShader"), 1u);
    EXPECT_EQ(device().named("deleteVertexShader")[0].args[0], first);
    s->update();
    EXPECT_NE(s->handle, 0u);

    // The second request shares the resource and adds a reference, so two releases are needed
    // before clearResources() can free it.
    EXPECT_EQ(shader("fx/swap.vsh"), s);
    const ULong second = s->handle;
    s->release();
    s->release();
    resources->clearResources();
    // The resource takes its device shader with it.
    ASSERT_EQ(device().count("deleteVertexShader"), 2u);
    EXPECT_EQ(device().named("deleteVertexShader")[1].args[0], second);
}

TEST_F(Shaders, TextFileGivesNoHandleAndNoFailure)
{
    cShader* s = shader("fx/readme.vsh");
    ASSERT_NE(s, nullptr);
    // A file that is no shader still gives a resource, with handle 0, whereas a missing file fails
    // the load. Since 0 means there is no device shader, preUpdate() must not ask the device to
    // delete it.
    EXPECT_EQ(s->handle, 0u);
    s->preUpdate();
    EXPECT_EQ(device().count("deleteVertexShader"), 0u);
    s->release();
}

TEST_F(Shaders, MissingFileFailsUnderTheConstructor)
{
    const std::string text = failureOf([&] { shader("fx/none.vsh"); });
    EXPECT_NE(text.find("cShader::cShader(const String& _name )"), std::string::npos) << text;
}

TEST_F(Shaders, SpriteWithAShaderDrawsThroughItsHandle)
{
    cShader* s = shader("fx/swap.vsh");
    iGraphics::sSprite sprite;
    // Corner 3 gets both values, so the corners run row by row and not round the outline.
    sprite.corners[1].x = sprite.corners[3].x = 10.0f;
    sprite.corners[2].y = sprite.corners[3].y = 10.0f;
    sprite.shader = s;
    graphics->beginRender();
    // The cast names the texture overload of render(), which a bare nullptr would not do.
    graphics->render(sprite, static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    const auto set = device().named("setVertexShader");
    // Drawing may make this call for other shaders as well, so one recorded call with the right
    // handle is enough.
    bool used = false;
    for (const auto& call : set)
        used = used || call.args[0] == s->handle;
    EXPECT_TRUE(used);
    s->release();
}
