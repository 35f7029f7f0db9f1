/*
 * Stands in for the graphics device so that code which loads textures can run without one: a
 * request for a texture yields an object that knows its size and nothing else. The resource class
 * picks that size, makes the texture and passes its first reference to the caller, who ends its
 * life through release(). Requests for index buffers, vertex buffers and shaders fail.
 */
#pragma once
// Textures for headless panels: every image becomes a 256 × 64 texture that
// holds no pixels, so text lines and pictures load without a renderer; asked
// for, a PNG keeps its own size, so that texts measure as on the screen.

#include "engine/graphics/iDeviceResources.h"
#include "engine/platform/gl/iGraphicsDevice.h"

namespace HudTest {

class FakeTexture final : public Engine::Platform::iDeviceTexture {
public:
    FakeTexture(Engine::UInt _width, Engine::UInt _height) : width(_width), height(_height) {}
    Engine::ULong addRef() override { return ++references; }
    Engine::ULong release() override
    {
        const Engine::ULong left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    // There are no pixels to hand out, so a lock reports failure and leaves the rectangle
    // untouched.
    Engine::Long lockRect(Engine::UInt, Engine::Platform::sLockedRect&, Engine::ULong) override { return -1; }
    Engine::Long unlockRect(Engine::UInt) override { return 0; }
    // Writes width and height and nothing else, whatever the level.
    Engine::Long getLevelDesc(Engine::UInt, Engine::Platform::sSurfaceDesc& _desc) override
    {
        _desc.width = width;
        _desc.height = height;
        return 0;
    }
    Engine::UInt getLevelCount() override { return 1; }

private:
    // Starts at one, the reference of whoever asked for the texture.
    Engine::ULong references = 1;
    Engine::UInt width;
    Engine::UInt height;
};

class FakeDeviceResources : public Engine::iDeviceResources {
public:
    explicit FakeDeviceResources(bool _pngSizes = false) : pngSizes(_pngSizes) {}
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
    void getResource(const void* _source, const Engine::ULong& _size, Engine::Platform::iDeviceTexture*& _res,
                     Engine::eResourceLoadType, Engine::sImageInfo* _info, Engine::ULong, Engine::ULong) override
    {
        Engine::UInt width = 256, height = 64;
        const auto* bytes = static_cast<const unsigned char*>(_source);
        // A PNG's header: the signature, then the first chunk's width and height, big-endian.
        if (pngSizes && bytes && _size >= 24 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
            // The cast comes before the shift so that a high byte cannot overflow a signed int.
            // Bytes 0, 0, 1, 0 give 256. The last byte read is number 23, hence the size test for
            // 24.
            const auto at = [bytes](int _from) {
                return Engine::UInt(bytes[_from]) << 24 | Engine::UInt(bytes[_from + 1]) << 16 |
                       Engine::UInt(bytes[_from + 2]) << 8 | Engine::UInt(bytes[_from + 3]);
            };
            width = at(16);
            height = at(20);
        }
        _res = new FakeTexture(width, height);
        if (_info) {
            _info->width = width;
            _info->height = height;
        }
    }
    // No shader is handed out above, so there is nothing to free.
    void releaseResource(const Engine::SHADER&) override {}

private:
    bool pngSizes;
};

} // namespace HudTest
