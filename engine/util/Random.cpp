#include "engine/util/Random.h"

#include <cmath>

namespace Engine {

namespace {

UInt state = 1;

void reseedFrom(Float seed)
{
    if (!(seed > 0.0f))
        return;
    // The whole part modulo 2^32, computed without an out-of-range conversion; an
    // infinite seed has no low bits and counts as 0.
    const Double whole = std::trunc(static_cast<Double>(seed));
    const Double low = std::isfinite(whole) ? std::fmod(whole, 4294967296.0) : 0.0;
    seedRandom(static_cast<UInt>(low));
}

} // namespace

void seedRandom(UInt seed)
{
    state = seed;
}

Int nextRandom()
{
    state = state * 214013u + 2531011u;
    return static_cast<Int>((state >> 16) & 0x7FFFu);
}

Float randomRange(Float a, Float b, Float seed)
{
    reseedFrom(seed);
    const Double g = nextRandom();
    return static_cast<Float>(a + g * (static_cast<Double>(b) - a) / kRandomMax);
}

Float randomFloat(Float seed)
{
    reseedFrom(seed);
    return static_cast<Float>(static_cast<Double>(nextRandom()) / kRandomMax);
}

} // namespace Engine
