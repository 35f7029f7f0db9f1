// GlDevice's geometry: streams, vertex shaders, skinning, client arrays and
// the draw calls.

#include "engine/platform/gl/GlDevice.h"

#include "engine/platform/gl/GlDeviceShared.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/gl/GlObjects.h"
#include "engine/platform/gl/VertexShaderTranslator.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace Platform {

namespace {

// Turns recorded device state into OpenGL draw calls. The setters for stream, indices and shader
// only note what is wanted; a draw call resolves the vertex layout, has prepareDraw check the
// range and bring the dependent state up to date, points the client arrays, and then issues the
// primitive. Vertices with blend weights are transformed on the CPU first and drawn from memory.
// The cached bindings, array pointers and enable flags must match what OpenGL holds, since calls
// are skipped on their word.
GLenum glPrimitive(ULong type)
{
    switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

} // namespace

// ---- geometry ---------------------------------------------------------------

Long GlDevice::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    // Only stream 0 is ever read by the draws, so any other stream is refused and leaves the state
    // untouched.
    if (stream != 0)
        return DR_INVALIDCALL;
    bindObject(state.stream, buffer);
    state.stride = stride;
    return DR_OK;
}

Long GlDevice::setIndices(iIndexBuffer* buffer, UInt baseVertexIndex)
{
    bindObject(state.indices, buffer);
    // The base is only remembered here; drawIndexedPrimitive adds it to each index, either through
    // a base-vertex draw or by shifting the arrays.
    state.baseVertexIndex = baseVertexIndex;
    return DR_OK;
}

// Takes either a vertex format (even) or a shader handle (odd) without checking it. An odd handle
// that is not in `programs` is refused later, when shaderLayout runs at the draw.
Long GlDevice::setVertexShader(ULong handleOrFvf)
{
    state.vertexShader = handleOrFvf;
    return DR_OK;
}

// Translates the shader's tokens to ARB assembly text and loads that into a new program. Fails
// without vertex program support, or when either the translation or OpenGL rejects the shader;
// `handle` is written only on success.
Long GlDevice::createVertexShader(const ULong* function, ULong tokenCount, ULong& handle)
{
    String text, error;
    if (!vertexPrograms || !translateVertexShader(function, tokenCount, text, error))
        return DR_INVALIDCALL;
    GLuint name = 0;
    vp.genProgramsARB(1, &name);
    vp.bindProgramARB(GL_VERTEX_PROGRAM_ARB, name);
    vp.programStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()), text.data());
    // OpenGL reports -1 here when it accepted the text, and otherwise the position of the error.
    // It has to be read before another program string is loaded, which would replace it.
    GLint errorPosition = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
    vp.bindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    if (errorPosition != -1) {
        vp.deleteProgramsARB(1, &name);
        return DR_INVALIDCALL;
    }
    // Odd, so that a handle never reads as a vertex format.
    handle = (nextProgram++ << 1) | 1;
    programs[handle] = name;
    return DR_OK;
}

// Does not look at whether the shader is still the selected one. If it is, later draws return
// DR_INVALIDCALL until setVertexShader names something else, because shaderLayout no longer finds
// it.
Long GlDevice::deleteVertexShader(ULong handle)
{
    auto found = programs.find(handle);
    if (found == programs.end())
        return DR_INVALIDCALL;
    const GLuint name = found->second;
    vp.deleteProgramsARB(1, &name);
    programs.erase(found);
    return DR_OK;
}

// The handle must be one that shaderLayout has found, since `programs[handle]` would otherwise add
// an entry with program 0. The caller disables the vertex program mode again after its draw, so
// that fixed-function draws are not affected.
void GlDevice::useProgram(ULong handle)
{
    glEnable(GL_VERTEX_PROGRAM_ARB);
    vp.bindProgramARB(GL_VERTEX_PROGRAM_ARB, programs[handle]);
    // All registers are sent at each shaded draw, so setVertexShaderConstant and applyStateBlock
    // need only change the copy in `state`.
    for (UInt r = 0; r < kShaderConstantRegisters; ++r)
        vp.programEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, r, &state.shaderConstants[size_t(r) * 4]);
    // Clip space is 2 units wide, so these are half a pixel across and down: for an 800 × 600
    // viewport, 1/800 and -1/600. The minus sign turns y down into OpenGL's y up.
    vp.programLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 0, 1.0f / Float(state.viewport.width),
                                 -1.0f / Float(state.viewport.height), 2.0f, 0.0f);
    counted();
}

