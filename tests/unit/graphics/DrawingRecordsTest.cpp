/*
 * Checks the starting values of the sprite and unit records, and the reference counting done by a
 * sprite's copies. The first two tests build a record and compare its fields with fixed defaults.
 * The third gives a counting stub to a sprite, copies that sprite in several ways, and reads the
 * count while the copies live and after each scope ends.
 */
#include "engine/graphics/iGraphics.h"

#include "engine/resources/iResource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// A shader resource that only counts its references.
class CountedResource : public iResource {
public:
    // Starts at one for the creator's own reference, which the sprite under test later gives up.
    int references = 1;
    Int getType() const override { return RESOURCE_SHADER; }
    void preUpdate() override {}
    void update() override {}
    iResource* addRef() override
    {
        ++references;
        return this;
    }
    Bool release() override { return --references == 0; }
    iResource* lock() override { return this; }
    Bool unlock() override { return true; }
    Bool isLocked() const override { return false; }
    Bool isReferenced() const override { return references > 0; }
    const String& getName() const override { return name; }
    void destroy() override {}

private:
    String name = "shader.vsh";
};

} // namespace

TEST(DrawingRecords, ANewSpriteIsAnOpaqueWhiteUnitQuadWithoutShader)
{
    const iGraphics::sSprite sprite;
    for (const auto& corner : sprite.corners) {
        EXPECT_EQ(corner.x, 0.0f);
        EXPECT_EQ(corner.y, 0.0f);
        EXPECT_EQ(corner.color, 0xFFFFFFFFu);
    }
    EXPECT_EQ(sprite.subdivisions, 1u);
    EXPECT_EQ(sprite.shader, nullptr);
    EXPECT_EQ(sprite.shaderConstants, nullptr);
    // Only the texture coordinates span 0 to 1; the corner positions all start at zero.
    EXPECT_EQ(sprite.u0, 0.0f);
    EXPECT_EQ(sprite.v0, 0.0f);
    EXPECT_EQ(sprite.u1, 1.0f);
    EXPECT_EQ(sprite.v1, 1.0f);
}

TEST(DrawingRecords, ANewUnitHasNothingSet)
{
    const iGraphics::sUnit unit{};
    EXPECT_EQ(unit.mesh, nullptr);
    EXPECT_EQ(unit.animation, nullptr);
    EXPECT_EQ(unit.texture, nullptr);
    EXPECT_EQ(unit.keyCursors, nullptr);
    EXPECT_EQ(unit.time, 0.0f);
    EXPECT_EQ(unit.blend, 0.0f);
    EXPECT_FALSE(unit.lighting);
    EXPECT_EQ(unit.lightTable, 0);
    EXPECT_EQ(unit.color, 0u);
    EXPECT_TRUE(unit.previousPose.empty());
    EXPECT_EQ(unit.material.diffuse.toARGB(), 0u);
    EXPECT_EQ(unit.material.power, 0.0f);
}

TEST(DrawingRecords, EveryCopyOfASpriteHoldsItsOwnShaderReference)
{
    CountedResource shader;
    {
        iGraphics::sSprite sprite;
        sprite.shader = &shader; // the sprite takes over the creator's reference
        sprite.corners[3].x = 5.0f;
        {
            const iGraphics::sSprite copy(sprite);
            EXPECT_EQ(copy.corners[3].x, 5.0f);
            std::vector<iGraphics::sSprite> grown(3, sprite);
            // The seven added sprites have no shader, so the count must stay the same even if the
            // storage moves.
            grown.resize(10);
            iGraphics::sSprite assigned;
            assigned = sprite;
            const iGraphics::sSprite& itself = assigned;
            assigned = itself;
            // One each for sprite, copy and assigned plus three in grown make 6; the
            // self-assignment must neither add nor drop one.
            EXPECT_EQ(shader.references, 6);
        }
        EXPECT_EQ(shader.references, 1);
    }
    EXPECT_EQ(shader.references, 0);
}
