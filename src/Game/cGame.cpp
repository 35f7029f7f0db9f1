#include "Game/cGame.h"

cGame::cGame(Engine::cView* _parent) : cView(_parent) {}

cGame::~cGame() noexcept {}

void cGame::saveGame() {}
