#pragma once
// The list of players rebuilt from the players' own files, for a start that
// finds "profiles.xml" missing or unreadable while players' files remain.

#include "engine/config/cProfile.h"

namespace Engine {

// The key of a player's file that holds the player's name, so that the list,
// the only other place the name is kept, can be rebuilt.
constexpr const wchar_t* kPlayerNameKey = L"Player";

struct sRecoveredProfileList {
    PROFILE_MAP profiles;
    // Above every ID of the folder's numbered files.
    UInt nextID = 1;
    // The one who plays on: the first name in the list's order that a file
    // holds, else the first stand-in; empty for an empty list.
    WString current;
};

// Every "<ID>.xml" in the profiles folder `_dir` of the user folder, under the
// name its player key holds. A file without one (written before the key was,
// or too damaged to read) is listed under a stand-in name the player can tell
// from a typed one, as is a second file of a name already listed. The files are
// only read: a damaged one is left for the player's load to deal with.
sRecoveredProfileList recoverProfileList(const String& _dir);

// The ID of a file "<decimal ID>.<anything>" of the profiles folder; 0 for
// any other name.
UInt numberedFileId(const String& _name);

// The stand-in for a player whose name can't be recovered: parentheses can't
// be typed in a name, so it never takes a player's own.
WString standInPlayerName(UInt _id);

} // namespace Engine
