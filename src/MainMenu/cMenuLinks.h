#pragma once
// What the main menu asks of the level's save game and of the comics screen,
// reached through these links so that Play works before either exists. The
// level screen and the comics screen set them; null means "not there".

#include "engine/util/Types.h"

class cMenuLinks {
public:
    // Whether the current player has a level in progress saved.
    static inline Engine::Bool (*isSaveGameExist)() = nullptr;
    static inline void (*deleteSaveGame)() = nullptr;
    // Whether the comics screen that exists found the scenes of its kind.
    static inline Engine::Bool (*isComicsFound)() = nullptr;
    // Ends the comics screen at once; without it the comics end straight
    // through the application's end of the comics.
    static inline void (*fadeOutComics)() = nullptr;
};
