// The frame bracket and the batcher: sprites and elements are written as 2D
// vertices and 16-bit indices, and consecutive work with the same device state
// is grouped into one chunk, drawn with one call at the end of the frame.

#include "engine/graphics/cGraphics.h"
#include "engine/graphics/kept/cAlignedVertices.h"

#include "engine/platform/system/Sleep.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

using namespace Platform;

namespace {

// Indices count from their chunk's first vertex, so a chunk may hold this many.
constexpr UInt kChunkVertexLimit = 65536;

Bool isStrip(ULong _primitive_type)
{
    return _primitive_type == PT_LINESTRIP || _primitive_type == PT_TRIANGLESTRIP ||
           _primitive_type == PT_TRIANGLEFAN;
}

UInt primitivesOf(ULong _primitive_type, UInt _vertices)
{
    switch (_primitive_type) {
    case PT_POINTLIST:
        return _vertices;
    case PT_LINELIST:
        return _vertices / 2;
    case PT_LINESTRIP:
        return _vertices >= 2 ? _vertices - 1 : 0;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN:
        return _vertices >= 3 ? _vertices - 2 : 0;
    default:
        return _vertices / 3;
    }
}

ULong mix(const iGraphics::sCorner (&_c)[4], Float _s, Float _t)
{
    const Float w[4] = {(1.0f - _s) * (1.0f - _t), _s * (1.0f - _t), (1.0f - _s) * _t, _s * _t};
    DXColor sum;
    for (int i = 0; i < 4; ++i) {
        const DXColor c(_c[i].color);
        sum.r += c.r * w[i];
        sum.g += c.g * w[i];
        sum.b += c.b * w[i];
        sum.a += c.a * w[i];
    }
    return sum.toARGB();
}

} // namespace

void cGraphics::resizeBuffers(UInt _count)
{
    ENGINE_TRY
        unlockBatch(true);
        if (_count == 0)
            _count = 1;
        ENGINE_TRY
            ENGINE_TRY
                if (m_indices)
                    m_indices->release();
                m_indices = nullptr;
            ENGINE_CATCH(R"(if (m_indices) m_indices->Release() "graphics\\\\GraphicsWin" 1324)")
            ENGINE_TRY
                if (m_vertices)
                    m_vertices->release();
                m_vertices = nullptr;
            ENGINE_CATCH(R"(if (m_vertices) m_vertices->Release() "graphics\\\\GraphicsWin" 1325)")
        ENGINE_CATCH("Release() block")
        indexCapacity = 6 * _count;
        vertexCapacity = 4 * _count;
        ENGINE_TRY
            const ULong usage = USAGE_DYNAMIC | USAGE_WRITEONLY;
            if (m_device->createIndexBuffer(indexCapacity * 2, usage, FMT_INDEX16, POOL_DEFAULT, m_indices) != DR_OK &&
                m_device->createIndexBuffer(indexCapacity * 2, usage, FMT_INDEX16, POOL_MANAGED, m_indices) != DR_OK)
                m_indices = nullptr;
        ENGINE_CATCH("m_device->CreateIndexBuffer")
        ENGINE_TRY
            const ULong usage = USAGE_DYNAMIC | USAGE_WRITEONLY;
            const UInt length = vertexCapacity * UInt(sizeof(sBatchVertex));
            if (m_device->createVertexBuffer(length, usage, kSpriteFvf, POOL_DEFAULT, m_vertices) != DR_OK &&
                m_device->createVertexBuffer(length, usage, kSpriteFvf, POOL_MANAGED, m_vertices) != DR_OK)
                m_vertices = nullptr;
        ENGINE_CATCH("m_device->CreateVertexBuffer")
        reserveSpriteCount = _count;
    ENGINE_CATCH("void cGraphics::resizeBuffers()")
}

