#pragma once
// Folder calls of the operating system: listing, making folders, removing and
// renaming files. Paths are UTF-8.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {
namespace Platform {

enum class eEntryKind : Int {
    FILE,
    FOLDER,
    // Anything else, and links to folders: walks must not leave the tree
    // through a link, nor loop on one.
    OTHER,
};

struct sFolderEntry {
    String name;
    eEntryKind kind = eEntryKind::OTHER;
};

// The names in the folder, "." and ".." left out, in the order the system
// gives them. A link to a file counts as a file. False when the folder can't
// be read, with the system's error number in `error`.
bool listFolder(const String& utf8_path, std::vector<sFolderEntry>& entries, Int* error = nullptr);

// True for the error number of a path that does not exist.
bool isNoSuchPath(Int error);
// True for the error numbers of a write that found no room (a full disk or quota).
bool isNoRoomError(Int error);
// True for the error numbers of a write the folder refuses (a read-only disk, no permission).
bool isRefusedWriteError(Int error);
// True for the error numbers of a file written where a folder stands.
bool isFolderInPlaceError(Int error);

// Makes one folder; true when it exists afterwards.
bool makeFolder(const String& utf8_path, unsigned mode);

// True for a regular file (or a link to one) that can be opened for reading.
bool isReadableFile(const String& utf8_path);

// The system's error number goes to `error` on failure.
bool removeFile(const String& utf8_path, Int* error = nullptr);
bool renameFile(const String& utf8_from, const String& utf8_to, Int* error = nullptr);

} // namespace Platform
} // namespace Engine
