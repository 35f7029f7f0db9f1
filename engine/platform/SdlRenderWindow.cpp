#include "engine/platform/SdlRenderWindow.h"

#include "engine/platform/GlDevice.h"
#include "engine/platform/WindowManagerFrame.h"
#include "engine/platform/WindowManagerFullscreen.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace Platform {

namespace {

// How long the window manager may take to tell the frame; a loaded machine
// answers late, and a manager that never tells leaves the frame unknown.
constexpr Uint32 kFrameAnswerMs = 2000;

} // namespace

SdlRenderWindow::SdlRenderWindow(SDL_Window* _window) : window(_window)
{
    // Whether the window fits the screen is decided before it shows: a hidden
    // window has no frame yet unless the window manager is asked for it.
    if (requestFrameExtents(window, kFrameAnswerMs))
        measureFrame();
    // The window manager's state changes come as raw window-system events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&SdlRenderWindow::keepPlacedSize, this);
}

SdlRenderWindow::~SdlRenderWindow()
{
    SDL_DelEventWatch(&SdlRenderWindow::keepPlacedSize, this);
}

int SdlRenderWindow::keepPlacedSize(void* data, SDL_Event* event)
{
    SdlRenderWindow* self = static_cast<SdlRenderWindow*>(data);
    if (windowStateChanged(*event, self->window)) {
        self->followWindowManager();
        return 0;
    }
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_RESIZED
        || event->window.windowID != SDL_GetWindowID(self->window) || self->placedWidth <= 0)
        return 0;
    // Maximising is the way into full screen; the renderer places the window then.
    if (SDL_GetWindowFlags(self->window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return 0;
    if (event->window.data1 != self->placedWidth || event->window.data2 != self->placedHeight)
        SDL_SetWindowSize(self->window, self->placedWidth, self->placedHeight);
    return 0;
}

void SdlRenderWindow::followWindowManager()
{
    const bool shown = shownFullscreen(window);
    if (shown == shownByWindowManager)
        return;
    shownByWindowManager = shown;
    // The state the game asked for itself comes back as it asked.
    if (shown == placedFullscreen)
        return;
    SDL_Event event{};
    event.type = windowManagerFullscreenEventType();
    event.user.code = shown ? 1 : 0;
    SDL_PushEvent(&event);
}

int SdlRenderWindow::displayIndex() const
{
    const int index = SDL_GetWindowDisplayIndex(window);
    return index < 0 ? 0 : index;
}

void SdlRenderWindow::measureFrame()
{
    // Without decoration, in full screen or borderless, the window shows no
    // frame: the one it has as a window is kept.
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP)
        || shownFullscreen(window))
        return;
    // Not every window manager tells; a missing frame is taken as none.
    if (frameExtents(window, frameLeft, frameTop, frameRight, frameBottom))
        frameKnown = true;
}

void SdlRenderWindow::getDesktopMode(sDisplayMode& mode)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(displayIndex(), &desktop) != 0)
        return;
    mode.width = UInt(desktop.w);
    mode.height = UInt(desktop.h);
    mode.refreshRate = UInt(desktop.refresh_rate);
    mode.format = FMT_X8R8G8B8;
}

void SdlRenderWindow::getWorkArea(Int& width, Int& height)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(displayIndex(), &usable) != 0)
        return;
    width = usable.w;
    height = usable.h;
}

Bool SdlRenderWindow::checkDepthStencilFormat(ULong format)
{
    // The window was made asking for 24-bit depth and 8-bit stencil; the device
    // refuses a context that did not get them.
    return format == FMT_D24S8 || format == FMT_D15S1;
}

Bool SdlRenderWindow::checkMultiSampleType(ULong type, Bool)
{
    return type == MULTISAMPLE_NONE;
}

void SdlRenderWindow::getFrameMargins(Int& left, Int& top, Int& right, Int& bottom)
{
    left = frameLeft;
    top = frameTop;
    right = frameRight;
    bottom = frameBottom;
}

void SdlRenderWindow::enterFullscreen(Int width, Int height)
{
    // A maximised window keeps the size the window manager gave it.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(window);
    measureFrame();
    placedWidth = width;
    placedHeight = height;
    placedFullscreen = true;
    // A window manager places the windows itself: a borderless window asked to
    // the display's corner keeps its frame's offset, a panel stays above it,
    // and the user can move it. Its own full-screen state covers the display,
    // panels included, and holds the window there.
    if (windowManagerRuns(window)) {
        // The manager may have left its full screen by itself meanwhile, which
        // SDL does not notice: asked again, SDL would think it is there already.
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) && !shownFullscreen(window))
            SDL_SetWindowFullscreen(window, 0);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
            return;
    }
    // Without one, a plain borderless window over the whole display: the
    // display mode stays.
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(displayIndex(), &bounds);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, width, height);
}

void SdlRenderWindow::placeWindowed(Int clientLeft, Int clientTop, Int width, Int height)
{
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)
        SDL_SetWindowFullscreen(window, 0);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(window);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    // The window is no smaller than the logical area it shows, unless the work
    // area is smaller: a window manager then refuses to maximise it at all.
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(displayIndex(), &usable) != 0)
        usable = SDL_Rect{0, 0, width, height};
    SDL_SetWindowMinimumSize(window, std::max(1, std::min(width, usable.w - frameLeft - frameRight)),
                             std::max(1, std::min(height, usable.h - frameTop - frameBottom)));
    SDL_SetWindowSize(window, width, height);
    placedWidth = width;
    placedHeight = height;
    placedFullscreen = false;
    // SDL moves the window by the frame it last heard of (none while the
    // window was hidden or in full screen), and the window manager puts the
    // frame's corner where the window was moved: with the frame known here,
    // the client area lands where it is asked to, the same after a full screen
    // as at the first start.
    measureFrame();
    int heardTop = 0, heardLeft = 0, heardBottom = 0, heardRight = 0;
    if (SDL_GetWindowBordersSize(window, &heardTop, &heardLeft, &heardBottom, &heardRight) != 0)
        heardTop = heardLeft = 0;
    SDL_SetWindowPosition(window, clientLeft + heardLeft - frameLeft, clientTop + heardTop - frameTop);
}

Bool SdlRenderWindow::getClientRect(Float (&rect)[4])
{
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return false;
    rect[0] = Float(x);
    rect[1] = Float(y);
    rect[2] = Float(x + w);
    rect[3] = Float(y + h);
    return true;
}

void SdlRenderWindow::show()
{
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // A window manager that was not asked for the frame ahead tells it now.
    if (!frameKnown && windowManagerRuns(window) && waitForFrameExtents(window, kFrameAnswerMs))
        measureFrame();
}

void SdlRenderWindow::activate()
{
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

void SdlRenderWindow::restore()
{
    SDL_RestoreWindow(window);
}

std::unique_ptr<iGraphicsDevice> SdlRenderWindow::createDevice(const sPresentParameters& parameters)
{
    return std::make_unique<GlDevice>(window, parameters);
}

} // namespace Platform
} // namespace Engine
