#pragma once
// The menu's module. Each time it is entered it builds its screens again, one
// per frame (main menu, options, then the credits, further-games and
// achievements screens), shows the main menu disabled, and when it runs makes
// sure a player exists: it opens the current profile, asks for a first name,
// or reports a profile that did not load and lets the player choose another.
// Leaving it discards the screens.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cMenuModule : public Engine::cSingleton<cMenuModule>, public cModule {
public:
    using Engine::cSingleton<cMenuModule>::getInstance;

    cMenuModule();
    ~cMenuModule() noexcept override;

    Engine::Float restFor() const override { return restsAs(typeid(cMenuModule)) ? moduleRest() : 0.0f; }
    Engine::UInt getCreationSteps() const override;
    Engine::Bool canBuildNow() const override;
    void discardUnions() override;
    void onCreating() override;
    void startRunning() override;
    void onPrepared() override;

    // Both answers to the damaged-profile message: the profile selection.
    static void onCorruptedOk(Engine::cView* _dialog);

private:
    void checkPlayer();
};
