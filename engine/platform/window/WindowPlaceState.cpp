#include "engine/platform/window/WindowPlaceState.h"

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
constexpr unsigned kPlaceCheckMs = 3000;

} // namespace

void WindowPlaceState::sWatch::start(int _corrections, unsigned _now)
{
    left = _corrections;
    end = _now + kPlaceCheckMs;
}

bool WindowPlaceState::sWatch::watching(unsigned _now)
{
    // As SDL_TICKS_PASSED: the difference read as signed survives a wrap.
    if (left > 0 && int(end - _now) <= 0)
        left = 0;
    return left > 0;
}

bool WindowPlaceState::inFullscreen(const sWindowSeen& _seen) const
{
    return current == eWindowMode::Taken || _seen.marked;
}

unsigned WindowPlaceState::enterFullscreen(const sWindowSeen& _seen)
{
    // The game acts on the manager's notice only as its next frame begins.
    const bool managersNotice = told && !placedFullscreen();
    const bool wasTaken = current == eWindowMode::Taken;
    placedOnce = true;
    told = true;
    // Without a manager, a plain borderless window over the whole display:
    // the display mode stays.
    if (!_seen.managerRuns) {
        current = eWindowMode::Covering;
        return kCover;
    }
    // A window manager places the windows itself: a borderless window asked to
    // the display's corner keeps its frame's offset, a panel stays above it,
    // and the user can move it. Its own full-screen state covers the display,
    // panels included, and holds the window there.
    const bool covers = !_seen.shown || _seen.covers;
    // The manager's own full screen over the whole screen is what the game
    // would ask for: it is taken as it is. So is the one the game acts on a
    // notice of, which the manager may still be sizing, or may have left
    // again already: asked for now, it would come back after a way out the
    // player took meanwhile (which is told next).
    if (!_seen.marked && (managersNotice || (_seen.shown && covers))) {
        current = eWindowMode::Taken;
        return 0;
    }
    current = eWindowMode::Own;
    unsigned answers = 0;
    // The manager may have left its full screen by itself meanwhile, which SDL
    // does not notice: asked again, SDL would think it is there already. A
    // manager may also keep its full screen at the size the screen had before
    // a change of resolution (icewm does): left and asked again, it covers the
    // screen as it is now. That passage through a window is the game's own,
    // not a way out the manager took.
    if ((_seen.marked || wasTaken) && (!_seen.shown || !covers)) {
        if (_seen.shown)
            refitWatch.start(1, _seen.now);
        answers |= _seen.marked ? kLeaveOwn : kAskManagerLeave;
    }
    // A window that goes into full screen may be shown by the manager under
    // its title bar, off the display's corner, while marked full screen
    // (fluxbox, when the screen shrank under a window): it is watched as one
    // back from minimised.
    if (!_seen.marked)
        fullscreenWatch.start(kMostFullscreenRemaps, _seen.now);
    // A manager may leave a window that has the screen's size already where it
    // sat in its frame, under the title bar's place (fluxbox): a size of its
    // own first makes it lay the window out anew. Mapped anew instead, the
    // window would take the focus from the program the player uses.
    if (!_seen.marked && _seen.askedSize)
        answers |= kSizeFirst;
    return answers | kAskFullscreen;
}

unsigned WindowPlaceState::placeWindowed(const sWindowSeen& _seen)
{
    const bool leavingFullscreen = _seen.marked || _seen.shown;
    // A window the player or the manager gave a size of its own keeps it, and
    // its place: a refit of the desktop, a frame the manager changed or a
    // reset asks nothing of a manager that may refuse (openbox's maximise of
    // one direction), after which the window system and SDL would disagree
    // on the window's size.
    const bool keepGiven = current == eWindowMode::Window && placedOnce && !leavingFullscreen && !_seen.maximised
                           && !_seen.askedSize && !_seen.newSize;
    const bool wasTaken = current == eWindowMode::Taken;
    // What the window is placed as holds before it is asked of the manager:
    // the sizes it reports on the way there are its own, not a user's drag.
    current = eWindowMode::Window;
    placedOnce = true;
    told = false;
    placeWatch = {};
    managersPlaces = 0;
    // A window manager leaves its full screen when it gets to the request, and
    // a move it handles before, or with the frame of the full screen, puts the
    // title bar off the screen: the window is moved once the manager told its
    // frame as a window again.
    waiting = leavingFullscreen && _seen.managerRuns;
    unsigned answers = 0;
    if (wasTaken && _seen.shown)
        answers |= kAskManagerLeave;
    if (_seen.marked)
        answers |= kLeaveOwn;
    if (keepGiven)
        return answers;
    answers |= kSize;
    if (!waiting)
        answers |= kMove;
    // A manager that left its full screen by itself has told its frame as a
    // window already, and tells nothing more: the window is moved now.
    if (waiting && !_seen.shown) {
        sWindowSeen left = _seen;
        left.marked = false;
        answers |= placePending(left);
    }
    return answers;
}

