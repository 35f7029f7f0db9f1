#pragma once
// What the resource manager's report reads of atlases and textures. The atlas
// and texture kinds implement these beside their resource base.

#include "engine/resources/iResource.h"

namespace Engine {

class iAtlasReport {
public:
    // The device texture's top level.
    virtual UInt getTextureWidth() const = 0;
    virtual UInt getTextureHeight() const = 0;
    // The image as decoded.
    virtual UInt getImageWidth() const = 0;
    virtual UInt getImageHeight() const = 0;
    // Whether an atlas document describes the atlas.
    virtual Bool hasDocument() const = 0;

protected:
    ~iAtlasReport() = default;
};

class iTextureReport {
public:
    // The atlas the texture is a frame of; null when it has none.
    virtual iResource* getAtlasResource() const = 0;

protected:
    ~iTextureReport() = default;
};

} // namespace Engine