Long GlDevice::setVertexShaderConstant(UInt firstRegister, const void* data, UInt registerCount)
{
    return state.setShaderConstants(firstRegister, data, registerCount);
}

// Writes six floats per vertex into `blended`, position then normal. The array is indexed by the
// stream's own vertex numbers, so entries before `firstVertex` stay zero and the same indices work
// for blended and streamed data.
void GlDevice::blendVertices(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd)
{
    // Vertex blending: each vertex is the weighted sum of itself transformed by up
    // to four world matrices, the last weight making the sum 1.
    const Byte* base = static_cast<GlVertexBuffer*>(state.stream)->bytes();
    const UInt stride = state.stride;
    // The render state counts stored weights, one less than the matrices used: a value of 2 gives
    // 3 matrices. The cap of 4 matches the sizes of `weights` and `bones`.
    const UInt matrices = std::min<UInt>(state.renderStates[RS_VERTEXBLEND] + 1, 4);
    const Bool indexed = state.renderStates[RS_INDEXEDVERTEXBLENDENABLE] != 0;
    // When the last beta holds the matrix indices it is not a weight: 4 betas then mean 3 weights
    // followed by 4 index bytes, at offset 12 + 4 * 3 = 24.
    const UInt storedWeights = layout.weightCount - (layout.lastBetaIndices ? 1 : 0);
    blended.assign(size_t(vertexEnd) * 6, 0.0f);
    for (UInt v = firstVertex; v < vertexEnd; ++v) {
        const Byte* vertex = base + size_t(v) * stride;
        Float p[3];
        std::memcpy(p, vertex, sizeof(p));
        Float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(weights, vertex + 12, std::min(storedWeights, matrices - 1) * sizeof(Float));
        Float last = 1.0f;
        // With three matrices and stored weights 0.5 and 0.3, the third gets 1 - 0.5 - 0.3 = 0.2.
        // With a single matrix the loop does not run and its weight is 1.
        for (UInt k = 0; k + 1 < matrices; ++k)
            last -= weights[k];
        weights[matrices - 1] = last;
        Byte bones[4] = {0, 1, 2, 3};
        if (indexed && layout.lastBetaIndices)
            std::memcpy(bones, vertex + 12 + 4 * storedWeights, 4);
        Float n[3] = {0.0f, 0.0f, 0.0f};
        if (layout.normalOffset >= 0)
            std::memcpy(n, vertex + layout.normalOffset, sizeof(n));
        Float* out = &blended[size_t(v) * 6];
        for (UInt k = 0; k < matrices; ++k) {
            const Matrix4x4& m = state.world[indexed ? bones[k] : k];
            const Float w = weights[k];
            for (int c = 0; c < 3; ++c) {
                out[c] += w * (p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c]);
                // Normals leave out the translation row m[3], as directions do not move. They are
                // not brought back to unit length here.
                out[3 + c] += w * (n[0] * m.m[0][c] + n[1] * m.m[1][c] + n[2] * m.m[2][c]);
            }
        }
    }
}

// Every target other than GL_ARRAY_BUFFER is taken as the element buffer. A glBindBuffer made past
// this method would leave the cached name wrong and a needed bind could be skipped.
void GlDevice::bindBuffer(unsigned int target, unsigned int name)
{
    unsigned int& bound = target == GL_ARRAY_BUFFER ? boundArrayBuffer : boundElementBuffer;
    if (bound == name)
        return;
    glBindBuffer(target, name);
    bound = name;
}

// OpenGL may hand a deleted name out again. Without this, bindBuffer would take the new buffer for
// one already bound, and sendArrays would keep pointers set for the old one.
void GlDevice::forgetBuffer(unsigned int name)
{
    if (boundArrayBuffer == name)
        boundArrayBuffer = 0;
    if (boundElementBuffer == name)
        boundElementBuffer = 0;
    if (arraysBuffer == name)
        arraysValid = false;
}

