// The window manager's full-screen state, taken or left by the manager itself,
// is told to the game; the state the game asked for itself is not. No window
// manager runs here, so the test sets the window's state list as one would.

#include "engine/platform/desktop/WindowManagerFullscreen.h"

#include <gtest/gtest.h>

// Xlib's macros (Bool, None) come after every header that uses those names.
#include "unit/support/X11GameWindowTest.h"
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>

namespace {

// Sets the window's state list to full screen or to nothing.
void setStateList(SDL_Window* _window, bool _fullscreen)
{
    Display* display = nullptr;
    ::Window id = 0;
    ASSERT_TRUE(Engine::Platform::x11Window(_window, display, id));
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullscreen), _fullscreen ? 1 : 0);
    // The change comes back on SDL's own connection: once through the server,
    // the pump hands it to the window's watch before the next change is made.
    XSync(display, False);
    SDL_PumpEvents();
}

// The code of the next full-screen notice the game gets, or -1 when none came
// within the limit.
int nextNotice()
{
    const Uint32 type = Engine::Platform::windowManagerFullscreenEventType();
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < 5000) {
        SDL_PumpEvents();
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, type, type) == 1)
            return event.user.code;
        SDL_Delay(5);
    }
    return -1;
}

// How many notices wait now (the watch has met every change set before).
int noticesWaiting()
{
    const Uint32 type = Engine::Platform::windowManagerFullscreenEventType();
    SDL_PumpEvents();
    SDL_Event events[4];
    return SDL_PeepEvents(events, 4, SDL_PEEKEVENT, type, type);
}

// A shown X11 window of the game's; each test skips where there is none.
class WindowManagerState : public TestSupport::X11GameWindowTest {
protected:
    void SetUp() override
    {
        X11GameWindowTest::SetUp();
        if (!IsSkipped())
            window->show();
    }
};

} // namespace

TEST_F(WindowManagerState, TheManagersOwnFullScreenIsToldAlsoAfterTheGameLeftItsOwn)
{

    // The game's own full screen shows in the state list and is no news; the
    // manager leaving it is (a notice of full screen would come first here).
    window->enterFullscreen(320, 240);
    setStateList(sdl, true);
    setStateList(sdl, false);
    EXPECT_EQ(nextNotice(), 0);
    // Given back before the game went to a window (a minimised full screen
    // is asked for again as it shows), the game's own is still no news: the
    // way out stands.
    setStateList(sdl, true);
    EXPECT_EQ(noticesWaiting(), 0);
    // The game placed a window again: the manager's full screen after that is
    // news, however the game was in full screen before.
    window->placeWindowed(0, 0, 320, 240);
    setStateList(sdl, false);
    setStateList(sdl, true);
    EXPECT_EQ(nextNotice(), 1);
}

// The game takes a notice and places its full screen only as its next frame
// begins; on a busy machine the manager may leave its full screen before that.
// The way out is news then too, or the game ends in a full screen the player
// left. Taken and left again before the game read a notice, the last one it
// reads is the way out.
TEST_F(WindowManagerState, AFullScreenLeftBeforeTheGamePlacedItIsToldAsLeft)
{
    window->placeWindowed(0, 0, 320, 240);

    setStateList(sdl, true);
    EXPECT_EQ(nextNotice(), 1);
    setStateList(sdl, false);
    EXPECT_EQ(nextNotice(), 0) << "left before the game placed its full screen";

    setStateList(sdl, true);
    setStateList(sdl, false);
    EXPECT_EQ(nextNotice(), 1);
    EXPECT_EQ(nextNotice(), 0);
}

#endif
