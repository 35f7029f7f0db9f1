// The composing of a closed frame as the kept picture (cKeptPicture) told:
// nothing drawn or presented, only the changed rectangles drawn again, each
// scissored (the rest of the picture is kept from before), or the whole frame;
// and what the comparison reads of the renderer: the frame key and draw runs.

#include "engine/graphics/cGraphics.h"

#include "engine/particles/ParticleKit.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using namespace Platform;

namespace {

// Particle quads are placed without the half-pixel shift of sprites.
constexpr Float kParticleMargin = 2.0f;

} // namespace

Bool cGraphics::statisticsShown() const
{
    return overlayFps || overlayTriangles || overlayCursorPos || overlayTextureMemory;
}

ULong cGraphics::clearColor() const
{
    // Black with the triangle count, which shows the frame's wireframe best.
    return overlayTriangles ? 0xFF000000 : backColor;
}

void cGraphics::readFrameKey(sFrameKey& _key) const
{
    _key.textureWrites = m_device->textureWrites();
    _key.deviceLosses = m_device->pictureLosses();
    _key.clearColor = clearColor();
    _key.wireframe = wireframe;
    _key.fullscreen = fullscreen;
    _key.fit = fit;
    _key.width = width;
    _key.height = height;
    _key.text = sysText;
    // Never 0 while the statistics show: every such frame differs from the last.
    _key.statisticsFrame = statisticsShown() ? _key.statisticsFrame % 0xFFFFFFFEu + 1 : 0;
}

sDrawRun cGraphics::drawRun(const sChunk& _chunk)
{
    sDrawRun run = cKeptPicture::listedRun(_chunk);
    // A mesh's pixels, and a shader's placing of the vertices, are not in the list.
    run.opaque = _chunk.unit != nullptr || _chunk.shader != 0;
    if (sPyroData* data = _chunk.pyroData) {
        run.drawer = data;
        run.vertexCount = run.indexCount = 0;
        iParticleEffect* effect = data->effect;
        if (!effect)
            return run;
        // Placed now rather than when drawn, so that the bounds are where it will be drawn.
        if (deviceWasReset || data->dirty || data->lastFullscreen != fullscreen)
            placePyroEffect(*data);
        Float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        Bool drawn = false;
        run.boundsKnown = effect->getBounds(box, drawn) && std::isfinite(box[0] + box[1] + box[2] + box[3]);
        run.changing = drawn;
        if (run.boundsKnown && drawn)
            run.bounds = sPixelRect::around(box[0], box[1], box[2], box[3], kParticleMargin);
    }
    return run;
}

sBatchFrame cGraphics::batchFrame() const
{
    sBatchFrame frame;
    frame.chunks = &chunks;
    frame.vertices = vertexOut;
    frame.vertexCount = m_output_vertex_counter;
    frame.indices = indexOut;
    frame.indexCount = indexCounter;
    frame.coverChunk = culling.coverChunk();
    frame.wireframe = wireframe;
    return frame;
}

void cGraphics::losePicture()
{
    keptPicture.lose();
}

void cGraphics::redrawAll()
{
    losePicture();
    presentAtOnce = true;
}

void cGraphics::presentFrameAtOnce()
{
    presentAtOnce = true;
}

Bool cGraphics::composeParts(const cDirtyRects& _dirty)
{
    const Bool scissored = m_device->setScissor(true, UInt(_dirty[0].left), UInt(_dirty[0].top),
                                                UInt(_dirty[0].right - _dirty[0].left),
                                                UInt(_dirty[0].bottom - _dirty[0].top)) == DR_OK;
    if (!scissored)
        return false;
    m_device->beginScene();
    // A clear of part of the screen costs a software rasterizer what drawing a
    // layer there does; under an opaque picture covering the screen no pixel
    // keeps its colour (in wireframe the picture is lines and covers nothing).
    const ULong clearTarget = culling.screenCovered() && !wireframe ? 0 : ULong(CLEAR_TARGET);
    for (size_t i = 0; i < _dirty.size(); ++i) {
        const sPixelRect& r = _dirty[i];
        // A refused rectangle would leave the last one's scissor in force and
        // its own part as it was: the frame is drawn whole instead.
        if (i && m_device->setScissor(true, UInt(r.left), UInt(r.top), UInt(r.right - r.left),
                                      UInt(r.bottom - r.top)) != DR_OK) {
            m_device->setScissor(false, 0, 0, 0, 0);
            cullRect = nullptr;
            frameParts.partsDrawn();
            return false;
        }
        m_device->clear(clearTarget | CLEAR_ZBUFFER | CLEAR_STENCIL, clearColor(), 0.0f, 0);
        cullRect = &r;
        cullPart = i;
        renderScene();
    }
    cullRect = nullptr;
    frameParts.partsDrawn();
    return true;
}

void cGraphics::composeFrame(const sUploadedFrame& _frame)
{
    ENGINE_TRY
        const cFrameDiff::eRedraw _redraw = _frame.redraw();
        const cDirtyRects& _dirty = _frame.dirty();
        keptPicture.setLastRedraw(_redraw);
        if (_redraw == cFrameDiff::REDRAW_NONE) {
            // The frame before was presented as this one began: nothing is left to show.
            presentAtOnce = false;
            triangles = 0;
            return;
        }
        Bool part = _redraw == cFrameDiff::REDRAW_PART && !_dirty.empty() && composeParts(_dirty);
        // The device lost the kept picture as the parts began (a black frame
        // shown as the window changed size): they would show on black alone.
        if (part && m_device->pictureLosses() != keptPicture.key().deviceLosses) {
            m_device->setScissor(false, 0, 0, 0, 0);
            m_device->clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, clearColor(), 0.0f, 0);
            renderScene();
            part = false;
        } else if (!part) {
            m_device->clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, clearColor(), 0.0f, 0);
            m_device->beginScene();
            renderScene();
        }
        deviceWasReset = false;
        setRenderState(RS_STENCILENABLE, 0);

        drawOverlay();
        triangles = 0;

        m_device->endScene();
        // A part adds to what is still to show; a whole frame shows everything.
        const Bool pending = !presented;
        if (part)
            m_device->setScissor(false, 0, 0, 0, 0);
        else
            keptPicture.setLastRedraw(cFrameDiff::REDRAW_ALL);
        keptPicture.composed(part, pending);
        presented = false;
        if ((context.presentFirstFrameAtOnce && !anyFrameEnded) || presentAtOnce)
            presented = presentPicture() == DR_OK;
        presentAtOnce = false;
    ENGINE_CATCH("void cGraphics::composeFrame()")
}

Long cGraphics::presentPicture()
{
    const std::vector<Platform::sPresentRect>& shown = keptPicture.takeUnshown();
    if (shown.empty())
        return m_device->present();
    return m_device->presentRects(shown.data(), UInt(shown.size()));
}

} // namespace Engine
