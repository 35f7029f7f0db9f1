// Drawing the frame's chunks: the device state each chunk's render type asks for,
// then one draw per chunk. States are read back and written only when they differ.

#include "engine/graphics/cGraphics.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

using namespace Platform;

namespace {

// The threshold holds just for the separate mask pass: renderScene sets the reference back to 0
// right after it, before the picture itself is drawn.
constexpr ULong kMaskWriteAlphaRef = 0x88;

} // namespace

void cGraphics::setRenderState(ULong _state, ULong _value)
{
    // A failed read counts as a difference, so the state is then written without relying on the
    // value read.
    ULong value = 0;
    if (m_device->getRenderState(_state, value) != DR_OK || value != _value)
        m_device->setRenderState(_state, _value);
}

void cGraphics::setStageState(ULong _state, ULong _value)
{
    // Stage 0 is the one stage handled here, and a failed read again leads to a write.
    ULong value = 0;
    if (m_device->getTextureStageState(0, _state, value) != DR_OK || value != _value)
        m_device->setTextureStageState(0, _state, _value);
}

void cGraphics::setTexture(iDeviceTexture* _texture)
{
    // Unlike the states, the texture is compared with boundTexture and not read back from the
    // device. Code that binds stage 0 directly must keep boundTexture in step, or a needed bind is
    // skipped here.
    if (_texture == boundTexture)
        return;
    m_device->setTexture(0, _texture);
    boundTexture = _texture;
}

void cGraphics::setFilter(ULong _render_type)
{
    // Linear wins when a render type carries both flags, and point is used when it has neither.
    ULong filter = TEXF_POINT;
    if (_render_type & RT_LINEAR)
        filter = TEXF_LINEAR;
    else if (_render_type & RT_ANISOTROPIC)
        filter = TEXF_ANISOTROPIC;
    setStageState(TSS_MINFILTER, filter);
    setStageState(TSS_MAGFILTER, filter);
}

void cGraphics::setBatchBuffers()
{
    // The base index starts at 0 here; drawChunkGeometry replaces it with each chunk's own first
    // vertex.
    m_device->setIndices(m_indices, 0);
    m_device->setStreamSource(0, m_vertices, UInt(sizeof(sBatchVertex)));
}

// Sets the stencil so that a pixel passing the alpha and depth tests stores the reference 1, while
// a rejected pixel keeps its old value. Chunks with RT_MASK_TEST later compare against that same
// 1.
void cGraphics::writeMaskStates()
{
    setRenderState(RS_STENCILENABLE, 1);
    setRenderState(RS_STENCILFUNC, CMP_ALWAYS);
    setRenderState(RS_STENCILREF, 1);
    setRenderState(RS_STENCILMASK, 0xFFFFFFFFu);
    setRenderState(RS_STENCILWRITEMASK, 0xFFFFFFFFu);
    setRenderState(RS_STENCILFAIL, STENCILOP_KEEP);
    setRenderState(RS_STENCILZFAIL, STENCILOP_KEEP);
    setRenderState(RS_STENCILPASS, STENCILOP_REPLACE);
}

void cGraphics::drawChunkGeometry(const sChunk& _chunk)
{
    // A part the chunk has no triangle in.
    if (!_chunk.primitiveCount)
        return;
    // Indices count from the chunk's first vertex.
    m_device->setIndices(m_indices, _chunk.minVertexIndex);
    // A primitive type of 0 stands for a triangle list. The minimum index is 0 because the base
    // given to setIndices already moves the indices to the chunk's vertices.
    m_device->drawIndexedPrimitive(_chunk.primitiveType ? _chunk.primitiveType : ULong(PT_TRIANGLELIST), 0,
                                   _chunk.vertexCount, _chunk.startIndex, _chunk.primitiveCount);
    triangles += _chunk.primitiveCount;
}

