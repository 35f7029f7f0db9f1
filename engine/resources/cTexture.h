#pragma once
// A texture: one frame of an atlas. Its name is an image path (the whole image,
// through the atlas "path>null_atlas") or an atlas path, a colon and a frame id.

#include "engine/resources/ResourceReport.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResource.h"

namespace Engine {

class cTexture : public cResource, public iTextureReport {
public:
    explicit cTexture(const String& name);
    ~cTexture() override;

    Int getType() const override { return RESOURCE_TEXTURE; }
    // The atlas keeps the device texture; the frame copy stays valid over a reset.
    void preUpdate() override {}
    void update() override {}
    cTexture* asTexture() override { return this; }

    void load(const String& name);

    iResource* getAtlasResource() const override { return atlas; }

    // One reference is the texture's own.
    cAtlas* atlas = nullptr;
    Bool frameFound = false;
    sAtlasFrame frame;
};

} // namespace Engine
