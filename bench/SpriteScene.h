#pragma once
// The sprites every sprite benchmark draws: 10,000 quads of 32 × 32 pixels spread
// over an 800 × 600 frame, in plain white, each showing a whole texture.

#include "engine/graphics/cGraphics.h"

#include <vector>

namespace Bench {

constexpr int kSprites = 10000;
constexpr float kSpriteSide = 32.0f;

inline std::vector<Engine::iGraphics::sSprite> spriteScene()
{
    std::vector<Engine::iGraphics::sSprite> sprites(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        const float x = float((i * 37) % 768);
        const float y = float((i * 53) % 568);
        Engine::iGraphics::sSprite& s = sprites[size_t(i)];
        s.corners[0] = {x, y, 0xFFFFFFFF};
        s.corners[1] = {x + kSpriteSide, y, 0xFFFFFFFF};
        s.corners[2] = {x, y + kSpriteSide, 0xFFFFFFFF};
        s.corners[3] = {x + kSpriteSide, y + kSpriteSide, 0xFFFFFFFF};
    }
    return sprites;
}

// What a renderer over the window needs, with configuration values from the maps.
inline Engine::sGraphicsContext graphicsContext(Engine::Platform::iRenderWindow* window,
                                                Engine::iConfigValues& settings, Engine::iConfigValues& constants)
{
    Engine::sGraphicsContext context;
    context.window = window;
    context.settings = &settings;
    context.constants = &constants;
    return context;
}

} // namespace Bench