void cGraphics::beginRender()
{
    ENGINE_TRY
        context.window->frameBegins();
        if (!presented) {
            if (presentPicture() == DR_DEVICELOST) {
                if (m_device->testCooperativeLevel() == DR_DEVICENOTRESET) {
                    reset();
                } else {
                    Bool settingFullscreen = false;
                    if (context.settings)
                        context.settings->get("graphics", "fullscreen", settingFullscreen);
                    if (context.keepRunning && context.keepRunning() && settingFullscreen) {
                        context.settings->set("graphics", "fullscreen", false);
                        requestReset(true);
                        sleepMilliseconds(200);
                        context.window->restore();
                        return;
                    }
                    sleepMilliseconds(10);
                    return;
                }
            }
            presented = true;
        }
        // Also in full screen on a screen that cannot hold the window: the reset
        // that would give a window gives full screen again, and the one into full
        // screen after the window manager left it is the way back.
        if (resetRequested)
            reset();
        // The window manager may have given the window another size: the
        // picture is drawn for the place it shows in from this frame on.
        m_device->followWindow();

        current = sChunk();
        chunks.clear();
        culling.beginFrame();
        m_output_vertex_counter = 0;
        indexCounter = 0;
        // Without batch buffers (the device refused both pools) the frame is skipped
        // rather than filled into nothing.
        inFrame = m_indices && m_vertices;
        lockBatch();

        if (context.currentTime) {
            const Double t = context.currentTime();
            if (t - fpsTime > 0.2) {
                fps = Float(frameCount / (t - fpsTime));
                fpsTime = t;
                frameCount = 0;
            } else {
                ++frameCount;
            }
        }
    ENGINE_CATCH("void cGraphics::beginRender()")
}

void cGraphics::writeIntoArrays()
{
    vertexOut = vertexData.data();
    indexOut = indexData.data();
    vertexRoom = UInt(vertexData.size());
    indexRoom = UInt(indexData.size());
}

void cGraphics::lockBatch()
{
    // A frame left open is dropped.
    unlockBatch(false);
    writeIntoArrays();
    if (!inFrame)
        return;
    Byte* vertices = nullptr;
    Byte* indices = nullptr;
    if (m_vertices->lock(0, 0, vertices, LOCK_DISCARD) != DR_OK)
        return;
    if (m_indices->lock(0, 0, indices, LOCK_DISCARD) != DR_OK) {
        m_vertices->unlockWritten(0);
        return;
    }
    vertexOut = reinterpret_cast<sBatchVertex*>(vertices);
    indexOut = reinterpret_cast<UInt16*>(indices);
    vertexRoom = std::min(vertexCapacity, UInt(m_vertices->getLength() / sizeof(sBatchVertex)));
    indexRoom = std::min(indexCapacity, UInt(m_indices->getLength() / sizeof(UInt16)));
    batchLocked = true;
}

void cGraphics::unlockBatch(Bool _keep)
{
    if (!batchLocked)
        return;
    batchLocked = false;
    UInt vertexBytes = m_output_vertex_counter * UInt(sizeof(sBatchVertex));
    UInt indexBytes = indexCounter * UInt(sizeof(UInt16));
    if (_keep) {
        if (vertexData.size() < m_output_vertex_counter)
            vertexData.resize(m_output_vertex_counter);
        if (indexData.size() < indexCounter)
            indexData.resize(indexCounter);
        // An empty frame leaves the arrays unallocated: memcpy must not see their null data.
        if (vertexBytes)
            std::memcpy(vertexData.data(), vertexOut, vertexBytes);
        if (indexBytes)
            std::memcpy(indexData.data(), indexOut, indexBytes);
        vertexBytes = 0;
        indexBytes = 0;
    }
    m_vertices->unlockWritten(vertexBytes);
    m_indices->unlockWritten(indexBytes);
    writeIntoArrays();
}

