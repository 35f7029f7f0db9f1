#pragma once
// The whole content of the file that serves a data path.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

// Failures of the file manager (a missing file) pass on.
std::vector<Byte> readWholeFile(const String& _path);

} // namespace Engine
