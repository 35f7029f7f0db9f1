#pragma once
// The menu screen's module. Its five creation steps build nothing yet: the main menu comes with its own screens.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cMenuModule : public Engine::cSingleton<cMenuModule>, public cModule {
public:
    using Engine::cSingleton<cMenuModule>::getInstance;

    cMenuModule();
    ~cMenuModule() noexcept override;

    Engine::UInt getCreationSteps() const override;
};
