#pragma once
// The shop's module: builds the shop screen, the upgrade scroll and, while the
// story goes on, the shop character in three creation steps (each only once;
// later entries find them and only hide or restart them), brings the screen up
// to date on every entry and lets it take input once the module runs.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cShopModule : public Engine::cSingleton<cShopModule>, public cModule {
public:
    using Engine::cSingleton<cShopModule>::getInstance;

    cShopModule();
    // Hands the scroll, the character and the shop screen to the deferred deletion.
    ~cShopModule() noexcept override;

    void disable() override;
    Engine::UInt getCreationSteps() const override;
    void onCreating() override;
    void startRunning() override;
    void onPrepared() override;

    // Set when the shop is prepared, read by its tips; every switch clears it.
    Engine::Bool ready = false;

protected:
    void createShop();
    void createScroll();
    void createCharacter();
};
