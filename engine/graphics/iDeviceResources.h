#pragma once
// How the resource kinds get their objects on the drawing device: textures
// from the bytes of an image file, index and vertex buffers, vertex shaders.
// The renderer implements it; the kinds never talk to the device themselves.

#include "engine/platform/gl/iGraphicsDevice.h"
#include "engine/util/cSingleton.h"

namespace Engine {

// The device pool of a created object. The resource kinds ask for the managed
// pool, so their objects outlive a device reset.
enum eResourceLoadType : ULong {
    RLT_VIDEOMEM = 0,
    RLT_MANAGED = 1,
    RLT_SYSTEMMEM = 2,
};

// A vertex-shader handle of the device.
using SHADER = ULong;

// The size of an image as decoded (the texture made from it may be larger).
struct sImageInfo {
    UInt width = 0;
    UInt height = 0;
};

class iDeviceResources : public cSingleton<iDeviceResources> {
public:
    ~iDeviceResources() override = default;

    // `_count` 16-bit indices. Returns the device's result code.
    virtual Long getResource(UInt _count, Platform::iIndexBuffer*& _res, eResourceLoadType _load_type) = 0;
    virtual Long getResource(UInt _vertices_count, UInt _vertex_size, ULong _fvf, Platform::iVertexBuffer*& _res,
                             eResourceLoadType _load_type) = 0;
    // A shader over the 24-byte sprite vertex (position, colour, texture coordinates),
    // from `_size` bytes of compiled tokens. Returns the device's result code.
    virtual Long getResource(const ULong* _function, const ULong& _size, SHADER& _res) = 0;
    // A texture from the bytes of an image file; without bytes an empty (zero)
    // texture of `_w` × `_h`. `_w` and `_h` 0 take the image's own size.
    virtual void getResource(const void* source, const ULong& source_size, Platform::iDeviceTexture*& res,
                             eResourceLoadType load_type, sImageInfo* image_info, ULong _w, ULong _h) = 0;
    virtual void releaseResource(const SHADER& _res) = 0;
};

} // namespace Engine
