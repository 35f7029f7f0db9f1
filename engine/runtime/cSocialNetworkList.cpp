/*
 * Loads one XML document, hands it to each non-null entry of the map, and deletes the entries at
 * the end.
 */
#include "engine/runtime/cSocialNetworkList.h"

#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

cSocialNetworkList::cSocialNetworkList()
{
    ENGINE_TRY
        iXML* document = cResourceManager::getInstance()->getXML("SocialNetwork.xml");
        for (auto& entry : networks)
            if (entry.second)
                entry.second->loadXML(document);
    ENGINE_CATCH("cSocialNetworkList::cSocialNetworkList()")
}

cSocialNetworkList::~cSocialNetworkList()
{
    // Clearing a map of raw pointers would not free the objects.
    for (auto& entry : networks)
        delete entry.second;
    networks.clear();
}

} // namespace Engine
