#pragma once
// One running effect of our kit: the particles of every layer of an emitter,
// born, moved and faded by the curves (PyroCurves.h says what each one means),
// and drawn as quads through the kit's device where the renderer placed the
// effect. Randomness comes from the engine's generator, so a seeded run repeats.

#include "engine/particles/ParticleKit.h"
#include "engine/particles/cPyroFile.h"

#include <memory>
#include <vector>

namespace PyroParticles {

struct sPyroParticle {
    // In the effect's space, where the emission point lies.
    Float x = 0.0f, y = 0.0f, z = 0.0f;
    Float vx = 0.0f, vy = 0.0f;
    // Seconds lived and to live.
    Float age = 0.0f, life = 0.0f;
    // Degrees.
    Float angle = 0.0f;
};

class cPyroEmitterInstance : public Engine::iParticleEffect {
public:
    // The most live particles of one instance, all layers together; emission
    // beyond it is dropped.
    static constexpr UInt kMaxParticles = 1000;

    cPyroEmitterInstance(std::shared_ptr<const sPyroFileContent> _content, const PyroEmitter& _emitter);

    // Drawn position = particle position × scale, then placed by the position
    // or by the transform, whichever was given last.
    void setScale(Float _scale) override { scale = _scale; }
    void setPosition(Float _x, Float _y, Float _z) override;
    void setTransform(const Float (&_transform)[3][4]) override;
    void render() override;
    void move(Float _time, Float _step) override;
    void emit(Float _time, Float _step, Float _x, Float _y, Float _z, Bool _emit) override;
    void getColor(Float& _r, Float& _g, Float& _b, Float& _a) const override;
    // Multiplies every particle's colour and alpha.
    void setColor(Float _r, Float _g, Float _b, Float _a) override;
    void clearParticles() override;
    UInt getEmitterCount() const override { return 1; }
    // The corners of every live particle's quad, as render() would place them.
    Bool getBounds(Float (&_box)[4], Bool& _drawn) override;

    UInt getParticleCount() const;
    UInt getLayerCount() const { return UInt(layers.size()); }
    const std::vector<sPyroParticle>& getParticles(UInt _layer) const { return layers[_layer].particles; }

private:
    struct sLayer {
        const PyroLayer* layer = nullptr;
        // Index of the layer's image in the library; -1 for none.
        Int image = -1;
        // Particles owed by the emission rate, carried from step to step.
        Double pending = 0.0;
        std::vector<sPyroParticle> particles;
    };

    void bear(sLayer& _layer, Float _time, Float _age, Float _x, Float _y, Float _z);
    void drawLayer(cPyroDevice& _device, const sLayer& _layer);
    void addQuad(std::vector<sPyroVertex>& _out, const sLayer& _layer, const sPyroParticle& _p,
                 const sPyroTexture* _texture) const;
    void place(Float _x, Float _y, Float _z, sPyroVertex& _out) const;

    std::shared_ptr<const sPyroFileContent> content;
    const PyroEmitter& emitter;
    std::vector<sLayer> layers;
    Float scale = 1.0f;
    Float position[3] = {0.0f, 0.0f, 0.0f};
    Float transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool useTransform = false;
    Float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The quads of one draw, kept so that a frame allocates nothing.
    std::vector<sPyroVertex> scratch;
};

} // namespace PyroParticles
