#include "engine/platform/gl/GlDevice.h"

#include "engine/platform/gl/GlDeviceShared.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/gl/GlObjects.h"
#include "engine/platform/desktop/LostWindow.h"
#include "engine/platform/gl/PictureFit.h"
#include "engine/util/ErrorCallStack.h"

#include <SDL.h>

#include <cstring>

namespace Engine {
namespace Platform {

sVertexProgramCalls vp;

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
        windowWatch.listen(window);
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
    const bool contextUsable = context && !windowWatch.lost() && !windowGone(window);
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
    // A window has the size the window manager gave it, as the server told it
    // last, whatever was asked.
    if (parameters.windowed && windowWatch.width() > 0 && windowWatch.height() > 0) {
        drawableWidth = windowWatch.width();
        drawableHeight = windowWatch.height();
    }
    layOut(parameters.windowed || !parameters.backBufferWidth ? UInt(drawableWidth) : parameters.backBufferWidth,
           parameters.windowed || !parameters.backBufferHeight ? UInt(drawableHeight) : parameters.backBufferHeight);
    const Bool wanted = parameters.presentationInterval == PRESENT_INTERVAL_ONE ||
                        (!parameters.windowed && parameters.swapEffect == SWAPEFFECT_COPY_VSYNC);
    // Only a driver that waits for the refresh makes a swap worth its cost: where
    // it cannot (a software renderer), a swap tears as a copy does, and the
    // changed parts alone are shown.
    vsync = wanted && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync)
        SDL_GL_SetSwapInterval(0);
}

void GlDevice::layOut(UInt _width, UInt _height)
{
    screenWidth = _width;
    screenHeight = _height;
    if (parameters.windowed) {
        // The picture has the size the window was asked for, and shows fitted
        // in the one the window manager gave.
        const UInt width = parameters.backBufferWidth ? parameters.backBufferWidth : _width;
        const UInt height = parameters.backBufferHeight ? parameters.backBufferHeight : _height;
        scaled = width != _width || height != _height;
        backBufferWidth = width;
        backBufferHeight = height;
        shown = fittedPicture(_width, _height, width, height);
        return;
    }
    const sPresentRect& s = parameters.shown;
    scaled = parameters.pictureWidth && parameters.pictureHeight && s.width && s.height &&
             s.x + s.width <= screenWidth && s.y + s.height <= screenHeight;
    backBufferWidth = scaled ? parameters.pictureWidth : screenWidth;
    backBufferHeight = scaled ? parameters.pictureHeight : screenHeight;
    shown = scaled ? s : sPresentRect{0, 0, screenWidth, screenHeight};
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
    placePicture();
    return DR_OK;
}

Long GlDevice::beginScene()
{
    if (inScene)
        return DR_INVALIDCALL;
    inScene = true;
    return DR_OK;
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

} // namespace Platform
} // namespace Engine
