/*
 * Simulates and draws the particles of one emitter. emit() turns the rate curves into whole births
 * and bear() gives a newborn its place and velocity; move() ages particles, moves them and drops
 * the dead. render() and getBounds() both build quads through addQuad() and place(), so the box
 * matches what is drawn. A stored particle has age < life, which keeps age / life within 0..1.
 * Newborns already carry their share of the step, so a move() for the same step belongs before
 * emit().
 */
#include "engine/particles/cPyroEmitterInstance.h"

#include "engine/particles/PyroCurves.h"
#include "engine/util/MathUtils.h"
#include "engine/util/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PyroParticles {

namespace {

using Engine::kDegToRad;
using Engine::kTwoPi;

Float layerCurve(const PyroLayer& _layer, int _index, Float _time)
{
    return evaluatePyroCurve(_layer.curves[std::size_t(_index)], _time, pyroLayerCurveDefault(_index));
}

// Clamps to 0..1 and rounds to a byte: 0.5 gives 127.5 + 0.5 = 128. A NaN fails the first
// comparison and becomes 0.
ULong colorByte(Float _value)
{
    const Float v = _value > 0.0f ? (_value < 1.0f ? _value : 1.0f) : 0.0f;
    return ULong(v * 255.0f + 0.5f);
}

} // namespace

// _emitter must belong to _content's library: the instance keeps a reference to it and pointers to
// its layers, and holding the content is what keeps them valid.
cPyroEmitterInstance::cPyroEmitterInstance(std::shared_ptr<const sPyroFileContent> _content,
                                           const PyroEmitter& _emitter)
    : content(std::move(_content)), emitter(_emitter)
{
    for (const PyroLayer& l : emitter.layers) {
        sLayer layer;
        layer.layer = &l;
        layer.image = l.hasImage ? l.image.index : -1;
        layers.push_back(layer);
    }
}

void cPyroEmitterInstance::setPosition(Float _x, Float _y, Float _z)
{
    position[0] = _x;
    position[1] = _y;
    position[2] = _z;
    useTransform = false;
}

void cPyroEmitterInstance::setTransform(const Float (&_transform)[3][4])
{
    std::memcpy(transform, _transform, sizeof transform);
    useTransform = true;
}

void cPyroEmitterInstance::getColor(Float& _r, Float& _g, Float& _b, Float& _a) const
{
    _r = color[0];
    _g = color[1];
    _b = color[2];
    _a = color[3];
}

void cPyroEmitterInstance::setColor(Float _r, Float _g, Float _b, Float _a)
{
    color[0] = _r;
    color[1] = _g;
    color[2] = _b;
    color[3] = _a;
}

void cPyroEmitterInstance::clearParticles()
{
    for (sLayer& layer : layers) {
        layer.particles.clear();
        layer.pending = 0.0;
    }
}

UInt cPyroEmitterInstance::getParticleCount() const
{
    std::size_t count = 0;
    for (const sLayer& layer : layers)
        count += layer.particles.size();
    return UInt(count);
}

void cPyroEmitterInstance::move(Float, Float _step)
{
    if (!(_step > 0.0f))
        return;
    for (sLayer& layer : layers) {
        std::vector<sPyroParticle>& particles = layer.particles;
        for (sPyroParticle& p : particles) {
            p.age += _step;
            if (!(p.age < p.life))
                continue;
            const Float u = p.age / p.life;
            // Velocity changes before the position uses it: from rest, gravity 100 and a step of
            // 0.1 give vy = 10 and move y by 1 in the same step.
            p.vy += layerCurve(*layer.layer, PYRO_LAYER_GRAVITY, u) * _step;
            p.x += p.vx * _step;
            p.y += p.vy * _step;
            p.angle += layerCurve(*layer.layer, PYRO_LAYER_SPIN, u) * _step;
        }
        // remove_if keeps the survivors in order, so the layer stays in birth order, which is the
        // order drawLayer() draws in.
        particles.erase(std::remove_if(particles.begin(), particles.end(),
                                       [](const sPyroParticle& p) { return !(p.age < p.life); }),
                        particles.end());
    }
}

