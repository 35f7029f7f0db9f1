#include "unit/support/WindowGraphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace TestSupport {

using namespace Engine;

iGraphics::sSprite solidQuad(Float x0, Float y0, Float x1, Float y1, ULong color)
{
    iGraphics::sSprite s;
    s.corners[0] = {x0, y0, color};
    s.corners[1] = {x1, y0, color};
    s.corners[2] = {x0, y1, color};
    s.corners[3] = {x1, y1, color};
    return s;
}

void WindowGraphics::startGraphics(SDL_Window* sdlWindow)
{
    window = std::make_unique<Platform::SdlRenderWindow>(sdlWindow);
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
