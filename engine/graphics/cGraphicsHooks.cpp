// The renderer's hooks to the texture, shader and mesh resources and the
// particle kit. Until shaders, meshes and the particle kit exist no shader is
// bound and mesh and particle chunks draw nothing.

#include "engine/graphics/cGraphics.h"

#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"

namespace Engine {

sTextureBinding cGraphics::textureBinding(cTexture* _texture)
{
    sTextureBinding binding;
    if (_texture && _texture->atlas && _texture->atlas->texture) {
        binding.texture = _texture->atlas->texture;
        binding.uScale = _texture->atlas->uScale;
        binding.vScale = _texture->atlas->vScale;
    }
    return binding;
}

sTextureBinding cGraphics::textureBinding(iResource* _texture)
{
    return textureBinding(dynamic_cast<cTexture*>(_texture));
}

cTexture* cGraphics::acquireTexture(const String& _path)
{
    if (!cResourceManager::exists())
        return nullptr;
    iResource* resource = cResourceManager::getInstance()->getTexture(_path);
    cTexture* texture = dynamic_cast<cTexture*>(resource);
    if (!texture && resource)
        resource->release();
    return texture;
}

void cGraphics::releaseTexture(cTexture* _texture)
{
    if (_texture)
        _texture->release();
}

ULong cGraphics::shaderHandle(iResource*)
{
    return 0;
}

void cGraphics::renderUnitChunk(const sChunk&, Bool) {}

void cGraphics::renderPyroChunk(sPyroData& _data)
{
    // The kit redraws with its own device calls; the batch buffers are set again after it.
    (void)_data;
    setBatchBuffers();
}

void* cGraphics::getPyroLibrary()
{
    return pyroLibrary;
}

void cGraphics::initPyro() {}

void cGraphics::clearPyro() {}

} // namespace Engine