void cPyroEmitterInstance::emit(Float _time, Float _step, Float _x, Float _y, Float _z, Bool _emit)
{
    if (!_emit || !(_step > 0.0f))
        return;
    const Float rate = evaluatePyroCurve(emitter.curves[PYRO_EMITTER_RATE], _time,
                                         pyroEmitterCurveDefault(PYRO_EMITTER_RATE));
    for (sLayer& layer : layers) {
        const Double perSecond = Double(layerCurve(*layer.layer, PYRO_LAYER_PARTICLES_PER_SECOND, _time)) * rate;
        if (!(perSecond > 0.0))
            continue;
        // At 30 a second and a step of 0.05, 1.5 is owed: one particle is born and 0.5 waits for
        // the next step.
        layer.pending += perSecond * _step;
        const Double whole = std::floor(layer.pending);
        layer.pending -= whole;
        // An infinite rate leaves infinity minus infinity, a NaN, which would stay in pending;
        // going back to 0 lets the layer recover.
        if (!(layer.pending >= 0.0 && layer.pending < 1.0))
            layer.pending = 0.0;
        // What does not fit under the bound is never born, not owed for later.
        const UInt room = kMaxParticles - std::min(kMaxParticles, getParticleCount());
        // Compared as Double before the cast, because a value too large for UInt has no defined
        // conversion. Layers take from the room in order, so earlier ones fill it first.
        const UInt count = whole < Double(room) ? UInt(whole) : room;
        // Births spread over the step: the first one has lived almost all of it.
        for (UInt k = 0; k < count; ++k)
            bear(layer, _time, _step * Float(count - 1 - k) / Float(count), _x, _y, _z);
    }
}

// Adds one particle that has already lived _age seconds at the step's end. For four births in a
// step of 0.1, emit() passes 0.075, 0.05, 0.025 and 0.
void cPyroEmitterInstance::bear(sLayer& _layer, Float _time, Float _age, Float _x, Float _y, Float _z)
{
    const PyroLayer& l = *_layer.layer;
    // Three draws for every particle, so the sequence does not hang on the curves.
    const Float turn = Engine::randomFloat() - 0.5f;
    const Float around = Engine::randomFloat() * kTwoPi;
    // The square root spreads even draws evenly over the disc: 0.25 gives 0.5, so a quarter of
    // them fall within half the radius, which holds a quarter of the area.
    const Float out = std::sqrt(Engine::randomFloat());
    sPyroParticle p;
    p.life = layerCurve(l, PYRO_LAYER_LIFE, _time);
    // A particle that would be dead by the step's end is not stored. This also keeps out a zero,
    // negative or NaN life, by which age is later divided.
    if (!(p.life > _age))
        return;
    const Float direction =
        (layerCurve(l, PYRO_LAYER_DIRECTION, _time) + layerCurve(l, PYRO_LAYER_SPREAD, _time) * turn) *
        kDegToRad;
    const Float speed = layerCurve(l, PYRO_LAYER_SPEED, _time);
    const Float radius = layerCurve(l, PYRO_LAYER_SPAWN_RADIUS, _time) * out;
    p.vx = std::cos(direction) * speed;
    p.vy = std::sin(direction) * speed;
    p.age = _age;
    // Starts where its velocity has carried it in the time lived; gravity and spin begin with the
    // next move().
    p.x = _x + std::cos(around) * radius + p.vx * _age;
    p.y = _y + std::sin(around) * radius + p.vy * _age;
    p.z = _z;
    _layer.particles.push_back(p);
}

void cPyroEmitterInstance::place(Float _x, Float _y, Float _z, sPyroVertex& _out) const
{
    // Scale acts on x and y and leaves z as it is. It comes before the transform, so the
    // transform's translation is not scaled.
    const Float x = _x * scale;
    const Float y = _y * scale;
    if (!useTransform) {
        _out.x = x + position[0];
        _out.y = y + position[1];
        _out.z = _z + position[2];
        return;
    }
    const Float(&t)[3][4] = transform;
    _out.x = t[0][0] * x + t[0][1] * y + t[0][2] * _z + t[0][3];
    _out.y = t[1][0] * x + t[1][1] * y + t[1][2] * _z + t[1][3];
    _out.z = t[2][0] * x + t[2][1] * y + t[2][2] * _z + t[2][3];
}

