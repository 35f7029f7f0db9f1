#pragma once
// Our own particle kit: reads ".pyro" files, simulates their emitters and draws
// them through the engine's drawing device. It is the kit the engine uses unless
// another one is installed.

#include "engine/particles/ParticleKit.h"

namespace PyroParticles {

class cPyroKit : public Engine::iParticleKit {
public:
    Engine::iParticleLibrary* createLibrary() override;
    Engine::iParticleDevice* createDevice(Engine::Platform::iGraphicsDevice& _device) override;
};

} // namespace PyroParticles