void cGraphics::uploadBatch()
{
    if (batchLocked) {
        unlockBatch(false);
        return;
    }
    if (m_output_vertex_counter > vertexCapacity || indexCounter > indexCapacity) {
        // More than the configured quads in one frame: grow instead of overrunning.
        const UInt needed = std::max((m_output_vertex_counter + 3) / 4, (indexCounter + 5) / 6);
        resizeBuffers(std::max(needed, reserveSpriteCount * 2));
    }
    // Only what the frame wrote is locked, and so sent to the device.
    Byte* data = nullptr;
    if (indexCounter && m_indices &&
        m_indices->lock(0, indexCounter * UInt(sizeof(UInt16)), data, LOCK_DISCARD) == DR_OK) {
        std::memcpy(data, indexData.data(), indexCounter * sizeof(UInt16));
        m_indices->unlock();
    }
    data = nullptr;
    if (m_output_vertex_counter && m_vertices &&
        m_vertices->lock(0, m_output_vertex_counter * UInt(sizeof(sBatchVertex)), data, LOCK_DISCARD) == DR_OK) {
        std::memcpy(data, vertexData.data(), m_output_vertex_counter * sizeof(sBatchVertex));
        m_vertices->unlock();
    }
}

void cGraphics::dropBatch()
{
    if (!batchLocked)
        return;
    batchLocked = false;
    m_vertices->unlockWritten(0);
    m_indices->unlockWritten(0);
    writeIntoArrays();
}

void cGraphics::growBatch(UInt _vertices, UInt _indices)
{
    unlockBatch(true);
    const size_t vertices = size_t(m_output_vertex_counter) + _vertices;
    if (vertices > vertexData.size())
        vertexData.resize(std::max(vertices, vertexData.size() * 2));
    const size_t indices = size_t(indexCounter) + _indices;
    if (indices > indexData.size())
        indexData.resize(std::max(indices, indexData.size() * 2));
    writeIntoArrays();
}

void cGraphics::endRender()
{
    ENGINE_TRY
        if (!inFrame)
            return;
        const sClosedFrame closed = closeFrame();
        culling.endFrame();
        ++endedFrames;
        sFrameKey key = keptPicture.key();
        readFrameKey(key);
        const sComparedFrame compared =
            keptPicture.compare(closed, key, [this](const sChunk& _chunk) { return drawRun(_chunk); });
        composeFrame(uploadFrame(measureFrame(cullFrame(compared))));
        // The text was drawn, or is on the kept picture already.
        sysText.clear();
        anyFrameEnded = true;
        inFrame = false;
        m_output_vertex_counter = 0;
        indexCounter = 0;
    ENGINE_CATCH("void cGraphics::endRender()")
}

sClosedFrame cGraphics::closeFrame()
{
    closeChunk();
    return sClosedFrame(batchFrame());
}

sCulledFrame cGraphics::cullFrame(const sComparedFrame& _frame)
{
    // Nothing is drawn: nothing to cull.
    if (_frame.redraw() == cFrameDiff::REDRAW_NONE)
        culling.dropNotes();
    else if (cHiddenQuads::sOutput* culled = culling.cullHidden(batchFrame()))
        writeCulled(*culled);
    return sCulledFrame(_frame);
}

void cGraphics::writeCulled(cHiddenQuads::sOutput& _culled)
{
    for (const cHiddenQuads::sPoints& points : _culled.points)
        std::fill(indexOut + points.firstIndex, indexOut + points.firstIndex + 6, points.vertex);
    if (!_culled.vertices.empty()) {
        reserveBatch(UInt(_culled.vertices.size()), UInt(_culled.indices.size()));
        std::copy(_culled.vertices.begin(), _culled.vertices.end(), vertexOut + m_output_vertex_counter);
        std::copy(_culled.indices.begin(), _culled.indices.end(), indexOut + indexCounter);
        m_output_vertex_counter += UInt(_culled.vertices.size());
        indexCounter += UInt(_culled.indices.size());
    }
    chunks.swap(_culled.chunks);
}

sMeasuredFrame cGraphics::measureFrame(const sCulledFrame& _frame)
{
    if (_frame.redraw() != cFrameDiff::REDRAW_PART) {
        frameParts.clear();
        return sMeasuredFrame(_frame);
    }
    frameParts.measure(batchFrame(), culling.screenCovered(), width, height,
                       [this](const sChunk& _chunk) { return drawRun(_chunk); }, _frame.dirty());
    const std::vector<UInt16>& indices = frameParts.indices();
    if (!indices.empty()) {
        reserveBatch(0, UInt(indices.size()));
        std::copy(indices.begin(), indices.end(), indexOut + indexCounter);
        frameParts.placeIndices(indexCounter);
        indexCounter += UInt(indices.size());
    }
    return sMeasuredFrame(_frame);
}

