// How the device shows parts of a picture kept in the window's back buffer:
// every copy of a rectangle waits for the X server, so rectangles lying close
// together go in one copy of the rectangle around them, and rectangles far
// apart keep copies of their own (the pixels between them would cost more
// than the wait). Counted in requests sent to the server. And how it follows
// a window whose size changed before anyone told it. Skipped where there is no
// X display or it cannot copy part of a back buffer.

#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/desktop/LostWindow.h"
#include "unit/support/DisplayOffers.h"
#include "unit/support/X11VideoTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool) come after every header that uses those names.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Engine::Platform;

namespace {

class GlDevicePresent : public TestSupport::X11VideoTest {
public:
    void SetUp() override
    {
        X11VideoTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GlDevice::prepareWindowAttributes();
        window = SDL_CreateWindow("present test", 0, 0, int(parameters().backBufferWidth),
                                  int(parameters().backBufferHeight), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
        display = info.info.x11.display;
        xWindow = info.info.x11.window;
        if (watched())
            watchForLoss(window);
        device = std::make_unique<GlDevice>(window, parameters());
        if (!device->keepPicture(true) || !keptWhereWanted() || !TestSupport::offersSubBufferCopy(window))
            GTEST_SKIP() << "the display copies no part of a back buffer";
        // The first present asks about the window: what follows is the copies alone.
        draw();
        ASSERT_EQ(device->present(), DR_OK);
        // Only a swap that waits for the screen's refresh may lose the picture shown.
        if (!showsParts() && SDL_GL_GetSwapInterval() != 1)
            FAIL() << "a window that can show parts of its back buffer showed the whole picture";
        if (!showsParts())
            GTEST_SKIP() << "the driver waits for the screen's refresh at a swap";
    }

    void TearDown() override
    {
        device.reset();
        if (window && !(watched() && destroyWatched(window)))
            SDL_DestroyWindow(window);
        X11VideoTest::TearDown();
    }

    void draw()
    {
        EXPECT_EQ(device->clear(CLEAR_TARGET, 0xFF336699, 0.0f, 0), DR_OK);
        EXPECT_EQ(device->beginScene(), DR_OK);
        EXPECT_EQ(device->endScene(), DR_OK);
    }

    // The requests a present of the rectangles sent to the server.
    unsigned long requestsToShow(const std::vector<sPresentRect>& _rects)
    {
        draw();
        XSync(display, False);
        const unsigned long before = NextRequest(display);
        EXPECT_EQ(device->presentRects(_rects.data(), static_cast<Engine::UInt>(_rects.size())), DR_OK);
        // Numbered as they are made, sent or not.
        return NextRequest(display) - before;
    }

    struct sCopies {
        const char* what;
        std::vector<sPresentRect> rects;
        unsigned long copies;
    };
    // Each set of rectangles is shown by as many copies as it says.
    void expectCopies(const std::vector<sCopies>& _cases)
    {
        const unsigned long one = requestsToShow({{10, 10, 40, 30}});
        ASSERT_GT(one, 0u);
        for (const sCopies& c : _cases)
            EXPECT_EQ(requestsToShow(c.rects), c.copies * one) << c.what;
    }

    // Gives the window another size from outside, as a window manager does,
    // without telling the device; true once SDL has seen the new size.
    bool resizedFromOutside(unsigned _width, unsigned _height)
    {
        XResizeWindow(display, xWindow, _width, _height);
        XSync(display, False);
        // SDL learns the size from the server's notice, which may come a little later.
        int width = 0, height = 0;
        const Uint32 deadline = SDL_GetTicks() + 20000;
        while (!(width == int(_width) && height == int(_height)) && SDL_GetTicks() < deadline) {
            SDL_PumpEvents();
            SDL_GetWindowSize(window, &width, &height);
            if (width != int(_width) || height != int(_height))
                SDL_Delay(1);
        }
        return width == int(_width) && height == int(_height);
    }

    // The next two frames after a size the device did not expect: the first
    // loses the kept picture (drawn whole, from black), the second loses nothing more.
    void expectOneLostPicture()
    {
        const Engine::ULong before = device->pictureLosses();
        draw();
        ASSERT_EQ(device->present(), DR_OK);
        EXPECT_EQ(device->pictureLosses(), before + 1);
        draw();
        ASSERT_EQ(device->present(), DR_OK);
        EXPECT_EQ(device->pictureLosses(), before + 1);
    }

    // The colour (0xRRGGBB) the window shows at its pixel _x, _y.
    Engine::ULong shownAt(int _x, int _y)
    {
        std::vector<Engine::Byte> pixel;
        EXPECT_EQ(device->readShown(_x, _y, 1, 1, pixel), DR_OK);
        return pixel.size() >= 3 ? Engine::ULong(pixel[2]) << 16 | Engine::ULong(pixel[1]) << 8 | pixel[0] : 0ul;
    }

    // The window is watched as the game's is: the device may ask the server about it.
    virtual bool watched() const { return false; }
    virtual sPresentParameters parameters() const { return windowedParameters(256, 192); }
    virtual bool keptWhereWanted() const { return device->pictureInWindow(); }
    // After a present, the window's back buffer keeps what it showed.
    bool showsParts()
    {
        std::vector<Engine::Byte> pixels;
        return device->readShown(0, 0, 1, 1, pixels) == DR_OK;
    }

    SDL_Window* window = nullptr;
    Display* display = nullptr;
    ::Window xWindow = 0;
    std::unique_ptr<GlDevice> device;
};

// A window the size of the game's.
class GlDeviceLargePresent : public GlDevicePresent {
public:
    sPresentParameters parameters() const override { return windowedParameters(800, 600); }
};

class GlDeviceWindowSize : public GlDevicePresent {
public:
    bool watched() const override { return true; }
};

// Full screen, as the game asks for it (waiting for the screen's refresh): a
// picture of 200×150 shown scaled to the whole 256×192 window (32 window pixels
// for every 25 of the picture), kept in a target of its own.
class GlDeviceScaledPresent : public GlDevicePresent {
public:
    sPresentParameters parameters() const override
    {
        sPresentParameters p = windowedParameters(256, 192);
        p.pictureWidth = 200;
        p.pictureHeight = 150;
        p.shown = {0, 0, 256, 192};
        p.windowed = false;
        p.swapEffect = SWAPEFFECT_COPY_VSYNC;
        p.presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
        return p;
    }
    bool keptWhereWanted() const override { return !device->pictureInWindow(); }
    // As the game's: the device knows the window's size.
    bool watched() const override { return true; }
};

} // namespace

// The window manager gave the window another size; SDL has its event, but
// nobody told the device (the game handles the event later, or never). At the
// next frame the device shows one black frame, so that the driver takes the
// new size, and counts the picture it kept in the window lost: the next frame
// is drawn whole. The frames after it lose nothing more.
TEST_F(GlDeviceWindowSize, AChangeOfEitherSideShowsOneBlackFrameAndLosesThePicture)
{
    struct sCase {
        const char* what;
        unsigned width, height;
    };
    const sCase cases[] = {{"both sides", 320, 240}, {"the width only", 288, 240}, {"the height only", 288, 216}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(resizedFromOutside(c.width, c.height));
        expectOneLostPicture();
    }
}

// A window manager gave the window a size other than the picture's (a drag,
// a tile, a half maximise, a small screen): from the next frame on, the
// picture shows fitted into it, its proportions kept and centred, black
// around it; back at the picture's size, it fills the window again. The
// rectangle the device tells is the one it shows in, for the pointer.
TEST_F(GlDeviceWindowSize, AWindowOfAnyOtherSizeShowsThePictureFittedAndCentred)
{
    struct sCase {
        const char* what;
        unsigned width, height;
        sPresentRect shown;
        // Window pixels on the picture, and on the black around it.
        std::vector<std::pair<int, int>> picture, black;
    };
    const sCase cases[] = {
        {"wider", 320, 192, {32, 0, 256, 192}, {{160, 96}, {33, 1}, {286, 190}}, {{1, 96}, {30, 96}, {318, 96}}},
        {"taller", 256, 240, {0, 24, 256, 192}, {{128, 120}, {1, 25}, {254, 214}}, {{128, 1}, {128, 22}, {128, 238}}},
        {"smaller", 128, 120, {0, 12, 128, 96}, {{64, 60}, {1, 13}}, {{64, 1}, {64, 118}}},
        {"back at the picture's size", 256, 192, {0, 0, 256, 192}, {{1, 1}, {128, 96}, {254, 190}}, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(resizedFromOutside(c.width, c.height));
        device->followWindow();
        draw();
        ASSERT_EQ(device->present(), DR_OK);
        XSync(display, False);
        sPresentRect shown;
        Engine::UInt width = 0, height = 0;
        ASSERT_TRUE(device->shownPicture(shown, width, height));
        EXPECT_EQ(width, 256u);
        EXPECT_EQ(height, 192u);
        EXPECT_EQ(shown.x, c.shown.x);
        EXPECT_EQ(shown.y, c.shown.y);
        EXPECT_EQ(shown.width, c.shown.width);
        EXPECT_EQ(shown.height, c.shown.height);
        for (const auto& p : c.picture)
            EXPECT_EQ(shownAt(p.first, p.second), 0x336699ul) << p.first << "," << p.second;
        for (const auto& p : c.black)
            EXPECT_EQ(shownAt(p.first, p.second), 0ul) << p.first << "," << p.second;
    }
}

// The window passed through another size between two of the device's looks
// (a window manager leaving its full screen sizes the window more than once),
// and the driver took that size at a swap meanwhile: when the device looks
// again, the window and SDL have the size the device knew, but the driver's
// buffers have the other, and every picture would be placed from their
// bottom. The window system told of both sizes: the next frame shows a black
// frame, whose swap makes the driver take the window's size, and is drawn whole.
TEST_F(GlDeviceWindowSize, ASizeTheWindowHadBetweenTwoLooksShowsABlackFrame)
{
    // The game's window asks for the raw window-system events, where the sizes are told.
    const Uint8 rawEvents = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XResizeWindow(display, xWindow, 320, 240);
    XSync(display, False);
    // A swap the device does not hear of stands for the one it made while the
    // window had that size: the driver takes it at the next frame's drawing.
    SDL_GL_SwapWindow(window);
    draw();
    XResizeWindow(display, xWindow, 256, 192);
    XSync(display, False);
    SDL_PumpEvents();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 192);

    expectOneLostPicture();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_EventState(SDL_SYSWMEVENT, rawEvents);
}

TEST_F(GlDevicePresent, RectanglesCloseTogetherAreShownByOneCopy)
{
    // A copy costs the server what copying far more than this small window's
    // pixels does: any rectangles in it are shown by one copy.
    expectCopies({
        {"a row of three with small gaps", {{10, 10, 40, 30}, {60, 10, 40, 30}, {110, 12, 40, 28}}, 1},
        {"two overlapping", {{10, 10, 40, 30}, {30, 20, 40, 30}}, 1},
        {"four arrows around an unchanged middle",
         {{100, 20, 36, 36}, {100, 124, 36, 36}, {48, 72, 36, 36}, {152, 72, 36, 36}},
         1},
        {"two in far corners", {{0, 0, 16, 16}, {240, 176, 16, 16}}, 1},
    });
}

// In a window of the game's size, rectangles far apart keep copies of their
// own, where the pixels between them would take the server longer than a copy.
TEST_F(GlDeviceLargePresent, RectanglesFarApartAreShownByCopiesOfTheirOwn)
{
    expectCopies({
        {"a tip's four arrows around a tile",
         {{330, 180, 40, 44}, {330, 300, 40, 44}, {262, 246, 44, 40}, {394, 246, 44, 40}},
         1},
        {"six medals and glows in a row",
         {{116, 56, 69, 69}, {212, 48, 76, 76}, {312, 51, 76, 94}, {416, 56, 69, 69}, {512, 49, 76, 76},
          {616, 56, 69, 69}},
         1},
        {"two small ones a third of the window apart", {{100, 100, 16, 16}, {400, 300, 16, 16}}, 1},
        {"two in far corners", {{0, 0, 32, 32}, {768, 568, 32, 32}}, 2},
        {"two in far corners and one between them", {{0, 0, 32, 32}, {384, 284, 32, 32}, {768, 568, 32, 32}}, 3},
    });
}

// A part of the picture shown scaled reaches the window alone: its scaled
// rectangle (with the filter's reach) shows the new picture, the rest of the
// window keeps the old one. A swap would show all of it, every frame.
TEST_F(GlDeviceScaledPresent, APartShowsOnlyItsScaledRectangle)
{
    struct sCase {
        const char* what;
        std::vector<sPresentRect> rects;
        // Window pixels inside the scaled parts, and outside them.
        std::vector<std::pair<int, int>> inside, outside;
    };
    const sCase cases[] = {
        {"a small part", {{30, 30, 10, 10}}, {{44, 44}, {40, 50}}, {{0, 0}, {30, 44}, {60, 44}, {255, 191}}},
        {"two parts far apart",
         {{0, 0, 10, 10}, {180, 130, 20, 20}},
         {{5, 5}, {245, 180}},
         {{128, 96}, {20, 5}, {5, 20}, {220, 180}}},
        // Each scaled copy is a pass of the driver's own: parts close together
        // go in one copy of the rectangle around them, the gap with them.
        {"two parts close together",
         {{30, 30, 10, 10}, {50, 30, 10, 10}},
         {{44, 44}, {58, 44}, {70, 44}},
         {{0, 0}, {100, 44}, {58, 80}}},
    };
    const Engine::ULong colours[] = {0x336699, 0xCC3300};
    int next = 0;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Engine::ULong before = colours[next];
        const Engine::ULong after = colours[next ^ 1];
        next ^= 1;
        ASSERT_EQ(shownAt(128, 96), before);
        EXPECT_EQ(device->clear(CLEAR_TARGET, 0xFF000000 | after, 0.0f, 0), DR_OK);
        EXPECT_EQ(device->beginScene(), DR_OK);
        EXPECT_EQ(device->endScene(), DR_OK);
        ASSERT_EQ(device->presentRects(c.rects.data(), static_cast<Engine::UInt>(c.rects.size())), DR_OK);
        for (const auto& p : c.inside)
            EXPECT_EQ(shownAt(p.first, p.second), after) << p.first << "," << p.second;
        for (const auto& p : c.outside)
            EXPECT_EQ(shownAt(p.first, p.second), before) << p.first << "," << p.second;
        // The whole picture in its new colour before the next case.
        ASSERT_EQ(device->present(), DR_OK);
    }
}

