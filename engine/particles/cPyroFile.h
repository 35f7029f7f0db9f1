#pragma once
// A particle file loaded by our kit: the library as read, the textures made from
// its images, and the emitters by which effect instances are made.

#include "engine/particles/ParticleKit.h"
#include "engine/particles/PyroLibrary.h"
#include "engine/particles/cPyroDevice.h"
#include "engine/particles/cPyroEmitter.h"

#include <memory>
#include <vector>

namespace PyroParticles {

// What a file and the instances made from it share; an instance keeps it alive,
// so it may outlive its file.
struct sPyroFileContent {
    PyroLibrary library;
    // Per image of the library, per frame; empty until the textures are made.
    std::vector<std::vector<sPyroTexture>> textures;
    // Null once the library that loaded the file has shut down.
    cPyroDevice* device = nullptr;

    ~sPyroFileContent() { releaseTextures(); }
    void releaseTextures();
};

class cPyroFile : public Engine::iParticleFile {
public:
    explicit cPyroFile(std::shared_ptr<sPyroFileContent> _content);

    // Each frame of each image becomes a texture and its file bytes are let go.
    // Fails with CPyroException: "Unable to load bitmap" for a frame that is no
    // image we decode, "Can't create shape texture" when the device refuses it.
    // An empty frame is left out: the rest is made, then it fails with
    // "Empty bitmap in image '<name>'" naming the first such image.
    // Images with an external source get no texture and draw plain particles.
    void createTextures() override;
    UInt getEmitterCount() const override;
    Engine::iParticleEmitter* getEmitter(UInt _index) override;
    Engine::iParticleEmitter* findEmitter(const char* _name) override;
    // Fails with CPyroException "Unable to find Pyro emitter '%s'".
    Engine::iParticleEffect* createEmitterInstance(const char* _name) override;
    // System: the image bytes still held in memory; texture: the bytes of the
    // textures on the device.
    void getMemoryUsage(ULong& _system, ULong& _texture) const override;

private:
    std::shared_ptr<sPyroFileContent> content;
    std::vector<cPyroEmitter> emitters;
};

} // namespace PyroParticles
