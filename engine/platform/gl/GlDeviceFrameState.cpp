// GlDevice's frame state: the viewport, the scissor, the clears, the state
// blocks and the read-back.

#include "engine/platform/gl/GlDevice.h"

#include "engine/platform/gl/GlDeviceShared.h"
#include "engine/platform/gl/GlHeaders.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace Platform {

// Keeps the viewport, scissor and clears in y-down coordinates and turns them over for OpenGL,
// whose origin is at the bottom. Colour clears go out at once, while depth and stencil clears wait
// in `pendingClear` until a draw needs them, with the area they had when asked for. State blocks
// are full copies of the device state, applied through the ordinary setters so that the caches
// stay right. Reading back returns rows from the top down.
Long GlDevice::setScissor(Bool enable, UInt x, UInt y, UInt width, UInt height)
{
    if (enable && (width == 0 || height == 0 || x + width > backBufferWidth || y + height > backBufferHeight))
        return DR_INVALIDCALL;
    scissorOn = enable;
    scissorX = x;
    scissorY = y;
    scissorWidth = width;
    scissorHeight = height;
    sendScissor();
    return DR_OK;
}

void GlDevice::sendScissor()
{
    if (!scissorOn) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // The lower edge is measured from the bottom: in a buffer 600 high, y 100 and height 200 give
    // 600 - 100 - 200 = 300.
    glScissor(GLint(scissorX), GLint(backBufferHeight - scissorY - scissorHeight), GLsizei(scissorWidth),
              GLsizei(scissorHeight));
}

Long GlDevice::clear(ULong flags, ULong argb, Float z, ULong stencil)
{
    if (!(flags & (CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL)))
        return DR_INVALIDCALL;
    // The frame's first call: a window destroyed from outside is drawn no more.
    // A frame drawn into the kept picture's own target touches no window until
    // its present, which looks then; one drawn into the window looks at its clears.
    if (!pictureFramebuffer && lostBeforeDrawing())
        return DR_OK;
    // Depth and stencil wait for a draw that tests them.
    const ULong depthStencil = flags & (CLEAR_ZBUFFER | CLEAR_STENCIL);
    if (depthStencil) {
        // The area is worked out now, because the viewport or the scissor may change before the
        // clear is sent.
        const sViewport r = scissored(state.viewport);
        // A waiting clear that cannot be merged into the new one goes out first, which keeps the
        // order the caller asked for.
        if (!pendingClear.absorbs(depthStencil, r))
            sendPendingClear();
        pendingClear.add(depthStencil, z, stencil, r);
    }
    if (flags & CLEAR_TARGET)
        sendClear(CLEAR_TARGET, argb, 0.0f, 0, scissored(state.viewport));
    return DR_OK;
}

sViewport GlDevice::scissored(const sViewport& _viewport) const
{
    sViewport r = _viewport;
    if (!scissorOn)
        return r;
    // A viewport from 0 to 800 and a scissor from 700 to 900 leave 700 to 800, a width of 100.
    // Rectangles that do not meet get size 0, as the unsigned subtraction would otherwise wrap to
    // a huge one.
    const ULong left = std::max<ULong>(r.x, scissorX);
    const ULong top = std::max<ULong>(r.y, scissorY);
    const ULong right = std::min<ULong>(r.x + r.width, scissorX + scissorWidth);
    const ULong bottom = std::min<ULong>(r.y + r.height, scissorY + scissorHeight);
    r.x = left;
    r.y = top;
    r.width = right > left ? right - left : 0;
    r.height = bottom > top ? bottom - top : 0;
    return r;
}

void GlDevice::sendPendingClear()
{
    const GlPendingClear::sClear waiting = pendingClear.take();
    // The colour is passed as 0 and never used, since only depth and stencil flags are put into
    // the waiting clear.
    if (waiting.flags)
        sendClear(waiting.flags, 0, waiting.z, waiting.stencil, waiting.area);
}

