/*
 * Counts references and locks for a resource, and at the last release hands it to the manager or,
 * without one, deletes it.
 */
#include "engine/resources/cResource.h"

#include "engine/resources/cResourceManager.h"

namespace Engine {

cResource::cResource(const String& _path) : path(_path) {}

cResource::~cResource()
{
    // The manager's tables hold bare pointers, which must not outlive the object.
    if (cResourceManager::exists())
        cResourceManager::getInstance()->removeResourceFromList(this);
}

iResource* cResource::addRef()
{
    ++referenceCount;
    return this;
}

Bool cResource::release()
{
    if (--referenceCount != 0)
        return false;
    // Without a manager the object is deleted in here, so no member may be touched afterwards.
    if (cResourceManager::exists())
        cResourceManager::getInstance()->onResourceReleased(this);
    else
        destroy();
    return true;
}

iResource* cResource::lock()
{
    ++lockCount;
    return this;
}

Bool cResource::unlock()
{
    return --lockCount <= 0;
}

Bool cResource::isLocked() const
{
    return lockCount > 0;
}

Bool cResource::isReferenced() const
{
    return referenceCount > 0;
}

const String& cResource::getName() const
{
    return path;
}

void cResource::destroy()
{
    delete this;
}

} // namespace Engine
