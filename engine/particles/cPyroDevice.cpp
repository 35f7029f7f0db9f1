/*
 * Draws textured particle quads through the engine's graphics device. createQuadIndices sets how
 * many quads the buffers hold, and the first draw after it creates them: a fixed index buffer and
 * a vertex buffer filled from front to back, starting over when a batch no longer fits. Larger
 * draws are split into batches of that size. createTexture is independent of these buffers and
 * gives the scale that maps an image onto a possibly larger texture.
 */
#include "engine/particles/cPyroDevice.h"

#include "engine/particles/PyroException.h"
#include "engine/util/MathUtils.h"

#include <algorithm>
#include <cstring>

namespace PyroParticles {

using namespace Engine::Platform;
using Engine::Byte;
using Engine::UInt16;
using Engine::nextPowerOfTwo;

namespace {

// Four vertices each make 65536, whose last index, 65535, is the highest a 16-bit index can hold.
constexpr UInt kMostQuads = 16384;

} // namespace

cPyroDevice::cPyroDevice(iGraphicsDevice& _device) : device(_device) {}

cPyroDevice::~cPyroDevice()
{
    releaseBuffers();
}

void cPyroDevice::releaseBuffers()
{
    if (indices)
        indices->release();
    if (vertices)
        vertices->release();
    indices = nullptr;
    vertices = nullptr;
    quads = 0;
    nextQuad = 0;
}

void cPyroDevice::createQuadIndices(UInt _quads)
{
    releaseBuffers();
    // Set after the release, which resets quads to 0. Only the size is kept here; a size of 0
    // makes drawQuads return at once.
    quads = std::min(_quads, kMostQuads);
}

void cPyroDevice::makeBuffers()
{
    const UInt count = quads;
    if (device.createIndexBuffer(count * 6 * sizeof(UInt16), USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED,
                                 indices) != DR_OK)
        indices = nullptr;
    if (device.createVertexBuffer(count * 4 * sizeof(sPyroVertex), USAGE_DYNAMIC | USAGE_WRITEONLY, kSpriteFvf,
                                  POOL_MANAGED, vertices) != DR_OK)
        vertices = nullptr;
    Byte* data = nullptr;
    if (!indices || !vertices || indices->lock(0, 0, data, 0) != DR_OK) {
        // This also sets quads to 0, so after one exception later draws do nothing until
        // createQuadIndices is called again.
        releaseBuffers();
        throw CPyroException("Can't create particle buffers");
    }
    // Corners 0 and 1 are the top edge, 2 and 3 the bottom one.
    UInt16* index = reinterpret_cast<UInt16*>(data);
    // Quad 1 gets the indices 4, 5, 6 and 6, 5, 7: two triangles sharing the edge between corners
    // 1 and 2.
    for (UInt q = 0; q < count; ++q)
        for (UInt corner : {0u, 1u, 2u, 2u, 1u, 3u})
            *index++ = UInt16(q * 4 + corner);
    indices->unlock();
}

sPyroTexture cPyroDevice::createTexture(const Engine::sParticleImage& _image)
{
    const UInt w = _image.width;
    const UInt h = _image.height;
    iDeviceTexture* texture = nullptr;
    // The exact size is tried first and powers of two only if the device refuses it. A 100 x 60
    // image in a 128 x 64 texture gets the scales 0.78125 and 0.9375.
    if (!_image.pixels || w == 0 || h == 0 ||
        (device.createTexture(w, h, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture) != DR_OK &&
         device.createTexture(nextPowerOfTwo(w), nextPowerOfTwo(h), 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture) !=
             DR_OK))
        throw CPyroException("Can't create shape texture");
    sSurfaceDesc desc;
    sLockedRect locked;
    if (texture->getLevelDesc(0, desc) != DR_OK || desc.width < w || desc.height < h ||
        texture->lockRect(0, locked, 0) != DR_OK) {
        texture->release();
        throw CPyroException("Can't create shape texture");
    }
    const Byte* from = static_cast<const Byte*>(_image.pixels);
    Byte* to = static_cast<Byte*>(locked.bits);
    // Copied row by row because the texture's pitch can be larger than the image's w * 4 bytes.
    for (UInt y = 0; y < h; ++y)
        std::memcpy(to + std::size_t(y) * std::size_t(locked.pitch), from + std::size_t(y) * w * 4, std::size_t(w) * 4);
    texture->unlockRect(0);
    sPyroTexture made;
    made.texture = texture;
    made.uScale = Float(w) / Float(desc.width);
    made.vScale = Float(h) / Float(desc.height);
    made.bytes = ULong(desc.width) * desc.height * 4;
    return made;
}

void cPyroDevice::setStates(iDeviceTexture* _texture, bool _additive)
{
    device.setRenderState(RS_ALPHABLENDENABLE, 1);
    device.setRenderState(RS_BLENDOP, BLENDOP_ADD);
    device.setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    // Additive quads add to what is behind them; the others cover it in proportion to their alpha.
    device.setRenderState(RS_DESTBLEND, _additive ? BLEND_ONE : BLEND_INVSRCALPHA);
    device.setRenderState(RS_LIGHTING, 0);
    device.setRenderState(RS_CULLMODE, CULL_NONE);
    device.setRenderState(RS_ZENABLE, 0);
    device.setRenderState(RS_ZWRITEENABLE, 0);
    device.setTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.setTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device.setTextureStageState(0, TSS_COLORARG2, TA_TEXTURE);
    device.setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.setTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device.setTextureStageState(0, TSS_ALPHAARG2, TA_TEXTURE);
    device.setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    device.setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
    device.setTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
    device.setTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
    device.setTexture(0, _texture);
    device.setVertexShader(kSpriteFvf);
    device.setStreamSource(0, vertices, sizeof(sPyroVertex));
    device.setIndices(indices, 0);
}

void cPyroDevice::drawQuads(const std::vector<sPyroVertex>& _vertices, iDeviceTexture* _texture, bool _additive)
{
    // Vertices left over after the last full group of four are not drawn.
    const UInt total = UInt(_vertices.size() / 4);
    if (total == 0 || quads == 0)
        return;
    if (!indices)
        makeBuffers();
    setStates(_texture, _additive);
    for (UInt first = 0; first < total; first += quads) {
        const UInt count = std::min(quads, total - first);
        // A discarding lock hands the driver a new store of the whole buffer
        // (a software renderer allocates and clears all of it): a draw goes
        // after the last one instead, which no draw reads again.
        const Bool fits = count <= quads - nextQuad;
        // With room for 1000 quads and nextQuad at 900, a batch of 200 does not fit, so it goes to
        // 0 with a discarding lock and the next batch starts at 200.
        const UInt at = fits ? nextQuad : 0;
        const UInt bytes = count * 4 * sizeof(sPyroVertex);
        Byte* data = nullptr;
        if (vertices->lock(at * 4 * sizeof(sPyroVertex), bytes, data, fits ? LOCK_NOOVERWRITE : LOCK_DISCARD) !=
            DR_OK)
            return;
        std::memcpy(data, &_vertices[std::size_t(first) * 4], bytes);
        vertices->unlock();
        nextQuad = at + count;
        // The index buffer holds absolute vertex numbers, so quad `at` starts at index at * 6,
        // which already points to vertex at * 4.
        device.drawIndexedPrimitive(PT_TRIANGLELIST, at * 4, count * 4, at * 6, count * 2);
    }
}

} // namespace PyroParticles