// glClear ignores the viewport but obeys the scissor and the write masks, so the area is set as a
// scissor and the masks are opened first.
void GlDevice::sendClear(ULong flags, ULong argb, Float z, ULong stencil, const sViewport& v)
{
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) {
        GLfloat c[4];
        packedToFloats(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
        // Only the low 8 bits count, to suit an 8-bit stencil: 0x1FF clears to 255.
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // An empty area clears nothing, yet the scissor and masks below are still put back because the
    // masks may have been changed already.
    if (v.width && v.height) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(v.x), GLint(backBufferHeight - v.y - v.height), GLsizei(v.width), GLsizei(v.height));
        glClear(mask);
    }
    sendScissor();
    // The write masks belong to the states; put them back.
    glDepthMask(state.renderStates[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glStencilMask(GLuint(state.renderStates[RS_STENCILWRITEMASK]));
}

Long GlDevice::setViewport(const sViewport& viewport)
{
    // Refusing a zero width or height also keeps the divisions by the viewport's size in
    // useProgram finite.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > backBufferWidth ||
        viewport.y + viewport.height > backBufferHeight || viewport.minZ < 0.0f || viewport.maxZ > 1.0f)
        return DR_INVALIDCALL;
    state.viewport = viewport;
    glViewport(GLint(viewport.x), GLint(backBufferHeight - viewport.y - viewport.height),
               GLsizei(viewport.width), GLsizei(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    // Makes prepareDraw send the transforms again at the next draw.
    transformsDirty = true;
    return DR_OK;
}

Long GlDevice::getViewport(sViewport& viewport)
{
    viewport = state.viewport;
    return DR_OK;
}

// ---- state blocks -----------------------------------------------------------

Long GlDevice::createStateBlock(ULong type, ULong& token)
{
    if (type != SBT_ALL)
        return DR_INVALIDCALL;
    auto block = std::make_unique<sDeviceState>(state);
    // The copy holds its textures and buffers for as long as the block exists; deleteStateBlock
    // makes the matching release.
    block->holdObjects();
    token = nextStateBlock++;
    stateBlocks[token] = std::move(block);
    return DR_OK;
}

// The block is left as it was and can be applied again. An unknown token changes nothing.
Long GlDevice::applyStateBlock(ULong token)
{
    auto found = stateBlocks.find(token);
    if (found == stateBlocks.end())
        return DR_INVALIDCALL;
    const sDeviceState& saved = *found->second;
    // Through the setters, so that only what differs reaches OpenGL.
    for (ULong rs = 0; rs < kRenderStateSlots; ++rs)
        if (isKnownRenderState(rs))
            setRenderState(rs, saved.renderStates[rs]);
    for (ULong tss = 0; tss < kStageStateSlots; ++tss)
        if (isKnownStageState(tss))
            setTextureStageState(0, tss, saved.stageStates[tss]);
    setTexture(0, saved.texture);
    setTransform(TS_VIEW, saved.view);
    setTransform(TS_PROJECTION, saved.projection);
    for (ULong i = 0; i < kWorldMatrixCount; ++i)
        setTransform(worldMatrix(i), saved.world[i]);
    setMaterial(saved.material);
    for (UInt i = 0; i < kLightSlots; ++i) {
        setLight(i, saved.lights[i]);
        lightEnable(i, saved.lightEnabled[i]);
    }
    setStreamSource(0, saved.stream, saved.stride);
    setIndices(saved.indices, saved.baseVertexIndex);
    setVertexShader(saved.vertexShader);
    setViewport(saved.viewport);
    // Copied without a setter, since useProgram sends every constant at each shaded draw.
    state.shaderConstants = saved.shaderConstants;
    return DR_OK;
}

Long GlDevice::deleteStateBlock(ULong token)
{
    auto found = stateBlocks.find(token);
    if (found == stateBlocks.end())
        return DR_INVALIDCALL;
    // Must come before the erase, which destroys the only record of the objects held.
    found->second->releaseObjects();
    stateBlocks.erase(found);
    return DR_OK;
}

// ---- read-back --------------------------------------------------------------

Long GlDevice::readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    // The signs are checked first, so the casts to unsigned below compare true sizes.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || UInt(x + width) > backBufferWidth ||
        UInt(y + height) > backBufferHeight)
        return DR_INVALIDCALL;
    const size_t row = size_t(width) * 4;
    std::vector<Byte> bottomUp(row * size_t(height));
    // The kept picture's own framebuffer has a colour attachment and no back buffer, so the source
    // differs between the two cases.
    glReadBuffer(pictureFramebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glReadPixels(x, GLint(backBufferHeight) - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    pixels.resize(bottomUp.size());
    // OpenGL delivers the bottom row first: with height 3, output row 0 comes from row 2 and
    // output row 2 from row 0. Four-byte pixels leave no padding between rows at the default pack
    // alignment.
    for (Int r = 0; r < height; ++r)
        std::memcpy(&pixels[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row);
    return DR_OK;
}

} // namespace Platform
} // namespace Engine
