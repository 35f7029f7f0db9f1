#include "engine/platform/GlDevice.h"

#include "engine/platform/GlDeviceShared.h"
#include "engine/platform/GlHeaders.h"
#include "engine/platform/GlObjects.h"
#include "engine/platform/LostWindow.h"
#include "engine/util/ErrorCallStack.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {
namespace Platform {

sVertexProgramCalls vp;

namespace {

sPresentRect surrounding(const sPresentRect* _rects, UInt _count)
{
    UInt left = _rects[0].x, top = _rects[0].y;
    UInt right = left + _rects[0].width, bottom = top + _rects[0].height;
    for (UInt i = 1; i < _count; ++i) {
        left = std::min(left, _rects[i].x);
        top = std::min(top, _rects[i].y);
        right = std::max(right, _rects[i].x + _rects[i].width);
        bottom = std::max(bottom, _rects[i].y + _rects[i].height);
    }
    return {left, top, right - left, bottom - top};
}

// Pixels the server copies in the time one more copy takes: each copy is a
// request the process waits on (`present_bench` measures 130,000-200,000 pixels
// under Xvfb, and the process's own time hardly grows with the pixels at all).
constexpr unsigned long long kCopyPixels = 131072;
// Window pixels a scaled copy of the picture fills in the time one more such
// copy takes: each is a pass of the driver's own, whose fixed cost
// `present_bench` measures at 0.25-0.4 ms of the process's time under Mesa's
// software renderer, what 25,000-35,000 filtered pixels cost.
constexpr unsigned long long kScaledCopyPixels = 32768;

// Whether one copy of the rectangle around them (set in `_around`) shows them
// for less than theirs: its pixels beyond theirs cost less than the copies it
// saves, each worth `_per_copy` pixels.
bool oneCopyAround(const sPresentRect* _rects, UInt _count, unsigned long long _per_copy, sPresentRect& _around)
{
    if (_count < 2)
        return false;
    _around = surrounding(_rects, _count);
    unsigned long long pixels = 0;
    for (UInt i = 0; i < _count; ++i)
        pixels += static_cast<unsigned long long>(_rects[i].width) * _rects[i].height;
    return static_cast<unsigned long long>(_around.width) * _around.height <= pixels + (_count - 1) * _per_copy;
}

} // namespace

void GlDevice::prepareWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

GlDevice::GlDevice(SDL_Window* _window, const sPresentParameters& _parameters) : window(_window)
{
    ENGINE_TRY
        context = SDL_GL_CreateContext(window);
        if (!context)
            throw String("Can't create the OpenGL context: ") + SDL_GetError();
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        if (stencilBits < 8) {
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
            context = nullptr;
            throw "Default video card dosn't support stensil buffer.";
        }

        glCullFace(GL_BACK);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        vertexPrograms = vp.load();
        // A fragment program reads the texture coordinates as they are, where the
        // fixed-function stage divides them by their fourth component at every
        // pixel, which keeps a software renderer off its fast paths.
        fragmentPrograms = vertexPrograms && SDL_GL_ExtensionSupported("GL_ARB_fragment_program");
        if (fragmentPrograms)
            glEnable(GL_FRAGMENT_PROGRAM_ARB);
        baseVertexDraws = SDL_GL_ExtensionSupported("GL_ARB_draw_elements_base_vertex");
        // What a vertex without a normal, a colour or coordinates gets.
        glNormal3f(0.0f, 0.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);

        white = new GlTexture(this, 1, 1, FMT_A8R8G8B8, POOL_MANAGED, 1);
        sLockedRect locked;
        white->lockRect(0, locked, 0);
        std::memset(locked.bits, 0xFF, 4);
        white->unlockRect(0);

        applyParameters(_parameters);
        restoreDefaults();
        // A scaled picture is drawn into a target of its own, kept or not.
        if (scaled)
            choosePictureTarget();
        // The window is on screen before its device is made: it shows black at
        // once, not whatever lay under it until the first frame is drawn (the
        // first draws compile the driver's code, longer on a busy machine).
        showBlackFrame();
    ENGINE_CATCH("GlDevice::GlDevice(SDL_Window* _window, const sPresentParameters& _parameters)")
}

GlDevice::~GlDevice()
{
    // A window lost from outside has its context released (asked here too, as
    // the loss may have been seen only in the window's events): OpenGL calls
    // now would reach whatever context is current, or none. The objects forget
    // their names first, so that releasing them calls nothing.
    const bool contextUsable = context && !windowLost && !windowGone(window);
    if (!contextUsable) {
        std::set<GlObject*> orphans;
        orphans.swap(objects);
        for (GlObject* object : orphans)
            object->orphan();
        pictureFramebuffer = pictureColor = pictureDepthStencil = 0;
        programs.clear();
        combinePrograms.clear();
    }
    releasePictureTarget();
    state.releaseObjects();
    for (auto& block : stateBlocks)
        block.second->releaseObjects();
    stateBlocks.clear();
    if (white)
        white->release();
    for (const auto& program : programs)
        vp.deleteProgramsARB(1, &program.second);
    for (const auto& program : combinePrograms)
        vp.deleteProgramsARB(1, &program.second);
    // Objects the caller still holds outlive the context; they must not call OpenGL.
    std::set<GlObject*> remaining;
    remaining.swap(objects);
    for (GlObject* object : remaining)
        object->orphan();
    if (context) {
        // Mesa's software rasterizer, torn down while a frame is still being
        // rasterized by its threads, can wait for a thread that has left: the
        // process then never ends. The frames in flight finish first.
        if (contextUsable)
            glFinish();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
}

// ---- adapter ----------------------------------------------------------------

void GlDevice::getDisplayMode(sDisplayMode& mode)
{
    SDL_DisplayMode desktop;
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0)
        return;
    mode.width = UInt(desktop.w);
    mode.height = UInt(desktop.h);
    mode.refreshRate = UInt(desktop.refresh_rate);
    mode.format = FMT_X8R8G8B8;
}

Bool GlDevice::checkDepthStencilFormat(ULong format)
{
    if (format == FMT_D24S8)
        return depthBits >= 24 && stencilBits >= 8;
    if (format == FMT_D15S1)
        return depthBits >= 15 && stencilBits >= 1;
    return false;
}

Bool GlDevice::checkMultiSampleType(ULong type, Bool)
{
    return type == MULTISAMPLE_NONE;
}

// ---- frame ------------------------------------------------------------------

void GlDevice::applyParameters(const sPresentParameters& _parameters)
{
    parameters = _parameters;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    screenWidth = parameters.backBufferWidth ? parameters.backBufferWidth : UInt(drawableWidth);
    screenHeight = parameters.backBufferHeight ? parameters.backBufferHeight : UInt(drawableHeight);
    const sPresentRect& s = parameters.shown;
    scaled = parameters.pictureWidth && parameters.pictureHeight && s.width && s.height &&
             s.x + s.width <= screenWidth && s.y + s.height <= screenHeight;
    backBufferWidth = scaled ? parameters.pictureWidth : screenWidth;
    backBufferHeight = scaled ? parameters.pictureHeight : screenHeight;
    shown = scaled ? s : sPresentRect{0, 0, screenWidth, screenHeight};
    const Bool wanted = parameters.presentationInterval == PRESENT_INTERVAL_ONE ||
                        (!parameters.windowed && parameters.swapEffect == SWAPEFFECT_COPY_VSYNC);
    // Only a driver that waits for the refresh makes a swap worth its cost: where
    // it cannot (a software renderer), a swap tears as a copy does, and the
    // changed parts alone are shown.
    vsync = wanted && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync)
        SDL_GL_SetSwapInterval(0);
}

