#pragma once
// What the menu screens and the achievement manager ask of the main menu and
// of the tutorials, reached through these links so that they work before
// either exists. The main menu and the tutorial manager set them while they
// live; null means "not there", so an absent main menu is not visible.

#include "engine/util/Types.h"

class cMenuLinks {
public:
    static inline Engine::Bool (*isMainMenuVisible)() = nullptr;
    // Shows the main menu again when a screen reached from it goes back.
    static inline void (*showMainMenu)() = nullptr;
    // Whether a tutorial tip is open.
    static inline Engine::Bool (*isTipOpened)() = nullptr;
};
