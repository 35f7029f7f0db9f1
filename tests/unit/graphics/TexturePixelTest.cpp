// Textures from files drawn into a real 800×600 window, text over the frame,
// and a screenshot of it read back. Skipped where there is no display.

#include "unit/support/ImageWriters.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// Largest difference over the three colour channels; the top byte, alpha, is ignored. 0x02FD00
// against 0x00FF00 gives 2, not the sum 4.
int distance(ULong a, ULong b)
{
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

class TexturePixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        // Frames "left" (red) and "right" (green), 4 × 4, on a transparent image.
        sPixels image = solid(12, 6, 0x00000000);
        // The frames fill columns 1 to 4 and 6 to 9 of rows 1 to 4. Transparent texels surround
        // both and column 5 parts them, so a sample taken outside a frame shows up as a wrong
        // colour.
        for (UInt y = 1; y <= 4; ++y)
            for (UInt x = 1; x <= 4; ++x) {
                image.argb[y * 12 + x] = 0xFFFF0000;
                image.argb[y * 12 + x + 5] = 0xFF00FF00;
            }
        putData("ui/pair.png", pngFile(image));
        putData("ui/pair.atlas", "<atlas texture=\"ui/pair.png\">"
                                 "<f id=\"left\" rect=\"1 1 4 4\" source_size=\"4 4\" source_offset=\"0 0\"/>"
                                 "<f id=\"right\" rect=\"6 1 9 4\" source_size=\"4 4\" source_offset=\"0 0\"/>"
                                 "</atlas>");
        startAll();
    }

    // The quad shows the frame's rectangle of the image.
    iGraphics::sSprite frameQuad(const String& name, Float x, Float y, Float size)
    {
        // The texture is needed just for its rectangle and image size. The quad keeps plain
        // numbers, so the reference can be given back before returning.
        cTexture* texture = dynamic_cast<cTexture*>(resources->getTexture(name));
        iGraphics::sSprite s = solidQuad(x, y, x + size, y + size, 0xFFFFFFFF);
        const Float w = Float(texture->atlas->imageWidth);
        const Float h = Float(texture->atlas->imageHeight);
        // Pixel edges become fractions of the whole image: a left edge of 6 on the 12-wide image
        // gives u = 0.5.
        s.u0 = texture->frame.left / w;
        s.u1 = texture->frame.right / w;
        s.v0 = texture->frame.top / h;
        s.v1 = texture->frame.bottom / h;
        texture->release();
        return s;
    }

};


} // namespace

TEST_F(TexturePixels, AtlasFramesDrawOnlyTheirOwnRectangle)
{
    graphics->beginRender();
    graphics->render(frameQuad("ui/pair.atlas:right", 100, 100, 40), "ui/pair.atlas:right", 0, 0);
    graphics->render(frameQuad("ui/pair.atlas:left", 200, 100, 40), "ui/pair.atlas:left", 0, 0);
    graphics->endRender();
    // A 40-pixel quad at 100 covers pixels 100 to 139, so these are its outermost corners and its
    // middle. Neighbouring texels bleeding in would show at the corners first.
    for (auto [x, y] : {std::pair{100, 100}, {139, 100}, {100, 139}, {139, 139}, {120, 120}})
        EXPECT_LE(distance(pixel(x, y), 0x00FF00), 2) << x << "," << y;
    for (auto [x, y] : {std::pair{200, 100}, {239, 139}})
        EXPECT_LE(distance(pixel(x, y), 0xFF0000), 2) << x << "," << y;
    // One pixel past either side must still be background, which pins the quad's exact width.
    EXPECT_EQ(pixel(99, 120), 0u);
    EXPECT_EQ(pixel(140, 120), 0u);
}

TEST_F(TexturePixels, TextOutLinesShowOverTheFrameAndScreenshotsKeepIt)
{
    graphics->beginRender();
    graphics->render(solidQuad(0, 300, 400, 600, 0xFFFF0000), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->render(solidQuad(400, 300, 800, 600, 0xFF0000FF), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->textOut(L"HHHH");
    graphics->endRender();
    int lit = 0;
    // Counts pure white in the top left corner, where the text goes. The coloured quads start at
    // row 300 and cannot add to it, and a minimum count avoids tying the test to exact glyph
    // shapes.
    for (Int y = 0; y < 20; ++y)
        for (Int x = 0; x < 60; ++x)
            lit += pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(lit, 40);
    EXPECT_EQ(pixel(100, 100), 0u);

    // Taken before the frame is presented.
    graphics->screenshot(L"shot.jpg");
    std::ifstream in(user / "shot.jpg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    UInt w = 0, h = 0;
    std::vector<Byte> rgb;
    ASSERT_TRUE(readJpeg(bytes, w, h, rgb));
    ASSERT_EQ(w, 800u);
    ASSERT_EQ(h, 600u);
    // Packs three bytes, red first, into 0xRRGGBB, the form distance compares.
    auto at = [&](UInt x, UInt y) {
        const Byte* p = &rgb[(size_t(y) * w + x) * 3];
        return (ULong(p[0]) << 16) | (ULong(p[1]) << 8) | ULong(p[2]);
    };
    // JPEG is lossy, so the tolerance is 12 instead of 2, and the points lie well away from the
    // colour edges at x = 400 and y = 300.
    EXPECT_LE(distance(at(200, 450), 0xFF0000), 12);
    EXPECT_LE(distance(at(600, 450), 0x0000FF), 12);
    EXPECT_LE(distance(at(400, 100), 0x000000), 12);
}
