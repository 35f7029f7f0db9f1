/*
 * Creates a managed 32-bit device texture, fills it texel by texel from a callback and builds the
 * matching alpha coverage from the same locked memory. A test calls make first, hands the result
 * of binding to drawing code and calls release at the end, since no destructor does that.
 */
#pragma once
// A device texture made by a test, with its alpha as a loaded image would have it.

#include "engine/graphics/cGraphics.h"

#include <gtest/gtest.h>

#include <functional>

namespace TestSupport {

struct sTestTexture {
    Engine::Platform::iDeviceTexture* texture = nullptr;
    Engine::cAlphaCoverage alpha;

    // The binding holds the address of this struct's own alpha, so the struct must stay in place
    // and outlive the binding.
    Engine::sTextureBinding binding() const
    {
        Engine::sTextureBinding b;
        b.texture = texture;
        b.alpha = &alpha;
        return b;
    }

    // `_argb` gives each texel's packed colour.
    void make(Engine::Platform::iGraphicsDevice& _device, Engine::UInt _width, Engine::UInt _height,
              const std::function<Engine::ULong(Engine::UInt, Engine::UInt)>& _argb)
    {
        using namespace Engine::Platform;
        ASSERT_EQ(_device.createTexture(_width, _height, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture), DR_OK);
        sLockedRect locked;
        ASSERT_EQ(texture->lockRect(0, locked, 0), DR_OK);
        for (Engine::UInt y = 0; y < _height; ++y)
            for (Engine::UInt x = 0; x < _width; ++x) {
                const Engine::ULong c = _argb(x, y);
                Engine::Byte* p = static_cast<Engine::Byte*>(locked.bits) + size_t(y) * size_t(locked.pitch) + 4 * x;
                // Lowest byte first: 0xAARRGGBB lies in memory as B, G, R, A.
                p[0] = Engine::Byte(c);
                p[1] = Engine::Byte(c >> 8);
                p[2] = Engine::Byte(c >> 16);
                p[3] = Engine::Byte(c >> 24);
            }
        // Reads through the locked pointer, so it must come before the unlock.
        alpha.build(static_cast<const Engine::Byte*>(locked.bits), _width, _height, locked.pitch);
        texture->unlockRect(0);
    }

    void release()
    {
        if (texture)
            texture->release();
        texture = nullptr;
    }
};

} // namespace TestSupport
