#pragma once
// A texture atlas: one image on the drawing device, optionally described by an
// atlas document that names rectangles (frames) of it. Its path is an atlas
// document ("….atlas"), an image path followed by ">null_atlas", or any other
// image path; the last two have no frames.

#include "engine/graphics/culling/cAlphaCoverage.h"
#include "engine/platform/gl/iGraphicsDevice.h"
#include "engine/resources/ResourceReport.h"
#include "engine/resources/cResource.h"

#include <map>

namespace Engine {

class iXML;

// One frame, in pixels of the image. `right` and `bottom` lie one past the
// frame; the pads are what was trimmed off the untrimmed picture at the right
// and bottom.
struct sAtlasFrame {
    Float left = 0.0f;
    Float top = 0.0f;
    Float right = 0.0f;
    Float bottom = 0.0f;
    Float sourceWidth = 0.0f;
    Float sourceHeight = 0.0f;
    Float offsetX = 0.0f;
    Float offsetY = 0.0f;
    Float padRight = 0.0f;
    Float padBottom = 0.0f;
};

class cAtlas : public cResource, public iAtlasReport {
public:
    explicit cAtlas(const String& name);
    ~cAtlas() override;

    Int getType() const override { return RESOURCE_ATLAS; }
    // Gives up the device texture (and its count in the texture memory).
    void preUpdate() override;
    // Loads everything again from the document and the image file.
    void update() override;

    void load(const String& name);
    // The image the atlas document at the path names, read through the
    // resource manager (which keeps the document for the atlas that follows).
    static String pageOf(const String& _atlasPath);
    // The frame of that name (any case); an atlas without frames gives its whole
    // image for any name. False, the record untouched, for a name it lacks.
    Bool findFrame(const String& _name, sAtlasFrame& _frame) const;

    UInt getTextureWidth() const override { return textureWidth; }
    UInt getTextureHeight() const override { return textureHeight; }
    UInt getImageWidth() const override { return imageWidth; }
    UInt getImageHeight() const override { return imageHeight; }
    Bool hasDocument() const override { return document != nullptr; }

    String imagePath;
    Platform::iDeviceTexture* texture = nullptr;
    UInt memorySize = 0;
    // The resource manager's; never released here.
    iXML* document = nullptr;
    // Image size ÷ texture size: takes image fractions into the texture.
    Float uScale = 1.0f;
    Float vScale = 1.0f;
    UInt textureWidth = 0;
    UInt textureHeight = 0;
    UInt imageWidth = 0;
    UInt imageHeight = 0;
    std::map<String, sAtlasFrame> frames;
    // The image's alpha, read once when it loads.
    cAlphaCoverage alpha;

private:
    void readDocument(const String& name);
    void readAlpha(ULong _format);
};

} // namespace Engine
