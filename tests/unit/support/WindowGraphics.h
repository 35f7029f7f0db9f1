#pragma once
// The renderer drawing into a real window, with configuration values in maps,
// and the back buffer read pixel by pixel after the frame.

#include "unit/graphics/GraphicsFakes.h"

#include "engine/platform/window/SdlRenderWindow.h"

#include <gtest/gtest.h>

#include <memory>

struct SDL_Window;

namespace TestSupport {

// An untextured quad over [x0, x1) × [y0, y1) in one colour.
Engine::iGraphics::sSprite solidQuad(Engine::Float x0, Engine::Float y0, Engine::Float x1, Engine::Float y1,
                                     Engine::ULong color);

// Red, green and blue each within `tolerance` of the expected 0xRRGGBB.
::testing::AssertionResult nearRgb(Engine::ULong actual, Engine::ULong expected, int tolerance = 2);

class WindowGraphics {
protected:
    // Light table 0 with one directional light; call before `startGraphics`.
    void oneDirectionalLight(const Engine::DXColor& diffuse, const Engine::Vector3& direction);
    void startGraphics(SDL_Window* sdlWindow);
    void stopGraphics();

    // A0R8G8B8 of the back buffer after the frame.
    Engine::ULong pixel(Engine::Int x, Engine::Int y);

    // A screen of this size in place of the display's (0 × 0: the display's);
    // set before `startGraphics`.
    Engine::Int screenWidth = 0;
    Engine::Int screenHeight = 0;
    MapConfig settings;
    MapConfig constants;
    std::unique_ptr<Engine::Platform::SdlRenderWindow> window;
    std::unique_ptr<TestGraphics> graphics;
};

} // namespace TestSupport
