#pragma once
// A disk fault for tests, at the level where the system would report it: every
// change below one folder fails as on a full disk or on a read-only one, while
// reading goes on as before. Nothing in the program sets it.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

enum class eFolderFault : Int {
    NONE,
    // What needs room fails with ENOSPC (a new or rewritten file, a folder);
    // removing and renaming still work, as they do on a full disk.
    FULL,
    // Every change fails with EROFS.
    READ_ONLY,
};

// One folder at a time; NONE lifts the fault.
void setFolderFault(const String& utf8_folder, eFolderFault fault);

// The error number a change of the path meets, 0 when none. `needsRoom` for a
// change that adds data.
Int folderFaultOf(const String& utf8_path, bool needsRoom);

} // namespace Platform
} // namespace Engine
