#include "engine/platform/desktop/LostWindow.h"
#include "engine/platform/window/cSdlWindow.h"
#include "unit/platform/FewFreeFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

// Xlib's macros (Bool, None) come after every header that uses those names.
#include "engine/platform/desktop/X11Window.h"
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

using namespace Engine;
using Engine::Platform::cSdlWindow;

namespace {

// A real window needs a display; under ./test.sh that is Xvfb.
std::unique_ptr<cSdlWindow> makeWindow(const WString& _title, Int _width, Int _height)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return nullptr;
    return std::make_unique<cSdlWindow>(_title, _width, _height);
}

// An X server of the test's own, started as Xvfb starts by default: it resets
// whenever its last client leaves, and refuses connections while it does.
// DISPLAY names it while the server lives; the user's value comes back after.
class cResettingDisplay {
public:
    cResettingDisplay()
    {
        if (const char* display = std::getenv("DISPLAY"))
            saved = display;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const pid_t test = getpid();
        server = fork();
        if (server == 0) {
            close(fds[0]);
            // The server ends with the thread that started it, the test's,
            // even when the test is killed before its destructor runs (a
            // timeout, a crash): it would otherwise serve nobody for as long
            // as the machine runs. SIGTERM lets it take its lock file along.
            // A test ended before the request took hold sends no signal.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test)
                _exit(127);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display's number once it takes connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (server > 0 && poll(&ready, 1, 120000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (c == '\n' && !number.empty()) {
            setenv("DISPLAY", (":" + number).c_str(), 1);
            started = true;
        }
    }
    ~cResettingDisplay()
    {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        if (saved.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", saved.c_str(), 1);
    }
    bool started = false;

private:
    pid_t server = -1;
    std::string saved;
};

} // namespace

TEST(SdlWindow, StartsHiddenWithTitleSizeAndAStencilReadyContext)
{
    auto window = makeWindow(L"Vesper Qu\u00e4rry", 640, 480);
    if (!window)
        GTEST_SKIP() << "no display";
    SDL_Window* sdl = window->getSdlWindow();
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Vesper Qu\xC3\xA4rry");
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    Int width = 0;
    Int height = 0;
    window->getClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    int stencil = 0;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_GE(stencil, 8);
    EXPECT_EQ(doubleBuffer, 1);
    SDL_GL_DeleteContext(context);
}

TEST(SdlWindow, ShowsSizesAndReportsTheDesktop)
{
    auto window = makeWindow(L"w", 320, 200);
    if (!window)
        GTEST_SKIP() << "no display";
    window->show();
    EXPECT_TRUE(SDL_GetWindowFlags(window->getSdlWindow()) & SDL_WINDOW_SHOWN);
    window->setClientSize(400, 300);
    Int width = 0;
    Int height = 0;
    window->getClientSize(width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);

    const sScreenRect desktop = window->getDesktopRect();
    const sScreenRect work = window->getWorkArea();
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
    EXPECT_GT(work.width, 0);
    EXPECT_LE(work.width, desktop.width);
    EXPECT_LE(work.height, desktop.height);

    window->showCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window->showCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    window->hide();
    EXPECT_FALSE(SDL_GetWindowFlags(window->getSdlWindow()) & SDL_WINDOW_SHOWN);
}

// Once the game's window is gone, with the display it was on, another window
// (a test's own, a tool's) is never looked up on that closed display.
TEST(SdlWindow, AnotherWindowIsNotAskedAboutAfterTheGamesWindowWentWithItsDisplay)
{
    auto window = makeWindow(L"w", 64, 48);
    if (!window)
        GTEST_SKIP() << "no display";
    window.reset();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    EXPECT_FALSE(Engine::Platform::windowGone(other));
    SDL_DestroyWindow(other);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A window manager refuses to maximise a window whose minimum size is larger
// than the work area: maximising is the way into full screen.
TEST(SdlWindow, ThePlacedWindowsMinimumSizeFitsTheWorkArea)
{
    auto window = makeWindow(L"w", 64, 48);
    if (!window)
        GTEST_SKIP() << "no display";
    const sScreenRect work = window->getWorkArea();
    // The window manager's frame, told as a manager tells it (left, right,
    // top, bottom), takes its part of the work area.
    Int left = 0, right = 0, top = 0, bottom = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window id = 0;
    if (Engine::Platform::x11Window(window->getSdlWindow(), display, id)) {
        const long frame[] = {4, 6, 20, 5};
        XChangeProperty(display, id, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(frame), 4);
        XSync(display, False);
        SDL_PumpEvents();
        left = 4, right = 6, top = 20, bottom = 5;
    }
#endif
    struct Case {
        Int width, height;
    };
    for (const Case c : {Case{320, 240}, Case{work.width + 200, work.height + 100}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->placeWindowed(0, 0, c.width, c.height);
        int minWidth = 0;
        int minHeight = 0;
        SDL_GetWindowMinimumSize(window->getSdlWindow(), &minWidth, &minHeight);
        EXPECT_EQ(minWidth, std::min(c.width, work.width - left - right));
        EXPECT_EQ(minHeight, std::min(c.height, work.height - top - bottom));
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A server that resets when its last client leaves (Xvfb as xvfb-run starts
// it) refuses the next connection for a moment: a window opened right after
// the last one closed must wait for it, not say there is no display.
TEST(SdlWindow, WindowsOneAfterAnotherWaitForADisplayResettingBehindThem)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a window of another test is still open";
    const cResettingDisplay display;
    if (!display.started)
        GTEST_SKIP() << "no Xvfb to start";
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        std::unique_ptr<cSdlWindow> window;
        ASSERT_NO_THROW(window = std::make_unique<cSdlWindow>(L"w", 64, 48));
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    }
}

// A display the start can't reach for want of descriptors: SDL finds no
// display and falls back to a driver that shows nothing, or finds no visual.
// The report names the limit, not a missing display.
TEST(SdlWindow, AStartShortOfOpenFilesNamesTheLimitNotTheDisplay)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a window of another test is still open";
    const char* const variables[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::string saved[2];
    bool had[2] = {};
    for (int i = 0; i < 2; ++i)
        if (const char* value = std::getenv(variables[i])) {
            had[i] = true;
            saved[i] = value;
        }
    // A display no server serves here: nothing but the limit stands in the way
    // of the connection's first descriptor.
    int unused = 4321;
    while (access(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), F_OK) == 0)
        ++unused;
    setenv("DISPLAY", (":" + std::to_string(unused)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    String report;
    bool short_ = false;
    {
        const cFewFreeFiles few(3);
        short_ = few.ready();
        try {
            if (short_)
                const cSdlWindow window(L"w", 64, 48);
        } catch (const String& _report) {
            report = _report;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (had[i])
            setenv(variables[i], saved[i].c_str(), 1);
        else
            unsetenv(variables[i]);
    ASSERT_TRUE(short_);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the failed start left SDL's video running";
    EXPECT_NE(report.find("limit of open files"), String::npos) << report;
    EXPECT_EQ(report.find("No display"), String::npos) << report;
}
