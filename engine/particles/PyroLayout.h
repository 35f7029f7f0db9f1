#pragma once
// The field order of a particle file, walked once for reading and writing.

#include "engine/particles/PyroArchive.h"
#include "engine/particles/PyroLibrary.h"

namespace PyroParticles {

constexpr ULong PYRO_MAGIC = 0x4F525950u; // "PYRO"
constexpr ULong PYRO_VERSION_MIN = 0x24000u;
constexpr ULong PYRO_VERSION_MAX = 0x28000u;
// Sub-emitters nest through their layers; deeper files are refused rather than
// allowed to exhaust the stack.
constexpr int PYRO_MAX_NESTING = 32;

// Reading fills `library` and applies the defaults of older versions; writing
// stores it at library.version. Fails with CPyroException or CPyroArchiveException.
void serializePyroLibrary(PyroArchive& archive, PyroLibrary& library);

} // namespace PyroParticles
