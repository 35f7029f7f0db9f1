// The statistics overlay's text and its drawing with the system font.

#include "unit/graphics/GraphicsTestFixture.h"

#include "engine/graphics/OverlayText.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

TEST(OverlayText, TextureMemoryUnitsChangeAtTheirThresholds)
{
    const std::pair<UInt, const wchar_t*> cases[] = {
        {0, L"Tex mem: 0 Bytes\n"},
        {1023, L"Tex mem: 1023 Bytes\n"},
        {1024, L"Tex mem: 1 KBytes\n"},
        {1048575, L"Tex mem: 1023 KBytes\n"},
        {1048576, L"Tex mem: 1 MBytes\n"},
        {0x3FFFFFFF, L"Tex mem: 1023 MBytes\n"},
        {0x40000000, L"Tex mem: 1 GBytes\n"},
        {0xFFFFFFFF, L"Tex mem: 3 GBytes\n"},
    };
    for (const auto& [bytes, text] : cases) {
        sOverlayStats stats;
        stats.showTextureMemory = true;
        stats.textureMemory = bytes;
        EXPECT_EQ(composeOverlayText(stats), text) << bytes;
    }
}

TEST(OverlayText, PartsInTheirOrderOnlyWhenSwitchedOn)
{
    sOverlayStats all;
    all.showTextureMemory = all.showFps = all.showTriangles = all.showCursorPos = true;
    all.textureMemory = 2048;
    all.fps = 59.52381f;
    all.logicFps = 30.0f;
    all.timerFps = 0.5f;
    all.triangles = 12;
    all.chunks = 3;
    all.hasCursor = true;
    all.cursor = Vector2(400.25f, 12.0f);
    EXPECT_EQ(composeOverlayText(all), L"Tex mem: 2 KBytes\nFPS: 59.5238\nPPS: 30\nTPS: 0.5\n"
                                       L"Triangles: 12\nChunks: 3\nX: 400.25\nY: 12\n");

    sOverlayStats noLogic = all;
    noLogic.showTextureMemory = noLogic.showFps = false;
    noLogic.hasCursor = false;
    EXPECT_EQ(composeOverlayText(noLogic), L"Triangles: 12\nChunks: 3\n");

    sOverlayStats off = all;
    off.showTextureMemory = off.showFps = off.showTriangles = off.showCursorPos = false;
    EXPECT_EQ(composeOverlayText(off), L"");
}

namespace {

class Overlay : public GraphicsFixture {
public:
    // Glyph triangles of the frame's text draw.
    size_t textTriangles()
    {
        size_t triangles = 0;
        for (const sDeviceCall& call : device().named("drawPrimitive"))
            triangles += call.args[2];
        return triangles;
    }
};

} // namespace

TEST_F(Overlay, OffByDefaultAndDrawnWhenSwitchedOn)
{
    make();
    graphics->beginRender();
    graphics->endRender();
    EXPECT_EQ(textTriangles(), 0u);

    // Every visible character is two triangles; spaces and line breaks none.
    graphics->beginRender();
    graphics->textOut(L"ab c");
    graphics->endRender();
    EXPECT_EQ(textTriangles(), 6u);
    graphics.reset();

    constants.bools[{"graphics", "show_triangles"}] = true;
    make();
    graphics->beginRender();
    graphics->render(GraphicsFixture::quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    // "Triangles: 2" and "Chunks: 1": 11 + 8 visible characters.
    EXPECT_EQ(textTriangles(), 38u);
    // The frame is cleared to black with the triangle count on.
    EXPECT_EQ(device().named("clear").front().args[1], 0xFF000000u);
}

// A drawn frame asks the logic for the cursor only while a statistic is shown.
TEST_F(Overlay, FramesWithoutStatisticsAskNothingOfTheLogic)
{
    struct Case {
        const char* shown;
        int reads;
    };
    const Case cases[] = {{nullptr, 0}, {"show_fps", 2}, {"show_cursor_pos", 2}};
    logicExists = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "nothing");
        graphics.reset();
        constants.bools.clear();
        if (c.shown)
            constants.bools[{"graphics", c.shown}] = true;
        make();
        cursorReads = 0;
        for (int frame = 0; frame < 2; ++frame) {
            graphics->beginRender();
            graphics->render(GraphicsFixture::quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
            graphics->endRender();
        }
        EXPECT_EQ(cursorReads, c.reads);
    }
}

