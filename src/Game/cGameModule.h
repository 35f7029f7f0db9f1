#pragma once
// The level's module. Its five creation steps build nothing yet: the level screen comes with level play.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cGameModule : public Engine::cSingleton<cGameModule>, public cModule {
public:
    using Engine::cSingleton<cGameModule>::getInstance;

    cGameModule();
    ~cGameModule() noexcept override;

    Engine::UInt getCreationSteps() const override;
};
