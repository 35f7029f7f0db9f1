#include "Game/cGame.h"

cGame::cGame(Engine::cView* _parent) : cView(_parent) {}

cGame::~cGame() noexcept {}

void cGame::saveGame() {}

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