unsigned WindowPlaceState::stateChanged(const sWindowSeen& _seen)
{
    unsigned answers = 0;
    // Back in its full screen, the manager has ended the game's own passage
    // through a window (the state may be read only once it is over).
    if (_seen.shown)
        refitWatch = {};
    if (_seen.shown != shownByManager) {
        shownByManager = _seen.shown;
        // The state the game asked for itself comes back as it asked. A
        // window the manager gave back before the game acted on its notice of
        // full screen is news again: the game would go on into a full screen
        // nobody wants.
        const bool leftBeforePlaced = !_seen.shown && told && !placedFullscreen();
        if (!((_seen.shown == placedFullscreen() && !leftBeforePlaced) || refitWatch.watching(_seen.now))) {
            told = _seen.shown;
            answers |= _seen.shown ? kNoticeFullscreen : kNoticeWindow;
        }
    }
    return answers | placePending(_seen) | keepFullscreenPlace(_seen);
}

unsigned WindowPlaceState::frameTold(const sWindowSeen& _seen)
{
    unsigned answers = placePending(_seen);
    // The window was placed and fitted with another frame: the game fits it
    // again, unless the window has a size the manager or the player gave it
    // (a manager's maximise may drop the borders).
    if (_seen.frameChanged && placedOnce && !placedFullscreen() && _seen.askedSize)
        answers |= kRefit;
    return answers;
}

unsigned WindowPlaceState::configured(const sWindowSeen& _seen)
{
    // The manager's state is read when an event is handled, not when it was
    // sent: a game busy while the manager left its full screen (as the game
    // asked) and took it again (as the player asked) reads full screen at
    // both state events, and would never hear of the second. The window shown
    // as a window in between tells that the manager left. (A full screen told
    // to the game and not yet taken is not left by a window's configure the
    // manager sends on its way in.)
    if (!placedFullscreen() && !told && _seen.configuredAsWindow)
        shownByManager = false;
    if (waiting)
        noteManagersPlace(_seen);
    return keepPlace(_seen) | keepFullscreenPlace(_seen);
}

void WindowPlaceState::noteManagersPlace(const sWindowSeen& _seen)
{
    if (!_seen.placeKnown || _seen.marked || _seen.shown || atManagersPlace(_seen)
        || managersPlaces == kManagersPlaces)
        return;
    managersX[managersPlaces] = _seen.x;
    managersY[managersPlaces] = _seen.y;
    ++managersPlaces;
}

bool WindowPlaceState::atManagersPlace(const sWindowSeen& _seen) const
{
    for (int i = 0; i < managersPlaces; ++i)
        if (_seen.placeKnown && _seen.x == managersX[i] && _seen.y == managersY[i])
            return true;
    return false;
}

unsigned WindowPlaceState::restored(const sWindowSeen& _seen)
{
    if (placedFullscreen())
        fullscreenWatch.start(kMostFullscreenRemaps, _seen.now);
    return 0;
}

unsigned WindowPlaceState::frameBegins(const sWindowSeen& _seen)
{
    // A manager may tell a drag of the frame only once it is over: a move
    // seen while the player drags is the player's.
    if (placeWatch.watching(_seen.now) && _seen.moved && _seen.playerMoved)
        placeWatch = {};
    return 0;
}

unsigned WindowPlaceState::placePending(const sWindowSeen& _seen)
{
    // Out of its full screen, the manager tells the frame of a window again.
    if (!waiting || _seen.marked || _seen.shown || !_seen.frameTold)
        return 0;
    noteManagersPlace(_seen);
    waiting = false;
    placeWatch.start(kPlaceChecks, _seen.now);
    return kMove;
}

unsigned WindowPlaceState::keepPlace(const sWindowSeen& _seen)
{
    if (waiting || placedFullscreen() || !placeWatch.watching(_seen.now))
        return 0;
    // The manager took its full screen before the game heard of it: the window
    // stays where the manager put it.
    if (_seen.shown) {
        placeWatch = {};
        return 0;
    }
    if (!_seen.moved)
        return 0;
    // The player moved the window: it stays there, and so does a later move.
    // A move elsewhere than a place the manager kept is no manager's putting
    // back either: a manager's drag may trail the pointer, which ends on the
    // client area below the title bar (fluxbox, on a busy machine).
    if (_seen.playerMoved || !atManagersPlace(_seen)) {
        placeWatch = {};
        return 0;
    }
    --placeWatch.left;
    return kMove;
}

unsigned WindowPlaceState::keepFullscreenPlace(const sWindowSeen& _seen)
{
    if (!placedFullscreen()) {
        fullscreenWatch = {};
        return 0;
    }
    // Until the manager shows its full screen again, the window is on its way.
    if (!fullscreenWatch.watching(_seen.now) || !_seen.shown || _seen.atCorner)
        return 0;
    // The new map may come out wrong as well, and late on a busy machine: it
    // is watched as the first was, a few times at the most.
    fullscreenWatch.start(fullscreenWatch.left - 1, _seen.now);
    // Mapped anew, the window is in full screen only if it asks for it.
    unsigned answers = kRemap;
    if (current == eWindowMode::Taken) {
        current = eWindowMode::Own;
        answers |= kAskFullscreen;
    }
    return answers;
}

} // namespace Platform
} // namespace Engine