void GlDevice::setClientArray(unsigned int array, Bool on, Bool& enabled)
{
    if (on == enabled)
        return;
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    enabled = on;
}

// The buffer is bound before any pointer is set, because each gl*Pointer call records the buffer
// bound at that moment. Repeated draws with the same buffer, stride, shift and layout send no
// pointers at all.
void GlDevice::sendArrays(const sFvfLayout& layout, size_t shift)
{
    auto* stream = static_cast<GlVertexBuffer*>(state.stream);
    const unsigned int buffer = stream->glName();
    const UInt stride = state.stride;
    const Bool same = arraysValid && arraysBuffer == buffer && arraysStride == stride;
    // A new buffer, stride or shift makes every pointer stale. Otherwise only an attribute that
    // was off or sits at another offset in the vertex is sent again.
    const Bool moved = !same || arraysShift != shift;
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto at = [shift](Int offset) { return reinterpret_cast<const void*>(shift + size_t(offset)); };
    if (moved)
        glVertexPointer(3, GL_FLOAT, GLsizei(stride), at(0));
    if (layout.normalOffset >= 0 &&
        (moved || !normalArrayOn || arraysLayout.normalOffset != layout.normalOffset))
        glNormalPointer(GL_FLOAT, GLsizei(stride), at(layout.normalOffset));
    if (layout.diffuseOffset >= 0 &&
        (moved || !colorArrayOn || arraysLayout.diffuseOffset != layout.diffuseOffset))
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), at(layout.diffuseOffset));
    if (layout.texCoordOffset >= 0 &&
        (moved || !texCoordArrayOn || arraysLayout.texCoordOffset != layout.texCoordOffset))
        glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), at(layout.texCoordOffset));
    arraysValid = true;
    arraysBuffer = buffer;
    arraysStride = stride;
    arraysShift = shift;
    arraysLayout = layout;
}

void GlDevice::sendBlendedArrays(const sFvfLayout& layout, UInt base)
{
    // The blended positions and normals come from memory, the rest from the stream.
    sendArrays(layout, size_t(base) * state.stride);
    // With no array buffer bound, OpenGL takes the pointer as a memory address instead of a buffer
    // offset. `blended` must therefore not be resized before the draw is issued.
    bindBuffer(GL_ARRAY_BUFFER, 0);
    const Float* first = blended.data() + size_t(base) * 6;
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(Float), first);
    if (layout.normalOffset >= 0)
        glNormalPointer(GL_FLOAT, 6 * sizeof(Float), first + 3);
    // The pointers in force are now a mix of stream and memory, which the cached fields cannot
    // describe, so the next sendArrays sends them all.
    arraysValid = false;
}

Bool GlDevice::alphaTestChangesThePicture() const
{
    const auto& s = state.renderStates;
    if (!s[RS_ALPHATESTENABLE] || s[RS_ALPHAFUNC] == CMP_ALWAYS)
        return false;
    // A test that only drops fully transparent fragments, under blending that
    // leaves the target as it is for them, with no depth or stencil written:
    // the picture is the same with or without it, and the test costs a
    // software renderer time on every fragment.
    const Bool dropsOnlyTransparent = s[RS_ALPHAFUNC] == CMP_GREATER && (s[RS_ALPHAREF] & 0xFF) == 0;
    const Bool transparentKeepsTarget = s[RS_ALPHABLENDENABLE] && s[RS_SRCBLEND] == BLEND_SRCALPHA &&
                                        s[RS_DESTBLEND] == BLEND_INVSRCALPHA && s[RS_BLENDOP] == BLENDOP_ADD;
    const Bool writesNothingElse = !(s[RS_ZENABLE] && s[RS_ZWRITEENABLE]) && !s[RS_STENCILENABLE];
    return !(dropsOnlyTransparent && transparentKeepsTarget && writesNothingElse);
}

