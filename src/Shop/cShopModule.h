#pragma once
// The shop's module. Its three creation steps build nothing yet: the shop screen comes with its own screens.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cShopModule : public Engine::cSingleton<cShopModule>, public cModule {
public:
    using Engine::cSingleton<cShopModule>::getInstance;

    cShopModule();
    ~cShopModule() noexcept override;

    Engine::UInt getCreationSteps() const override;

    // Set when the shop is prepared, read by its tips; every switch clears it.
    Engine::Bool ready = false;
};
