// How the device shows parts of a picture kept in the window's back buffer:
// every copy of a rectangle waits for the X server, so rectangles lying close
// together go in one copy of the rectangle around them, and rectangles far
// apart keep copies of their own (the pixels between them would cost more
// than the wait). Counted in requests sent to the server. Skipped where there
// is no X display or it cannot copy part of a back buffer.

#include "engine/platform/GlDevice.h"
#include "unit/support/X11VideoTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool) come after every header that uses those names.
#include <SDL_syswm.h>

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
        window = SDL_CreateWindow("present test", 0, 0, 256, 192, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
        display = info.info.x11.display;
        device = std::make_unique<GlDevice>(window, windowedParameters(256, 192));
        if (!device->keepPicture(true) || !device->pictureInWindow())
            GTEST_SKIP() << "the display copies no part of a back buffer";
        // The first present asks about the window: what follows is the copies alone.
        draw();
        ASSERT_EQ(device->present(), DR_OK);
    }

    void TearDown() override
    {
        device.reset();
        if (window)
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

    SDL_Window* window = nullptr;
    Display* display = nullptr;
    std::unique_ptr<GlDevice> device;
};

} // namespace

TEST_F(GlDevicePresent, RectanglesCloseTogetherAreShownByOneCopy)
{
    const unsigned long one = requestsToShow({{10, 10, 40, 30}});
    ASSERT_GT(one, 0u);
    struct sCase {
        const char* what;
        std::vector<sPresentRect> rects;
        unsigned long copies;
    };
    const sCase cases[] = {
        {"a row of three with small gaps", {{10, 10, 40, 30}, {60, 10, 40, 30}, {110, 12, 40, 28}}, 1},
        {"two overlapping", {{10, 10, 40, 30}, {30, 20, 40, 30}}, 1},
        {"four arrows around an unchanged middle",
         {{100, 20, 36, 36}, {100, 124, 36, 36}, {48, 72, 36, 36}, {152, 72, 36, 36}},
         1},
        {"two in far corners", {{0, 0, 16, 16}, {240, 176, 16, 16}}, 2},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(requestsToShow(c.rects), c.copies * one) << c.what;
}