sUploadedFrame cGraphics::uploadFrame(const sMeasuredFrame& _frame)
{
    if (_frame.redraw() == cFrameDiff::REDRAW_NONE)
        dropBatch();
    else
        uploadBatch();
    return sUploadedFrame(_frame);
}

void cGraphics::closeChunk()
{
    if (current.primitiveCount || current.unit || current.pyroData)
        chunks.push_back(current);
}

void cGraphics::openChunk()
{
    current.minVertexIndex += current.vertexCount;
    current.startIndex = indexCounter;
    current.primitiveCount = 0;
    current.vertexCount = 0;
}

void cGraphics::cutChunk(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                         const SHADER_CONSTANT_LIST* _constants, ULong _primitive_type)
{
    ENGINE_TRY
        closeChunk();
        openChunk();
        setChunkState(_texture, _render_type, _alpha_ref, _shader, _constants, _primitive_type);
        current.unit = nullptr;
        current.pyroData = nullptr;
    ENGINE_CATCH("void cGraphics::cutChunk()")
}

Bool cGraphics::chunkDiffers(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                             const SHADER_CONSTANT_LIST* _constants, ULong _primitive_type) const
{
    return current.texture != _texture.texture || current.renderType != _render_type ||
           current.alphaRef != _alpha_ref || current.shader != _shader || current.shaderConstants != _constants ||
           current.primitiveType != _primitive_type;
}

void cGraphics::setChunkState(const sTextureBinding& _texture, ULong _render_type, Byte _alpha_ref, ULong _shader,
                              const SHADER_CONSTANT_LIST* _constants, ULong _primitive_type)
{
    current.texture = _texture.texture;
    current.renderType = _render_type;
    current.alphaRef = _alpha_ref;
    current.shader = _shader;
    current.shaderConstants = _constants;
    current.primitiveType = _primitive_type;
    current.opaqueQuads = true;
}

void cGraphics::render(const sElement& _element, iResource* _texture, ULong _render_type, ULong _primitive_type,
                       Byte _alpha_ref)
{
    ENGINE_TRY
        if (!inFrame)
            return;
        writeElement(_element, textureBinding(_texture), _render_type, _primitive_type, _alpha_ref);
    ENGINE_CATCH("void cGraphics::render( const sElement &_p, iResource _texture, ULong _render_type, ULong _draw_type )")
}

void cGraphics::writeElement(const sElement& _element, const sTextureBinding& _texture, ULong _render_type,
                             ULong _primitive_type, Byte _alpha_ref)
{
    const UInt n = UInt(_element.vertices.size());
    // A run that no 16-bit index can reach whole is not drawn.
    if (n == 0 || n > kChunkVertexLimit)
        return;
    const ULong shader = shaderHandle(_element.shader);
    ENGINE_TRY
        const Bool written = m_output_vertex_counter > 0;
        Bool cut = current.unit != nullptr || current.pyroData != nullptr;
        if (written && !cut)
            cut = chunkDiffers(_texture, _render_type, _alpha_ref, shader, _element.shaderConstants, _primitive_type);
        // Strips and fans joined into one run would connect their ends.
        if (isStrip(_primitive_type) && current.vertexCount > 0)
            cut = true;
        if (current.vertexCount + n > kChunkVertexLimit)
            cut = true;
        if (cut) {
            cutChunk(_texture, _render_type, _alpha_ref, shader, _element.shaderConstants, _primitive_type);
        } else if (!written) {
            setChunkState(_texture, _render_type, _alpha_ref, shader, _element.shaderConstants, _primitive_type);
        }
    ENGINE_CATCH("if ( m_output_vertex_counter && ())")

    current.opaqueQuads = false;
    reserveBatch(n, n);
    const UInt first = m_output_vertex_counter;
    const UInt base = current.minVertexIndex;
    sBatchVertex* out = vertexOut + first;
    UInt16* index = indexOut + indexCounter;
    for (UInt i = 0; i < n; ++i) {
        const sVertex& v = _element.vertices[i];
        out[i] = {v.x, v.y, 0.0f, v.color, v.u, v.v};
        sBatchVertex::mapForScreen(out[i].x, out[i].y);
        index[i] = UInt16(first + i - base);
    }
    current.vertexCount += n;
    current.primitiveCount += primitivesOf(_primitive_type, n);
    indexCounter += n;
    m_output_vertex_counter += n;
}

