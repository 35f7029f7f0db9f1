#include "Game/cGame.h"

#include "Game/cBuyStepsPanel.h"
#include "Game/cGameMenu.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cGame::cGame(Engine::cView* _parent) : cView(_parent) {}

cGame::~cGame() noexcept {}

void cGame::saveGame() {}
Bool cGame::isSaveGameExist() { return false; }
void cGame::deleteSaveGame() {}
void cGame::startGame(Engine::Bool) {}

void cGame::setupEnabling(Engine::Bool _enabled, Engine::cView* _key)
{
    if (uiEnabled == _enabled)
        return;
    if (_enabled) {
        if (disablingKey != _key)
            return;
        disablingKey = nullptr;
    } else {
        if (disablingKey)
            return;
        disablingKey = _key;
    }
    uiEnabled = _enabled;
}

Engine::Bool cGame::isUIEnabled() const { return uiEnabled; }

void cGame::openBuyStepsPanel()
{
    ENGINE_TRY
        cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
        const cGameMenu* menu = cGameMenu::getInstance();
        if (!panel || (menu && menu->isVisible()))
            return;
        panel->showTransparently();
        panel->setHideCallback(&cGame::onBuyStepsPanelCancel);
        disable();
    ENGINE_CATCH("void cGame::openBuyStepsPanel()")
}

void cGame::onBuyStepsPanelCancel()
{
    ENGINE_TRY
        if (cGame* game = getInstance())
            game->enable();
    ENGINE_CATCH("void cGame::onBuyStepsPanelCancel()")
}

void cGame::OnCloseSubwindow(void* _data)
{
    ENGINE_TRY
        if (cGame* game = getInstance())
            game->setupEnabling(true, static_cast<cView*>(_data));
    ENGINE_CATCH("void cGame::OnCloseSubwindow( void * _data )")
}
