/*
 * Makes the kit's library and drawing device with new and hands them to the caller; the kit keeps
 * no pointer to either.
 */
#include "engine/particles/cPyroKit.h"

#include "engine/particles/cPyroDevice.h"
#include "engine/particles/cPyroParticleLibrary.h"

namespace PyroParticles {

Engine::iParticleLibrary* cPyroKit::createLibrary()
{
    return new cPyroParticleLibrary();
}

Engine::iParticleDevice* cPyroKit::createDevice(Engine::Platform::iGraphicsDevice& _device)
{
    return new cPyroDevice(_device);
}

} // namespace PyroParticles
