#pragma once
// The input system over SDL: keyboard, mouse, the first joystick and the cursor.

#include "engine/input/iInputSystem.h"

#include <memory>

namespace Engine {
namespace Platform {

// Starts SDL's event and joystick parts (the window's video part is started elsewhere).
std::unique_ptr<iInputSystem> createInputSystem();

} // namespace Platform
} // namespace Engine
