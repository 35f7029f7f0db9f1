// The frame the window manager tells, the manager's marker on the root window
// and the desktop's work area, read from the window system as they change. No
// window manager runs here: each test sets the properties as one would, and
// skips where a real manager owns them.

#include "engine/platform/desktop/DesktopWatch.h"
#include "engine/platform/desktop/WindowManagerFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

// Xlib's macros (Bool, None) come after every header that uses those names.
#include "unit/support/X11GameWindowTest.h"
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>

namespace {

class WindowFrame : public TestSupport::X11GameWindowTest {
protected:
    void SetUp() override
    {
        X11GameWindowTest::SetUp();
        if (IsSkipped())
            return;
        root = DefaultRootWindow(display);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    Atom atom(const char* _name) { return XInternAtom(display, _name, False); }
    bool rootHas(const char* _name)
    {
        int count = 0;
        Atom* names = XListProperties(display, root, &count);
        bool found = false;
        for (int i = 0; i < count && !found; ++i)
            found = names[i] == atom(_name);
        if (names)
            XFree(names);
        return found;
    }
    // Sets 32-bit items of a property and lets the change come back through
    // the server to SDL's pump, whose watch sees it before this returns.
    void setProperty(::Window _on, const char* _name, Atom _type, const long* _items, int _count)
    {
        XChangeProperty(display, _on, atom(_name), _type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(_items), _count);
        XSync(display, False);
        SDL_PumpEvents();
    }
    void removeProperty(::Window _on, const char* _name)
    {
        XDeleteProperty(display, _on, atom(_name));
        XSync(display, False);
        SDL_PumpEvents();
    }
    // How many desktop changes the watch announced, taken from the queue.
    int desktopChanges()
    {
        SDL_PumpEvents();
        const Uint32 type = Engine::Platform::desktopChangedEventType();
        SDL_Event events[8];
        return SDL_PeepEvents(events, 8, SDL_GETEVENT, type, type);
    }
    // The window's size on the server once SDL's watch met what came before.
    std::pair<int, int> settledSize()
    {
        XSync(display, False);
        SDL_PumpEvents();
        XSync(display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, id, &attributes);
        return {attributes.width, attributes.height};
    }
    std::array<int, 4> margins()
    {
        std::array<int, 4> m{};
        window->getFrameMargins(m[0], m[1], m[2], m[3]);
        return m;
    }

    ::Window root = 0;
};

TEST_F(WindowFrame, AFrameToldLateIsReadLeftRightTopBottomAndTheWindowIsFittedAgain)
{
    window->placeWindowed(10, 20, 320, 240);
    ASSERT_EQ(desktopChanges(), 0);

    const long frame[] = {3, 5, 24, 7};
    setProperty(id, "_NET_FRAME_EXTENTS", XA_CARDINAL, frame, 4);
    EXPECT_EQ(margins(), (std::array<int, 4>{3, 24, 5, 7})) << "left, top, right, bottom";
    EXPECT_EQ(desktopChanges(), 1) << "a window placed without its frame is fitted again";

    // Told again the same, the frame changes nothing; the empty frame a
    // manager tells in its full screen does not replace a frame once told.
    setProperty(id, "_NET_FRAME_EXTENTS", XA_CARDINAL, frame, 4);
    const long none[] = {0, 0, 0, 0};
    setProperty(id, "_NET_FRAME_EXTENTS", XA_CARDINAL, none, 4);
    EXPECT_EQ(margins(), (std::array<int, 4>{3, 24, 5, 7}));
    EXPECT_EQ(desktopChanges(), 0);

    const long wider[] = {6, 6, 30, 6};
    setProperty(id, "_NET_FRAME_EXTENTS", XA_CARDINAL, wider, 4);
    EXPECT_EQ(margins(), (std::array<int, 4>{6, 30, 6, 6}));
    EXPECT_EQ(desktopChanges(), 1);
}

// Whatever size the window is given from outside (a user's drag, a tile, a
// half maximise, the manager's own full screen, which it sizes before it
// marks the state) stays: the picture is shown fitted into it, and nothing is
// asked back, which would reach a manager in its full screen and be kept for
// when it leaves.
TEST_F(WindowFrame, ASizeGivenFromOutsideStays)
{
    if (rootHas("_NET_SUPPORTING_WM_CHECK"))
        GTEST_SKIP() << "a window manager sizes the window on this display";
    window->placeWindowed(10, 20, 320, 240);
    window->show();
    XSync(display, False);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Placed again as a desktop or a frame told late changes, the window keeps
    // the size given, also one below the game's own: a tiling manager gives
    // such a size against the window's minimum, and the picture fits into it.
    const struct {
        std::pair<int, int> given, placedAgain;
    } sizes[] = {{{330, 250}, {330, 250}}, {{500, 260}, {500, 260}}, {{300, 420}, {300, 420}}};
    for (const auto& size : sizes) {
        XResizeWindow(display, id, unsigned(size.given.first), unsigned(size.given.second));
        EXPECT_EQ(settledSize(), size.given);
        window->placeWindowed(10, 20, 320, 240);
        EXPECT_EQ(settledSize(), size.placedAgain) << size.given.first << "x" << size.given.second;
        XResizeWindow(display, id, unsigned(size.given.first), unsigned(size.given.second));
        EXPECT_EQ(settledSize(), size.given);
    }
    // So does a size given just before, which the game has not heard of yet.
    XResizeWindow(display, id, 330, 250);
    EXPECT_EQ(settledSize(), std::make_pair(330, 250));
    XResizeWindow(display, id, 350, 260);
    XSync(display, False);
    window->placeWindowed(10, 20, 320, 240);
    EXPECT_EQ(settledSize(), std::make_pair(350, 260));
    // The manager's full screen: its size first, then its state.
    XResizeWindow(display, id, 400, 300);
    const long state[] = {long(atom("_NET_WM_STATE_FULLSCREEN"))};
    setProperty(id, "_NET_WM_STATE", XA_ATOM, state, 1);
    EXPECT_EQ(settledSize(), std::make_pair(400, 300));
    removeProperty(id, "_NET_WM_STATE");
    // The way back from the game's own full screen takes the game's size.
    window->enterFullscreen(1024, 768);
    settledSize();
    window->placeWindowed(10, 20, 320, 240);
    EXPECT_EQ(settledSize(), std::make_pair(320, 240));
}

TEST_F(WindowFrame, AManagerThatExitedLeavesNoManagerRunning)
{
    if (rootHas("_NET_SUPPORTING_WM_CHECK"))
        GTEST_SKIP() << "a window manager runs on this display";
    // The marker names a window that is gone, as a manager that exited leaves it.
    const ::Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    const long marker[] = {long(gone)};
    setProperty(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, marker, 1);
    const bool runs = Engine::Platform::windowManagerRuns(sdl);
    // A window that exists but does not name itself is no manager's either.
    const long other[] = {long(id)};
    setProperty(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, other, 1);
    const bool runsOnAnyWindow = Engine::Platform::windowManagerRuns(sdl);
    removeProperty(root, "_NET_SUPPORTING_WM_CHECK");
    EXPECT_FALSE(runs);
    EXPECT_FALSE(runsOnAnyWindow);
}

TEST_F(WindowFrame, APanelTakingItsPlaceChangesTheWorkAreaAndIsAnnounced)
{
    if (rootHas("_NET_WORKAREA"))
        GTEST_SKIP() << "a window manager tells the work area on this display";
    Engine::Int width = 0, height = 0;
    window->getWorkArea(width, height);
    ASSERT_GT(height, 40);
    const long area[] = {0, 0, long(width), long(height - 32)};
    setProperty(root, "_NET_WORKAREA", XA_CARDINAL, area, 4);
    const int announced = desktopChanges();
    Engine::Int newWidth = 0, newHeight = 0;
    window->getWorkArea(newWidth, newHeight);
    removeProperty(root, "_NET_WORKAREA");
    EXPECT_GE(announced, 1);
    EXPECT_EQ(newWidth, width);
    EXPECT_EQ(newHeight, height - 32);
}

// The window manager keeps other screen-wide settings on the root window, and
// they change as the player works (the active window, the current desktop):
// taken for a change of the screen, each would put a window the player moved
// back in its place.
TEST_F(WindowFrame, OtherSettingsOfTheDesktopAreNoChangeOfTheScreen)
{
    if (rootHas("_NET_SUPPORTING_WM_CHECK"))
        GTEST_SKIP() << "a window manager owns the root window's settings on this display";
    const long active[] = {long(id)};
    setProperty(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, active, 1);
    const long desktop[] = {1};
    setProperty(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, desktop, 1);
    const int announced = desktopChanges();
    removeProperty(root, "_NET_ACTIVE_WINDOW");
    removeProperty(root, "_NET_CURRENT_DESKTOP");
    EXPECT_EQ(announced, 0);
}

} // namespace

#endif
