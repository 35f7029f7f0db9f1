#include "unit/support/WindowGraphics.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSupport {

using namespace Engine;

namespace {

std::string hex(ULong rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", unsigned(rgb & 0xFFFFFF));
    return text;
}

// The real window, on a screen of the size a test chose where it chose one,
// kept unmapped: a window shown takes the pointer and the focus, and on a
// display other test processes share, their windows take them back whenever
// they show. SDL passes the focus on up to 200 ms after the window system
// told it, so those notices would reach whatever test runs next. The
// renderer reads back what it drew all the same.
class HiddenScreen : public Platform::SdlRenderWindow {
public:
    HiddenScreen(SDL_Window* _window, Int _width, Int _height)
        : SdlRenderWindow(_window), width(_width), height(_height)
    {
    }
    void getDesktopMode(Platform::sDisplayMode& _mode) override
    {
        SdlRenderWindow::getDesktopMode(_mode);
        if (width > 0 && height > 0) {
            _mode.width = UInt(width);
            _mode.height = UInt(height);
        }
    }
    void show() override {}
    void activate() override {}

private:
    Int width;
    Int height;
};

} // namespace

::testing::AssertionResult nearRgb(ULong actual, ULong expected, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << "pixel " << hex(actual) << " expected " << hex(expected);
    }
    return ::testing::AssertionSuccess();
}

iGraphics::sSprite solidQuad(Float x0, Float y0, Float x1, Float y1, ULong color)
{
    iGraphics::sSprite s;
    s.corners[0] = {x0, y0, color};
    s.corners[1] = {x1, y0, color};
    s.corners[2] = {x0, y1, color};
    s.corners[3] = {x1, y1, color};
    return s;
}

void WindowGraphics::oneDirectionalLight(const DXColor& diffuse, const Vector3& direction)
{
    constants.ints[{"lightConfig", "count"}] = 1;
    constants.uints[{"lights0", "count"}] = 1;
    constants.uints[{"lights0", "light_0_type"}] = Platform::LIGHT_DIRECTIONAL;
    constants.colors[{"lights0", "light_0_diffuse"}] = diffuse;
    constants.vectors[{"lights0", "light_0_direction"}] = direction;
}

void WindowGraphics::startGraphics(SDL_Window* sdlWindow)
{
    window = std::make_unique<HiddenScreen>(sdlWindow, screenWidth, screenHeight);
    sGraphicsContext context;
    context.window = window.get();
    context.settings = &settings;
    context.constants = &constants;
    graphics = std::make_unique<TestGraphics>(context);
}

void WindowGraphics::stopGraphics()
{
    graphics.reset();
    window.reset();
    // The window system's answers to the drawing (the hidden window's size,
    // exposure, pointer and its own events) are no test's to take: dropped, so
    // that the next test's message pump does not meet them. The server may not
    // have sent them all yet: asking where the pointer is waits for its answer,
    // which comes after every event the window's end raised.
    SDL_GetGlobalMouseState(nullptr, nullptr);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

ULong WindowGraphics::pixel(Int x, Int y)
{
    std::vector<Byte> p;
    EXPECT_EQ(graphics->getDevice()->readBackBuffer(x, y, 1, 1, p), DR_OK);
    if (p.size() < 4)
        return 0xDEADBEEF;
    return (ULong(p[2]) << 16) | (ULong(p[1]) << 8) | ULong(p[0]);
}

} // namespace TestSupport
