/*
 * Ties a texture to one frame of an atlas. The constructor hands the name to load, which gets the
 * atlas from the resource manager and copies the frame; the destructor gives the atlas back.
 */
#include "engine/resources/cTexture.h"

#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

cTexture::cTexture(const String& name) : cResource(name)
{
    ENGINE_TRY
        load(name);
    ENGINE_CATCH("cTexture::cTexture(const String& name )")
}

cTexture::~cTexture()
{
    if (atlas)
        atlas->release();
    atlas = nullptr;
}

void cTexture::load(const String& name)
{
    ENGINE_TRY
        const size_t colon = name.rfind(':');
        String atlasPath;
        String frameName;
        // "ui/a.xml:ok" gives atlas "ui/a.xml" and frame "ok"; "ui/b.png" gives
        // "ui/b.png>null_atlas" and an empty frame name.
        if (colon != String::npos) {
            atlasPath = name.substr(0, colon);
            frameName = name.substr(colon + 1);
        } else {
            atlasPath = name + ">null_atlas";
        }
        iResource* resource = cResourceManager::getInstance()->getAtlas(atlasPath);
        atlas = dynamic_cast<cAtlas*>(resource);
        // The failed cast leaves atlas null, so the destructor would not release this reference.
        if (resource && !atlas) {
            resource->release();
            throw "Wrong resource type.";
        }
        if (atlas)
            frameFound = atlas->findFrame(frameName, frame);
    ENGINE_CATCH("void cTexture::load(const String& name )")
}

} // namespace Engine
