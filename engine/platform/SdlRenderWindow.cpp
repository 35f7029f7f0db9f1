#include "engine/platform/SdlRenderWindow.h"

#include "engine/platform/DesktopWatch.h"
#include "engine/platform/GlDevice.h"
#include "engine/platform/PlayerMove.h"
#include "engine/platform/WindowManagerFrame.h"
#include "engine/platform/WindowManagerFullscreen.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace Platform {

namespace {

// How many times a window just back from full screen is put back in its place
// when the window manager moves it: a manager may put back the place it kept
// for the window after the game's move, and a user's own move, later, stays.
constexpr int kPlaceChecks = 3;
// How many times a full screen just taken or back from minimised is mapped anew.
constexpr int kMostFullscreenRemaps = 3;
// How long a watch of the window's place lasts after its start or its last map.
constexpr Uint32 kPlaceCheckMs = 3000;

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
        self->followWindowManager();
        self->placePending();
        self->keepFullscreenPlace();
        return 0;
    }
    if (frameExtentsChanged(*event, self->window)) {
        self->frameTold();
        return 0;
    }
    if (desktopChanged(*event, self->window)) {
        pushDesktopChanged();
        return 0;
    }
    if (windowConfigured(*event, self->window)) {
        self->keepPlace();
        self->keepFullscreenPlace();
        return 0;
    }
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_RESTORED
        && event->window.windowID == SDL_GetWindowID(self->window) && self->placedFullscreen)
        self->fullscreenWatch.start(kMostFullscreenRemaps);
    return 0;
}

