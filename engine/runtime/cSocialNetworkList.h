#pragma once
// Named social-network objects, each given its settings from one XML document
// that is loaded when the list is made.

#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <map>

namespace Engine {

class iXML;

class iSocialNetwork {
public:
    virtual ~iSocialNetwork() = default;
    virtual void loadXML(iXML* _xml) = 0;
};

class cSocialNetworkList : public cSingleton<cSocialNetworkList> {
public:
    // Fails when the document is missing or broken.
    cSocialNetworkList();
    // Deletes every object, in name order.
    ~cSocialNetworkList() override;

private:
    std::map<String, iSocialNetwork*> networks;
};

} // namespace Engine