void cPyroEmitterInstance::addQuad(std::vector<sPyroVertex>& _out, const sLayer& _layer, const sPyroParticle& _p,
                                   const sPyroTexture* _texture) const
{
    const PyroLayer& l = *_layer.layer;
    const Float u = _p.age / _p.life;
    const Float half = layerCurve(l, PYRO_LAYER_SIZE, u) * 0.5f;
    const ULong argb = colorByte(layerCurve(l, PYRO_LAYER_ALPHA, u) * color[3]) << 24 |
                       colorByte(layerCurve(l, PYRO_LAYER_RED, u) * color[0]) << 16 |
                       colorByte(layerCurve(l, PYRO_LAYER_GREEN, u) * color[1]) << 8 |
                       colorByte(layerCurve(l, PYRO_LAYER_BLUE, u) * color[2]);
    const Float c = std::cos(_p.angle * kDegToRad);
    const Float s = std::sin(_p.angle * kDegToRad);
    const Float us = _texture ? _texture->uScale : 1.0f;
    const Float vs = _texture ? _texture->vScale : 1.0f;
    // Bit 0 of the corner's index picks the side in x and bit 1 the side in y, which u and v below
    // follow. With size 8, half is 4, and at 90 degrees the corner (4, -4) turns to (4, 4).
    const Float corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    for (int i = 0; i < 4; ++i) {
        const Float ox = corners[i][0];
        const Float oy = corners[i][1];
        sPyroVertex v;
        place(_p.x + ox * c - oy * s, _p.y + ox * s + oy * c, _p.z, v);
        v.color = argb;
        v.u = (i & 1) ? us : 0.0f;
        v.v = (i & 2) ? vs : 0.0f;
        _out.push_back(v);
    }
}

void cPyroEmitterInstance::drawLayer(cPyroDevice& _device, const sLayer& _layer)
{
    const std::vector<sPyroTexture>* frames = nullptr;
    if (_layer.image >= 0 && std::size_t(_layer.image) < content->textures.size() &&
        !content->textures[std::size_t(_layer.image)].empty())
        frames = &content->textures[std::size_t(_layer.image)];
    const bool additive = _layer.layer->additive != 0;
    // An image of several frames plays them over each particle's life; particles
    // are drawn in birth order, one draw per run of equal frames.
    std::vector<sPyroVertex>& vertices = scratch;
    vertices.clear();
    const sPyroTexture* runTexture = nullptr;
    for (const sPyroParticle& p : _layer.particles) {
        const sPyroTexture* texture = nullptr;
        if (frames) {
            const std::size_t count = frames->size();
            const Float u = p.age / p.life;
            // With 4 frames and u = 0.3, 1.2 truncates to frame 1; the min keeps a product rounded
            // up to count on the last frame.
            const std::size_t frame = u > 0.0f ? std::min(count - 1, std::size_t(u * Float(count))) : 0;
            texture = &(*frames)[frame];
        }
        // The quads gathered so far belong to the previous texture, so they go out before
        // runTexture changes.
        if (texture != runTexture && !vertices.empty()) {
            _device.drawQuads(vertices, runTexture ? runTexture->texture : nullptr, additive);
            vertices.clear();
        }
        runTexture = texture;
        addQuad(vertices, _layer, p, texture);
    }
    _device.drawQuads(vertices, runTexture ? runTexture->texture : nullptr, additive);
}

Bool cPyroEmitterInstance::getBounds(Float (&_box)[4], Bool& _drawn)
{
    _drawn = false;
    if (!content->device)
        return true;
    // An inverted box, so that the first vertex sets all four sides; with no vertices it stays
    // inverted and _drawn stays false.
    _box[0] = _box[1] = 1.0e30f;
    _box[2] = _box[3] = -1.0e30f;
    for (const sLayer& layer : layers) {
        scratch.clear();
        for (const sPyroParticle& p : layer.particles)
            addQuad(scratch, layer, p, nullptr);
        for (const sPyroVertex& v : scratch) {
            _box[0] = std::min(_box[0], v.x);
            _box[1] = std::min(_box[1], v.y);
            _box[2] = std::max(_box[2], v.x);
            _box[3] = std::max(_box[3], v.y);
            _drawn = true;
        }
    }
    scratch.clear();
    return true;
}

void cPyroEmitterInstance::render()
{
    cPyroDevice* device = content->device;
    if (!device)
        return;
    for (const sLayer& layer : layers)
        if (!layer.particles.empty())
            drawLayer(*device, layer);
}

} // namespace PyroParticles
