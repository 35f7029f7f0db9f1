/*
 * Makes and destroys the SDL window a suite shares; without DISPLAY, open() leaves it null.
 */
#include "unit/support/HiddenGlWindow.h"

#include "engine/platform/gl/GlDevice.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

namespace TestSupport {

void HiddenGlWindow::open(const char* title)
{
    if (!std::getenv("DISPLAY"))
        return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL applies OpenGL attributes when it creates a window, so they must be set first.
    Engine::Platform::GlDevice::prepareWindowAttributes();
    window = SDL_CreateWindow(title, 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
}

void HiddenGlWindow::close()
{
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

} // namespace TestSupport
