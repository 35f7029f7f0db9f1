#pragma once
// A test of the game's own window (320 × 240) on the X display, with the
// display and window id it has there; skipped where there is no X display or
// the window is not an X11 one. Includes Xlib: include it after every header
// that uses the names of Xlib's macros (Bool, None).

#include "engine/platform/window/cSdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/desktop/X11Window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
namespace TestSupport {

class X11GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        window = std::make_unique<Engine::Platform::cSdlWindow>(L"w", 320, 240);
        sdl = window->getSdlWindow();
        if (!Engine::Platform::x11Window(sdl, display, id))
            GTEST_SKIP() << "not an X11 window";
    }
    void TearDown() override
    {
        window.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    std::unique_ptr<Engine::Platform::cSdlWindow> window;
    SDL_Window* sdl = nullptr;
    Display* display = nullptr;
    ::Window id = 0;
};

} // namespace TestSupport
#endif
