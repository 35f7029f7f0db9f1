#pragma once
// Reads a particle library. Every count and length in the file is weighed
// against the bytes that are really there, so a damaged or hostile file fails
// with the archive text instead of asking for memory it does not describe.

#include "engine/particles/PyroLibrary.h"
#include "engine/particles/PyroStream.h"

namespace PyroParticles {

class PyroReader {
public:
    // Takes the whole stream first (its Tell cannot be trusted to tell what is left).
    static PyroLibrary load(IPyroStream& stream);
    static PyroLibrary load(const String& bytes);
};

} // namespace PyroParticles
