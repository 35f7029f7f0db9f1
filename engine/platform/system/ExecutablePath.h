#pragma once
// Where the running program's file lies.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// The absolute path of the executable; empty when the system does not tell.
WString getExecutablePath();

} // namespace Platform
} // namespace Engine