namespace {

// Two floats (x and y, u and v) computed side by side: each lane's arithmetic
// is the same as written out one coordinate at a time.
using FloatPair = Float __attribute__((vector_size(8)));

FloatPair cornerAt(const iGraphics::sCorner& _corner)
{
    return FloatPair{_corner.x, _corner.y};
}

// A plain quad's four vertices as the batch holds them: its corners, in the
// same arithmetic as writeGrid at s, t = 0 or 1 (less its terms that are
// zero), so both paths give the same vertices.
[[gnu::always_inline]] inline void mapQuad(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture,
                                           sBatchVertex* _out)
{
    using Pair = FloatPair;
    const iGraphics::sCorner(&c)[4] = _sprite.corners;
    const Pair p0 = cornerAt(c[0]);
    const Pair p1 = cornerAt(c[1]);
    const Pair p2 = cornerAt(c[2]);
    const Pair p3 = cornerAt(c[3]);
    const Pair d1 = p1 - p0;
    const Pair d2 = p2 - p0;
    // sBatchVertex::mapForScreen's shift to pixel centres.
    const Pair offset = {-0.5f, -0.5f};
    // Everything is read and mapped before anything is stored: the stores
    // could otherwise alias what is still to be read.
    const Pair q0 = p0 + offset;
    const Pair q1 = (p0 + d1) + offset;
    const Pair q2 = (p0 + d2) + offset;
    const Pair q3 = (p0 + d1 + d2 + (p3 - p2 - p1 + p0)) + offset;
    const Pair t0 = {_sprite.u0, _sprite.v0};
    const Pair t1 = {_sprite.u1, _sprite.v1};
    const Pair texels = {_texture.uScale, _texture.vScale};
    const Pair uv0 = t0 * texels;
    const Pair uv1 = (t0 + (t1 - t0)) * texels;
    const ULong c0 = c[0].color, c1 = c[1].color, c2 = c[2].color, c3 = c[3].color;
    _out[0] = {q0[0], q0[1], 0.0f, c0, uv0[0], uv0[1]};
    _out[1] = {q1[0], q1[1], 0.0f, c1, uv1[0], uv0[1]};
    _out[2] = {q2[0], q2[1], 0.0f, c2, uv0[0], uv1[1]};
    _out[3] = {q3[0], q3[1], 0.0f, c3, uv1[0], uv1[1]};
}

// What a sprite shows where it stands, as the frame comparison reads it:
// moves are judged against it.
struct sStanding {
    sBatchVertex here[4];
    UInt width = 0;
    UInt height = 0;
};

// As the comparison judges a quad: point-sampled and upright, and not on a
// pixel centre. False where it cannot be read ahead.
Bool readStanding(const iGraphics::sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                  Bool _wireframe, sStanding& _out)
{
    if (_wireframe || _sprite.subdivisions != 1 || _sprite.shader || (_render_type & (RT_LINEAR | RT_ANISOTROPIC)))
        return false;
    sSurfaceDesc size;
    if (_texture.texture) {
        if (_texture.texture->getLevelDesc(0, size) != DR_OK)
            return false;
        _out.width = size.width;
        _out.height = size.height;
    }
    mapQuad(_sprite, _texture, _out.here);
    return cAlignedVertices::alignQuad(_out.here, _out.width, _out.height);
}

// `_moved`: the sprite standing as read, its corners moved by `_shift`.
cGraphics::eShifted lookFrom(const sStanding& _standing, const iGraphics::sSprite& _sprite,
                             iGraphics::sSprite& _moved, const sTextureBinding& _texture, const Vector2& _shift)
{
    for (int i = 0; i < 4; ++i) {
        _moved.corners[i].x = _sprite.corners[i].x + _shift.x;
        _moved.corners[i].y = _sprite.corners[i].y + _shift.y;
    }
    sBatchVertex there[4];
    mapQuad(_moved, _texture, there);
    if (!cAlignedVertices::alignQuad(there, _standing.width, _standing.height))
        return cGraphics::eShifted::ON_EDGE;
    const sBatchVertex* here = _standing.here;
    for (int i = 0; i < 4; ++i)
        if (here[i].x != there[i].x || here[i].y != there[i].y || here[i].u != there[i].u || here[i].v != there[i].v)
            return cGraphics::eShifted::OTHER;
    return cGraphics::eShifted::SAME;
}

} // namespace

