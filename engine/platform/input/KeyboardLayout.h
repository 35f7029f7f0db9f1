#pragma once
// The language of the keyboard layout in use, as a Windows language identifier
// (0x040D is Hebrew). Only right-to-left typing asks it.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

constexpr UInt16 kLanguageHebrew = 0x040D;

// SDL tells which keys were pressed, not which language the layout writes, so
// this answers the neutral language (0): never Hebrew.
UInt16 keyboardLayoutLanguage();

} // namespace Platform
} // namespace Engine