// Walks the chunks in order, since later ones draw over earlier ones and read the stencil they
// left. Each chunk goes through an optional stencil clear, an optional mask pass and then its
// picture pass. States persist on the device between chunks, so the branches set again what an
// earlier chunk may have changed.
void cGraphics::renderScene()
{
    ENGINE_TRY
        if (!m_indices || !m_vertices)
            return;
        setBatchBuffers();
        // By index and by copy: a hook that draws may add chunks meanwhile.
        for (size_t i = 0; i < chunks.size(); ++i) {
            sChunk chunk = chunks[i];
            if (cullRect && !frameParts.narrow(*cullRect, cullPart, i, chunk))
                continue;
            // Under an opaque picture covering the screen nothing of it would be seen.
            if (underCover(i))
                continue;
            const ULong rt = chunk.renderType;
            setTexture(wireframe ? nullptr : chunk.texture);

            // The clear comes before any mask writing, so a chunk with both flags starts its new
            // mask from an empty stencil.
            if (rt & RT_MASK_CLEAR)
                m_device->clear(CLEAR_STENCIL, 0, 0.0f, 0);

            if (culling.writesMaskWithPicture(chunk, wireframe)) {
                // The picture's own pass writes the stencil.
                writeMaskStates();
                setRenderState(RS_ALPHAREF, 0);
            } else if (rt & (RT_MASK_WRITE | RT_MASK_TEST)) {
                if (rt & RT_MASK_WRITE) {
                    writeMaskStates();
                    setRenderState(RS_ALPHAREF, kMaskWriteAlphaRef);
                    // The pass leaves the colours as they are and writes only where the
                    // alpha test lets it, whatever an opaque chunk before it switched off.
                    setRenderState(RS_ALPHABLENDENABLE, 1);
                    setRenderState(RS_ALPHATESTENABLE, 1);
                    // Zero times the source plus one times the target leaves the colour alone: a
                    // target of 0.4 stays 0.4 while the stencil is written.
                    setRenderState(RS_SRCBLEND, BLEND_ZERO);
                    setRenderState(RS_DESTBLEND, BLEND_ONE);
                    if (chunk.unit) {
                        setTexture(wireframe ? nullptr : textureBinding(chunk.unit->texture).texture);
                        renderUnitChunk(chunk, true);
                        // After a unit is drawn, the batch buffers and the 2D states are set
                        // again, so the steps below find the same setup as after a flat chunk.
                        setBatchBuffers();
                        switchTo2D();
                    } else if (chunk.pyroData) {
                        renderPyroChunk(*chunk.pyroData);
                    } else {
                        drawChunkGeometry(chunk);
                    }
                    setRenderState(RS_ALPHAREF, 0);
                    // Without a mask test, the picture pass must not write the stencil too. A
                    // chunk with both flags gets it enabled again just below, as a test.
                    setRenderState(RS_STENCILENABLE, 0);
                }
                if (rt & RT_MASK_TEST) {
                    setRenderState(RS_STENCILENABLE, 1);
                    setRenderState(RS_STENCILREF, 1);
                    setRenderState(RS_STENCILFUNC, CMP_EQUAL);
                    // Testing keeps the stencil as it is, so several chunks in a row can be
                    // limited by one mask.
                    setRenderState(RS_STENCILPASS, STENCILOP_KEEP);
                }
            } else {
                setRenderState(RS_STENCILENABLE, 0);
                setRenderState(RS_ALPHAREF, sBatchChunk::alphaTestRef(rt, chunk.alphaRef));
            }

            // Such a chunk does its work on the mask above and has no picture pass.
            if (rt & RT_INVISIBLE)
                continue;

            // Multiplying gives source × target + target × source alpha: source 0.6 with alpha 0.4
            // over target 0.5 gives 0.3 + 0.2 = 0.5. The ordinary blend in the other branch gives
            // 0.24 + 0.3 = 0.54 for the same input.
            if (rt & (RT_MULTIPLY | RT_MULTIPLY_SMOOTH)) {
                setRenderState(RS_SRCBLEND, BLEND_DESTCOLOR);
                setRenderState(RS_DESTBLEND, BLEND_SRCALPHA);
            } else {
                setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
                setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
            }
            // An opaque chunk turns off blending and the alpha test together, so the factors
            // chosen above have no effect on it.
            const ULong blending = (rt & RT_OPAQUE) ? 0 : 1;
            setRenderState(RS_ALPHABLENDENABLE, blending);
            setRenderState(RS_ALPHATESTENABLE, blending);

            if (chunk.unit) {
                // A unit replaces the texture bound at the top of the loop with its own and sets
                // its material before drawing. It leaves the loop body early, so the addressing
                // and vertex shader choices below apply to flat chunks alone.
                switchTo3D(chunk.unit->lightTable, chunk.unit->lighting);
                setFilter(rt);
                setTexture(wireframe ? nullptr : textureBinding(chunk.unit->texture).texture);
                m_device->setMaterial(chunk.unit->material);
                renderUnitChunk(chunk, false);
                setBatchBuffers();
                switchTo2D();
                continue;
            }

            setFilter(rt);
            // RT_MIRROR matters only together with RT_TILE; without tiling, coordinates are
            // clamped.
            ULong address = TADDRESS_CLAMP;
            if (rt & RT_TILE)
                address = (rt & RT_MIRROR) ? TADDRESS_MIRROR : TADDRESS_WRAP;
            setStageState(TSS_ADDRESSU, address);
            setStageState(TSS_ADDRESSV, address);
            if (chunk.shader) {
                m_device->setVertexShader(chunk.shader);
                // The transform fills registers 0 to 3 before the chunk's own blocks are sent, so
                // a block whose first register is below 4 overwrites part of it.
                m_device->setVertexShaderConstant(0, &viewProjectionT, 4);
                if (chunk.shaderConstants)
                    for (const sShaderConstant& block : *chunk.shaderConstants)
                        m_device->setVertexShaderConstant(block.firstRegister, block.data, block.registerCount);
            } else {
                // Set again for chunks without a shader, since an earlier chunk may have left its
                // own bound.
                m_device->setVertexShader(kSpriteFvf);
            }

            if (chunk.pyroData)
                renderPyroChunk(*chunk.pyroData);
            else
                drawChunkGeometry(chunk);
        }
    ENGINE_CATCH("void cGraphics::renderScene()")
}

