#pragma once
// The pause menu over a level. For now a stand-in view.

#include "engine/Ui/cView.h"
#include "engine/util/cSingleton.h"

class cGameMenu : public Engine::cSingleton<cGameMenu>, public Engine::cView {
public:
    using Engine::cSingleton<cGameMenu>::getInstance;

    explicit cGameMenu(Engine::cView* _parent = nullptr);
    ~cGameMenu() noexcept override;
};
