#pragma once
// The pause menu over a level: Resume closes it (the opener's close callback
// gives the level back), Options opens the options dialog while the menu waits
// faded out, and Exit asks whether to leave the level for the shop. A click
// outside never closes it.

#include "Common/cDialog.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cTextAnimButton;
}

class cGameMenu : public Engine::cSingleton<cGameMenu>, public cDialog {
public:
    Engine::Float restFor() const override { return restsAs(typeid(cGameMenu)) ? dialogRest() : 0.0f; }
    using Engine::cSingleton<cGameMenu>::getInstance;

    // Loads "Game/GameMenu.xml".
    explicit cGameMenu(Engine::cView* _parent = nullptr);
    ~cGameMenu() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    void closedByMouse() override;

    Engine::cTextAnimButton* getResumeButton() const { return resumeButton; }
    Engine::cTextAnimButton* getOptionsButton() const { return optionsButton; }
    Engine::cTextAnimButton* getExitButton() const { return exitButton; }

    // Release handler of the three buttons; `_self` is the button.
    static void onButton(Engine::cView* _self);
    // The leave question's answers; `_dialog` is the question.
    static void onShopOk(Engine::cView* _dialog);
    static void onShopCancel(Engine::cView* _dialog);
    // Close callback of the options dialog; `_data` is the menu.
    static void onOptionsClose(void* _data);

private:
    Engine::cTextAnimButton* resumeButton = nullptr;
    Engine::cTextAnimButton* optionsButton = nullptr;
    Engine::cTextAnimButton* exitButton = nullptr;
};