void GlDevice::restoreDefaults()
{
    state.releaseObjects();
    state = sDeviceState::defaults(backBufferWidth, backBufferHeight);
    for (ULong rs = 0; rs < kRenderStateSlots; ++rs)
        if (isKnownRenderState(rs))
            sendRenderState(rs);
    sendColorOperation();
    sendAlphaOperation();
    bindTexture();
    sendMaterial();
    for (UInt i = 0; i < kLightSlots; ++i)
        glDisable(GL_LIGHT0 + i);
    glViewport(0, 0, GLsizei(backBufferWidth), GLsizei(backBufferHeight));
    glDepthRange(0.0, 1.0);
    scissorOn = false;
    glDisable(GL_SCISSOR_TEST);
    transformsDirty = true;
    lightsDirty = true;
}

Long GlDevice::reset(const sPresentParameters& _parameters)
{
    if (inScene)
        return DR_INVALIDCALL;
    const UInt oldWidth = screenWidth;
    const UInt oldHeight = screenHeight;
    const sPresentRect oldShown = shown;
    applyParameters(_parameters);
    restoreDefaults();
    // The window changed size (a mode switch); drivers take the new size of
    // the window's buffers only at a swap. A picture shown elsewhere leaves
    // the old place's pixels behind: the black frame clears them too.
    if (screenWidth != oldWidth || screenHeight != oldHeight || shown.x != oldShown.x || shown.y != oldShown.y ||
        shown.width != oldShown.width || shown.height != oldShown.height)
        showBlackFrame();
    // A new size or a new pace of presents may call for the other place.
    if ((scaled || pictureWanted) && !choosePictureTarget())
        releasePictureTarget();
    if (!scaled && !pictureWanted)
        releasePictureTarget();
    return DR_OK;
}

