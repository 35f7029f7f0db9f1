#pragma once
// Writes a particle library in the layout the kit reads, at library.version.
// Older versions have no room for some curves; those are left out as the reader
// expects (see PyroLayout).

#include "engine/particles/PyroLibrary.h"

namespace PyroTools {

class PyroWriter {
public:
    static PyroParticles::String save(const PyroParticles::PyroLibrary& library);
};

} // namespace PyroTools
