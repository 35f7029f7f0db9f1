#pragma once
// What the menu and its screens ask of the level's save game, the comics
// screen and the tutorials, and what the screens ask of the main menu, reached
// through these links so that each works before the other exists. The owner of
// each answer sets its link while it lives; null means "not there", so an
// absent main menu is not visible.

#include "engine/util/Types.h"

class cMenuLinks {
public:
    static inline Engine::Bool (*isMainMenuVisible)() = nullptr;
    // Shows the main menu again when a screen reached from it goes back.
    static inline void (*showMainMenu)() = nullptr;
    // Whether a tutorial tip is open.
    static inline Engine::Bool (*isTipOpened)() = nullptr;
    // Whether the current player has a level in progress saved.
    static inline Engine::Bool (*isSaveGameExist)() = nullptr;
    static inline void (*deleteSaveGame)() = nullptr;
    // Whether the comics screen that exists found the scenes of its kind.
    static inline Engine::Bool (*isComicsFound)() = nullptr;
    // Ends the comics screen at once; without it the comics end straight
    // through the application's end of the comics.
    static inline void (*fadeOutComics)() = nullptr;
};
