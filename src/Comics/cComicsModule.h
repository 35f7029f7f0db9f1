#pragma once
// The comics' module. Its one creation step builds nothing yet: the comics screen comes with the story.

#include "Common/cModule.h"
#include "engine/util/cSingleton.h"

class cComicsModule : public Engine::cSingleton<cComicsModule>, public cModule {
public:
    using Engine::cSingleton<cComicsModule>::getInstance;

    cComicsModule();
    ~cComicsModule() noexcept override;

    Engine::UInt getCreationSteps() const override;
};
