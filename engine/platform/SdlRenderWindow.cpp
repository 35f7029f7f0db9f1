#include "engine/platform/SdlRenderWindow.h"

#include "engine/platform/GlDevice.h"
#include "engine/platform/WindowManagerFullscreen.h"

#include <SDL.h>

namespace Engine {
namespace Platform {

SdlRenderWindow::SdlRenderWindow(SDL_Window* _window) : window(_window)
{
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
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Not every window manager tells; a missing frame is taken as none.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        frameLeft = left;
        frameTop = top;
        frameRight = right;
        frameBottom = bottom;
    }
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
    // A window manager that frames the window also places it: a borderless
    // window asked to the display's corner keeps its frame's offset and ends
    // up shifted by the title bar. Its full-screen state covers the display.
    if (frameTop > 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        return;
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
    // The window is no smaller than the logical area it shows.
    SDL_SetWindowMinimumSize(window, width, height);
    SDL_SetWindowSize(window, width, height);
    placedWidth = width;
    placedHeight = height;
    placedFullscreen = false;
    SDL_SetWindowPosition(window, clientLeft, clientTop);
    measureFrame();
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
