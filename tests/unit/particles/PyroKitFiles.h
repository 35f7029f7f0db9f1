#pragma once
// Particle files for the kit's tests, written from a short description (the
// format of tools/pyro/PyroDescription.h) and loaded through a library.

#include "engine/particles/ParticleKit.h"
#include "engine/particles/cPyroEmitterInstance.h"
#include "tools/pyro/PyroDescription.h"
#include "tools/pyro/PyroWriter.h"
#include "unit/particles/PyroBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace PyroTest {

inline PyroParticles::PyroLibrary describedLibrary(const std::string& text)
{
    return PyroTools::PyroDescription::parse(text, "");
}

inline std::unique_ptr<Engine::iParticleFile> loadLibrary(Engine::iParticleLibrary& library,
                                                          const PyroParticles::PyroLibrary& content)
{
    ChunkStream stream(PyroTools::PyroWriter::save(content));
    return std::unique_ptr<Engine::iParticleFile>(library.loadFile(stream));
}

inline std::unique_ptr<Engine::iParticleFile> loadDescribed(Engine::iParticleLibrary& library,
                                                            const std::string& text)
{
    return loadLibrary(library, describedLibrary(text));
}

// An instance of the named emitter as our kit makes it.
inline std::unique_ptr<PyroParticles::cPyroEmitterInstance> instanceOf(Engine::iParticleFile& file,
                                                                      const char* name)
{
    Engine::iParticleEffect* effect = file.createEmitterInstance(name);
    auto* ours = dynamic_cast<PyroParticles::cPyroEmitterInstance*>(effect);
    EXPECT_NE(ours, nullptr);
    if (!ours)
        delete effect;
    return std::unique_ptr<PyroParticles::cPyroEmitterInstance>(ours);
}

// Steps the effect the way the particle control does: move, then emit at the point.
struct EffectClock {
    Engine::Float time = 0.0f;

    void run(Engine::iParticleEffect& effect, int steps, Engine::Float step, Engine::Float x = 0.0f,
             Engine::Float y = 0.0f, bool emitting = true)
    {
        for (int i = 0; i < steps; ++i) {
            time += step;
            effect.move(time, step);
            effect.emit(time, step, x, y, 0.0f, emitting);
        }
    }
};

} // namespace PyroTest
