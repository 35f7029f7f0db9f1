// A scene of plain sprites, drawn through the batch's quad path, gives the same
// frame, pixel for pixel, as the same quads handed over as triangle lists: the
// quick path for plain quads changes nothing that is drawn. Skipped where there
// is no display.

#include "unit/support/ImageWriters.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

class SpriteSceneFrame : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        // Two frames of one image, each with a pattern that shows a wrong coordinate.
        sPixels image = solid(16, 8, 0x00000000);
        for (UInt y = 0; y < 8; ++y)
            for (UInt x = 0; x < 16; ++x)
                image.argb[y * 16 + x] = x < 8 ? 0xFF000000 | (x * 0x1F0000) | (y * 0x1F00)
                                               : 0x80000000 | ((x - 8) * 0x1F) | (y * 0x1F0000);
        putData("ui/two.png", pngFile(image));
        putData("ui/two.atlas", "<atlas texture=\"ui/two.png\">"
                                "<f id=\"a\" rect=\"0 0 7 7\" source_size=\"8 8\" source_offset=\"0 0\"/>"
                                "<f id=\"b\" rect=\"8 0 15 7\" source_size=\"8 8\" source_offset=\"0 0\"/>"
                                "</atlas>");
        startAll();
        for (const char* name : {"ui/two.atlas:a", "ui/two.atlas:b"})
            textures.push_back(dynamic_cast<cTexture*>(resources->getTexture(name)));
    }

    void TearDown() override
    {
        for (cTexture* texture : textures)
            if (texture)
                texture->release();
        textures.clear();
        WindowResourceScratch::TearDown();
    }

    std::vector<Byte> frame()
    {
        std::vector<Byte> pixels;
        EXPECT_EQ(graphics->getDevice()->readBackBuffer(0, 0, 800, 600, pixels), DR_OK);
        return pixels;
    }

    std::vector<cTexture*> textures;
};

struct sSceneSprite {
    iGraphics::sSprite sprite;
    cTexture* texture;
    ULong renderType;
};

// Skewed quads on eighths of a pixel (so every corner sum is exact), each corner
// its own colour, textured from either frame or not at all, in every blending.
std::vector<sSceneSprite> scene(const std::vector<cTexture*>& textures)
{
    const ULong renderTypes[] = {0, RT_OPAQUE, RT_MULTIPLY, RT_LINEAR, RT_ALPHA_CUT, RT_TILE};
    std::vector<sSceneSprite> out;
    for (int i = 0; i < 300; ++i) {
        const Float x = Float((i * 53) % 700) + Float(i % 8) / 8.0f;
        const Float y = Float((i * 29) % 500) + Float((i * 3) % 8) / 8.0f;
        const Float w = Float(16 + (i % 5) * 8);
        const Float h = Float(12 + (i % 7) * 4);
        const Float skew = Float(i % 4) / 4.0f - 0.5f;
        sSceneSprite s{{}, i % 3 == 2 ? nullptr : textures[size_t(i % 2)], renderTypes[i % 6]};
        const ULong base = 0x40000000u * ULong(1 + i % 3) | ULong(i * 2654435761u & 0xFFFFFF);
        s.sprite.corners[0] = {x, y, base};
        s.sprite.corners[1] = {x + w, y + Float(i % 3) / 8.0f, base ^ 0x00FF0000};
        s.sprite.corners[2] = {x + skew, y + h, base ^ 0x0000FF00};
        s.sprite.corners[3] = {x + w + skew * 2.0f, y + h + 0.25f, base | 0xFF0000FF};
        if (s.texture) {
            const Float iw = Float(s.texture->atlas->imageWidth);
            const Float ih = Float(s.texture->atlas->imageHeight);
            s.sprite.u0 = s.texture->frame.left / iw;
            s.sprite.u1 = s.texture->frame.right / iw;
            s.sprite.v0 = s.texture->frame.top / ih;
            s.sprite.v1 = s.texture->frame.bottom / ih;
        }
        out.push_back(s);
    }
    return out;
}

