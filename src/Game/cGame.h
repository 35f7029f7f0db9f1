#pragma once
// The level view. For now a stand-in without a board: there is never a level
// in progress to save.

#include "engine/Ui/cView.h"
#include "engine/util/cSingleton.h"

class cGame : public Engine::cSingleton<cGame>, public Engine::cView {
public:
    using Engine::cSingleton<cGame>::getInstance;

    explicit cGame(Engine::cView* _parent = nullptr);
    ~cGame() noexcept override;

    // Writes the level in progress; only while the board plays.
    virtual void saveGame();
    // The saved level in progress: whether there is one, and its removal when
    // the level is abandoned. The stand-in never saves, so there is none.
    virtual Engine::Bool isSaveGameExist();
    virtual void deleteSaveGame();
    // Starts a level: a new one, or with `_continue` the saved one. The stand-in has none to start.
    virtual void startGame(Engine::Bool _continue);

    // Disables the level's interface on behalf of one view, the key, and lets
    // only that key enable it again; other calls change nothing.
    virtual void setupEnabling(Engine::Bool _enabled, Engine::cView* _key);
    virtual Engine::Bool isUIEnabled() const;

    // What the level's buy-steps button does: unless the pause menu is open,
    // the buy-steps panel fades in over the level, which takes no input until
    // the panel closes.
    void openBuyStepsPanel();
    // The buy-steps panel's hide callback.
    static void onBuyStepsPanelCancel();
    // Close callback of the pause menu the level opens; `_data` is the menu as
    // a `cView*`, the key that gives the level's interface back.
    static void OnCloseSubwindow(void* _data);

private:
    Engine::Bool uiEnabled = true;
    Engine::cView* disablingKey = nullptr;
};
