#pragma once
// The one way the game stores what the player keeps: the settings, and the
// player (the profile with its achievements, and the level in play). A write
// that fails (a full or read-only disk) keeps the old files and never ends the
// session: the failure goes to "syslog" under `_where`, what was earned stays
// in memory, and the next save writes it again.

#include "engine/util/Types.h"

enum eUserFiles : Engine::UInt {
    SAVE_PLAYER = 1,
    SAVE_SETTINGS = 2,
};

// `_which`: eUserFiles flags; what does not exist is skipped. False when a
// save failed.
Engine::Bool saveUserFiles(Engine::UInt _which, const char* _where);