void cGraphics::switchTo3D(Int _light_table, Bool _lighting)
{
    ENGINE_TRY
        setRenderState(RS_CULLMODE, CULL_CCW);
        setRenderState(RS_ZENABLE, 1);
        setRenderState(RS_ZWRITEENABLE, 1);
        // Larger depth values win, and a pixel at equal depth is rejected.
        setRenderState(RS_ZFUNC, CMP_GREATER);
        if (!_lighting) {
            setRenderState(RS_LIGHTING, 0);
            return;
        }
        // A unit naming a table that is not configured is lit by no table's lights.
        const Bool known = _light_table >= 0 && size_t(_light_table) < lightConfigs.size();
        // The range check comes before any indexing, so a negative or too large number gives black
        // ambient light and leaves before the lights are read.
        setRenderState(RS_AMBIENT, known ? lightConfigs[size_t(_light_table)].ambient.toARGB() : 0);
        setRenderState(RS_LIGHTING, 1);
        if (!known)
            return;
        const sLightConfig& table = lightConfigs[size_t(_light_table)];
        for (UInt i = 0; i < table.lights.size(); ++i) {
            m_device->setLight(i, table.lights[i]);
            m_device->lightEnable(i, true);
        }
    ENGINE_CATCH("void cGraphics::switchTo3D()")
}

// Undoes the states and material that drawing a unit changed. The minifying filter is not reset
// here; setFilter chooses both filters again for the next chunk's picture.
void cGraphics::switchTo2D()
{
    ENGINE_TRY
        setStageState(TSS_MAGFILTER, TEXF_POINT);
        m_device->setMaterial(material);
        m_device->setTransform(worldMatrix(0), view);
        setRenderState(RS_LIGHTING, 0);
        setRenderState(RS_CULLMODE, CULL_NONE);
        setRenderState(RS_ZENABLE, 0);
        setRenderState(RS_ZWRITEENABLE, 0);
        m_device->setVertexShader(kSpriteFvf);
    ENGINE_CATCH("void cGraphics::switchTo2D()")
}

void cGraphics::showTriangles(Bool _is_show)
{
    ENGINE_TRY
        setRenderState(RS_FILLMODE, _is_show ? FILL_WIREFRAME : FILL_SOLID);
        // The flag must change along with the fill mode: renderScene reads it to bind no texture
        // while outlines are drawn.
        wireframe = _is_show;
    ENGINE_CATCH("void cGraphics::showTriangles(Bool _is_show)")
}

void cGraphics::textOut(const WString& _string)
{
    ENGINE_TRY
        sysText += _string;
        sysText += L"\n";
    ENGINE_CATCH("void cGraphics::textOut(const WString& _string)")
}

} // namespace Engine
