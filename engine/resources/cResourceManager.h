#pragma once
// The owner of every loaded resource, shared by lower-cased path.
// For now it serves XML documents only; the other kinds plug in here.

#include "engine/resources/iResource.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <set>

namespace Engine {

class iXML;

class cResourceManager : public cSingleton<cResourceManager> {
public:
    cResourceManager() = default;
    // Deletes every resource still registered or waiting to be cleared.
    ~cResourceManager() override;

    // The document of the path, read on the first request and kept until the
    // manager goes; every request adds one reference.
    virtual iXML* getXML(const String& path);
    // Forgets the resource registered under exactly this key (not lowered).
    virtual void removeResourceFromList(const String& path);
    // Forgets a resource; its destructor calls this.
    virtual void removeResourceFromList(iResource* resource);
    // A resource whose count reached zero waits here to be destroyed; XML
    // documents never wait.
    virtual void onResourceReleased(iResource* resource);

private:
    std::map<String, iResource*> pathTable;
    std::map<iResource*, String> nameTable;
    std::set<iResource*> releasedSet;
};

} // namespace Engine
