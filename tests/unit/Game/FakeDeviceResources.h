#pragma once
// Textures for headless panels: every image becomes a 256 × 64 texture that
// holds no pixels, so text lines and pictures load without a renderer.

#include "engine/graphics/iDeviceResources.h"
#include "engine/platform/iGraphicsDevice.h"

namespace HudTest {

class FakeTexture final : public Engine::Platform::iDeviceTexture {
public:
    Engine::ULong addRef() override { return ++references; }
    Engine::ULong release() override
    {
        const Engine::ULong left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    Engine::Long lockRect(Engine::UInt, Engine::Platform::sLockedRect&, Engine::ULong) override { return -1; }
    Engine::Long unlockRect(Engine::UInt) override { return 0; }
    Engine::Long getLevelDesc(Engine::UInt, Engine::Platform::sSurfaceDesc& _desc) override
    {
        _desc.width = 256;
        _desc.height = 64;
        return 0;
    }
    Engine::UInt getLevelCount() override { return 1; }

private:
    Engine::ULong references = 1;
};

class FakeDeviceResources : public Engine::iDeviceResources {
public:
    Engine::Long getResource(Engine::UInt, Engine::Platform::iIndexBuffer*&, Engine::eResourceLoadType) override
    {
        return -1;
    }
    Engine::Long getResource(Engine::UInt, Engine::UInt, Engine::ULong, Engine::Platform::iVertexBuffer*&,
                             Engine::eResourceLoadType) override
    {
        return -1;
    }
    Engine::Long getResource(const Engine::ULong*, const Engine::ULong&, Engine::SHADER&) override { return -1; }
    void getResource(const void*, const Engine::ULong&, Engine::Platform::iDeviceTexture*& _res,
                     Engine::eResourceLoadType, Engine::sImageInfo* _info, Engine::ULong, Engine::ULong) override
    {
        _res = new FakeTexture;
        if (_info) {
            _info->width = 256;
            _info->height = 64;
        }
    }
    void releaseResource(const Engine::SHADER&) override {}
};

} // namespace HudTest