// The first `count` sprites as triangle lists: the reference frame.
void drawAsTriangles(iGraphics& graphics, const std::vector<sSceneSprite>& sprites, size_t count)
{
    graphics.beginRender();
    for (size_t i = 0; i < count; ++i) {
        const sSceneSprite& s = sprites[i];
        iGraphics::sElement triangles;
        const iGraphics::sSprite& q = s.sprite;
        for (int k : {0, 2, 1, 1, 2, 3})
            triangles.vertices.push_back({q.corners[k].x, q.corners[k].y, q.corners[k].color, (k & 1) ? q.u1 : q.u0,
                                          (k & 2) ? q.v1 : q.v0});
        graphics.render(triangles, s.texture, s.renderType, PT_TRIANGLELIST, 0);
    }
    graphics.endRender();
}

// Pixels whose colour differs, and pixels lit in the first frame.
std::pair<size_t, size_t> compareFrames(const std::vector<Byte>& frame, const std::vector<Byte>& reference)
{
    EXPECT_EQ(frame.size(), reference.size());
    size_t differing = 0;
    size_t lit = 0;
    for (size_t i = 0; i + 4 <= std::min(frame.size(), reference.size()); i += 4) {
        differing += std::memcmp(&frame[i], &reference[i], 3) != 0;
        lit += (frame[i] | frame[i + 1] | frame[i + 2]) != 0;
    }
    return {differing, lit};
}

} // namespace

TEST_F(SpriteSceneFrame, PlainQuadsDrawTheFrameTheirTrianglesDraw)
{
    for (cTexture* texture : textures)
        ASSERT_NE(texture, nullptr);
    const std::vector<sSceneSprite> sprites = scene(textures);

    graphics->beginRender();
    for (const sSceneSprite& s : sprites)
        graphics->render(s.sprite, s.texture, s.renderType, 0);
    graphics->endRender();
    const std::vector<Byte> quads = frame();

    drawAsTriangles(*graphics, sprites, sprites.size());
    const std::vector<Byte> elements = frame();

    const auto [differing, lit] = compareFrames(quads, elements);
    EXPECT_EQ(differing, 0u);
    // The scene covers a good part of the frame, so the comparison means something.
    EXPECT_GT(lit, quads.size() / 4 / 10);
}

// The batch is written into the locked buffers until they are full or replaced
// mid-frame, then into memory of its own: frames that move from one to the
// other, and smaller frames after larger ones, draw what their triangles draw.
TEST_F(SpriteSceneFrame, FramesThatOutgrowOrReplaceTheBuffersDrawTheirTriangles)
{
    for (cTexture* texture : textures)
        ASSERT_NE(texture, nullptr);
    const std::vector<sSceneSprite> sprites = scene(textures);
    struct sCase {
        const char* name;
        UInt reserveBefore;  // sprites the buffers hold at the frame's start
        size_t count;        // sprites drawn
        size_t resizeAfter;  // sprites after which the reserve changes (count: never)
        UInt reserveDuring;
    };
    const sCase cases[] = {
        {"fits", 1024, 300, 300, 0},
        {"outgrows the buffers", 40, 300, 300, 0},
        {"fewer after more", 1024, 90, 90, 0},
        {"reserve shrunk mid-frame", 1024, 250, 120, 16},
        {"reserve grown mid-frame", 16, 200, 10, 2048},
        {"a handful after all that", 1024, 7, 7, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        graphics->setReserveSpriteCount(c.reserveBefore);
        graphics->beginRender();
        for (size_t i = 0; i < c.count; ++i) {
            if (i == c.resizeAfter)
                graphics->setReserveSpriteCount(c.reserveDuring);
            graphics->render(sprites[i].sprite, sprites[i].texture, sprites[i].renderType, 0);
        }
        graphics->endRender();
        const std::vector<Byte> quads = frame();

        graphics->setReserveSpriteCount(1024);
        drawAsTriangles(*graphics, sprites, c.count);
        const auto [differing, lit] = compareFrames(quads, frame());
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(lit, 0u);
    }
}
