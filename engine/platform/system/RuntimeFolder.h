#pragma once
// The current user's private folder for runtime files (locks, sockets).

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// $XDG_RUNTIME_DIR when it is an absolute path (created 0700 when missing) and a
// folder of this user's; else `_fallbackParent` + "/runtime-" + uid, created 0700,
// accepted only as a real folder (not a link) owned by this user and closed to
// everyone else. Empty when no such folder can be had.
String getRuntimeFolder(const String& _fallbackParent = "/tmp");

} // namespace Platform
} // namespace Engine
