#include "engine/resources/cResourceManager.h"

#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/cXML.h"

#include <vector>

namespace Engine {

cResourceManager::~cResourceManager()
{
    ENGINE_TRY
        std::set<iResource*> doomed = releasedSet;
        for (const auto& entry : pathTable)
            doomed.insert(entry.second);
        pathTable.clear();
        nameTable.clear();
        releasedSet.clear();
        for (iResource* resource : doomed)
            resource->destroy();
    ENGINE_CATCH("cResourceManager::~cResourceManager()")
}

iXML* cResourceManager::getXML(const String& path)
{
    ENGINE_TRY
        const String key = toLowerAscii(path);
        const auto found = pathTable.find(key);
        if (found != pathTable.end()) {
            if (found->second->getType() != RESOURCE_XML)
                throw "Wrong resource type.";
            found->second->addRef();
            return static_cast<cXML*>(found->second);
        }
        cXML* document = new cXML(key);
        iResource* resource = document;
        pathTable[key] = resource;
        nameTable[resource] = key;
        return document;
    ENGINE_CATCH("iXML * cResourceManager::getXML(const String &path)")
}

void cResourceManager::removeResourceFromList(const String& path)
{
    ENGINE_TRY
        const auto found = pathTable.find(path);
        if (found == pathTable.end())
            return;
        nameTable.erase(found->second);
        pathTable.erase(found);
    ENGINE_CATCH("void cResourceManager::removeResourceFromList(const String& path)")
}

void cResourceManager::removeResourceFromList(iResource* resource)
{
    ENGINE_TRY
        const auto found = nameTable.find(resource);
        if (found == nameTable.end())
            return;
        pathTable.erase(found->second);
        nameTable.erase(found);
        releasedSet.erase(resource);
    ENGINE_CATCH("void cResourceManager::removeResourceFromList(iResource* resource)")
}

void cResourceManager::onResourceReleased(iResource* resource)
{
    if (resource && resource->getType() != RESOURCE_XML)
        releasedSet.insert(resource);
}

} // namespace Engine
