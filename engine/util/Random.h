#pragma once
// The engine's one pseudo-random generator. It reproduces the classic C run-time
// sequence (15-bit values, seed 1 gives 41, 18467, 6334, ...), so every platform draws
// the same numbers. All randomness of the engine and the game comes from here.

#include "engine/util/Types.h"

namespace Engine {

constexpr Int kRandomMax = 32767;

// Restarts the sequence; before any seeding the generator behaves as if seeded with 1.
void seedRandom(UInt seed);
// The next value, 0 to kRandomMax.
Int nextRandom();

// a + g × (b − a) / kRandomMax for the next value g, so both ends can come out.
// A seed above 0 first reseeds the generator with its whole part (low 32 bits);
// 0, a negative seed or NaN leaves the sequence running.
Float randomRange(Float a, Float b, Float seed = 0.0f);
// The next value divided by kRandomMax (0 to 1 inclusive), with the same seed rule.
Float randomFloat(Float seed = 0.0f);

} // namespace Engine