Float cGraphics::restWhileShifted(const sSprite& _sprite, cTexture* _texture, ULong _render_type,
                                  const std::function<Vector2(Float)>& _shiftAt, Float _horizon)
{
    // Looked at four times a frame: a pixel crossed between two looks is
    // drawn at the later one, a part of a frame after it was crossed.
    constexpr Float kLook = 1.0f / 240.0f;
    const sTextureBinding binding = textureBinding(_texture);
    sStanding standing;
    // A picture not on the device yet draws nothing to compare.
    if ((_texture && !binding.texture) || !readStanding(_sprite, binding, _render_type, wireframe, standing))
        return 0.0f;
    sSprite moved = _sprite;
    // A look that lands on a pixel centre is passed over: a frame there would
    // draw the same pixels again, and the next look sees the move.
    for (Float t = kLook; t < _horizon; t += kLook)
        if (lookFrom(standing, _sprite, moved, binding, _shiftAt(t)) == eShifted::OTHER)
            return t;
    return _horizon;
}

cGraphics::eShifted cGraphics::lookShifted(const sSprite& _sprite, const sTextureBinding& _texture,
                                           ULong _render_type, const Vector2& _shift) const
{
    sStanding standing;
    if (!readStanding(_sprite, _texture, _render_type, wireframe, standing))
        return eShifted::UNTOLD;
    sSprite moved = _sprite;
    return lookFrom(standing, _sprite, moved, _texture, _shift);
}

[[gnu::always_inline]] inline void cGraphics::writeQuad(const sSprite& _sprite, const sTextureBinding& _texture)
{
    const UInt first = m_output_vertex_counter;
    const UInt base = current.minVertexIndex;
    UInt16* index = indexOut + indexCounter;
    const UInt16 g = UInt16(first - base);
    const UInt vertexTotal = current.vertexCount + 4;
    const UInt primitiveTotal = current.primitiveCount + 2;
    mapQuad(_sprite, _texture, vertexOut + first);
    index[0] = g;
    index[1] = UInt16(g + 2);
    index[2] = UInt16(g + 1);
    index[3] = UInt16(g + 1);
    index[4] = UInt16(g + 2);
    index[5] = UInt16(g + 3);
    // A sprite only joins or opens a chunk with no unit, particle record or
    // primitive type, so those need no reset here.
    current.vertexCount = vertexTotal;
    current.primitiveCount = primitiveTotal;
    m_output_vertex_counter = first + 4;
    indexCounter += 6;
}

[[gnu::always_inline]] inline Bool cGraphics::spriteCutsChunk(const sTextureBinding& _texture, ULong _render_type,
                                                              Byte _alpha_ref, ULong _shader,
                                                              const SHADER_CONSTANT_LIST* _constants, UInt _vertices) const
{
    // An open mesh chunk draws only its mesh, so sprites never join one.
    return current.unit != nullptr || current.pyroData != nullptr || current.primitiveType != 0 ||
           current.vertexCount + _vertices > kChunkVertexLimit ||
           (m_output_vertex_counter > 0 && chunkDiffers(_texture, _render_type, _alpha_ref, _shader, _constants, 0));
}

