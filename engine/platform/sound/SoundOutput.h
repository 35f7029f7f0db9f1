#pragma once
// The audio output over OpenAL.

#include "engine/sound/iSoundDevice.h"

#include <memory>

namespace Engine {
namespace Platform {

// A closed OpenAL device.
std::unique_ptr<iSoundDevice> createSoundOutput();

} // namespace Platform
} // namespace Engine
