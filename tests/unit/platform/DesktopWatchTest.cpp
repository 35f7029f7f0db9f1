// Whether a window in full screen covers the screen as it is now: a window
// manager may keep its full screen at the size the screen had before a change
// of resolution, and the game then leaves it and asks again. A window of the
// screen's size along one side only covers nothing. Skipped where there is no
// X display.

#include "engine/platform/desktop/DesktopWatch.h"
#include "unit/support/X11VideoTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool) come after every header that uses those names.
#include "engine/platform/desktop/X11Window.h"

#include <string>

using namespace Engine::Platform;

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

class DesktopWatch : public TestSupport::X11VideoTest {};

} // namespace

TEST_F(DesktopWatch, AWindowCoversTheScreenOnlyWithBothSidesOfItsSize)
{
    SDL_Window* window = SDL_CreateWindow("covers", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Display* display = nullptr;
    ::Window id = 0;
    ASSERT_TRUE(x11Window(window, display, id));
    int width = 0, height = 0;
    ASSERT_TRUE(screenSize(window, width, height));
    struct sCase {
        const char* what;
        int width, height;
        bool covers;
    };
    const sCase cases[] = {
        {"the screen's size", width, height, true},
        {"its width only (the old height)", width, height - 40, false},
        {"its height only (the old width)", width - 40, height, false},
        {"neither side", width / 2, height / 2, false},
    };
    for (const sCase& c : cases) {
        // Unmapped and with no manager, the window takes the size at once.
        XResizeWindow(display, id, unsigned(c.width), unsigned(c.height));
        XSync(display, False);
        EXPECT_EQ(coversScreen(window), c.covers) << c.what << ": " << c.width << "x" << c.height << " on "
                                                   << width << "x" << height;
    }
    SDL_DestroyWindow(window);
}
#endif
