#pragma once
// The owner of every loaded resource, shared by lower-cased path. A getter
// builds the resource on the first request for its key and hands out the same
// object with one more reference on every later one; a resource whose last
// reference goes waits for `clearResources`, which destroys it unless it was
// asked for again meanwhile. XML documents stay until the manager goes.
//
// The manager builds the kinds it does not know itself (all but XML documents)
// through one factory per resource type; `registerResourceKinds` installs the
// engine's kinds when a manager is made.

#include "engine/resources/iResource.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <set>

namespace Engine {

class iFile;
class iXML;

// Builds a resource of one kind from its key (reference count 1). Failures pass on.
using fResourceFactory = iResource* (*)(const String& key);

// The usual factory: the kind's constructor taking the key.
template <class T>
iResource* makeResource(const String& key)
{
    return new T(key);
}

class cResourceManager : public cSingleton<cResourceManager> {
public:
    cResourceManager();
    // Clears the queue, destroys every other kind in key order, then the atlases
    // that lost their last texture, then the XML documents.
    ~cResourceManager() override;

    virtual iResource* getAtlas(const String& path);
    virtual iResource* getTexture(const String& path);
    virtual iResource* getFont(const String& path);
    virtual iResource* getSound(const String& path);
    virtual iResource* getMesh(const String& path);
    virtual iResource* getAnimation(const String& path);
    // The resource registered for the lowered path, or null; adds no reference.
    virtual iResource* getLoadedResource(const String& path);
    // The document of the path, read on the first request and kept until the
    // manager goes; every request adds one reference.
    virtual iXML* getXML(const String& path);
    // Forgets the resource registered under exactly this key (not lowered)
    // without destroying it.
    virtual void removeResourceFromList(const String& path);
    // Forgets a resource; its destructor calls this.
    virtual void removeResourceFromList(iResource* resource);
    // The device-reset hooks over the handed-out textures, atlases, shaders and
    // meshes, and the rebuild of every atlas.
    virtual void preResetGraphics();
    virtual void restoreGraphics();
    virtual void refresh();
    // Throws "Unknown resource." for a resource the manager does not hold.
    virtual const String& getResourceName(const iResource* resource);
    // Writes every registered resource but the atlases as a UTF-16 document.
    virtual void resourcesToLog(const String& path);
    // Loads what the node's children first .. last - 1 name; everything but XML
    // documents is released at once, so it survives only if asked for again
    // before the next `clearResources`.
    virtual void logToResources(iXML* node, UInt first, UInt last);
    // A resource whose count reached zero waits here to be destroyed; XML
    // documents never wait.
    virtual void onResourceReleased(iResource* resource);
    // Destroys what waits and is still unreferenced, including what those
    // destructions release in turn.
    virtual void clearResources();
    // Takes one reference on every resource registered now (documents stay
    // anyway), kept until `releaseHeld`: what one screen leaves survives while
    // the next one loads and builds, so what both use is read once. A resource
    // held already is not taken twice.
    virtual void holdLoaded();
    // Gives back the references `holdLoaded` took; what nobody else took then
    // waits for `clearResources`.
    virtual void releaseHeld();
    virtual void getResourceList(std::set<String>& list);
    // The getter for the kind of the path's extension; null for an unknown one.
    virtual iResource* loadResource(const String& path);
    // Gives back one reference of the resource under exactly this key.
    virtual void unloadUselessResource(const String& path);
    // A report of the loaded atlases and the counts of the other kinds, into the
    // file as UTF-16 or, without one, into "syslog".
    virtual void statistics(iFile* file);
    // Whether exactly this key (not lowered) is registered.
    virtual Bool isResourceLoaded(const String& path);
    virtual iResource* getShader(const String& path);

    // The resource type a file extension (lower case, without the dot) stands for.
    static Int getResourceType(const String& extension);

    // Installs the builder of a kind; returns the one it replaces (null when
    // none). Types 0, 2, 3, 4, 5, 6 and 9 have a slot; XML documents are built
    // by the manager itself.
    fResourceFactory setFactory(Int type, fResourceFactory factory);

private:
    iResource* getResource(const String& path, Int type);
    // The resource registered under the key, handed out with one more reference;
    // null when none is. "Wrong resource type." when it is of another kind.
    iResource* handOutRegistered(const String& key, Int type);
    iResource* create(const String& key, Int type);
    void registerResource(const String& key, iResource* resource);
    // Drops the resource from the tables and the graphics set, not from the queue.
    void forget(iResource* resource);

    std::map<String, iResource*> pathTable;
    std::map<iResource*, String> nameTable;
    std::set<iResource*> graphicsSet;
    std::set<iResource*> releasedSet;
    std::set<iResource*> heldSet;
    std::map<Int, fResourceFactory> factories;
};

// Installs the factories of the engine's resource kinds into a new manager.
void registerResourceKinds(cResourceManager& manager);

} // namespace Engine
