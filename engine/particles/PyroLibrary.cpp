/*
 * Looks up a top-level emitter by name, in list order, and throws instead of returning an empty
 * result.
 */
#include "engine/particles/PyroLibrary.h"

#include "engine/particles/PyroException.h"

namespace PyroParticles {

const PyroEmitter& PyroLibrary::findEmitter(const String& name) const
{
    for (const PyroEmitter& e : emitters)
        if (e.name == name)
            return e;
    throw CPyroException("Unable to find Pyro emitter '" + name + "'");
}

} // namespace PyroParticles
