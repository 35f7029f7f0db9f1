// The renderer's hooks to the texture, shader and mesh resources, the particle
// kit and the statistics overlay. Until those parts exist a texture resolves to
// none (untextured quads show their vertex colours), no shader is bound, mesh
// chunks and particle chunks draw nothing and the overlay only empties the text.

#include "engine/graphics/cGraphics.h"

namespace Engine {

sTextureBinding cGraphics::textureBinding(cTexture*)
{
    return sTextureBinding();
}

sTextureBinding cGraphics::textureBinding(iResource*)
{
    return sTextureBinding();
}

cTexture* cGraphics::acquireTexture(const String&)
{
    return nullptr;
}

void cGraphics::releaseTexture(cTexture*) {}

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

void cGraphics::createSysFont() {}

void cGraphics::releaseSysFont() {}

void cGraphics::drawOverlay()
{
    sysText.clear();
}

} // namespace Engine
