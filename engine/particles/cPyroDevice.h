#pragma once
// The particle kit's drawing object over the engine's drawing device: one index
// buffer of quads shared by every effect, one vertex buffer refilled for each
// draw, and the textures made from the particle files' images.

#include "engine/particles/ParticleKit.h"
#include "engine/platform/gl/iGraphicsDevice.h"

#include <vector>

namespace PyroParticles {

using Engine::Float;
using Engine::UInt;
using Engine::Bool;
using Engine::Double;
using Engine::ULong;

// One corner of a particle's quad: the device's 24-byte 2D vertex.
struct sPyroVertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};

// A texture made from one frame of an image, with the scale that takes the
// frame's 0..1 coordinates to it (a device that wants powers of two gets a larger
// texture with the frame in its top-left corner).
struct sPyroTexture {
    Engine::Platform::iDeviceTexture* texture = nullptr;
    Float uScale = 1.0f;
    Float vScale = 1.0f;
    // The bytes the texture holds on the device.
    ULong bytes = 0;
};

class cPyroDevice : public Engine::iParticleDevice {
public:
    explicit cPyroDevice(Engine::Platform::iGraphicsDevice& _device);
    ~cPyroDevice() override;

    // Up to 16384 quads (16-bit indices). The buffers are made at the first
    // draw, which fails with CPyroException when the device refuses them: a
    // screen without particles (the start's first frame) never pays for them.
    void createQuadIndices(UInt _quads) override;
    UInt getQuadCapacity() const { return quads; }

    // Fails with CPyroException "Can't create shape texture".
    sPyroTexture createTexture(const Engine::sParticleImage& _image);
    // Four vertices per quad, drawn with the texture (none: plain colour) and
    // additive or alpha blending, in as many draws as the buffers need.
    void drawQuads(const std::vector<sPyroVertex>& _vertices, Engine::Platform::iDeviceTexture* _texture,
                   bool _additive);

private:
    void setStates(Engine::Platform::iDeviceTexture* _texture, bool _additive);
    void releaseBuffers();
    void makeBuffers();

    Engine::Platform::iGraphicsDevice& device;
    Engine::Platform::iIndexBuffer* indices = nullptr;
    Engine::Platform::iVertexBuffer* vertices = nullptr;
    UInt quads = 0;
    // Where the next draw's quads go: draws follow one another in the buffer,
    // which is thrown away only once it is full.
    UInt nextQuad = 0;
};

} // namespace PyroParticles
