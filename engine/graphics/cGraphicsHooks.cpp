// The renderer's hooks to the texture, shader and mesh resources and the
// particle kit.

#include "engine/graphics/cGraphics.h"

#include "engine/particles/ParticleKit.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cShader.h"
#include "engine/resources/cTexture.h"
#include "engine/resources/iMesh.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Engine {

using namespace Platform;

sTextureBinding cGraphics::textureBinding(iResource* _texture)
{
    return textureBinding(textureOf(_texture));
}

// The caller owns one reference to the returned texture and gives it back through releaseTexture.
// Null comes back when the resource manager does not exist, or when the path yields no cTexture.
cTexture* cGraphics::acquireTexture(const String& _path)
{
    if (!cResourceManager::exists())
        return nullptr;
    iResource* resource = cResourceManager::getInstance()->getTexture(_path);
    cTexture* texture = dynamic_cast<cTexture*>(resource);
    // A resource of another kind still carries the reference taken by getTexture. The caller only
    // sees null and could not release it, so it is dropped here.
    if (!texture && resource)
        resource->release();
    return texture;
}

void cGraphics::releaseTexture(cTexture* _texture)
{
    if (_texture)
        _texture->release();
}

// A null resource or one of another type gives 0, because dynamic_cast turns both into null.
ULong cGraphics::shaderHandle(iResource* _shader)
{
    const cShader* shader = dynamic_cast<const cShader*>(_shader);
    return shader ? shader->handle : 0;
}

// A unit without an animation is drawn with its placement in world matrix 0. An animated one fills
// one world matrix per bone and lets the device blend them by vertex. The mask pass takes the
// animation's pose alone, without mixing in the previous one.
void cGraphics::renderUnitChunk(const sChunk& _chunk, Bool _mask_pass)
{
    const sUnit& unit = *_chunk.unit;
    iMesh* mesh = unit.mesh;
    // A mesh whose buffers the device could not make draws nothing.
    if (!mesh || !mesh->getVertexBuffer() || !mesh->getIndexBuffer())
        return;
    m_device->setIndices(mesh->getIndexBuffer(), 0);
    m_device->setStreamSource(0, mesh->getVertexBuffer(), mesh->getVertexSize());
    m_device->setVertexShader(mesh->getFVF());
    // In the logical picture, full screen too.
    const Matrix4x4& placed = unit.world;
    if (!unit.animation) {
        m_device->setTransform(worldMatrix(0), placed);
        drawMesh(*mesh);
        return;
    }
    // These three states are set back after the draw, as the path without animation sets only
    // world matrix 0 and expects no blending.
    m_device->setRenderState(RS_INDEXEDVERTEXBLENDENABLE, 1);
    m_device->setRenderState(RS_VERTEXBLEND, VBF_3WEIGHTS);
    m_device->setRenderState(RS_DITHERENABLE, 1);
    cAnimation& animation = *unit.animation;
    animation.setTime(unit.time, mesh->getBones(), unit.keyCursors);
    // The device has kWorldMatrixCount slots, so bones past that number get no matrix.
    const size_t bones = std::min<size_t>(animation.matrices.size(), kWorldMatrixCount);
    for (size_t i = 0; i < bones; ++i) {
        // Worked on as a copy, so the mix never alters the animation's own matrices. The mix is
        // linear for each element: with blend 0.25, an element of 2 in the animation and 6 in the
        // previous pose becomes 3.
        Matrix4x4 bone = animation.matrices[i];
        // Blend 1 shows the previous pose, 0 the animation.
        if (!_mask_pass && unit.blend > 0.0f && i < unit.previousPose.size())
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    bone.m[r][c] = bone.m[r][c] * (1.0f - unit.blend) + unit.previousPose[i].m[r][c] * unit.blend;
        Matrix4x4 world;
        multiplyMatrix(world, bone, placed);
        m_device->setTransform(worldMatrix(ULong(i)), world);
    }
    drawMesh(*mesh);
    m_device->setRenderState(RS_DITHERENABLE, 0);
    m_device->setRenderState(RS_VERTEXBLEND, VBF_DISABLE);
    m_device->setRenderState(RS_INDEXEDVERTEXBLENDENABLE, 0);
}

