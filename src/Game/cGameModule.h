#pragma once
// The level's module. Each entry loads the background folder of the coming
// level, builds the level screen, its board, the pause menu, the options
// dialog and the buy-time dialog, one per frame, and starts a level (the saved
// one when there is one). Leaving it discards them all.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cGameModule : public Engine::cSingleton<cGameModule>, public cModule {
public:
    Engine::Float restFor() const override { return restsAs(typeid(cGameModule)) ? moduleRest() : 0.0f; }
    using Engine::cSingleton<cGameModule>::getInstance;

    cGameModule();
    ~cGameModule() noexcept override;

    Engine::UInt getCreationSteps() const override;
    void discardUnions() override;
    void collectResources() override;
    void onCreating() override;
    void startRunning() override;
    void onRunFinish() override;
    void onPrepared() override;

    // The background folder of the level screen with that background index.
    static const char* backFolder(Engine::UInt _backIndex);
};
