#pragma once
// Where the game's window stands between a window the game placed, its own
// full screen, the window manager's full screen taken as it is, and a
// borderless window covering a display that has no manager; and what the game
// asks of the window system on each event. The window system is read by the
// caller into an sWindowSeen and the answers are carried out by it, so every
// transition is a plain call.
//
// The table, by event (state: what holds; answers: what is asked):
// - full screen asked by the game: the manager's own over the whole screen,
//   or one the game acts on a notice of, is taken as it is (taken, nothing
//   asked); else a full screen shown that no longer covers the screen (a
//   changed resolution) is left first, the game's own by itself, the taken
//   one by asking the manager; a window with the screen's size gets another
//   size first; then full screen is asked for (own). Without a manager: a
//   borderless window covers the display.
// - a window asked by the game: the taken full screen is left by asking the
//   manager, the own one by itself; the window gets the game's size and
//   place, the place once the manager tells its frame again when it leaves
//   its full screen. A window the player or the manager sized keeps its size
//   and place.
// - the manager's state changed by itself: the game is told (a notice),
//   unless it is the state the game asked for or the game's own passage
//   through a window on the way to a refitted full screen.
// - the frame told: a waiting move is made; a window placed at the game's
//   size with another frame is fitted again.
// - the window moved or sized: a window shown smaller than the screen
//   while the game takes the manager to show full screen means the manager
//   left it then (so its full screen, read again, is news); back from full screen, a move back to a
//   place the manager showed the window at on its way out, not the
//   player's, is put right a few times within a few seconds; a full screen
//   shown off the display's corner is mapped anew, in the game's own full
//   screen.
// - restored from minimised in full screen: its place is watched again.
// - a frame begins: a move the player makes ends the watch of the place.

namespace Engine {
namespace Platform {

enum class eWindowMode {
    // A window the game placed (also before it placed anything).
    Window,
    // The game's own full screen, asked of the manager (or of SDL).
    Own,
    // The manager's own full screen, taken as it was.
    Taken,
    // No manager: a borderless window over the display.
    Covering,
};

// What the window system shows when an event comes.
struct sWindowSeen {
    bool managerRuns = false;
    // The window is marked full screen (SDL's flag, the game's own request).
    bool marked = false;
    // The manager's state list has full screen.
    bool shown = false;
    // The window covers the screen as it is now.
    bool covers = false;
    // The window has the size the game last asked for (the screen's as it
    // asks for full screen).
    bool askedSize = false;
    // The game asks for a window of another size than it placed before.
    bool newSize = false;
    // The window is maximised by the manager.
    bool maximised = false;
    // Where the client area is, when known.
    bool placeKnown = false;
    int x = 0;
    int y = 0;
    // The client area is not where the game put it.
    bool moved = false;
    // The window's move is the player's (see PlayerMove.h).
    bool playerMoved = false;
    // The window in full screen is at the display's corner.
    bool atCorner = true;
    // The manager tells a frame of a window (not the empty one of its full screen).
    bool frameTold = false;
    // The frame told differs from the one known before.
    bool frameChanged = false;
    // The configure event being handled shows the window smaller than the
    // screen: as the manager had it when it sent the event, whatever the
    // manager's state shows now.
    bool configuredAsWindow = false;
    // The time now, in milliseconds.
    unsigned now = 0;
};

// What the game asks of the window system, in this order.
enum eWindowAnswer : unsigned {
    // Leaves the game's own full screen (SDL's flag cleared).
    kLeaveOwn = 1u << 0,
    // Asks the manager to leave its full screen.
    kAskManagerLeave = 1u << 1,
    // Gives the window a size other than the screen's first.
    kSizeFirst = 1u << 2,
    // Asks for the game's own full screen.
    kAskFullscreen = 1u << 3,
    // Covers the display with a borderless window.
    kCover = 1u << 4,
    // Gives the window the game's size.
    kSize = 1u << 5,
    // Puts the client area at the game's place, with the frame known.
    kMove = 1u << 6,
    // Unmaps and maps the window again.
    kRemap = 1u << 7,
    // Tells the game that the manager took its full screen.
    kNoticeFullscreen = 1u << 8,
    // Tells the game that the manager left its full screen.
    kNoticeWindow = 1u << 9,
    // Asks the game to fit its window to the desktop again.
    kRefit = 1u << 10,
};

class WindowPlaceState {
public:
    // The game places its full screen.
    unsigned enterFullscreen(const sWindowSeen& _seen);
    // The game places a window.
    unsigned placeWindowed(const sWindowSeen& _seen);
    // The manager's state list changed.
    unsigned stateChanged(const sWindowSeen& _seen);
    // The manager told the window's frame.
    unsigned frameTold(const sWindowSeen& _seen);
    // The window was moved or sized.
    unsigned configured(const sWindowSeen& _seen);
    // The window came back from minimised.
    unsigned restored(const sWindowSeen& _seen);
    // A frame of the game begins.
    unsigned frameBegins(const sWindowSeen& _seen);

    eWindowMode mode() const { return current; }
    // Whether the window is in full screen: asked for, or the manager's own taken as it is.
    bool inFullscreen(const sWindowSeen& _seen) const;
    // Whether the game's last placing was a full screen.
    bool placedFullscreen() const { return current != eWindowMode::Window; }
    // Whether a move waits for the manager to tell the frame of a window again.
    bool placeWaiting() const { return waiting; }
    // Whether the window's place is watched now, back from full screen.
    bool watchingPlace(unsigned _now) { return placeWatch.watching(_now); }

private:
    // A few corrections of the window's place, made while the watch lasts:
    // its time run out ends it.
    struct sWatch {
        int left = 0;
        unsigned end = 0;
        void start(int _corrections, unsigned _now);
        // Whether a correction may still be made at _now.
        bool watching(unsigned _now);
    };

    unsigned placePending(const sWindowSeen& _seen);
    unsigned keepPlace(const sWindowSeen& _seen);
    unsigned keepFullscreenPlace(const sWindowSeen& _seen);

    // Whether the window stands at a place the manager showed it at while it
    // left its full screen.
    bool atManagersPlace(const sWindowSeen& _seen) const;
    // Keeps the place the window shows at while it leaves its full screen.
    void noteManagersPlace(const sWindowSeen& _seen);

    eWindowMode current = eWindowMode::Window;
    // The places the manager showed the window at on its way out of full
    // screen: a manager may put one back after the game's move.
    static constexpr int kManagersPlaces = 4;
    int managersPlaces = 0;
    int managersX[kManagersPlaces] = {};
    int managersY[kManagersPlaces] = {};
    // The game placed a window at its size once.
    bool placedOnce = false;
    // What the game last placed or was told of the manager's full screen:
    // the game acts on a notice only a frame later, and the manager may have
    // changed its mind meanwhile.
    bool told = false;
    // The manager's full-screen state last seen.
    bool shownByManager = false;
    bool waiting = false;
    // Back from full screen: the window manager's own restored place.
    sWatch placeWatch;
    // Back from minimised in full screen, or just in it: the place the
    // manager shows it at.
    sWatch fullscreenWatch;
    // Full screen left and asked again to cover a screen of another size: the
    // window the manager shows meanwhile is no way out of full screen.
    sWatch refitWatch;
};

} // namespace Platform
} // namespace Engine
