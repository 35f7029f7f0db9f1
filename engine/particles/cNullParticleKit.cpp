/*
 * Stands in for a real particle kit with objects that accept every call and do nothing. The
 * library hands out a file object without touching the stream, and that file reports no emitters
 * and returns null for each lookup, so callers must be ready for a null emitter or effect.
 */
#include "engine/particles/cNullParticleKit.h"

namespace Engine {

namespace {

class cNullParticleFile : public iParticleFile {
public:
    void createTextures() override {}
    UInt getEmitterCount() const override { return 0; }
    iParticleEmitter* getEmitter(UInt) override { return nullptr; }
    iParticleEmitter* findEmitter(const char*) override { return nullptr; }
    iParticleEffect* createEmitterInstance(const char*) override { return nullptr; }
    void getMemoryUsage(ULong& _system, ULong& _texture) const override { _system = _texture = 0; }
};

class cNullParticleDevice : public iParticleDevice {
public:
    void createQuadIndices(UInt) override {}
};

class cNullParticleLibrary : public iParticleLibrary {
public:
    void setDevice(iParticleDevice*) override {}
    UInt getMaxQuads() const override { return 0; }
    // Returns a new object on each call and keeps no pointer to it.
    iParticleFile* loadFile(iParticleStream&) override { return new cNullParticleFile(); }
    void shutdown() override {}
};

} // namespace

iParticleLibrary* cNullParticleKit::createLibrary()
{
    return new cNullParticleLibrary();
}

iParticleDevice* cNullParticleKit::createDevice(Platform::iGraphicsDevice&)
{
    return new cNullParticleDevice();
}

} // namespace Engine
