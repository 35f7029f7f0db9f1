#include "engine/platform/window/SdlRenderWindow.h"

#include "engine/platform/desktop/DesktopWatch.h"
#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/input/PlayerMove.h"
#include "engine/platform/desktop/WindowManagerFrame.h"
#include "engine/platform/desktop/WindowManagerFullscreen.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace Platform {

namespace {

void pushDesktopChanged()
{
    SDL_Event event{};
    event.type = desktopChangedEventType();
    SDL_PushEvent(&event);
}

} // namespace

SdlRenderWindow::SdlRenderWindow(SDL_Window* _window) : window(_window)
{
    // The window manager's state and frame, and the screen's changes, come as
    // raw window-system events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&SdlRenderWindow::watchWindow, this);
    watchDesktop(window);
    // Whether the window fits the screen is best decided before it shows: a
    // hidden window has no frame yet unless the window manager is asked for
    // it. The answer usually comes before the window shows; when it comes
    // later (or never), the window is fitted again then.
    askFrameExtents(window);
    measureFrame();
}

SdlRenderWindow::~SdlRenderWindow()
{
    SDL_DelEventWatch(&SdlRenderWindow::watchWindow, this);
}

int SdlRenderWindow::watchWindow(void* data, SDL_Event* event)
{
    SdlRenderWindow* self = static_cast<SdlRenderWindow*>(data);
    if (windowStateChanged(*event, self->window)) {
        self->answer(self->state.stateChanged(self->seen()));
        return 0;
    }
    if (frameExtentsChanged(*event, self->window)) {
        const bool changed = self->measureFrame();
        sWindowSeen seen = self->seen();
        seen.frameChanged = changed;
        self->answer(self->state.frameTold(seen));
        return 0;
    }
    if (desktopChanged(*event, self->window)) {
        pushDesktopChanged();
        return 0;
    }
    int width = 0, height = 0;
    if (windowConfigured(*event, self->window, width, height)) {
        sWindowSeen seen = self->seen();
        int screenWidth = 0, screenHeight = 0;
        seen.configuredAsWindow =
            screenSize(self->window, screenWidth, screenHeight) && (width < screenWidth || height < screenHeight);
        self->answer(self->state.configured(seen));
        return 0;
    }
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_RESTORED
        && event->window.windowID == SDL_GetWindowID(self->window))
        self->state.restored(self->seen());
    return 0;
}

void SdlRenderWindow::frameBegins()
{
    // Nothing is asked of the window system while no place is watched.
    if (state.watchingPlace(SDL_GetTicks()))
        state.frameBegins(seen());
}

sWindowSeen SdlRenderWindow::seen()
{
    sWindowSeen now;
    const Uint32 flags = SDL_GetWindowFlags(window);
    now.now = SDL_GetTicks();
    now.managerRuns = windowManagerRuns(window);
    now.marked = flags & SDL_WINDOW_FULLSCREEN_DESKTOP;
    now.maximised = flags & SDL_WINDOW_MAXIMIZED;
    now.shown = shownFullscreen(window);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    now.askedSize = width == placedWidth && height == placedHeight;
    int left = 0, top = 0, right = 0, bottom = 0;
    now.frameTold = frameExtents(window, left, top, right, bottom) && (left || top || right || bottom);
    // The pointer and the place are asked of the window system only while
    // the state looks at them.
    if (state.placeWaiting() || state.watchingPlace(now.now)) {
        now.placeKnown = clientPlace(window, now.x, now.y);
        now.moved = now.placeKnown && (now.x != clientLeft || now.y != clientTop);
        now.playerMoved = now.moved && state.watchingPlace(now.now) && playerMoved();
    }
    if (state.placedFullscreen() && now.shown)
        now.atCorner = atDisplayCorner();
    return now;
}

bool SdlRenderWindow::atDisplayCorner()
{
    SDL_Rect bounds{0, 0, 0, 0};
    int x = 0, y = 0;
    return SDL_GetDisplayBounds(displayIndex(), &bounds) != 0 || !clientPlace(window, x, y)
           || (x == bounds.x && y == bounds.y);
}

void SdlRenderWindow::answer(unsigned _answers)
{
    if (_answers & kAskManagerLeave)
        askToLeaveFullscreen(window);
    if (_answers & kLeaveOwn)
        SDL_SetWindowFullscreen(window, 0);
    if (_answers & kSizeFirst)
        SDL_SetWindowSize(window, placedWidth, placedHeight + 1);
    if (_answers & kAskFullscreen) {
        // Refused, the window covers the display without the manager.
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            _answers |= kCover;
    }
    if (_answers & kCover) {
        // A plain borderless window over the whole display: the display mode stays.
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_GetDisplayBounds(displayIndex(), &bounds);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, placedWidth, placedHeight);
    }
    if (_answers & kSize)
        SDL_SetWindowSize(window, placedWidth, placedHeight);
    if (_answers & kMove) {
        measureFrame();
        moveClient();
    }
    if (_answers & kRemap) {
        SDL_HideWindow(window);
        SDL_ShowWindow(window);
    }
    if (_answers & (kNoticeFullscreen | kNoticeWindow)) {
        SDL_Event event{};
        event.type = windowManagerFullscreenEventType();
        event.user.code = (_answers & kNoticeFullscreen) ? 1 : 0;
        SDL_PushEvent(&event);
    }
    if (_answers & kRefit)
        pushDesktopChanged();
}

