// Plain text over the frame (the statistics overlay and `textOut` lines) and
// screenshots of the back buffer.

#include "engine/graphics/cGraphics.h"

#include "engine/files/cFileManager.h"
#include "engine/graphics/OverlayText.h"
#include "engine/graphics/cSysFont.h"
#include "engine/graphics/decoders/JpegWriter.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>
#include <memory>

namespace Engine {

using namespace Platform;

void cGraphics::createSysFont()
{
    if (sysFont)
        return;
    // Text is a debugging aid: without the face the frame is drawn without it.
    try {
        sysFont = std::make_unique<cSysFont>(m_device.get());
    } catch (...) {
        sysFont.reset();
    }
}

void cGraphics::releaseSysFont()
{
    ENGINE_TRY
        sysFont.reset();
        if (m_text_vertices)
            m_text_vertices->release();
        m_text_vertices = nullptr;
    ENGINE_CATCH("void cGraphics::releaseSysFont()")
}

void cGraphics::drawOverlay()
{
    ENGINE_TRY
        // Most frames show no statistics: nothing is asked of the logic or the
        // timer for them.
        if (!statisticsShown()) {
            triangles = 0;
            drawSysText();
            return;
        }
        sOverlayStats stats;
        stats.showTextureMemory = overlayTextureMemory;
        stats.showFps = overlayFps;
        stats.showTriangles = overlayTriangles;
        stats.showCursorPos = overlayCursorPos;
        stats.textureMemory = textureMemory;
        stats.fps = fps;
        stats.logicFps = context.logicFps ? context.logicFps() : 0.0f;
        stats.timerFps = cTimer::exists() ? cTimer::getInstance()->getFps() : 0.0f;
        stats.triangles = triangles;
        stats.chunks = UInt(chunks.size());
        if (context.cursorPosition)
            stats.hasCursor = context.cursorPosition(stats.cursor);
        textOut(composeOverlayText(stats));
        triangles = 0;
        drawSysText();
    ENGINE_CATCH("void cGraphics::drawOverlay()")
}

void cGraphics::drawSysText()
{
    // The face is rasterised when there is first text to show, not with the
    // device: most frames show none (spaces and line breaks draw nothing), and
    // the first frame need not wait for it.
    if (sysText.find_first_not_of(L" \n") == WString::npos)
        return;
    if (sysFontDue) {
        sysFontDue = false;
        createSysFont();
    }
    if (!sysFont)
        return;
    std::vector<sTextVertex> vertices;
    // The text's rectangle is the logical area's size, in pixels of the back buffer.
    sysFont->layout(sysText, 0.0f, 0.0f, Float(width), Float(height), sysFontColor, vertices);
    if (vertices.empty())
        return;
    const UInt length = UInt(vertices.size() * sizeof(sTextVertex));
    if (m_text_vertices && m_text_vertices->getLength() < length) {
        m_text_vertices->release();
        m_text_vertices = nullptr;
    }
    if (!m_text_vertices &&
        m_device->createVertexBuffer(length, USAGE_DYNAMIC | USAGE_WRITEONLY, kSpriteFvf, POOL_MANAGED,
                                     m_text_vertices) != DR_OK) {
        m_text_vertices = nullptr;
        return;
    }
    Byte* data = nullptr;
    if (m_text_vertices->lock(0, length, data, LOCK_DISCARD) != DR_OK)
        return;
    std::memcpy(data, vertices.data(), length);
    m_text_vertices->unlock();

    setRenderState(RS_STENCILENABLE, 0);
    setRenderState(RS_ALPHABLENDENABLE, 1);
    setRenderState(RS_ALPHATESTENABLE, 1);
    setRenderState(RS_ALPHAREF, 0);
    setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    setStageState(TSS_MINFILTER, TEXF_POINT);
    setStageState(TSS_MAGFILTER, TEXF_POINT);
    setStageState(TSS_ADDRESSU, TADDRESS_CLAMP);
    setStageState(TSS_ADDRESSV, TADDRESS_CLAMP);
    setTexture(sysFont->getTexture());
    m_device->setVertexShader(kSpriteFvf);
    m_device->setStreamSource(0, m_text_vertices, UInt(sizeof(sTextVertex)));
    m_device->drawPrimitive(PT_TRIANGLELIST, 0, UInt(vertices.size() / 3));
    setBatchBuffers();
}

void cGraphics::screenshot(const WString& _name, Float _left, Float _top, Float _right, Float _bottom)
{
    ENGINE_TRY
        if (_name.empty())
            return;
        if (_left == 0.0f && _top == 0.0f && _right == 0.0f && _bottom == 0.0f) {
            _right = Float(width);
            _bottom = Float(height);
        }
        const WString path = cFileManager::getInstance()->getCommonPath() + _name;

        // The logical picture's pixels, full screen too.
        const Float x = _left, y = _top, w = _right - _left, h = _bottom - _top;
        const Int px = Int(x), py = Int(y), pw = Int(w), ph = Int(h);
        std::vector<Byte> pixels;
        if (pw <= 0 || ph <= 0 || m_device->readBackBuffer(px, py, pw, ph, pixels) != DR_OK)
            return;

        // A 24-bit bottom-up bitmap, as the writer takes it.
        sBitmapHeader header;
        header.width = pw;
        header.height = ph;
        header.bitCount = 24;
        header.sizeImage = ULong(pw) * ULong(ph) * 3;
        const ULong stride = bitmapStride(header);
        std::vector<Byte> bits(size_t(stride) * size_t(ph));
        for (Int r = 0; r < ph; ++r) {
            const Byte* in = &pixels[size_t(r) * size_t(pw) * 4];
            Byte* out = &bits[size_t(ph - 1 - r) * stride];
            for (Int c = 0; c < pw; ++c) {
                out[c * 3 + 0] = in[c * 4 + 0];
                out[c * 3 + 1] = in[c * 4 + 1];
                out[c * 3 + 2] = in[c * 4 + 2];
            }
        }
        // Made through the file manager first, so that the folder exists and
        // the index serves the new file.
        std::unique_ptr<iFile> file(cFileManager::getInstance()->create(wideToNarrow(_name), true));
        file->close();
        file.reset();
        WString error;
        writeJpeg(bits.data(), path, &header, &error);
    ENGINE_CATCH("void cGraphics::screenshot()")
}

} // namespace Engine
