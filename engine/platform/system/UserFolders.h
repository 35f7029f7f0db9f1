#pragma once
// Where the current user's application data lives.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// $XDG_DATA_HOME when it is an absolute path, else the home folder's
// ".local/share". The folder and any missing parent are created 0700; the path
// is returned even when that fails, so that the caller's open reports it.
WString getAppDataFolder();

// Creates the folder and every missing parent with the given mode.
// True when the folder exists afterwards.
bool makeFolders(const WString& path, unsigned mode);

} // namespace Platform
} // namespace Engine
