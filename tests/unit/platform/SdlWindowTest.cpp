#include "engine/platform/LostWindow.h"
#include "engine/platform/cSdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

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
    struct Case {
        Int width, height;
    };
    for (const Case c : {Case{320, 240}, Case{work.width + 200, work.height + 100}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->placeWindowed(0, 0, c.width, c.height);
        int minWidth = 0;
        int minHeight = 0;
        SDL_GetWindowMinimumSize(window->getSdlWindow(), &minWidth, &minHeight);
        EXPECT_EQ(minWidth, std::min(c.width, work.width));
        EXPECT_EQ(minHeight, std::min(c.height, work.height));
    }
}
