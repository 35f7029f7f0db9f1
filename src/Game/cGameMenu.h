#pragma once
// The pause menu over a level. For now a stand-in dialog without a layout.

#include "Common/cDialog.h"
#include "engine/util/cSingleton.h"

class cGameMenu : public Engine::cSingleton<cGameMenu>, public cDialog {
public:
    using Engine::cSingleton<cGameMenu>::getInstance;

    explicit cGameMenu(Engine::cView* _parent = nullptr);
    ~cGameMenu() noexcept override;
};
