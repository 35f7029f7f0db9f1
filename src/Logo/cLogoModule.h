#pragma once
// The first screen's module. Its second creation step makes the preloader,
// hidden, which every later switch shows. The logo screen itself comes later;
// until then the module hands over to the menu as soon as it runs.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cLogoModule : public Engine::cSingleton<cLogoModule>, public cModule {
public:
    using Engine::cSingleton<cLogoModule>::getInstance;

    cLogoModule();
    ~cLogoModule() noexcept override;

    Engine::UInt getCreationSteps() const override;
    void onCreating() override;
    void startRunning() override;
};