Long GlDevice::present()
{
    if (inScene)
        return DR_INVALIDCALL;
    if (lostBeforeDrawing())
        return DR_OK;
    const sPresentRect all{0, 0, pictureWidth, pictureHeight};
    if (pictureInBack)
        return showBack(&all, 1);
    if (pictureFramebuffer)
        return showPicture(&all, 1);
    swap();
    return DR_OK;
}

Long GlDevice::presentRects(const sPresentRect* rects, UInt count)
{
    if (!(pictureInBack || (pictureFramebuffer && backHoldsPicture)) || !rects || !count)
        return present();
    for (UInt i = 0; i < count; ++i) {
        const sPresentRect& r = rects[i];
        if (!r.width || !r.height || r.x + r.width > pictureWidth || r.y + r.height > pictureHeight)
            return present();
    }
    if (inScene)
        return DR_INVALIDCALL;
    if (lostBeforeDrawing())
        return DR_OK;
    return pictureInBack ? showBack(rects, count) : showPicture(rects, count);
}

Bool GlDevice::lostBeforeDrawing()
{
    // The server is asked (a round trip) only where the driver is about to read
    // the window's size, which a vanished window answers with garbage: the first
    // frame, the one after a swap, and a size SDL saw change. Between those,
    // copies to the window read nothing of it: a window destroyed meanwhile is
    // told by its destroy notice, or by the error a copy to it raised.
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (windowAsked && width == windowWidth && height == windowHeight)
        return windowLost = lossKnown(window);
    Int askedWidth = 0;
    Int askedHeight = 0;
    windowLost = windowGone(window, &askedWidth, &askedHeight);
    windowAsked = true;
    if (!windowLost)
        followWindowSize(askedWidth, askedHeight);
    return windowLost;
}

void GlDevice::swap()
{
    SDL_GL_SwapWindow(window);
    // The driver reads the window's size again before the next frame's drawing.
    windowAsked = false;
    // A refused swap showed nothing either: the next frame is drawn whole.
    if (takeRefusedCopy())
        losePicture();
}

void GlDevice::losePicture()
{
    backHoldsPicture = false;
    ++losses;
}

void GlDevice::forgetRefusedPicture()
{
    // The server refused the driver's copy to the window, placed for a size
    // the window no longer had (the window manager resized it meanwhile):
    // nothing of this frame reached the window. A black frame's swap makes the
    // driver read the size again (copies alone never do, and would be refused
    // for ever), and the next frame is drawn and shown whole.
    if (takeRefusedCopy())
        showBlackFrame();
}

Long GlDevice::showBack(const sPresentRect* rects, UInt count)
{
    // The copy sends what was drawn first, then shows the rectangles; the back
    // buffer keeps them, so the next frame draws over the same picture. Each
    // copy waits for the server, which the driver asks to finish with its
    // image: rectangles close together are shown by one copy of the rectangle
    // around them, whose other pixels are the kept picture's own.
    sPresentRect around;
    if (oneCopyAround(rects, count, kCopyPixels, around)) {
        rects = &around;
        count = 1;
    }
    for (UInt i = 0; i < count; ++i)
        subCopy.show(GLint(rects[i].x), GLint(screenHeight - rects[i].y - rects[i].height), GLint(rects[i].width),
                     GLint(rects[i].height));
    forgetRefusedPicture();
    // A copy to a window destroyed meanwhile raised an error: the context goes now.
    windowLost = lossKnown(window);
    return DR_OK;
}

