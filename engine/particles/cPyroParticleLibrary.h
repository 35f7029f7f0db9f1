#pragma once
// Our kit's library: loads particle files from a stream and makes their textures
// on the device it was given. Shutting it down lets go of every texture of the
// files it loaded, so files and instances kept past the device touch it no more.

#include "engine/particles/ParticleKit.h"
#include "engine/particles/cPyroFile.h"

#include <memory>
#include <vector>

namespace PyroParticles {

class cPyroParticleLibrary : public Engine::iParticleLibrary {
public:
    // The most quads one draw holds (and the size of the device's shared buffers).
    static constexpr UInt kMaxQuads = 4096;

    ~cPyroParticleLibrary() override;

    // A device of another kit draws nothing.
    void setDevice(Engine::iParticleDevice* _device) override;
    UInt getMaxQuads() const override { return kMaxQuads; }
    // Reads the whole file; a malformed one fails with CPyroException.
    Engine::iParticleFile* loadFile(Engine::iParticleStream& _stream) override;
    void shutdown() override;

private:
    cPyroDevice* device = nullptr;
    std::vector<std::weak_ptr<sPyroFileContent>> loaded;
};

} // namespace PyroParticles
