#pragma once
// The module that plays a comics. Its caller builds the comics screen first;
// the module's one creation step builds the screen's scenes, running starts
// the story, the module's enabling passes to the screen, and leaving the
// module discards the screen, so that every comics is built afresh.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cComicsModule : public Engine::cSingleton<cComicsModule>, public cModule {
public:
    using Engine::cSingleton<cComicsModule>::getInstance;

    cComicsModule();
    ~cComicsModule() noexcept override;

    void enabled() override;
    void disabled() override;
    Engine::UInt getCreationSteps() const override;
    void discardUnions() override;
    void onCreating() override;
    void startRunning() override;
};
