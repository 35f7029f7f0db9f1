#pragma once
// What our particle kit makes of a library's curves. The file fixes only where
// each curve lies; this is the one place that gives them a meaning, so the
// writer of our data and the simulation agree. Values are indices into
// PyroEmitter::curves and PyroLayer::curves (curve n of the file is index n - 1);
// every other curve and value is read and kept but drives nothing.

namespace PyroParticles {

enum ePyroEmitterCurve : int {
    // Multiplies the particles per second of every layer.
    PYRO_EMITTER_RATE = 0,
};

enum ePyroLayerCurve : int {
    // Over the effect's clock, read when a particle is born.
    PYRO_LAYER_PARTICLES_PER_SECOND = 0,
    PYRO_LAYER_LIFE = 1,          // seconds
    PYRO_LAYER_SPEED = 2,         // initial speed, pixels per second
    PYRO_LAYER_DIRECTION = 3,     // degrees, 0 = right, 90 = down
    PYRO_LAYER_SPREAD = 4,        // degrees around the direction
    PYRO_LAYER_SPAWN_RADIUS = 12, // pixels around the emission point

    // Over the particle's age, from 0 at birth to 1 at the end of its life.
    PYRO_LAYER_SIZE = 5,          // pixels
    PYRO_LAYER_ALPHA = 6,         // 0..1
    PYRO_LAYER_RED = 7,           // 0..1
    PYRO_LAYER_GREEN = 8,         // 0..1
    PYRO_LAYER_BLUE = 9,          // 0..1
    PYRO_LAYER_SPIN = 10,         // degrees per second
    PYRO_LAYER_GRAVITY = 11,      // pixels per second squared, downwards
};

// A key's kind: how the curve goes from this key to the next.
enum ePyroKeyKind : unsigned {
    PYRO_KEY_LINEAR = 0,
    PYRO_KEY_STEP = 1,
};

// The layer's flag after its name (PyroLayer::additive) draws it with additive blending.

struct PyroCurve;

// What a curve without keys stands for: a layer that leaves a meaning out still
// draws something sensible (a white 16-pixel particle living one second, at the
// emission rate unchanged); every other curve stands for 0.
float pyroEmitterCurveDefault(int index);
float pyroLayerCurveDefault(int index);

// Puts the keys in time order (a key without a valid time first), as
// evaluatePyroCurve needs them; the kit does it once when it loads a file.
void sortPyroCurve(PyroCurve& curve);

// The value at `time` of a sorted curve: the first key's value before it, the
// last key's after it, and between two keys the kind of the earlier one decides
// (linear or step). A curve of one key is that key's value; one without keys is
// `empty`. The keys are found by halving, so a file of long curves costs little.
float evaluatePyroCurve(const PyroCurve& curve, float time, float empty);

} // namespace PyroParticles
