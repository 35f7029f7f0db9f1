#include "engine/particles/ParticleKit.h"

#include "engine/particles/cNullParticleKit.h"

namespace Engine {

namespace {

cNullParticleKit nullKit;
iParticleKit* installed = nullptr;

} // namespace

iParticleKit& getParticleKit()
{
    return installed ? *installed : nullKit;
}

void installParticleKit(iParticleKit* _kit)
{
    installed = _kit;
}

} // namespace Engine
