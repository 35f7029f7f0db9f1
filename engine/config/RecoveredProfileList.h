#pragma once
// The list of players rebuilt from the players' own files, for a start that
// finds "profiles.xml" missing or unreadable while players' files remain.

#include "engine/config/cProfile.h"

#include <vector>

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
// too damaged to read, or far larger than a record can be, which is not read)
// is listed under a stand-in name the player can tell
// from a typed one, as is a second file of a name already listed. The files are
// only read: a damaged one is left for the player's load to deal with.
sRecoveredProfileList recoverProfileList(const String& _dir);

// Whether the file "<decimal ID>.<anything>" of the profiles folder belongs to
// a player, and under which ID. Every ID a list may give (0 to 4294967295) has
// its file; only the spelling the game writes counts.
Bool numberedFileId(const String& _name, UInt& _id);

// A player as a file names it: the ID and the name as written there.
struct sNamedPlayer {
    UInt id = 0;
    WString name;
};

// Lists the players, in the order given, each under its name cleaned to what a
// name box takes (see cleanProfileNames). A stand-in that carries the player's
// own ID is the game's own and is kept as it is. A blank name becomes the
// player's stand-in, and a name listed already takes the stand-in after it, so
// no player is lost to another's name. Each `name` becomes the listed one.
void listUnderOwnNames(std::vector<sNamedPlayer>& _players, PROFILE_MAP& _profiles);

// The stand-in for a player whose name can't be recovered: parentheses can't
// be typed in a name, so it never takes a player's own.
WString standInPlayerName(UInt _id);

} // namespace Engine