void cGraphics::drawMesh(iMesh& _mesh)
{
    m_device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, _mesh.getVertexCount(), 0, _mesh.getTriangleCount());
}

// Placement is redone only when something it depends on has changed; drawing happens on each call.
void cGraphics::renderPyroChunk(sPyroData& _data)
{
    ENGINE_TRY
        iParticleEffect* effect = _data.effect;
        if (!effect)
            return;
        // The reset flag is not cleared here, so while it is set each effect drawn is placed
        // again.
        if (deviceWasReset || _data.dirty || _data.lastFullscreen != fullscreen)
            placePyroEffect(_data);
        // The kit draws with device calls of its own; everything it changes is put back.
        ULong saved = 0;
        const Bool haveBlock = m_device->createStateBlock(SBT_ALL, saved) == DR_OK;
        effect->render();
        if (haveBlock) {
            m_device->applyStateBlock(saved);
            m_device->deleteStateBlock(saved);
        } else {
            // At least the texture the renderer believes bound is bound again.
            m_device->setTexture(0, boundTexture);
        }
        // Done whether or not the state block could be made, so the batches that follow find their
        // buffers either way.
        setBatchBuffers();
    ENGINE_CATCH("void cGraphics::renderPyroChunk()")
}

void cGraphics::placePyroEffect(sPyroData& _data)
{
    iParticleEffect& effect = *_data.effect;
    _data.dirty = false;
    _data.lastFullscreen = fullscreen;
    // In the logical picture, full screen too: the device shows it fitted.
    const Float s = _data.scale;
    effect.setScale(s);
    const Float px = _data.position[0];
    const Float py = _data.position[1];
    // Without a transform, the shift makes up for scaling about the origin. With px 100 and scale
    // 0.5, a point at 100 shrinks to 50 and the shift of 50 brings it back to 100. With a
    // transform only the offset counts here, since the position is added in the matrix rows.
    const Float dx = (_data.useTransform ? 0.0f : px * (1.0f - s)) + _data.offset[0];
    const Float dy = (_data.useTransform ? 0.0f : py * (1.0f - s)) + _data.offset[1];
    if (!_data.useTransform) {
        effect.setPosition(dx, dy, _data.depth);
        return;
    }
    // A reference, so the loop below overwrites the transform kept in the chunk's data.
    Float(&t)[3][4] = _data.transform;
    const Float c = _data.angle != 0.0f ? std::cos(_data.angle) : 1.0f;
    const Float n = _data.angle != 0.0f ? std::sin(_data.angle) : 0.0f;
    // A rotation about z, with the translation in the fourth column. For a quarter turn c is about
    // 0 and n is 1, so the point (1, 0) lands at (0, 1) plus the translation.
    const Float rows[3][4] = {{c, -n, 0.0f, px + dx}, {n, c, 0.0f, py + dy}, {0.0f, 0.0f, 1.0f, _data.depth}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            t[r][k] = rows[r][k];
    effect.setTransform(t);
}

iParticleLibrary* cGraphics::getPyroLibrary()
{
    return pyroLibrary;
}

// Calling it again while a library exists does nothing; after clearPyro it builds both objects
// anew.
void cGraphics::initPyro()
{
    ENGINE_TRY
        if (pyroLibrary)
            return;
        iParticleKit& kit = getParticleKit();
        // Both objects stay in local owners until every step has succeeded, so an exception on the
        // way leaves the members as they were.
        std::unique_ptr<iParticleLibrary> library(kit.createLibrary());
        std::unique_ptr<iParticleDevice> device(kit.createDevice(*m_device));
        device->createQuadIndices(library->getMaxQuads());
        library->setDevice(device.get());
        pyroLibrary = library.release();
        pyroDevice = device.release();
        // Makes renderPyroChunk place its effects again for the new device.
        deviceWasReset = true;
    ENGINE_CATCH("void cGraphics::initPyro()")
}

// The library was given the device by initPyro, so it is shut down and deleted first, while that
// device still exists.
void cGraphics::clearPyro()
{
    ENGINE_TRY
        if (pyroLibrary) {
            pyroLibrary->shutdown();
            delete pyroLibrary;
            pyroLibrary = nullptr;
        }
        delete pyroDevice;
        pyroDevice = nullptr;
    ENGINE_CATCH("void cGraphics::clearPyro()")
}

} // namespace Engine
