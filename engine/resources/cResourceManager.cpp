/*
 * Shares loaded resources by lower-cased path and decides when they die. A getter looks the key up
 * through handOutRegistered and otherwise builds and registers the object, keeping pathTable and
 * nameTable as mirrors of each other. graphicsSet picks out what the device-reset hooks visit. A
 * resource whose count reaches zero enters releasedSet but stays registered, so a getter can
 * revive it until clearResources destroys it; its destructor then calls back to leave the tables
 * and sets. heldSet carries an extra reference for what must outlast its users.
 */
#include "engine/resources/cResourceManager.h"

#include "engine/files/UserCopyFallback.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceRecorder.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/cXML.h"

#include <vector>

namespace Engine {

namespace {

Bool hasFactorySlot(Int type)
{
    switch (type) {
    case RESOURCE_TEXTURE:
    case RESOURCE_FONT:
    case RESOURCE_SHADER:
    case RESOURCE_SOUND:
    case RESOURCE_MESH:
    case RESOURCE_ANIMATION:
    case RESOURCE_ATLAS:
        return true;
    default:
        return false;
    }
}

} // namespace

cResourceManager::cResourceManager()
{
    registerResourceKinds(*this);
}

cResourceManager::~cResourceManager()
{
    ENGINE_TRY
        // What is held is given back and goes with everything else: an atlas
        // still counted as held would never come to nobody holding it.
        releaseHeld();
        clearResources();
        // Atlases are left to their textures: a destroyed texture gives its atlas
        // back, and the second clear takes the atlases nobody holds any more.
        std::vector<iResource*> documents;
        while (!pathTable.empty()) {
            // Taken from the front each time, because destroying one resource may remove others
            // from the table and spoil a kept iterator.
            iResource* resource = pathTable.begin()->second;
            const Int type = resource->getType();
            // Forgetting comes before the type test, so the loop also ends for documents and
            // atlases, which are not destroyed here.
            forget(resource);
            if (type == RESOURCE_XML)
                documents.push_back(resource);
            else if (type != RESOURCE_ATLAS)
                resource->destroy();
        }
        clearResources();
        // Documents go last because an atlas keeps a plain pointer to its document.
        for (iResource* document : documents)
            document->destroy();
    ENGINE_CATCH("cResourceManager::~cResourceManager()")
}

fResourceFactory cResourceManager::setFactory(Int type, fResourceFactory factory)
{
    if (!hasFactorySlot(type))
        throw String("Resource type " + toString(type) + " has no factory slot.");
    // The first use of a type creates an empty slot, which is why the previous factory is then
    // null.
    fResourceFactory& slot = factories[type];
    const fResourceFactory previous = slot;
    slot = factory;
    return previous;
}

iResource* cResourceManager::create(const String& key, Int type)
{
    const auto found = factories.find(type);
    // A slot set to null counts as not installed, so setFactory with null switches a kind off.
    if (found == factories.end() || !found->second)
        throw String("No resource kind of type " + toString(type) + " is installed.");
    return found->second(key);
}

void cResourceManager::registerResource(const String& key, iResource* resource)
{
    // No reference is added: the new object's count of 1 belongs to the caller who asked for it.
    pathTable[key] = resource;
    nameTable[resource] = key;
}

iResource* cResourceManager::handOutRegistered(const String& key, Int type)
{
    const auto found = pathTable.find(key);
    if (found == pathTable.end())
        return nullptr;
    // Tested before the count is raised, so a request for the wrong kind throws and leaves the
    // resource as it was.
    if (found->second->getType() != type)
        throw "Wrong resource type.";
    // This also revives a resource waiting at zero: its count becomes 1, and clearResources passes
    // over it though it is still queued.
    return found->second->addRef();
}

iResource* cResourceManager::getResource(const String& path, Int type)
{
    ENGINE_TRY
        const String key = toLowerAscii(path);
        if (iResource* registered = handOutRegistered(key, type))
            return registered;
        // A damaged user copy of the file (a font, a sound) is set aside and the
        // shipped one used, as for documents and pictures.
        iResource* resource = readUserCopyOrShipped(key, [this, &key, type] { return create(key, type); });
        // Reached only when the build succeeded, so a load that throws leaves no entry behind and
        // the next request tries again.
        registerResource(key, resource);
        return resource;
    ENGINE_CATCH("iResource* cResourceManager::getResource(const String& path)")
}

iResource* cResourceManager::getAtlas(const String& path)
{
    ENGINE_TRY
        iResource* atlas = getResource(toLowerAscii(path), RESOURCE_ATLAS);
        // Repeated on every request without harm, since a set keeps one entry per resource.
        graphicsSet.insert(atlas);
        return atlas;
    ENGINE_CATCH("iResource* cResourceManager::getTexture(const String& path)")
}

iResource* cResourceManager::getTexture(const String& path)
{
    ENGINE_TRY
        iResource* texture = getResource(toLowerAscii(path), RESOURCE_TEXTURE);
        // Placed after the lookup, so a texture that was already loaded is recorded too.
        if (cResourceRecorder::exists())
            cResourceRecorder::getInstance()->record(texture);
        graphicsSet.insert(texture);
        return texture;
    ENGINE_CATCH("iResource* cResourceManager::getTexture(const String& path)")
}

iResource* cResourceManager::getFont(const String& _path)
{
    ENGINE_TRY
        return getResource(toLowerAscii(_path), RESOURCE_FONT);
    ENGINE_CATCH("iResource* cResourceManager::getFont(const String& _path)")
}

iResource* cResourceManager::getSound(const String& path)
{
    ENGINE_TRY
        return getResource(toLowerAscii(path), RESOURCE_SOUND);
    ENGINE_CATCH("iResource* cResourceManager::getFont(const String& _path)")
}

iResource* cResourceManager::getAnimation(const String& path)
{
    ENGINE_TRY
        return getResource(toLowerAscii(path), RESOURCE_ANIMATION);
    ENGINE_CATCH("iResource* cResourceManager::getAnimation(const String& path)")
}

iResource* cResourceManager::getShader(const String& path)
{
    ENGINE_TRY
        iResource* shader = getResource(toLowerAscii(path), RESOURCE_SHADER);
        graphicsSet.insert(shader);
        return shader;
    ENGINE_CATCH("iResource* cResourceManager::getShader(const String& path)")
}

iResource* cResourceManager::getMesh(const String& path)
{
    ENGINE_TRY
        const String key = toLowerAscii(path);
        if (iResource* registered = handOutRegistered(key, RESOURCE_MESH))
            return registered;
        // Unlike getResource this has no fallback to the shipped file; a failed build goes
        // straight to the caller.
        iResource* mesh = create(key, RESOURCE_MESH);
        registerResource(key, mesh);
        graphicsSet.insert(mesh);
        return mesh;
    ENGINE_CATCH("iResource* cResourceManager::getMesh(const String& path)")
}

iXML* cResourceManager::getXML(const String& path)
{
    ENGINE_TRY
        const String key = toLowerAscii(path);
        // Only documents hold type 1, so the resource part is a cXML's.
        if (iResource* registered = handOutRegistered(key, RESOURCE_XML))
            return static_cast<cXML*>(registered);
        cXML* document = new cXML(key);
        registerResource(key, document);
        return document;
    ENGINE_CATCH("iXML * cResourceManager::getXML(const String &path)")
}

iResource* cResourceManager::getLoadedResource(const String& path)
{
    // This can find a resource already waiting at zero. With no reference added, the pointer may
    // die at the next clearResources.
    ENGINE_TRY
        const auto found = pathTable.find(toLowerAscii(path));
        return found == pathTable.end() ? nullptr : found->second;
    ENGINE_CATCH("iResource* cResourceManager::getLoadedResource(const String& path)")
}

void cResourceManager::removeResourceFromList(const String& path)
{
    ENGINE_TRY
        const auto found = pathTable.find(path);
        if (found == pathTable.end())
            return;
        // With the name entry gone, destroying this object later cannot remove a newer one
        // registered under the same key. The queue is left alone, so a waiting resource is still
        // destroyed by the next clear.
        nameTable.erase(found->second);
        graphicsSet.erase(found->second);
        pathTable.erase(found);
    ENGINE_CATCH("void cResourceManager::removeResourceFromList(const String& path)")
}

void cResourceManager::removeResourceFromList(iResource* resource)
{
    ENGINE_TRY
        // Called as the resource is destroyed: it must not stay queued, or the
        // next clear would destroy it a second time.
        releasedSet.erase(resource);
        // Otherwise releaseHeld would later call release on a deleted object.
        heldSet.erase(resource);
        forget(resource);
    ENGINE_CATCH("void cResourceManager::removeResourceFromList(iResource* resource)")
}

void cResourceManager::forget(iResource* resource)
{
    graphicsSet.erase(resource);
    const auto found = nameTable.find(resource);
    if (found == nameTable.end())
        return;
    // The key is read from the name entry, so that entry must be erased last. A second call for
    // the same resource finds nothing and returns.
    pathTable.erase(found->second);
    nameTable.erase(found);
}

// Walks a copy, so a hook that loads or forgets graphics resources cannot upset the loop. What a
// hook releases is merely queued, so its pointer in the copy stays good.
void cResourceManager::preResetGraphics()
{
    ENGINE_TRY
        const std::set<iResource*> members = graphicsSet;
        for (iResource* resource : members)
            resource->preUpdate();
    ENGINE_CATCH("void cResourceManager::preResetGraphics()")
}

// The set is ordered by pointer, not by kind, so an update must not count on an atlas being
// restored before its textures.
void cResourceManager::restoreGraphics()
{
    ENGINE_TRY
        const std::set<iResource*> members = graphicsSet;
        for (iResource* resource : members)
            resource->update();
    ENGINE_CATCH("void cResourceManager::restoreGraphics()")
}

void cResourceManager::refresh()
{
    // The atlases are gathered first because an update may load or drop resources and so change
    // the table during the walk.
    ENGINE_TRY
        std::vector<iResource*> atlases;
        for (const auto& entry : pathTable)
            if (entry.second->getType() == RESOURCE_ATLAS)
                atlases.push_back(entry.second);
        for (iResource* atlas : atlases) {
            atlas->preUpdate();
            atlas->update();
        }
    ENGINE_CATCH("void cResourceManager::refresh()")
}

const String& cResourceManager::getResourceName(const iResource* resource)
{
    // The cast merely matches the table's key type. The returned reference points into the table
    // and ends when the resource is forgotten.
    ENGINE_TRY
        const auto found = nameTable.find(const_cast<iResource*>(resource));
        if (found == nameTable.end())
            throw "Unknown resource.";
        return found->second;
    ENGINE_CATCH("const String& cResourceManager::getResourceName(const iResource* resource)")
}

void cResourceManager::onResourceReleased(iResource* resource)
{
    if (resource && resource->getType() != RESOURCE_XML)
        releasedSet.insert(resource);
}

void cResourceManager::clearResources()
{
    while (!releasedSet.empty()) {
        // The queue is swapped out so that destructors can add to it while this pass is walked. If
        // a destroyed texture gives back the last reference to its atlas, the atlas lands in the
        // emptied queue and the next round takes it.
        std::set<iResource*> pass;
        pass.swap(releasedSet);
        // A resource handed out again meanwhile is simply no longer queued.
        for (iResource* resource : pass)
            if (resource && !resource->isReferenced())
                resource->destroy();
    }
}

void cResourceManager::holdLoaded()
{
    ENGINE_TRY
        for (const auto& entry : pathTable) {
            iResource* resource = entry.second;
            // The insert succeeds once per resource, so a texture with count 1 goes to 2 on the
            // first call and stays at 2 on another. A resource waiting at zero is held as well,
            // and so survives the next clear.
            if (resource->getType() != RESOURCE_XML && heldSet.insert(resource).second)
                resource->addRef();
        }
    ENGINE_CATCH("void cResourceManager::holdLoaded()")
}

void cResourceManager::releaseHeld()
{
    ENGINE_TRY
        std::set<iResource*> held;
        // Emptied before the releases, so a new holdLoaded starts afresh.
        held.swap(heldSet);
        for (iResource* resource : held)
            resource->release();
    ENGINE_CATCH("void cResourceManager::releaseHeld()")
}

void cResourceManager::getResourceList(std::set<String>& list)
{
    list.clear();
    for (const auto& entry : pathTable)
        list.insert(entry.first);
}

Int cResourceManager::getResourceType(const String& extension)
{
    static const char* const kTextures[] = {"dds", "jng", "png", "png4444", "png565",
                                            "jpg", "tga", "bmp"};
    // The comparison is exact: "png" is a texture, while "PNG" falls through to RESOURCE_OTHER.
    for (const char* texture : kTextures)
        if (extension == texture)
            return RESOURCE_TEXTURE;
    if (extension == "atlas")
        return RESOURCE_ATLAS;
    if (extension == "xml")
        return RESOURCE_XML;
    if (extension == "fnt")
        return RESOURCE_FONT;
    if (extension == "vsh")
        return RESOURCE_SHADER;
    if (extension == "ogg" || extension == "wav")
        return RESOURCE_SOUND;
    if (extension == "mesh")
        return RESOURCE_MESH;
    if (extension == "anim")
        return RESOURCE_ANIMATION;
    return RESOURCE_OTHER;
}

// A non-null result carries one reference, which the caller has to give back.
iResource* cResourceManager::loadResource(const String& path)
{
    switch (getResourceType(cFileManager::getFileExt(path))) {
    case RESOURCE_TEXTURE:
        return getTexture(path);
    case RESOURCE_XML:
        // Goes down to cXML first, because the resource part is reached through that class and not
        // through iXML.
        return static_cast<cXML*>(getXML(path));
    case RESOURCE_FONT:
        return getFont(path);
    case RESOURCE_SHADER:
        return getShader(path);
    case RESOURCE_SOUND:
        return getSound(path);
    case RESOURCE_MESH:
        return getMesh(path);
    case RESOURCE_ANIMATION:
        return getAnimation(path);
    case RESOURCE_ATLAS:
        return getAtlas(path);
    default:
        return nullptr;
    }
}

// The count is tested first because a resource waiting at zero would drop to -1; the next getter
// would then raise it to just 0, and clearResources would destroy it while in use.
void cResourceManager::unloadUselessResource(const String& path)
{
    ENGINE_TRY
        const auto found = pathTable.find(path);
        if (found != pathTable.end() && found->second->isReferenced())
            found->second->release();
    ENGINE_CATCH("cResourceManager::unloadUselessResource")
}

Bool cResourceManager::isResourceLoaded(const String& path)
{
    // Also true for a resource that waits at zero, since it stays registered until it is
    // destroyed.
    return pathTable.count(path) != 0;
}

} // namespace Engine
