#include "Game/cGameMenu.h"

cGameMenu::cGameMenu(Engine::cView* _parent) : cDialog(_parent) {}

cGameMenu::~cGameMenu() noexcept {}