Bool GlDevice::diffuseIsWhite(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd) const
{
    // The stage reads the vertex colour only unlit and without a vertex program.
    if (state.renderStates[RS_LIGHTING] || (state.vertexShader & 1))
        return false;
    // Without a colour array the current colour is white.
    if (layout.diffuseOffset < 0)
        return true;
    const size_t stride = state.stride;
    // The range was checked against the buffer's length in prepareDraw, which must happen before
    // this reads the bytes. The scan ends at the first colour that is not opaque white.
    const Byte* at = static_cast<GlVertexBuffer*>(state.stream)->bytes() + firstVertex * stride +
                     size_t(layout.diffuseOffset);
    for (UInt v = firstVertex; v < vertexEnd; ++v, at += stride) {
        ULong color;
        std::memcpy(&color, at, sizeof(color));
        if (color != 0xFFFFFFFFu)
            return false;
    }
    return true;
}

// Checks the range [firstVertex, vertexEnd) and sends the state a draw depends on. When `skinned`
// comes back true the arrays are already pointed at the blended vertices for base 0; otherwise the
// caller must call sendArrays itself.
Long GlDevice::prepareDraw(const sFvfLayout& layout, UInt firstVertex, UInt vertexEnd, Bool& skinned)
{
    if (!inScene || !state.stream || layout.stride == 0 || state.stride < layout.stride)
        return DR_INVALIDCALL;
    auto* stream = static_cast<GlVertexBuffer*>(state.stream);
    if (size_t(vertexEnd) * state.stride > stream->getLength())
        return DR_INVALIDCALL;
    stream->makeDefined(firstVertex * state.stride, vertexEnd * state.stride);
    // A waiting depth or stencil clear has to land before the first draw that uses those buffers.
    // A draw with both tests off leaves it waiting.
    if (pendingClear.waiting() && (state.renderStates[RS_ZENABLE] || state.renderStates[RS_STENCILENABLE]))
        sendPendingClear();

    GlTexture* texture = state.texture ? static_cast<GlTexture*>(state.texture) : white;
    sendSamplerStates(*texture);
    if (fragmentPrograms) {
        const Bool white = diffuseIsWhite(layout, firstVertex, vertexEnd);
        // The combine program depends on whether the diffuse colour is white, so a change between
        // draws forces a new choice even when no stage state changed.
        combineDirty |= white != whiteDiffuse;
        whiteDiffuse = white;
        if (combineDirty)
            sendCombineProgram();
    }
    const Bool alphaTest = alphaTestChangesThePicture();
    if (alphaTest != alphaTestOn) {
        enable(GL_ALPHA_TEST, alphaTest);
        alphaTestOn = alphaTest;
        counted();
    }

    skinned = layout.weightCount > 0 && state.renderStates[RS_VERTEXBLEND] != VBF_DISABLE;
    if (transformsDirty || skinned || (state.renderStates[RS_LIGHTING] && lightsDirty))
        sendTransforms(skinned);

    const Bool lit = state.renderStates[RS_LIGHTING] != 0;
    if (skinned) {
        blendVertices(layout, firstVertex, vertexEnd);
        sendBlendedArrays(layout, 0);
    }
    // The current normal is likewise undefined after a draw from its array, so it gets a known
    // value as the array goes off.
    if (layout.normalOffset < 0 && normalArrayOn)
        glNormal3f(0.0f, 0.0f, 0.0f);
    setClientArray(GL_NORMAL_ARRAY, layout.normalOffset >= 0, normalArrayOn);
    // The current colour and coordinates are undefined after a draw from their
    // arrays: they are set whenever an array is turned off.
    if (layout.diffuseOffset < 0 && colorArrayOn)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    setClientArray(GL_COLOR_ARRAY, layout.diffuseOffset >= 0, colorArrayOn);
    // A vertex colour stands in for the material's diffuse colour when lit.
    const Bool colorMaterial = lit && layout.diffuseOffset >= 0;
    if (colorMaterial != colorMaterialOn) {
        enable(GL_COLOR_MATERIAL, colorMaterial);
        colorMaterialOn = colorMaterial;
    }
    if (layout.texCoordOffset < 0 && texCoordArrayOn)
        glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
    setClientArray(GL_TEXTURE_COORD_ARRAY, layout.texCoordOffset >= 0, texCoordArrayOn);
    return DR_OK;
}

Bool GlDevice::shaderLayout(sFvfLayout& layout) const
{
    const ULong shader = state.vertexShader;
    if (!(shader & 1)) {
        layout = describeFvf(shader);
        return true;
    }
    // A shader reads the fixed declaration: the 24-byte vertex of 2D drawing.
    layout = describeFvf(kSpriteFvf);
    return programs.count(shader) != 0;
}

