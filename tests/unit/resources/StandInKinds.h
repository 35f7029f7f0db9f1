#pragma once
// Stand-in resource kinds for the manager's tests. Each one writes its life
// into one event list: "+key" when built, "-key" when destroyed, "pre key" and
// "update key" for the device hooks. A key containing "missing" fails to build.
// The texture binds to an atlas as the real one does: "a.atlas:frame" names a
// frame of an atlas document, any other key the whole image "key>null_atlas".
// A mesh "m.mesh|t.png" holds the texture t.png for its lifetime.

#include "engine/resources/ResourceReport.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"

#include <map>
#include <string>
#include <vector>

namespace StandIn {

using Engine::Int;
using Engine::String;
using Engine::UInt;

inline std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

template <Int Type>
class cKind : public Engine::cResource {
public:
    explicit cKind(const String& key) : cResource(key)
    {
        ENGINE_TRY
            if (key.find("missing") != String::npos)
                throw String("Can't read \"" + key + "\".");
            events().push_back("+" + key);
        ENGINE_CATCH("cKind::cKind(const String& key)")
    }
    ~cKind() override { events().push_back("-" + getName()); }
    Int getType() const override { return Type; }
    void preUpdate() override { events().push_back("pre " + getName()); }
    void update() override { events().push_back("update " + getName()); }
};

struct sAtlasSize {
    UInt textureWidth, textureHeight, imageWidth, imageHeight;
};

// Sizes of the stand-in atlases by key; an atlas not listed is 0 × 0.
inline std::map<String, sAtlasSize>& atlasSizes()
{
    static std::map<String, sAtlasSize> sizes;
    return sizes;
}

class cAtlas : public cKind<Engine::RESOURCE_ATLAS>, public Engine::iAtlasReport {
public:
    explicit cAtlas(const String& key) : cKind(key), size(atlasSizes()[key]) {}
    UInt getTextureWidth() const override { return size.textureWidth; }
    UInt getTextureHeight() const override { return size.textureHeight; }
    UInt getImageWidth() const override { return size.imageWidth; }
    UInt getImageHeight() const override { return size.imageHeight; }
    Engine::Bool hasDocument() const override
    {
        return getName().size() > 6 && getName().compare(getName().size() - 6, 6, ".atlas") == 0;
    }

private:
    sAtlasSize size;
};

class cTexture : public cKind<Engine::RESOURCE_TEXTURE>, public Engine::iTextureReport {
public:
    explicit cTexture(const String& key) : cKind(key)
    {
        const auto colon = key.rfind(':');
        const String atlasPath = colon == String::npos ? key + ">null_atlas" : key.substr(0, colon);
        atlas = Engine::cResourceManager::getInstance()->getAtlas(atlasPath);
    }
    ~cTexture() override
    {
        if (atlas)
            atlas->release();
    }
    Engine::iResource* getAtlasResource() const override { return atlas; }

private:
    Engine::iResource* atlas = nullptr;
};

class cMesh : public cKind<Engine::RESOURCE_MESH> {
public:
    explicit cMesh(const String& key) : cKind(key)
    {
        const auto bar = key.find('|');
        if (bar != String::npos)
            held = Engine::cResourceManager::getInstance()->getTexture(key.substr(bar + 1));
    }
    ~cMesh() override
    {
        if (held)
            held->release();
    }

private:
    Engine::iResource* held = nullptr;
};

inline void install(Engine::cResourceManager& manager)
{
    using namespace Engine;
    manager.setFactory(RESOURCE_TEXTURE, &makeResource<cTexture>);
    manager.setFactory(RESOURCE_ATLAS, &makeResource<cAtlas>);
    manager.setFactory(RESOURCE_FONT, &makeResource<cKind<RESOURCE_FONT>>);
    manager.setFactory(RESOURCE_SHADER, &makeResource<cKind<RESOURCE_SHADER>>);
    manager.setFactory(RESOURCE_SOUND, &makeResource<cKind<RESOURCE_SOUND>>);
    manager.setFactory(RESOURCE_MESH, &makeResource<cMesh>);
    manager.setFactory(RESOURCE_ANIMATION, &makeResource<cKind<RESOURCE_ANIMATION>>);
}

// How often the key was built so far.
inline int builds(const std::string& key)
{
    int count = 0;
    for (const std::string& event : events())
        count += event == "+" + key;
    return count;
}

} // namespace StandIn
