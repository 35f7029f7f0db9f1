#pragma once
// What the engine asks of a particle kit: a library that loads particle files
// from a stream, a device object that draws over the engine's drawing device,
// and effect instances that the particle control moves, emits and places and
// the renderer draws. Any kit that offers these calls can stand in; until one
// is installed the engine uses its own (cPyroKit).

#include "engine/particles/PyroStream.h"
#include "engine/util/Types.h"

namespace Engine {

namespace Platform {
class iGraphicsDevice;
}

// The input stream a kit reads a particle file from: the kit's own stream, so
// that the engine's file adapter is handed to the reader as it is.
using iParticleStream = PyroParticles::IPyroStream;

// The bytes of one image embedded in a particle file.
class iParticleBitmapStream {
public:
    virtual ~iParticleBitmapStream() = default;
    virtual ULong getSize() = 0;
    // The bytes read.
    virtual ULong read(void* _destination, ULong _count) = 0;
};

// A decoded particle image: 32-bit pixels, bytes blue, green, red, alpha, rows top first.
struct sParticleImage {
    ULong width = 0;
    ULong height = 0;
    void* pixels = nullptr;
};

// One running effect: its particles, its placement and its tint.
class iParticleEffect {
public:
    virtual ~iParticleEffect() = default;
    virtual void setScale(Float _scale) = 0;
    virtual void setPosition(Float _x, Float _y, Float _z) = 0;
    // Rows (x axis, translation x), (y axis, translation y), (z axis, depth).
    virtual void setTransform(const Float (&_transform)[3][4]) = 0;
    // Draws the live particles through the kit's device object.
    virtual void render() = 0;
    // Advances the live particles by the step.
    virtual void move(Float _time, Float _step) = 0;
    // Emits the step's new particles at the point.
    virtual void emit(Float _time, Float _step, Float _x, Float _y, Float _z, Bool _emit) = 0;
    virtual void getColor(Float& _r, Float& _g, Float& _b, Float& _a) const = 0;
    virtual void setColor(Float _r, Float _g, Float _b, Float _a) = 0;
    virtual void clearParticles() = 0;
    virtual UInt getEmitterCount() const = 0;
    // Where render() would draw now, in the drawing space (left, top, right,
    // bottom), and whether it would draw anything; false when the effect cannot tell.
    virtual Bool getBounds(Float (&_box)[4], Bool& _drawn)
    {
        (void)_box;
        _drawn = true;
        return false;
    }
};

class iParticleEmitter {
public:
    virtual ~iParticleEmitter() = default;
    virtual const char* getName() const = 0;
};

// A loaded particle file; it owns its emitters and images.
class iParticleFile {
public:
    virtual ~iParticleFile() = default;
    // Turns the file's images into textures on the kit's device.
    virtual void createTextures() = 0;
    virtual UInt getEmitterCount() const = 0;
    // Null past the last emitter or for an unknown name.
    virtual iParticleEmitter* getEmitter(UInt _index) = 0;
    virtual iParticleEmitter* findEmitter(const char* _name) = 0;
    // A new instance owned by the caller; fails for an unknown name.
    virtual iParticleEffect* createEmitterInstance(const char* _name) = 0;
    virtual void getMemoryUsage(ULong& _system, ULong& _texture) const = 0;
};

// The kit's drawing object over the engine's device.
class iParticleDevice {
public:
    virtual ~iParticleDevice() = default;
    // Builds the index data shared by every quad the kit draws.
    virtual void createQuadIndices(UInt _quads) = 0;
};

class iParticleLibrary {
public:
    virtual ~iParticleLibrary() = default;
    virtual void setDevice(iParticleDevice* _device) = 0;
    // The most quads one draw of the kit holds.
    virtual UInt getMaxQuads() const = 0;
    // A new file owned by the caller; a malformed file fails.
    virtual iParticleFile* loadFile(iParticleStream& _stream) = 0;
    virtual void shutdown() = 0;
};

// Makes the two global objects of a kit.
class iParticleKit {
public:
    virtual ~iParticleKit() = default;
    virtual iParticleLibrary* createLibrary() = 0;
    virtual iParticleDevice* createDevice(Platform::iGraphicsDevice& _device) = 0;
};

// The installed kit (our own until another is installed).
iParticleKit& getParticleKit();
// Not owned; null goes back to our own kit. Takes effect for renderers made afterwards.
void installParticleKit(iParticleKit* _kit);

} // namespace Engine
