#include "engine/platform/window/cSdlWindow.h"

#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/desktop/LostWindow.h"
#include "engine/platform/system/OpenFilesLimit.h"
#include "engine/platform/gl/RasterizerThreads.h"
#include "engine/platform/system/Utf8.h"

#include <SDL.h>

#include <string>

namespace Engine {
namespace Platform {

namespace {

// Closing the window is a close request the game may turn down, so SDL must
// not add a quit event of its own when the last window is closed.
constexpr const char* kQuitOnLastWindowClose = "SDL_QUIT_ON_LAST_WINDOW_CLOSE";

String sdlError()
{
    return String("SDL: ") + SDL_GetError();
}

sScreenRect toScreenRect(const SDL_Rect& _rect)
{
    sScreenRect rect;
    rect.x = _rect.x;
    rect.y = _rect.y;
    rect.width = _rect.w;
    rect.height = _rect.h;
    return rect;
}

// Resizable, since window managers offer maximising only to windows that may
// change their size: maximising is the way into full screen.
// Without a display SDL falls back to drivers that show nothing: the game would
// run unseen and hold the one-copy lock. Only a driver that the user chose is
// taken as it is.
Bool onFallbackDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    return (!chosen || !*chosen) && driver
        && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// A process near its limit of open files can't reach the display (the
// connection wants a socket, the authority file and the driver's files), and
// SDL then says only that it found none, or that no visual matched: the start
// must say what failed. What the failed connection held is given back by then,
// so a single free descriptor proves nothing; too few for a connection is the
// limit's fault.
Bool nearOpenFilesLimit()
{
    constexpr int kConnectionNeeds = 8;
    return fewerFreeFilesThan(kConnectionNeeds);
}

Bool displayNamed()
{
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

SDL_Window* createSdlWindow(const WString& _title, Int _width, Int _height)
{
    SDL_SetHint(kQuitOnLastWindowClose, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw sdlError();
    // A display that is named but did not take the connection is most often an
    // X server resetting because its last client just left (as Xvfb does unless
    // started with -noreset): it refuses connections for a moment, and SDL falls
    // back to a driver that shows nothing. It is asked again for a few seconds
    // before the game says there is none.
    for (Int attempt = 0; attempt < 20 && onFallbackDriver() && displayNamed() && !nearOpenFilesLimit(); ++attempt) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(250);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw sdlError();
    }
    if (onFallbackDriver()) {
        const Bool noFiles = nearOpenFilesLimit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (noFiles)
            throw openFilesRefusal();
        throw String("No display to show the window on: start the game in a graphical session "
                     "(DISPLAY or WAYLAND_DISPLAY), or choose a video driver through SDL_VIDEODRIVER.");
    }

    GlDevice::prepareWindowAttributes();
    SDL_Window* window = nullptr;
    {
        const RasterizerThreads threads;
        window = SDL_CreateWindow(encodeUtf8(_title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  _width, _height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    }
    if (!window) {
        const String error = nearOpenFilesLimit() ? openFilesRefusal() : sdlError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw error;
    }
    return window;
}

} // namespace

cSdlWindow::cSdlWindow(const WString& _title, Int _width, Int _height)
    : SdlRenderWindow(createSdlWindow(_title, _width, _height))
{
    watchForLoss(window);
}

cSdlWindow::~cSdlWindow()
{
    // A context still current here (a start that failed before its device was
    // released) is closed with the display: its frames in flight finish first,
    // as the device's own release does.
    if (SDL_GL_GetCurrentContext())
        glFinish();
    if (destroyWatched(window))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void cSdlWindow::show() { SdlRenderWindow::show(); }
void cSdlWindow::hide() { SDL_HideWindow(window); }
void cSdlWindow::raise() { SDL_RaiseWindow(window); }
void cSdlWindow::minimize() { SDL_MinimizeWindow(window); }
void cSdlWindow::restore() { SdlRenderWindow::restore(); }
void cSdlWindow::maximize() { SDL_MaximizeWindow(window); }

Bool cSdlWindow::isMinimized() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

void cSdlWindow::setFullscreen(Bool _fullscreen)
{
    SDL_SetWindowFullscreen(window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Bool cSdlWindow::isFullscreen() const
{
    return inFullscreen();
}

void cSdlWindow::getClientSize(Int& _width, Int& _height) const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    _width = width;
    _height = height;
}

void cSdlWindow::setClientSize(Int _width, Int _height)
{
    SDL_SetWindowSize(window, _width, _height);
}

void cSdlWindow::getClientPosition(Int& _x, Int& _y) const
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    _x = x;
    _y = y;
}

void cSdlWindow::setClientPosition(Int _x, Int _y)
{
    SDL_SetWindowPosition(window, _x, _y);
}

void cSdlWindow::getBorders(Int& _top, Int& _left, Int& _bottom, Int& _right) const
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    _top = top;
    _left = left;
    _bottom = bottom;
    _right = right;
}

sScreenRect cSdlWindow::getDesktopRect() const
{
    SDL_Rect rect{};
    if (SDL_GetDisplayBounds(displayIndex(), &rect) != 0)
        return sScreenRect();
    return toScreenRect(rect);
}

sScreenRect cSdlWindow::getWorkArea() const
{
    SDL_Rect rect{};
    if (SDL_GetDisplayUsableBounds(displayIndex(), &rect) != 0)
        return sScreenRect();
    return toScreenRect(rect);
}

void cSdlWindow::showCursor(Bool _show)
{
    SDL_ShowCursor(_show ? SDL_ENABLE : SDL_DISABLE);
}

void cSdlWindow::setIcon(const Byte* _pixels, UInt _width, UInt _height)
{
    if (!_pixels || _width == 0 || _height == 0)
        return;
    // Blue, green, red, alpha in memory is a 32-bit ARGB pixel on a little-endian machine.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Byte*>(_pixels), int(_width), int(_height),
                                                           32, int(_width * 4), SDL_PIXELFORMAT_BGRA32);
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace Platform
} // namespace Engine
