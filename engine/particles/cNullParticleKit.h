#pragma once
// The kit in place while no particle kit is installed: its library loads no
// effects (a file gives no emitters) and its device draws nothing.

#include "engine/particles/ParticleKit.h"

namespace Engine {

class cNullParticleKit : public iParticleKit {
public:
    iParticleLibrary* createLibrary() override;
    iParticleDevice* createDevice(Platform::iGraphicsDevice& _device) override;
};

} // namespace Engine
