#pragma once
// Opening the stream of a log file.

#include "engine/util/Types.h"

#include <cstdio>

namespace Engine {
namespace Platform {

// Opens the file for writing at its end, emptied first when `truncate` is set.
// A new file is readable by its owner only. Returns null when it cannot be opened.
std::FILE* openLogStream(const WString& path, bool truncate);

} // namespace Platform
} // namespace Engine