void SdlRenderWindow::frameBegins()
{
    // A manager may tell a drag of the frame only once it is over: a move
    // seen while the player drags is the player's.
    int x = 0, y = 0;
    if (placeWatch.watching() && clientPlace(window, x, y) && (x != clientLeft || y != clientTop)
        && playerMoved())
        placeWatch = {};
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

void SdlRenderWindow::followWindowManager()
{
    const bool shown = shownFullscreen(window);
    // Back in its full screen, the manager has ended the game's own passage
    // through a window (the state may be read only once it is over).
    if (shown)
        refitWatch = {};
    if (shown == shownByWindowManager)
        return;
    shownByWindowManager = shown;
    // The state the game asked for itself comes back as it asked. A window
    // the manager gave back before the game acted on its notice of full
    // screen is news again: the game would go on into a full screen nobody
    // wants.
    const bool leftBeforePlaced = !shown && toldFullscreen && !placedFullscreen;
    if ((shown == placedFullscreen && !leftBeforePlaced) || refitWatch.watching())
        return;
    toldFullscreen = shown;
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

bool SdlRenderWindow::inFullscreen() const
{
    return takenFromManager || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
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

void SdlRenderWindow::frameTold()
{
    const bool changed = measureFrame();
    placePending();
    // The window was placed and fitted with another frame: the game fits it again.
    if (changed && placedWidth > 0 && !placedFullscreen)
        pushDesktopChanged();
}

void SdlRenderWindow::placePending()
{
    if (!placeWaiting || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) || shownFullscreen(window))
        return;
    // Out of its full screen, the manager tells the frame of a window again.
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!frameExtents(window, left, top, right, bottom) || (left == 0 && top == 0 && right == 0 && bottom == 0))
        return;
    placeWaiting = false;
    measureFrame();
    moveClient();
    placeWatch.start(kPlaceChecks);
}

void SdlRenderWindow::keepPlace()
{
    if (placeWaiting || placedFullscreen || !placeWatch.watching())
        return;
    // The manager took its full screen before the game heard of it: the window
    // stays where the manager put it.
    if (shownFullscreen(window)) {
        placeWatch = {};
        return;
    }
    int x = 0, y = 0;
    if (!clientPlace(window, x, y) || (x == clientLeft && y == clientTop))
        return;
    // The player moved the window: it stays there, and so does a later move.
    if (playerMoved()) {
        placeWatch = {};
        return;
    }
    --placeWatch.left;
    moveClient();
}

void SdlRenderWindow::keepFullscreenPlace()
{
    if (!placedFullscreen) {
        fullscreenWatch = {};
        return;
    }
    // Until the manager shows its full screen again, the window is on its way.
    if (!fullscreenWatch.watching() || !shownFullscreen(window))
        return;
    SDL_Rect bounds{0, 0, 0, 0};
    int x = 0, y = 0;
    if (SDL_GetDisplayBounds(displayIndex(), &bounds) != 0 || !clientPlace(window, x, y)
        || (x == bounds.x && y == bounds.y))
        return;
    // The new map may come out wrong as well, and late on a busy machine: it
    // is watched as the first was, a few times at the most.
    fullscreenWatch.start(fullscreenWatch.left - 1);
    // Mapped anew, the window is in full screen only if it asks for it.
    if (takenFromManager) {
        takenFromManager = false;
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_HideWindow(window);
    SDL_ShowWindow(window);
}

void SdlRenderWindow::sPlaceWatch::start(int _corrections)
{
    left = _corrections;
    end = SDL_GetTicks() + kPlaceCheckMs;
}

bool SdlRenderWindow::sPlaceWatch::watching()
{
    if (left > 0 && SDL_TICKS_PASSED(SDL_GetTicks(), end))
        left = 0;
    return left > 0;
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
    // The game acts on the manager's notice only as its next frame begins.
    const bool managersNotice = toldFullscreen && !placedFullscreen;
    placedWidth = width;
    placedHeight = height;
    placedFullscreen = true;
    toldFullscreen = true;
    // A window manager places the windows itself: a borderless window asked to
    // the display's corner keeps its frame's offset, a panel stays above it,
    // and the user can move it. Its own full-screen state covers the display,
    // panels included, and holds the window there.
    if (windowManagerRuns(window)) {
        const bool marked = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        const bool shown = shownFullscreen(window);
        const bool covers = !shown || coversScreen(window);
        // The manager's own full screen over the whole screen is what the
        // game would ask for: it is taken as it is. So is the one the game
        // acts on a notice of, which the manager may still be sizing, or may
        // have left again already: asked for now, it would come back after a
        // way out the player took meanwhile (which is told next).
        if (!marked && (managersNotice || (shown && covers))) {
            takenFromManager = true;
            return;
        }
        const bool asked = marked || takenFromManager;
        takenFromManager = false;
        // The manager may have left its full screen by itself meanwhile, which
        // SDL does not notice: asked again, SDL would think it is there already.
        // A manager may also keep its full screen at the size the screen had
        // before a change of resolution (icewm does): left and asked again, it
        // covers the screen as it is now. That passage through a window is the
        // game's own, not a way out the manager took.
        if (asked && (!shown || !covers)) {
            if (shown)
                refitWatch.start(1);
            if (marked)
                SDL_SetWindowFullscreen(window, 0);
            else
                askToLeaveFullscreen(window);
        }
        // A window that goes into full screen may be shown by the manager
        // under its title bar, off the display's corner, while marked full
        // screen (fluxbox, when the screen shrank under a window): it is
        // watched as one back from minimised.
        if (!marked)
            fullscreenWatch.start(kMostFullscreenRemaps);
        // A manager may leave a window that has the screen's size already
        // where it sat in its frame, under the title bar's place (fluxbox): a
        // size of its own first makes it lay the window out anew. Mapped anew
        // instead, the window would take the focus from the program the
        // player uses.
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(window, &shownWidth, &shownHeight);
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) && shownWidth == width
            && shownHeight == height)
            SDL_SetWindowSize(window, width, height + 1);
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

void SdlRenderWindow::placeWindowed(Int _clientLeft, Int _clientTop, Int width, Int height)
{
    const bool shown = shownFullscreen(window);
    const bool leavingFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) || shown;
    // Placed again as a window of the same size (for a frame told late, or a
    // desktop that changed), the window keeps the size it has: one given from
    // outside meanwhile stays, also one the game has not heard of yet, which
    // asking for the game's own size again would undo. A first placing, the
    // way back from full screen, and a size the work area no longer holds take
    // the game's own.
    const bool placedAgain = placedWidth == width && placedHeight == height && !placedFullscreen
                             && !leavingFullscreen && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED);
    int givenWidth = width, givenHeight = height;
    if (placedAgain)
        SDL_GetWindowSize(window, &givenWidth, &givenHeight);
    // What the window is placed as holds before it is asked of the manager:
    // the sizes it reports on the way there are its own, not a user's drag.
    placedWidth = width;
    placedHeight = height;
    placedFullscreen = false;
    toldFullscreen = false;
    clientLeft = _clientLeft;
    clientTop = _clientTop;
    placeWatch = {};
    // A window manager leaves its full screen when it gets to the request, and
    // a move it handles before, or with the frame of the full screen, puts
    // the title bar off the screen: the window is moved once the manager told
    // its frame as a window again.
    placeWaiting = leavingFullscreen && windowManagerRuns(window);
    if (takenFromManager && shown)
        askToLeaveFullscreen(window);
    takenFromManager = false;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)
        SDL_SetWindowFullscreen(window, 0);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(window);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    // The window is no smaller than the logical area it shows, unless the work
    // area is smaller: a window manager then refuses to maximise it at all.
    // SDL raises the window whenever it sets a minimum (X11): set again
    // unchanged, it would bring the game above the window the player uses
    // each time the desktop changes.
    Int usableWidth = width, usableHeight = height;
    getWorkArea(usableWidth, usableHeight);
    const int minimumWidth = std::max(1, std::min(width, usableWidth - frameLeft - frameRight));
    const int minimumHeight = std::max(1, std::min(height, usableHeight - frameTop - frameBottom));
    int oldWidth = 0, oldHeight = 0;
    SDL_GetWindowMinimumSize(window, &oldWidth, &oldHeight);
    if (oldWidth != minimumWidth || oldHeight != minimumHeight)
        SDL_SetWindowMinimumSize(window, minimumWidth, minimumHeight);
    const bool keepsSize = placedAgain && givenWidth >= minimumWidth && givenHeight >= minimumHeight
                           && givenWidth + frameLeft + frameRight <= usableWidth
                           && givenHeight + frameTop + frameBottom <= usableHeight;
    if (!keepsSize)
        SDL_SetWindowSize(window, width, height);
    measureFrame();
    if (!placeWaiting)
        moveClient();
    // A manager that left its full screen by itself has told its frame as a
    // window already, and tells nothing more: the window is moved now.
    if (placeWaiting && !shown)
        placePending();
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