bool SdlRenderWindow::playerMoved()
{
    sPointerNow pointer;
    sFramedWindow framed;
    if (!pointerNow(window, pointer.x, pointer.y, pointer.held) || !clientPlace(window, framed.x, framed.y))
        return false;
    SDL_GetWindowSize(window, &framed.width, &framed.height);
    framed.frameLeft = frameLeft;
    framed.frameTop = frameTop;
    framed.frameRight = frameRight;
    framed.frameBottom = frameBottom;
    return movedByPlayer(pointer, framed);
}

int SdlRenderWindow::displayIndex() const
{
    const int index = SDL_GetWindowDisplayIndex(window);
    return index < 0 ? 0 : index;
}

bool SdlRenderWindow::inFullscreen() const
{
    sWindowSeen now;
    now.marked = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    return state.inFullscreen(now);
}

bool SdlRenderWindow::measureFrame()
{
    // Without decoration, in full screen or borderless, the window shows no
    // frame: the one it has as a window is kept.
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP)
        || shownFullscreen(window))
        return false;
    // Not every window manager tells; a missing frame is taken as none.
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!frameExtents(window, left, top, right, bottom))
        return false;
    // Leaving full screen, a manager may still tell the empty frame of its
    // full screen for a moment: a frame once told is not taken back by that.
    if (frameKnown && left == 0 && top == 0 && right == 0 && bottom == 0
        && (frameLeft || frameTop || frameRight || frameBottom))
        return false;
    const bool changed =
        !frameKnown || left != frameLeft || top != frameTop || right != frameRight || bottom != frameBottom;
    frameLeft = left;
    frameTop = top;
    frameRight = right;
    frameBottom = bottom;
    frameKnown = true;
    return changed;
}

void SdlRenderWindow::moveClient()
{
    // SDL moves the window by the frame it last heard of (none while the
    // window was hidden or in full screen), and the window manager puts the
    // frame's corner where the window was moved: with the frame known here,
    // the client area lands where it is asked to, the same after a full screen
    // as at the first start.
    int heardTop = 0, heardLeft = 0, heardBottom = 0, heardRight = 0;
    if (SDL_GetWindowBordersSize(window, &heardTop, &heardLeft, &heardBottom, &heardRight) != 0)
        heardTop = heardLeft = 0;
    SDL_SetWindowPosition(window, clientLeft + heardLeft - frameLeft, clientTop + heardTop - frameTop);
}

void SdlRenderWindow::getDesktopMode(sDisplayMode& mode)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(displayIndex(), &desktop) != 0)
        return;
    // SDL reads the screen once; on a single screen its size now is the desktop.
    int width = desktop.w, height = desktop.h;
    if (SDL_GetNumVideoDisplays() == 1)
        screenSize(window, width, height);
    mode.width = UInt(width);
    mode.height = UInt(height);
    mode.refreshRate = UInt(desktop.refresh_rate);
    mode.format = FMT_X8R8G8B8;
}

void SdlRenderWindow::getWorkArea(Int& width, Int& height)
{
    SDL_Rect usable;
    if (!(SDL_GetNumVideoDisplays() == 1 && workArea(window, usable))
        && SDL_GetDisplayUsableBounds(displayIndex(), &usable) != 0)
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
    sWindowSeen now = seen();
    now.covers = now.shown && coversScreen(window);
    answer(state.enterFullscreen(now));
}

void SdlRenderWindow::placeWindowed(Int _clientLeft, Int _clientTop, Int width, Int height)
{
    sWindowSeen now = seen();
    now.newSize = width != placedWidth || height != placedHeight;
    // Out of a full screen the manager left by itself, the window shows at
    // the manager's place already.
    now.placeKnown = clientPlace(window, now.x, now.y);
    placedWidth = width;
    placedHeight = height;
    const unsigned answers = state.placeWindowed(now);
    // The place is the game's from now on, also for a window that keeps the
    // one the manager gave it: a move the manager makes later is no player's.
    if (answers & kSize) {
        clientLeft = _clientLeft;
        clientTop = _clientTop;
    }
    answer(answers & (kAskManagerLeave | kLeaveOwn));
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(window);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    if (answers & kSize) {
        // The window is no smaller than the logical area it shows, unless the
        // work area is smaller: a window manager then refuses to maximise it
        // at all. SDL raises the window whenever it sets a minimum (X11): set
        // again unchanged, it would bring the game above the window the
        // player uses each time the desktop changes.
        Int usableWidth = width, usableHeight = height;
        getWorkArea(usableWidth, usableHeight);
        const int minimumWidth = std::max(1, std::min(width, usableWidth - frameLeft - frameRight));
        const int minimumHeight = std::max(1, std::min(height, usableHeight - frameTop - frameBottom));
        int oldWidth = 0, oldHeight = 0;
        SDL_GetWindowMinimumSize(window, &oldWidth, &oldHeight);
        if (oldWidth != minimumWidth || oldHeight != minimumHeight)
            SDL_SetWindowMinimumSize(window, minimumWidth, minimumHeight);
    }
    measureFrame();
    answer(answers & ~(kAskManagerLeave | kLeaveOwn));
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
