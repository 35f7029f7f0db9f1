#pragma once
// The mouse cursor's position on the desktop.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// Screen coordinates; 0, 0 when the video system has not been started.
void getCursorScreenPosition(Int& x, Int& y);

} // namespace Platform
} // namespace Engine