Long GlDevice::showPicture(const sPresentRect* rects, UInt count)
{
    // Waiting for the screen's refresh is the swap's; a copy would tear.
    if (!vsync)
        subCopy.find(window);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (scaled) {
        // Where the back buffer keeps the last picture shown, and so its black
        // around it, only the parts are copied again; else all of it.
        shownRects.clear();
        if (backHoldsPicture)
            for (UInt i = 0; i < count; ++i)
                shownRects.push_back(shownPart(rects[i]));
        sPresentRect around;
        if (oneCopyAround(shownRects.data(), UInt(shownRects.size()), kScaledCopyPixels, around))
            shownRects.assign(1, around);
        blitScaled(shownRects.data(), UInt(shownRects.size()));
        if (shownRects.empty())
            shownRects.push_back(sPresentRect{0, 0, screenWidth, screenHeight});
        rects = shownRects.data();
        count = UInt(shownRects.size());
    } else {
        for (UInt i = 0; i < count; ++i) {
            const GLint left = GLint(rects[i].x);
            const GLint bottom = GLint(pictureHeight - rects[i].y - rects[i].height);
            const GLint right = left + GLint(rects[i].width);
            const GLint top = bottom + GLint(rects[i].height);
            glBlitFramebuffer(left, bottom, right, top, left, bottom, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    // Parts are placed in the screen's size: a window the window manager has
    // not yet given that size has a back buffer of another, which a copy of a
    // part would reach past (the server refuses it, and the process ends).
    // (A window not watched has no size asked of the server: taken as fitting.)
    const Bool windowFits =
        !scaled || !windowWidth || (UInt(windowWidth) == screenWidth && UInt(windowHeight) == screenHeight);
    backHoldsPicture = !vsync && subCopy.available() && windowFits;
    if (backHoldsPicture) {
        showBack(rects, count);
    } else {
        swap();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
    sendScissor();
    return DR_OK;
}

sPresentRect GlDevice::shownPart(const sPresentRect& _rect) const
{
    // A linear scaling reads each window pixel from the two picture pixels
    // nearest its centre: a picture pixel reaches the window pixels within
    // half a picture pixel of it, and one more for the rounding.
    const double sx = double(shown.width) / double(pictureWidth);
    const double sy = double(shown.height) / double(pictureHeight);
    const double mx = std::ceil(sx * 0.5) + 1.0;
    const double my = std::ceil(sy * 0.5) + 1.0;
    const double left = std::max(0.0, std::floor(_rect.x * sx) - mx);
    const double top = std::max(0.0, std::floor(_rect.y * sy) - my);
    const double right = std::min(double(shown.width), std::ceil((_rect.x + _rect.width) * sx) + mx);
    const double bottom = std::min(double(shown.height), std::ceil((_rect.y + _rect.height) * sy) + my);
    return {shown.x + UInt(left), shown.y + UInt(top), UInt(right - left), UInt(bottom - top)};
}

void GlDevice::blitScaled(const sPresentRect* _window_rects, UInt _count)
{
    const GLint left = GLint(shown.x);
    const GLint bottom = GLint(screenHeight - shown.y - shown.height);
    const auto blit = [&] {
        glBlitFramebuffer(0, 0, GLint(pictureWidth), GLint(pictureHeight), left, bottom, left + GLint(shown.width),
                          bottom + GLint(shown.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    };
    if (_count == 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        blit();
        return;
    }
    // The whole picture copied through a scissor: each window pixel is what a
    // copy of the whole would make it, wherever the parts fall.
    glEnable(GL_SCISSOR_TEST);
    for (UInt i = 0; i < _count; ++i) {
        const sPresentRect& r = _window_rects[i];
        glScissor(GLint(r.x), GLint(screenHeight - r.y - r.height), GLsizei(r.width), GLsizei(r.height));
        blit();
    }
    glDisable(GL_SCISSOR_TEST);
}

Long GlDevice::readShown(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    if (!backHoldsPicture && !pictureInBack)
        return DR_INVALIDCALL;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || UInt(x + width) > screenWidth ||
        UInt(y + height) > screenHeight)
        return DR_INVALIDCALL;
    const size_t row = size_t(width) * 4;
    std::vector<Byte> bottomUp(row * size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, GLint(screenHeight) - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (pictureFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    pixels.resize(bottomUp.size());
    for (Int r = 0; r < height; ++r)
        std::memcpy(&pixels[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row);
    return DR_OK;
}

Bool GlDevice::keepPicture(Bool on)
{
    if (inScene)
        return false;
    pictureWanted = on;
    if (on && choosePictureTarget())
        return true;
    // A scaled picture keeps its target, though the caller draws it whole.
    if (scaled)
        choosePictureTarget();
    else
        releasePictureTarget();
    return false;
}

Bool GlDevice::choosePictureTarget()
{
    // Waiting for the screen's refresh is the swap's; a copy would tear.
    // A scaled picture is drawn apart from the window, which shows it scaled.
    const Bool inWindow = !vsync && pictureInWindowAllowed && !scaled;
    if (inWindow)
        subCopy.find(window);
    if (inWindow && subCopy.available() && backBufferWidth && backBufferHeight) {
        if (!pictureInBack)
            releasePictureTarget();
        pictureInBack = true;
        pictureWidth = backBufferWidth;
        pictureHeight = backBufferHeight;
        return true;
    }
    if (pictureInBack)
        releasePictureTarget();
    if (pictureFramebuffer && pictureWidth == backBufferWidth && pictureHeight == backBufferHeight)
        return true;
    return createPictureTarget();
}

Bool GlDevice::createPictureTarget()
{
    releasePictureTarget();
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") || !backBufferWidth || !backBufferHeight)
        return false;
    glGenFramebuffers(1, &pictureFramebuffer);
    glGenRenderbuffers(1, &pictureColor);
    glGenRenderbuffers(1, &pictureDepthStencil);
    // Without alpha, like the window's own buffer: read-backs see the same bytes.
    glBindRenderbuffer(GL_RENDERBUFFER, pictureColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, GLsizei(backBufferWidth), GLsizei(backBufferHeight));
    glBindRenderbuffer(GL_RENDERBUFFER, pictureDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(backBufferWidth), GLsizei(backBufferHeight));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, pictureColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, pictureDepthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    pictureWidth = backBufferWidth;
    pictureHeight = backBufferHeight;
    backHoldsPicture = false;
    // A new target starts black, as a cleared back buffer would.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    sendScissor();
    return true;
}

void GlDevice::releasePictureTarget()
{
    pictureInBack = false;
    if (!pictureFramebuffer && !pictureColor && !pictureDepthStencil) {
        pictureWidth = pictureHeight = 0;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (pictureFramebuffer)
        glDeleteFramebuffers(1, &pictureFramebuffer);
    if (pictureColor)
        glDeleteRenderbuffers(1, &pictureColor);
    if (pictureDepthStencil)
        glDeleteRenderbuffers(1, &pictureDepthStencil);
    pictureFramebuffer = pictureColor = pictureDepthStencil = 0;
    pictureWidth = pictureHeight = 0;
}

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
    glScissor(GLint(scissorX), GLint(backBufferHeight - scissorY - scissorHeight), GLsizei(scissorWidth),
              GLsizei(scissorHeight));
}

Long GlDevice::beginScene()
{
    if (inScene)
        return DR_INVALIDCALL;
    inScene = true;
    return DR_OK;
}

void GlDevice::followWindowSize(Int width, Int height)
{
    if (width <= 0 || height <= 0 || (width == windowWidth && height == windowHeight))
        return;
    const Bool first = windowWidth == 0;
    windowWidth = width;
    windowHeight = height;
    // A window that changed size after the device's reset (the window manager
    // answers later) would keep buffers of the old size, and the picture would
    // be placed from the old height's bottom.
    if (!first)
        showBlackFrame();
}

void GlDevice::showBlackFrame()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
    if (pictureFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
    sendScissor();
    // The window's buffer starts anew: nothing of the picture is in it, and a
    // picture kept there is gone.
    losePicture();
}

Long GlDevice::endScene()
{
    if (!inScene)
        return DR_INVALIDCALL;
    // No flush here: the present (or a read-back) sends the frame, and a flush of
    // its own would make a software renderer run its threads once more per frame.
    inScene = false;
    return DR_OK;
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
    // Depth and stencil are cleared when a draw first tests them: they are seen
    // by nothing else, most 2D frames never test them, and a software renderer
    // pays for every pixel it clears.
    const ULong depthStencil = flags & (CLEAR_ZBUFFER | CLEAR_STENCIL);
    if (depthStencil) {
        const sViewport r = scissored(state.viewport);
        const sViewport& p = pendingClearViewport;
        // A waiting clear is merged into the new one where they cover the same
        // rectangle, and simply replaced where the new one covers it whole and clears all it clears.
        const Bool same = r.x == p.x && r.y == p.y && r.width == p.width && r.height == p.height;
        const Bool covered = r.x <= p.x && r.y <= p.y && r.x + r.width >= p.x + p.width &&
                             r.y + r.height >= p.y + p.height && (pendingClear & ~depthStencil) == 0;
        if (pendingClear && !same && !covered)
            sendPendingClear();
        pendingClearViewport = r;
        pendingClear |= depthStencil;
        if (flags & CLEAR_ZBUFFER)
            pendingClearZ = z;
        if (flags & CLEAR_STENCIL)
            pendingClearStencil = stencil;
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
    const ULong flags = pendingClear;
    pendingClear = 0;
    if (flags)
        sendClear(flags, 0, pendingClearZ, pendingClearStencil, pendingClearViewport);
}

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
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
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
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > backBufferWidth ||
        viewport.y + viewport.height > backBufferHeight || viewport.minZ < 0.0f || viewport.maxZ > 1.0f)
        return DR_INVALIDCALL;
    state.viewport = viewport;
    glViewport(GLint(viewport.x), GLint(backBufferHeight - viewport.y - viewport.height),
               GLsizei(viewport.width), GLsizei(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    transformsDirty = true;
    return DR_OK;
}

Long GlDevice::getViewport(sViewport& viewport)
{
    viewport = state.viewport;
    return DR_OK;
}

// ---- objects ----------------------------------------------------------------

Long GlDevice::createTexture(UInt width, UInt height, UInt levels, ULong, ULong format, ULong pool,
                             iDeviceTexture*& texture)
{
    if (width == 0 || height == 0 || format != FMT_A8R8G8B8 || pool > POOL_SYSTEMMEM)
        return DR_INVALIDCALL;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > UInt(largest) || height > UInt(largest))
        return DR_OUTOFVIDEOMEMORY;
    texture = new GlTexture(this, width, height, format, pool, levels);
    return DR_OK;
}

Long GlDevice::createVertexBuffer(UInt length, ULong, ULong fvf, ULong pool, iVertexBuffer*& buffer)
{
    if (length == 0 || pool > POOL_SYSTEMMEM)
        return DR_INVALIDCALL;
    buffer = new GlVertexBuffer(this, length, fvf);
    return DR_OK;
}

Long GlDevice::createIndexBuffer(UInt length, ULong, ULong format, ULong pool, iIndexBuffer*& buffer)
{
    if (length == 0 || format != FMT_INDEX16 || pool > POOL_SYSTEMMEM)
        return DR_INVALIDCALL;
    buffer = new GlIndexBuffer(this, length);
    return DR_OK;
}

// ---- state blocks -----------------------------------------------------------

Long GlDevice::createStateBlock(ULong type, ULong& token)
{
    if (type != SBT_ALL)
        return DR_INVALIDCALL;
    auto block = std::make_unique<sDeviceState>(state);
    block->holdObjects();
    token = nextStateBlock++;
    stateBlocks[token] = std::move(block);
    return DR_OK;
}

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
    state.shaderConstants = saved.shaderConstants;
    return DR_OK;
}

Long GlDevice::deleteStateBlock(ULong token)
{
    auto found = stateBlocks.find(token);
    if (found == stateBlocks.end())
        return DR_INVALIDCALL;
    found->second->releaseObjects();
    stateBlocks.erase(found);
    return DR_OK;
}

// ---- read-back --------------------------------------------------------------

Long GlDevice::readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || UInt(x + width) > backBufferWidth ||
        UInt(y + height) > backBufferHeight)
        return DR_INVALIDCALL;
    const size_t row = size_t(width) * 4;
    std::vector<Byte> bottomUp(row * size_t(height));
    glReadBuffer(pictureFramebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glReadPixels(x, GLint(backBufferHeight) - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    pixels.resize(bottomUp.size());
    for (Int r = 0; r < height; ++r)
        std::memcpy(&pixels[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row);
    return DR_OK;
}

} // namespace Platform
} // namespace Engine
