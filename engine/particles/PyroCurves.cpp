#include "engine/particles/PyroCurves.h"

#include "engine/particles/PyroLibrary.h"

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

float evaluatePyroCurve(const PyroCurve& curve, float time, float empty)
{
    const std::vector<PyroKey>& keys = curve.keys;
    if (keys.empty())
        return empty;
    if (curve.isConstant())
        return keys[0].value;
    // The last key at or before the time; the key after it then lies strictly
    // later, even in a file whose keys are out of order.
    std::size_t at = keys.size();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time <= time)
            at = i;
    if (at == keys.size())
        return keys[0].value;
    const PyroKey& from = keys[at];
    if (at + 1 == keys.size() || from.kind == PYRO_KEY_STEP)
        return from.value;
    const PyroKey& to = keys[at + 1];
    if (!(to.time > time))
        return from.value;
    const float share = (time - from.time) / (to.time - from.time);
    return from.value + (to.value - from.value) * share;
}

} // namespace PyroParticles
