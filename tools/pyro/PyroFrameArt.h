#pragma once
// The small pictures our particles are made of, drawn from code: one colour,
// shaped by alpha.
//
//   dot     a soft round blob
//   ring    a soft circle line
//   star    a bright centre with four rays
//   spark   a short horizontal streak
//   square  the whole square

#include "tools/pyro/TgaImage.h"

namespace PyroTools {

class PyroFrameArt {
public:
    // Fails with the engine's string exception for an unknown shape or a size
    // outside 1..256.
    static TgaImage draw(const Engine::String& shape, Engine::UInt size, Engine::ULong argb);
};

} // namespace PyroTools