// Per sprite, a call and its register saves cost about a tenth of the sprite.
[[gnu::always_inline]] inline void cGraphics::batchSprite(const sSprite& _sprite, const sTextureBinding& _texture,
                                                         ULong _render_type, Byte _alpha_ref)
{
    const UInt n = _sprite.subdivisions;
    const UInt side = n + 1;
    // A grid of no cells draws nothing; one too fine for 16-bit indices neither.
    if (n == 0 || side > 256)
        return;
    const UInt vertexCount = side * side;
    // Most sprites have no shader: no look-up for them.
    const ULong shader = _sprite.shader ? shaderHandle(_sprite.shader) : 0;
    ENGINE_TRY
        const Bool written = m_output_vertex_counter > 0;
        if (spriteCutsChunk(_texture, _render_type, _alpha_ref, shader, _sprite.shaderConstants, vertexCount)) {
            cutChunk(_texture, _render_type, _alpha_ref, shader, _sprite.shaderConstants, 0);
        } else if (!written) {
            setChunkState(_texture, _render_type, _alpha_ref, shader, _sprite.shaderConstants, 0);
        }
    ENGINE_CATCH("if ( m_output_vertex_counter && ())")
    // The current chunk is the next to be closed, at index chunks.size().
    if ((_render_type & RT_OPAQUE) && !shader)
        culling.noteCover(_sprite, _render_type, UInt(chunks.size()), getWidth(), getHeight());
    if (culling.culls() &&
        culling.leavesOut(_sprite, _texture, _render_type, _alpha_ref, shader, spritePlace(), current))
        return;

    reserveBatch(vertexCount, 6 * n * n);
    if (n == 1) {
        writeQuad(_sprite, _texture);
        return;
    }
    const UInt first = m_output_vertex_counter;
    writeGrid(_sprite, _texture, first - current.minVertexIndex, vertexOut + first, indexOut + indexCounter);
}

void cGraphics::writeSprite(const sSprite& _sprite, const sTextureBinding& _texture, ULong _render_type,
                            Byte _alpha_ref)
{
    batchSprite(_sprite, _texture, _render_type, _alpha_ref);
}

// Here, beside the sprite render call, so that it is inlined there.
sTextureBinding cGraphics::textureBinding(cTexture* _texture)
{
    sTextureBinding binding;
    if (_texture && _texture->atlas && _texture->atlas->texture) {
        binding.texture = _texture->atlas->texture;
        binding.uScale = _texture->atlas->uScale;
        binding.vScale = _texture->atlas->vScale;
        binding.alpha = &_texture->atlas->alpha;
    }
    return binding;
}

[[gnu::always_inline]] inline Bool cGraphics::batchCommonSprite(const sSprite& _sprite, const sTextureBinding& _texture,
                                                                ULong _render_type, Byte _alpha_ref)
{
    // It joins the open chunk as it is: no cut, no state to set.
    if (_sprite.subdivisions != 1 || _sprite.shader || m_output_vertex_counter == 0 ||
        spriteCutsChunk(_texture, _render_type, _alpha_ref, 0, _sprite.shaderConstants, 4))
        return false;
    // An opaque one may cover the screen.
    if ((_render_type & RT_OPAQUE) || m_output_vertex_counter + 4 > vertexRoom || indexCounter + 6 > indexRoom)
        return false;
    if (culling.culls()) {
        if (cOverdrawCulling::judges(_sprite, _texture, _render_type))
            return false;
        if (cOverdrawCulling::leavesOutUnjudged(_sprite, _render_type, 0, current))
            return true;
    }
    writeQuad(_sprite, _texture);
    return true;
}

[[gnu::noinline]] void cGraphics::renderSprite(const sSprite& _sprite, cTexture* _texture, ULong _render_type,
                                               Byte _alpha_ref)
{
    ENGINE_TRY
        batchSprite(_sprite, textureBinding(_texture), _render_type, _alpha_ref);
    ENGINE_CATCH("void cGraphics::render(const sSprite& _p, cTexture* _texture)")
}

