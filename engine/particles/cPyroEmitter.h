#pragma once
// One emitter of a loaded particle file, as the file hands it out by index or name.

#include "engine/particles/ParticleKit.h"
#include "engine/particles/PyroLibrary.h"

namespace PyroParticles {

class cPyroEmitter : public Engine::iParticleEmitter {
public:
    explicit cPyroEmitter(const PyroEmitter& _emitter) : emitter(&_emitter) {}
    const char* getName() const override { return emitter->name.c_str(); }
    const PyroEmitter& get() const { return *emitter; }

private:
    const PyroEmitter* emitter;
};

} // namespace PyroParticles
