#include "Game/cGameMenu.h"

cGameMenu::cGameMenu(Engine::cView* _parent) : cView(_parent) {}

cGameMenu::~cGameMenu() noexcept {}
