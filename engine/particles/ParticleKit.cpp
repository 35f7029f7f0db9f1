/*
 * Keeps a pointer to the installed particle kit and falls back to the built-in one when it is
 * null.
 */
#include "engine/particles/ParticleKit.h"

#include "engine/particles/cPyroKit.h"

namespace Engine {

namespace {

PyroParticles::cPyroKit ownKit;
iParticleKit* installed = nullptr;

} // namespace

iParticleKit& getParticleKit()
{
    return installed ? *installed : ownKit;
}

void installParticleKit(iParticleKit* _kit)
{
    installed = _kit;
}

} // namespace Engine
