// GlDevice's present: the kept picture's target, the copies that show it
// (whole, in parts, or scaled), and the swap with the black frame that makes
// the driver read the window's size again.

#include "engine/platform/gl/GlDevice.h"

#include "engine/platform/gl/GlDeviceShared.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/desktop/LostWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {
namespace Platform {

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
    const GlWindowWatch::sLook look = windowWatch.look(window);
    if (look.lost)
        return true;
    if (!fitToWindow() && look.resized)
        showBlackFrame();
    return false;
}

void GlDevice::followWindow()
{
    if (inScene)
        return;
    lostBeforeDrawing();
}

Bool GlDevice::fitToWindow()
{
    const UInt width = UInt(std::max(0, windowWatch.width()));
    const UInt height = UInt(std::max(0, windowWatch.height()));
    if (!parameters.windowed || !width || !height || (width == screenWidth && height == screenHeight))
        return false;
    layOut(width, height);
    // Fitted, the picture is drawn apart from the window, which shows it
    // scaled; at the picture's size again, it may go back into the window.
    placePicture();
    // Bound as the frame's target again; the black frame also clears the
    // window's old place of the picture.
    showBlackFrame();
    return true;
}

Bool GlDevice::shownPicture(sPresentRect& _shown, UInt& _width, UInt& _height) const
{
    _shown = shown;
    _width = backBufferWidth;
    _height = backBufferHeight;
    return true;
}

void GlDevice::swap()
{
    SDL_GL_SwapWindow(window);
    // The driver reads the window's size again before the next frame's drawing.
    windowWatch.swapped();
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
    windowWatch.lookForLoss(window);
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
        !scaled || !windowWatch.width() ||
        (UInt(windowWatch.width()) == screenWidth && UInt(windowWatch.height()) == screenHeight);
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

void GlDevice::placePicture()
{
    if ((scaled || pictureWanted) && !choosePictureTarget())
        releasePictureTarget();
    if (!scaled && !pictureWanted)
        releasePictureTarget();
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

} // namespace Platform
} // namespace Engine