// Full screen asked for while the window manager has not yet given the window
// the screen's size: its back buffer has another size, and a part placed in
// the screen's would reach past it (the server refuses the copy, and the
// process ends). The whole picture is shown until the sizes agree.
TEST_F(GlDeviceScaledPresent, APartWaitsForTheWindowToTakeTheScreensSize)
{
    ASSERT_TRUE(resizedFromOutside(200, 150));
    const std::vector<sPresentRect> parts[] = {{{10, 120, 20, 20}}, {{150, 100, 40, 40}, {0, 0, 8, 8}}};
    for (const auto& rects : parts) {
        draw();
        ASSERT_EQ(device->presentRects(rects.data(), static_cast<Engine::UInt>(rects.size())), DR_OK);
        XSync(display, False);
        EXPECT_FALSE(showsParts());
    }
}

namespace {

// A window on screen before its device is made, as the game's is.
class GlDeviceShownWindow : public TestSupport::X11VideoTest {
public:
    void TearDown() override
    {
        device.reset();
        if (window)
            SDL_DestroyWindow(window);
        X11VideoTest::TearDown();
    }

    // The colours of the window's pixels the X server holds, as 0xRRGGBB.
    std::vector<unsigned long> windowPixels(Display* _display, ::Window _window, unsigned _width, unsigned _height)
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(_display, _window, 0, 0, _width, _height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (unsigned y = 0; y < _height; ++y)
            for (unsigned x = 0; x < _width; ++x)
                pixels.push_back(XGetPixel(image, int(x), int(y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<GlDevice> device;
};

} // namespace

// Until the first frame is drawn (the driver compiles its code at the first
// draws, which takes long on a busy machine) the window shows black, not what
// lay under it or its background.
TEST_F(GlDeviceShownWindow, ShowsBlackAsSoonAsTheDeviceIsMade)
{
    constexpr unsigned kWidth = 64, kHeight = 48;
    GlDevice::prepareWindowAttributes();
    window = SDL_CreateWindow("black test", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
    Display* const display = info.info.x11.display;
    const ::Window xWindow = info.info.x11.window;
    // A white background, as a window manager's or a theme's may be.
    XSetWindowBackground(display, xWindow, WhitePixel(display, DefaultScreen(display)));
    XWindowAttributes attributes{};
    const Uint32 deadline = SDL_GetTicks() + 20000;
    while ((!XGetWindowAttributes(display, xWindow, &attributes) || attributes.map_state != IsViewable) &&
           SDL_GetTicks() < deadline) {
        SDL_PumpEvents();
        SDL_Delay(1);
    }
    ASSERT_EQ(attributes.map_state, IsViewable) << "the window never showed";
    XClearWindow(display, xWindow);
    XSync(display, False);
    const std::vector<unsigned long> before = windowPixels(display, xWindow, kWidth, kHeight);
    ASSERT_EQ(before.size(), size_t(kWidth * kHeight));
    ASSERT_EQ(before[0], 0xFFFFFFu) << "the window shows its white background before the device";

    device = std::make_unique<GlDevice>(window, windowedParameters(kWidth, kHeight));
    XSync(display, False);
    const std::vector<unsigned long> after = windowPixels(display, xWindow, kWidth, kHeight);
    ASSERT_EQ(after.size(), size_t(kWidth * kHeight));
    EXPECT_EQ(std::count(after.begin(), after.end(), 0ul), std::ptrdiff_t(after.size()))
        << "pixels not black once the device was made";
}
