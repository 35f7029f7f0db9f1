// Textures from files drawn into a real 800×600 window, text over the frame,
// and a screenshot of it read back. Skipped where there is no display.

#include "unit/graphics/GraphicsFakes.h"
#include "unit/support/FileManagerScratch.h"
#include "unit/support/ImageWriters.h"

#include "engine/platform/GlDevice.h"
#include "engine/platform/SdlRenderWindow.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"

#include <SDL.h>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

int distance(ULong a, ULong b)
{
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

iGraphics::sSprite rectangle(Float x0, Float y0, Float x1, Float y1, ULong color)
{
    iGraphics::sSprite s;
    s.corners[0] = {x0, y0, color};
    s.corners[1] = {x1, y0, color};
    s.corners[2] = {x0, y1, color};
    s.corners[3] = {x1, y1, color};
    return s;
}

class TexturePixels : public FileManagerTest {
public:
    static SDL_Window* sdlWindow;

    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        GlDevice::prepareWindowAttributes();
        sdlWindow = SDL_CreateWindow("texture test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    }

    static void TearDownTestSuite()
    {
        if (sdlWindow)
            SDL_DestroyWindow(sdlWindow);
        sdlWindow = nullptr;
        SDL_Quit();
    }

    void SetUp() override
    {
        FileManagerTest::SetUp();
        if (!sdlWindow)
            GTEST_SKIP() << "no display";
        // Frames "left" (red) and "right" (green), 4 × 4, on a transparent image.
        sPixels image = solid(12, 6, 0x00000000);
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
        start();
        window = std::make_unique<SdlRenderWindow>(sdlWindow);
        sGraphicsContext context;
        context.window = window.get();
        context.settings = &settings;
        context.constants = &constants;
        graphics = std::make_unique<TestGraphics>(context);
        resources = std::make_unique<cResourceManager>();
    }

    void TearDown() override
    {
        resources.reset();
        graphics.reset();
        window.reset();
        FileManagerTest::TearDown();
    }

    ULong pixel(Int x, Int y)
    {
        std::vector<Byte> p;
        EXPECT_EQ(graphics->getDevice()->readBackBuffer(x, y, 1, 1, p), DR_OK);
        return p.size() < 4 ? 0xDEADBEEF : (ULong(p[2]) << 16) | (ULong(p[1]) << 8) | ULong(p[0]);
    }

    // The quad shows the frame's rectangle of the image.
    iGraphics::sSprite frameQuad(const String& name, Float x, Float y, Float size)
    {
        cTexture* texture = dynamic_cast<cTexture*>(resources->getTexture(name));
        iGraphics::sSprite s;
        s.corners[0] = {x, y, 0xFFFFFFFF};
        s.corners[1] = {x + size, y, 0xFFFFFFFF};
        s.corners[2] = {x, y + size, 0xFFFFFFFF};
        s.corners[3] = {x + size, y + size, 0xFFFFFFFF};
        const Float w = Float(texture->atlas->imageWidth);
        const Float h = Float(texture->atlas->imageHeight);
        s.u0 = texture->frame.left / w;
        s.u1 = texture->frame.right / w;
        s.v0 = texture->frame.top / h;
        s.v1 = texture->frame.bottom / h;
        texture->release();
        return s;
    }

    MapConfig settings;
    MapConfig constants;
    std::unique_ptr<SdlRenderWindow> window;
    std::unique_ptr<TestGraphics> graphics;
    std::unique_ptr<cResourceManager> resources;
};

SDL_Window* TexturePixels::sdlWindow = nullptr;

} // namespace

TEST_F(TexturePixels, AtlasFramesDrawOnlyTheirOwnRectangle)
{
    graphics->beginRender();
    graphics->render(frameQuad("ui/pair.atlas:right", 100, 100, 40), "ui/pair.atlas:right", 0, 0);
    graphics->render(frameQuad("ui/pair.atlas:left", 200, 100, 40), "ui/pair.atlas:left", 0, 0);
    graphics->endRender();
    for (auto [x, y] : {std::pair{100, 100}, {139, 100}, {100, 139}, {139, 139}, {120, 120}})
        EXPECT_LE(distance(pixel(x, y), 0x00FF00), 2) << x << "," << y;
    for (auto [x, y] : {std::pair{200, 100}, {239, 139}})
        EXPECT_LE(distance(pixel(x, y), 0xFF0000), 2) << x << "," << y;
    EXPECT_EQ(pixel(99, 120), 0u);
    EXPECT_EQ(pixel(140, 120), 0u);
}

TEST_F(TexturePixels, TextOutLinesShowOverTheFrameAndScreenshotsKeepIt)
{
    graphics->beginRender();
    graphics->render(rectangle(0, 300, 400, 600, 0xFFFF0000), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->render(rectangle(400, 300, 800, 600, 0xFF0000FF), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->textOut(L"HHHH");
    graphics->endRender();
    int lit = 0;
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
    auto at = [&](UInt x, UInt y) {
        const Byte* p = &rgb[(size_t(y) * w + x) * 3];
        return (ULong(p[0]) << 16) | (ULong(p[1]) << 8) | ULong(p[2]);
    };
    EXPECT_LE(distance(at(200, 450), 0xFF0000), 12);
    EXPECT_LE(distance(at(600, 450), 0x0000FF), 12);
    EXPECT_LE(distance(at(400, 100), 0x000000), 12);
}
