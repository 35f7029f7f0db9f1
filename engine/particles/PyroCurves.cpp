/*
 * Orders a curve's keys by time and samples the curve by searching those sorted keys. Sorting and
 * sampling both rank a key's time through orderOf, so they agree on where a NaN key sits, and
 * sampling relies on the sort having been done before. The default functions supply values that
 * fit the `empty` argument.
 */
#include "engine/particles/PyroCurves.h"

#include "engine/particles/PyroLibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PyroParticles {

float pyroEmitterCurveDefault(int index)
{
    return index == PYRO_EMITTER_RATE ? 1.0f : 0.0f;
}

float pyroLayerCurveDefault(int index)
{
    switch (index) {
    case PYRO_LAYER_LIFE:
    case PYRO_LAYER_ALPHA:
    case PYRO_LAYER_RED:
    case PYRO_LAYER_GREEN:
    case PYRO_LAYER_BLUE:
        return 1.0f;
    case PYRO_LAYER_SIZE:
        return 16.0f;
    default:
        return 0.0f;
    }
}

namespace {

// A time that is no number sorts before every other.
float orderOf(float time)
{
    return std::isnan(time) ? -std::numeric_limits<float>::infinity() : time;
}

} // namespace

void sortPyroCurve(PyroCurve& curve)
{
    // Stable, so keys with equal times keep their file order and the last of them leads from that
    // time on.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const PyroKey& a, const PyroKey& b) { return orderOf(a.time) < orderOf(b.time); });
}

float evaluatePyroCurve(const PyroCurve& curve, float time, float empty)
{
    const std::vector<PyroKey>& keys = curve.keys;
    if (keys.empty())
        return empty;
    if (curve.isConstant() || std::isnan(time))
        return keys[0].value;
    // The first key later than the time; the one before it leads.
    const auto later = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const PyroKey& k) { return t < orderOf(k.time); });
    if (later == keys.begin())
        return keys[0].value;
    const PyroKey& from = *(later - 1);
    if (later == keys.end() || from.kind == PYRO_KEY_STEP)
        return from.value;
    const PyroKey& to = *later;
    // Keys (0, 10) and (2, 20) at time 0.5 give share 0.25 and value 12.5. A leading NaN key makes
    // this infinity over infinity, so its own value holds.
    const float share = (time - orderOf(from.time)) / (to.time - orderOf(from.time));
    return std::isfinite(share) ? from.value + (to.value - from.value) * share : from.value;
}

} // namespace PyroParticles
