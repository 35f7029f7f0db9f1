#pragma once
// The particle kit's failure. It is the engine's string exception with nothing
// added, so a load that fails inside an engine method reaches the error call
// stack with its text instead of being reduced to the signature lines.

#include "engine/util/cString.h"

namespace PyroParticles {

class CPyroException : public Engine::cString {
public:
    explicit CPyroException(const Engine::String& message) : Engine::cString(message) {}
    const char* GetMessage() const { return c_str(); }
};

} // namespace PyroParticles