Long GlDevice::drawPrimitive(ULong primitiveType, UInt startVertex, UInt primitiveCount)
{
    sFvfLayout layout;
    if (!shaderLayout(layout))
        return DR_INVALIDCALL;
    const UInt count = verticesForPrimitives(primitiveType, primitiveCount);
    if (count == 0)
        return DR_INVALIDCALL;
    Bool skinned = false;
    Long result = prepareDraw(layout, startVertex, startVertex + count, skinned);
    if (result != DR_OK)
        return result;
    // The arrays start at vertex 0 because glDrawArrays is given `startVertex` itself; shifting
    // them as well would count it twice.
    if (!skinned)
        sendArrays(layout, 0);
    const Bool shaded = (state.vertexShader & 1) != 0;
    if (shaded)
        useProgram(state.vertexShader);
    glDrawArrays(glPrimitive(primitiveType), GLint(startVertex), GLsizei(count));
    if (shaded)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    return DR_OK;
}

Long GlDevice::drawIndexedPrimitive(ULong primitiveType, UInt minIndex, UInt vertexCount,
                                    UInt startIndex, UInt primitiveCount)
{
    sFvfLayout layout;
    if (!shaderLayout(layout))
        return DR_INVALIDCALL;
    const UInt count = verticesForPrimitives(primitiveType, primitiveCount);
    if (count == 0 || !state.indices)
        return DR_INVALIDCALL;
    auto* indices = static_cast<GlIndexBuffer*>(state.indices);
    // Indices are 16 bits wide: starting at 6 and drawing 3 needs (6 + 3) * 2 = 18 bytes in the
    // buffer.
    if ((size_t(startIndex) + count) * 2 > indices->getLength())
        return DR_INVALIDCALL;
    // Every index must name a vertex of the given range, so no draw reads past the
    // buffer; a range that covers the buffer's largest index needs no look.
    if (minIndex > 0 || size_t(indices->largest()) >= size_t(vertexCount)) {
        const UInt16* first = reinterpret_cast<const UInt16*>(indices->bytes()) + startIndex;
        for (UInt i = 0; i < count; ++i)
            if (first[i] < minIndex || first[i] >= minIndex + vertexCount)
                return DR_INVALIDCALL;
    }

    const UInt base = state.baseVertexIndex;
    Bool skinned = false;
    // Indices are relative to the base, the checked vertices are not: base 1000, minIndex 0 and 24
    // vertices give the range 1000 to 1024.
    Long result = prepareDraw(layout, base + minIndex, base + minIndex + vertexCount, skinned);
    if (result != DR_OK)
        return result;
    indices->makeDefined(startIndex * 2, (startIndex + count) * 2);
    GLint baseVertex = 0;
    if (skinned) {
        // Shift the blended arrays so that index 0 names the base vertex.
        if (base != 0)
            sendBlendedArrays(layout, base);
    } else if (baseVertexDraws) {
        // Leaving the arrays unshifted lets draws with different bases in one buffer share the
        // same pointers.
        sendArrays(layout, 0);
        baseVertex = GLint(base);
    } else {
        // Shift every array so that index 0 names the base vertex.
        sendArrays(layout, size_t(base) * state.stride);
    }
    const Bool shaded = (state.vertexShader & 1) != 0;
    if (shaded)
        useProgram(state.vertexShader);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->glName());
    // With an element buffer bound, this argument is a byte offset into it, not an address.
    const void* offset = reinterpret_cast<const void*>(size_t(startIndex) * 2);
    if (baseVertex != 0)
        glDrawRangeElementsBaseVertex(glPrimitive(primitiveType), minIndex, minIndex + vertexCount - 1,
                                      GLsizei(count), GL_UNSIGNED_SHORT, offset, baseVertex);
    else
        glDrawRangeElements(glPrimitive(primitiveType), minIndex, minIndex + vertexCount - 1, GLsizei(count),
                            GL_UNSIGNED_SHORT, offset);
    if (shaded)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    return DR_OK;
}

} // namespace Platform
} // namespace Engine
