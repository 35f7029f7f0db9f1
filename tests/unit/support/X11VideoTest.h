#pragma once
// A test of windows on the X display through SDL's video, which it starts and
// ends; skipped where there is no X display or SDL does not run on X11.

#include "engine/platform/gl/DeviceTypes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace TestSupport {

class X11VideoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        videoStarted = true;
        if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
            GTEST_SKIP() << "not on X11";
    }

    void TearDown() override
    {
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }

    // A windowed device's parameters for a small window of its own.
    static Engine::Platform::sPresentParameters windowedParameters(Engine::UInt _width, Engine::UInt _height)
    {
        Engine::Platform::sPresentParameters parameters;
        parameters.backBufferWidth = _width;
        parameters.backBufferHeight = _height;
        parameters.backBufferFormat = Engine::Platform::FMT_X8R8G8B8;
        parameters.windowed = true;
        parameters.autoDepthStencilFormat = Engine::Platform::FMT_D24S8;
        return parameters;
    }

private:
    bool videoStarted = false;
};

} // namespace TestSupport