// The system face is rasterised into its texture when visible text is first
// shown, once per device: frames without it (or with only blank lines) make none.
TEST_F(Overlay, TheFaceIsMadeWithTheFirstVisibleTextOnly)
{
    make();
    const size_t atStart = device().count("createTexture");
    graphics->beginRender();
    graphics->endRender();
    graphics->beginRender();
    graphics->textOut(L" ");
    graphics->endRender();
    EXPECT_EQ(device().count("createTexture"), atStart);
    for (int frame = 0; frame < 2; ++frame) {
        graphics->beginRender();
        graphics->textOut(L"ab");
        graphics->endRender();
        EXPECT_EQ(device().count("createTexture"), atStart + 1) << "frame " << frame;
    }
    EXPECT_EQ(textTriangles(), 8u);
}

TEST_F(Overlay, CursorLineOnlyWithALogicAndTextKeptInsideTheLogicalArea)
{
    // Every case draws "HHHH" plus what the overlay adds; the text stays within
    // the logical 800 × 600 also on a wider full-screen back buffer.
    struct Case {
        const char* name;
        Bool fullscreen;
        Bool logic;
        WString line;
        size_t triangles;
    };
    const Case cases[] = {
        {"no logic, no cursor line", false, false, L"HHHH", 8},
        {"cursor line", false, true, L"HHHH", 8 + 16}, // "X: 12" and "Y: 34": 8 visible characters
        {"a line longer than the area is cut at its right edge", false, false, WString(300, L'H'), 0},
        {"the same in full screen", true, false, WString(300, L'H'), 0},
    };
    constants.bools[{"graphics", "show_cursor_pos"}] = true;
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    cursor = Vector2(12.0f, 34.0f);
    size_t windowedLongLine = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.reset(); // writes its mode back to the settings
        settings.bools[{"graphics", "fullscreen"}] = c.fullscreen;
        logicExists = c.logic;
        make();
        ASSERT_EQ(graphics->isFullscreen(), c.fullscreen);
        graphics->beginRender();
        graphics->textOut(c.line);
        graphics->endRender();
        if (c.triangles) {
            EXPECT_EQ(textTriangles(), c.triangles);
        } else if (!c.fullscreen) {
            windowedLongLine = textTriangles();
            EXPECT_GT(windowedLongLine, 0u);
            EXPECT_LT(windowedLongLine, 600u);
        } else {
            EXPECT_EQ(textTriangles(), windowedLongLine);
        }
    }
}

// With the picture kept, a frame whose list equals the last one's draws nothing;
// the text over it decides as much as the list does.
TEST_F(Overlay, TextOverAKeptPictureIsDrawnWhereverItChanges)
{
    const auto frame = [&](const WString& _text) {
        device().calls.clear();
        graphics->beginRender();
        graphics->render(GraphicsFixture::quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
        if (!_text.empty())
            graphics->textOut(_text);
        graphics->endRender();
        return graphics->getLastRedraw();
    };
    make();
    device().keepsPicture = true;
    graphics->setPictureKept(true);
    ASSERT_TRUE(graphics->isPictureKept());
    frame(L"");
    EXPECT_EQ(frame(L""), cFrameDiff::REDRAW_NONE);
    EXPECT_EQ(frame(L"ab"), cFrameDiff::REDRAW_ALL) << "the text is drawn";
    EXPECT_EQ(textTriangles(), 4u);
    EXPECT_EQ(frame(L"ab"), cFrameDiff::REDRAW_NONE) << "the same text stays on the picture";
    EXPECT_EQ(frame(L"abc"), cFrameDiff::REDRAW_ALL) << "other text";
    EXPECT_EQ(frame(L""), cFrameDiff::REDRAW_ALL) << "the text is taken off";
    EXPECT_EQ(textTriangles(), 0u);
}

// The statistics change as frames are drawn: a still screen showing them is
// still drawn every frame, so the figures never freeze.
TEST_F(Overlay, TheStatisticsAreDrawnEveryFrameOverAStillPicture)
{
    constants.bools[{"graphics", "show_fps"}] = true;
    make();
    device().keepsPicture = true;
    graphics->setPictureKept(true);
    ASSERT_TRUE(graphics->isPictureKept());
    for (int i = 0; i < 4; ++i) {
        device().calls.clear();
        clock += 0.5;
        graphics->beginRender();
        graphics->render(GraphicsFixture::quad(0, 0, 10, 10), static_cast<cTexture*>(nullptr), 0, 0);
        graphics->endRender();
        EXPECT_EQ(graphics->getLastRedraw(), cFrameDiff::REDRAW_ALL) << "frame " << i;
        EXPECT_GT(textTriangles(), 0u) << "frame " << i;
    }
}