void cGraphics::render(const sSprite& _sprite, cTexture* _texture, ULong _render_type, Byte _alpha_ref)
{
    if (!inFrame)
        return;
    // Nothing on the common path can throw, and the rest is handed on whole (a
    // jump, not a call): the common sprite saves no registers and sets up no frame.
    if (batchCommonSprite(_sprite, textureBinding(_texture), _render_type, _alpha_ref))
        return;
    renderSprite(_sprite, _texture, _render_type, _alpha_ref);
}

void cGraphics::render(const sSprite& _sprite, const String& _texture, ULong _render_type, Byte _alpha_ref)
{
    ENGINE_TRY
        if (!inFrame)
            return;
        if (_texture.empty()) {
            writeSprite(_sprite, sTextureBinding(), _render_type, _alpha_ref);
            return;
        }
        cTexture* texture = acquireTexture(_texture);
        writeSprite(_sprite, textureBinding(texture), _render_type, 0);
        releaseTexture(texture);
    ENGINE_CATCH("void cGraphics::render(const sSprite& _p, const String &_texture, Bool _overlay)")
}

void cGraphics::writeGrid(const sSprite& _sprite, const sTextureBinding& _texture, UInt _first, sBatchVertex* _out,
                          UInt16* _index)
{
    const sCorner(&c)[4] = _sprite.corners;
    const UInt n = _sprite.subdivisions;
    const UInt side = n + 1;
    sBatchVertex* out = _out;
    UInt16* index = _index;
    for (UInt j = 0; j <= n; ++j) {
        const Float t = Float(j) / Float(n);
        for (UInt i = 0; i <= n; ++i) {
            const Float s = Float(i) / Float(n);
            sBatchVertex& o = *out++;
            o.x = c[0].x + s * (c[1].x - c[0].x) + t * (c[2].x - c[0].x) +
                  s * t * (c[3].x - c[2].x - c[1].x + c[0].x);
            o.y = c[0].y + s * (c[1].y - c[0].y) + t * (c[2].y - c[0].y) +
                  s * t * (c[3].y - c[2].y - c[1].y + c[0].y);
            o.z = 0.0f;
            sBatchVertex::mapForScreen(o.x, o.y);
            o.color = mix(c, s, t);
            o.u = (_sprite.u0 + s * (_sprite.u1 - _sprite.u0)) * _texture.uScale;
            o.v = (_sprite.v0 + t * (_sprite.v1 - _sprite.v0)) * _texture.vScale;
        }
    }
    for (UInt j = 0; j < n; ++j)
        for (UInt i = 0; i < n; ++i) {
            const UInt g = _first + j * side + i;
            const UInt h = g + side;
            for (UInt value : {g, h, g + 1, g + 1, h, h + 1})
                *index++ = UInt16(value);
        }
    const UInt vertexCount = side * side;
    current.vertexCount += vertexCount;
    current.primitiveCount += 2 * n * n;
    m_output_vertex_counter += vertexCount;
    indexCounter += 6 * n * n;
}

void cGraphics::render(const sUnit& _unit, ULong _render_type, Byte _alpha_ref)
{
    ENGINE_TRY
        closeChunk();
        openChunk();
        setChunkState(sTextureBinding(), _render_type, _alpha_ref, 0, nullptr, 0);
        current.unit = &_unit;
        // The unit is what the chunk draws; a particle record would never be reached.
        current.pyroData = nullptr;
    ENGINE_CATCH("void cGraphics::render(const sUnit& _unit)")
}

void cGraphics::render(sPyroData& _data, ULong _render_type)
{
    ENGINE_TRY
        closeChunk();
        openChunk();
        // The particle call carries no alpha reference; the open chunk's stays.
        setChunkState(sTextureBinding(), _render_type, current.alphaRef, 0, nullptr, 0);
        current.unit = nullptr;
        current.pyroData = &_data;
    ENGINE_CATCH("void cGraphics::render( sPyroData& _data )")
}

void cGraphics::invalidatePyroChunks()
{
    for (sChunk& chunk : chunks)
        if (chunk.pyroData)
            chunk.pyroData->dirty = true;
    if (current.pyroData)
        current.pyroData->dirty = true;
}

} // namespace Engine
