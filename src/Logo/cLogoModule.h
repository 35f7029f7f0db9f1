#pragma once
// The first screen's module: builds the logo screen, then the preloader that
// every later switch shows, both hidden; when it runs it shows the logo
// screen, which hands over to the menu module at its end.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cLogoModule : public Engine::cSingleton<cLogoModule>, public cModule {
public:
    using Engine::cSingleton<cLogoModule>::getInstance;

    cLogoModule();
    ~cLogoModule() noexcept override;

    Engine::UInt getCreationSteps() const override;
    void discardUnions() override;
    void onCreating() override;
    void startRunning() override;
};
