// The window's place between a window, the game's own full screen, the
// manager's full screen taken as it is and a borderless cover: each row plays
// events as the window system would show them and checks what the last one
// asks of it and where the window then stands.

#include "engine/platform/window/WindowPlaceState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Engine::Platform;

// Each value stands for one call on WindowPlaceState, made by playStep. Enter and Place are the
// game's own requests; State, Frame, Configured and Restored are what the window system reports,
// and FrameBegins is the start of a game frame.
enum class eEvent { Enter, Place, State, Frame, Configured, Restored, FrameBegins };

// What the window system shows, built up from a managed window with a frame.
struct Seen {
    // The sighting handed to the state. A builder call below changes only the fields it names, so
    // the others keep the defaults of sWindowSeen or of the constructor.
    sWindowSeen seen;
    Seen()
    {
        // With a manager running and its frame told, a bare Seen() is an ordinary window. As a
        // later step it therefore also means that the manager has left full screen and put its
        // frame back.
        seen.managerRuns = true;
        seen.frameTold = true;
    }
    // Every builder call returns the object itself, so a row can chain them, as in
    // Seen().marked().shown(). The chain works on a temporary that is then copied into the step,
    // so no two steps share a sighting.
    Seen& unmanaged() { seen.managerRuns = false; return *this; }
    // The mark goes with the game's own full screen, shown() with the one the manager displays.
    // Both together are the game's full screen as the manager shows it; shown() alone is a full
    // screen the manager made itself, and marked() alone is one of the game's that the manager has
    // left.
    Seen& marked() { seen.marked = true; return *this; }
    // A window shown in full screen has no frame told, so both fields change together. A window
    // placed in this state cannot be moved yet: the row for it answers kLeaveOwn and kSize, and
    // kMove follows only when a later sighting has the frame back.
    Seen& shown() { seen.shown = true; seen.frameTold = false; return *this; }
    // Decides what Enter does with a full screen the manager shows already: covering, it is taken
    // as it is and nothing is asked; not covering after it was taken, it is left and asked for
    // again to fit the changed screen.
    Seen& covers() { seen.covers = true; return *this; }
    // Together with newSize and maximised this decides a repeated Place. With none of the three
    // the window was sized by someone else and the answer is 0; any one of them gives kSize and
    // kMove.
    Seen& askedSize() { seen.askedSize = true; return *this; }
    Seen& newSize() { seen.newSize = true; return *this; }
    Seen& maximised() { seen.maximised = true; return *this; }
    // At the place x, y; away from the game's place unless it is the game's.
    Seen& place(int _x, int _y, bool _games = false)
    {
        // Only this call makes the place known. Sightings built without it say nothing about where
        // the window is, so they can neither set nor contradict the place the state remembers.
        seen.placeKnown = true;
        seen.x = _x;
        seen.y = _y;
        // True means away from the place the game asked for. The manager's place 30,40 and a place
        // such as 150,120 both count as moved, so the state has to tell them apart by the
        // coordinates: the first is put right, the second stays.
        seen.moved = !_games;
        return *this;
    }
    // Back at the manager's own place of kBack.
    Seen& moved() { return place(30, 40); }
    // The move is the player's own. It ends the watch on the place for good, so a later move
    // without this flag stays as well, even one to the manager's place.
    Seen& byPlayer() { seen.playerMoved = true; return *this; }
    // A full screen window that does not start at the corner of the screen is what makes the state
    // ask for kRemap.
    Seen& offCorner() { seen.atCorner = false; return *this; }
    // Asks for kRefit only along with askedSize; a window that the manager sized is left alone
    // when its frame changes.
    Seen& frameChanged() { seen.frameChanged = true; return *this; }
    // Proof that the window was a plain window between two State events that both read full
    // screen. Without it the second reads as the same full screen still being left, and no notice
    // is given.
    Seen& configuredAsWindow() { seen.configuredAsWindow = true; return *this; }
    // Sets the clock reading in milliseconds, counted from 0 unless later() moves the whole row
    // on. Steps without it happen at 0.
    Seen& at(unsigned _ms) { seen.now = _ms; return *this; }
};

// One event and what the window system shows at the moment it arrives. Each step carries a whole
// sighting; nothing is carried over from the step before except what the state itself remembers.
struct sWindowStep {
    eEvent event;
    Seen seen;
};

// Returns what the state asks for as a set of flags joined with |, 0 when it asks nothing. The
// state is changed on the way, so the steps of a row have to be played in order and once each.
unsigned playStep(WindowPlaceState& _state, const sWindowStep& _step)
{
    const sWindowSeen& seen = _step.seen.seen;
    switch (_step.event) {
    case eEvent::Enter: return _state.enterFullscreen(seen);
    case eEvent::Place: return _state.placeWindowed(seen);
    case eEvent::State: return _state.stateChanged(seen);
    case eEvent::Frame: return _state.frameTold(seen);
    case eEvent::Configured: return _state.configured(seen);
    case eEvent::Restored: return _state.restored(seen);
    case eEvent::FrameBegins: return _state.frameBegins(seen);
    }
    // Not reached for the values of eEvent, each of which returns above; it gives the function a
    // result on every path.
    return 0;
}

// One line of the table: the steps are played on a fresh state, then the last answer and the final
// mode are compared. The name is printed when either differs, so it should say what the row is
// about.
struct sRow {
    const char* name;
    std::vector<sWindowStep> steps;
    // What the last step asks.
    unsigned answers;
    // Where the window stands after all the steps. It can differ from what the manager shows: a
    // notice tells the game of a change but leaves the mode alone until the game calls Enter or
    // Place.
    eWindowMode mode;
};

// The steps of a row that begin with the game's first window.
std::vector<sWindowStep> after(std::vector<sWindowStep> _first, std::vector<sWindowStep> _then)
{
    // The first list came in by value, so the steps are added to a copy and shared beginnings such
    // as kTaken and kBack stay as they are for the next row.
    _first.insert(_first.end(), _then.begin(), _then.end());
    return _first;
}

// Every row begins with this placing. It has to be defined above kTaken, kBack and kOwnLeft, which
// copy it while the constants of this file are set up in the order they are written.
const sWindowStep kFirstWindow{eEvent::Place, Seen()};
// The manager's full screen over the whole screen, taken as it is.
const std::vector<sWindowStep> kTaken{kFirstWindow, {eEvent::Enter, Seen().shown().covers()}};
// Back from the game's own full screen, shown by the manager at its own
// place 30,40 and moved into place once the manager told its frame again, at
// 0 ms: the place is watched 3 s.
const std::vector<sWindowStep> kBack{kFirstWindow,
                                     {eEvent::Enter, Seen()},
                                     {eEvent::Place, Seen().marked().shown()},
                                     {eEvent::Configured, Seen().place(30, 40)},
                                     {eEvent::State, Seen().place(30, 40)}};

// The game's own full screen, shown by the manager, then left by the game:
// the manager's state event for the leaving is still to come.
const std::vector<sWindowStep> kOwnLeft{kFirstWindow,
                                        {eEvent::Enter, Seen()},
                                        {eEvent::State, Seen().shown()},
                                        {eEvent::Place, Seen().marked().shown()}};

// The steps moved on to `_ms` milliseconds later on the clock, which wraps.
std::vector<sWindowStep> later(std::vector<sWindowStep> _steps, unsigned _ms)
{
    // All steps move by the same amount, so the time between them is kept while the sum may wrap.
    // From kBeforeTheWrap, 500 ms on is still before the wrap but 3000 ms on reads 2000. An end
    // time worked out as start plus 3000 would also read 2000 and seem long past at 500 ms; the
    // unsigned difference now minus start is right in both cases.
    for (sWindowStep& step : _steps)
        step.seen.seen.now += _ms;
    return _steps;
}
// A second before the millisecond clock wraps (SDL's, after 49 days).
constexpr unsigned kBeforeTheWrap = 0xFFFFFFFFu - 999u;

// Plays each row from a new state and checks only its last answer, so the answer of a step in the
// middle is covered by a row that ends there. Rows that differ in a single flag or one extra step
// show what that flag or step decides; keep such pairs together when changing a rule.
TEST(WindowPlaceState, EachEventAsksWhatItsRowSays)
{
    // Several rows pin limits. The place is put right at 0 ms and at 500 ms but no longer at 3000
    // ms, so the end itself is outside the watch. The fourth event in a row gets 0 both for maps
    // and for moves, as three were asked for before it. Restored starts the watch on a full screen
    // again: the window off the corner at 6100 ms is mapped once more, although the first watch
    // began at 0.
    const sRow rows[] = {
        {"a first window is sized and placed", {kFirstWindow}, kSize | kMove, eWindowMode::Window},
        {"the game's full screen is asked of the manager", {kFirstWindow, {eEvent::Enter, Seen()}}, kAskFullscreen,
         eWindowMode::Own},
        {"a window of the screen's size gets another one first",
         {kFirstWindow, {eEvent::Enter, Seen().askedSize()}}, kSizeFirst | kAskFullscreen, eWindowMode::Own},
        {"without a manager a borderless window covers the display",
         {kFirstWindow, {eEvent::Enter, Seen().unmanaged()}}, kCover, eWindowMode::Covering},
        {"the manager's covering full screen is taken, not asked again", kTaken, 0, eWindowMode::Taken},
        {"a full screen the game acts on a notice of is taken while the manager sizes it",
         {kFirstWindow, {eEvent::State, Seen().shown()}, {eEvent::Enter, Seen().shown()}}, 0, eWindowMode::Taken},
        {"the taken full screen on a changed screen is left first, then asked for",
         after(kTaken, {{eEvent::Enter, Seen().shown()}}), kAskManagerLeave | kAskFullscreen, eWindowMode::Own},
        {"the game's own full screen on a changed screen is left first, then asked for",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Enter, Seen().marked().shown()}},
         kLeaveOwn | kAskFullscreen, eWindowMode::Own},
        {"the game's own full screen the manager left unseen is left and asked again",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Enter, Seen().marked()}}, kLeaveOwn | kAskFullscreen,
         eWindowMode::Own},
        {"a window out of the taken full screen asks the manager to leave it",
         after(kTaken, {{eEvent::Place, Seen().shown()}}), kAskManagerLeave | kSize, eWindowMode::Window},
        {"a window out of the game's own full screen leaves it, and waits for the frame",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Place, Seen().marked().shown()}}, kLeaveOwn | kSize,
         eWindowMode::Window},
        {"the frame told again, the waiting window is moved into place",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Place, Seen().marked().shown()}, {eEvent::Frame, Seen()}},
         kMove, eWindowMode::Window},
        {"a window out of a full screen the manager left already is moved at once",
         after(kTaken, {{eEvent::Place, Seen()}}), kSize | kMove, eWindowMode::Window},
        {"the manager left its full screen: the game is told",
         {kFirstWindow, {eEvent::State, Seen().shown()}, {eEvent::Enter, Seen().shown().covers()},
          {eEvent::State, Seen()}},
         kNoticeWindow, eWindowMode::Taken},
        {"the manager's full screen is news", {kFirstWindow, {eEvent::State, Seen().shown()}}, kNoticeFullscreen,
         eWindowMode::Window},
        // The game busy while the manager left its full screen and took it
        // again: both state events read full screen; the window configured as
        // a window between them tells the second is news.
        {"the manager's full screen taken again while the game was busy leaving it is news",
         after(kOwnLeft, {{eEvent::Configured, Seen().shown().configuredAsWindow()}, {eEvent::State, Seen().shown()}}),
         kNoticeFullscreen, eWindowMode::Window},
        {"a manager slow to leave the game's full screen is no news",
         after(kOwnLeft, {{eEvent::Configured, Seen().shown()}, {eEvent::State, Seen().shown()}}), 0,
         eWindowMode::Window},
        {"a window's configure on the way into a full screen told already asks no second notice",
         {kFirstWindow, {eEvent::State, Seen().shown()}, {eEvent::Configured, Seen().shown().configuredAsWindow()},
          {eEvent::State, Seen().shown()}},
         0, eWindowMode::Window},
        {"a full screen left before the game placed it is news again",
         {kFirstWindow, {eEvent::State, Seen().shown()}, {eEvent::State, Seen()}}, kNoticeWindow,
         eWindowMode::Window},
        {"the game's own full screen shown is no news",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::State, Seen().shown()}}, 0, eWindowMode::Own},
        {"the game's passage through a window to a refitted full screen is no news",
         after(kTaken, {{eEvent::State, Seen().shown()}, {eEvent::Enter, Seen().shown()}, {eEvent::State, Seen()}}),
         0, eWindowMode::Own},
        {"once the manager is back in the refitted full screen, its leaving it is news again",
         after(kTaken, {{eEvent::State, Seen().shown()},
                        {eEvent::Enter, Seen().shown()},
                        {eEvent::State, Seen()},
                        {eEvent::State, Seen().shown()},
                        {eEvent::State, Seen()}}),
         kNoticeWindow, eWindowMode::Own},
        {"a taken full screen shown off the corner is mapped again in the game's own",
         after(kTaken, {{eEvent::Restored, Seen()}, {eEvent::Configured, Seen().shown().offCorner()}}),
         kRemap | kAskFullscreen,
         eWindowMode::Own},
        {"the game's full screen shown off the corner is mapped again",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Configured, Seen().shown().offCorner()}}, kRemap,
         eWindowMode::Own},
        {"three maps at the most",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Configured, Seen().shown().offCorner()},
          {eEvent::Configured, Seen().shown().offCorner()}, {eEvent::Configured, Seen().shown().offCorner()},
          {eEvent::Configured, Seen().shown().offCorner()}},
         0, eWindowMode::Own},
        {"back from minimised in full screen, its place is watched again",
         {kFirstWindow, {eEvent::Enter, Seen()}, {eEvent::Configured, Seen().shown().offCorner().at(5000)},
          {eEvent::Restored, Seen().at(6000)}, {eEvent::Configured, Seen().shown().offCorner().at(6100)}},
         kRemap, eWindowMode::Own},
        {"back from full screen, the manager's own place is put right", after(kBack, {{eEvent::Configured,
                                                                                       Seen().moved()}}),
         kMove, eWindowMode::Window},
        {"back from full screen, a move elsewhere than the manager's place stays, the pointer left on the client area",
         after(kBack, {{eEvent::Configured, Seen().place(150, 120)}}), 0, eWindowMode::Window},
        {"after a move elsewhere, the manager's place is not put right either",
         after(kBack, {{eEvent::Configured, Seen().place(150, 120)}, {eEvent::Configured, Seen().moved()}}), 0,
         eWindowMode::Window},
        {"back from full screen, the player's drag stays",
         after(kBack, {{eEvent::Configured, Seen().moved().byPlayer()}}), 0, eWindowMode::Window},
        {"after the player's drag, a later move stays too",
         after(kBack, {{eEvent::Configured, Seen().moved().byPlayer()}, {eEvent::Configured, Seen().moved()}}), 0,
         eWindowMode::Window},
        {"a frame begun during the player's drag ends the watch",
         after(kBack, {{eEvent::FrameBegins, Seen().moved().byPlayer()}, {eEvent::Configured, Seen().moved()}}), 0,
         eWindowMode::Window},
        {"a frame begun after the manager's move leaves the watch on",
         after(kBack, {{eEvent::FrameBegins, Seen().moved()}, {eEvent::Configured, Seen().moved()}}), kMove,
         eWindowMode::Window},
        {"the watch puts the place right three times at the most",
         after(kBack, {{eEvent::Configured, Seen().moved()},
                       {eEvent::Configured, Seen().moved()},
                       {eEvent::Configured, Seen().moved()},
                       {eEvent::Configured, Seen().moved()}}),
         0, eWindowMode::Window},
        {"the watch ends after 3 s", after(kBack, {{eEvent::Configured, Seen().moved().at(3000)}}), 0,
         eWindowMode::Window},
        {"a watch begun a second before the clock wraps lasts its 3 s",
         later(after(kBack, {{eEvent::Configured, Seen().moved().at(500)}}), kBeforeTheWrap), kMove,
         eWindowMode::Window},
        {"a watch begun a second before the clock wraps ends after 3 s",
         later(after(kBack, {{eEvent::Configured, Seen().moved().at(3000)}}), kBeforeTheWrap), 0,
         eWindowMode::Window},
        {"a frame changed round a window of the game's size fits it again",
         {kFirstWindow, {eEvent::Frame, Seen().askedSize().frameChanged()}}, kRefit, eWindowMode::Window},
        {"a frame changed round a window the manager sized asks nothing",
         {kFirstWindow, {eEvent::Frame, Seen().frameChanged()}}, 0, eWindowMode::Window},
        {"a window the manager or the player sized keeps its size and place at a refit",
         {kFirstWindow, {eEvent::Place, Seen()}}, 0, eWindowMode::Window},
        {"a maximised window is sized and placed at a refit",
         {kFirstWindow, {eEvent::Place, Seen().maximised()}}, kSize | kMove, eWindowMode::Window},
        {"a window at the game's size is placed again at a refit",
         {kFirstWindow, {eEvent::Place, Seen().askedSize()}}, kSize | kMove, eWindowMode::Window},
        {"a window of another size the game asks for is sized and placed",
         {kFirstWindow, {eEvent::Place, Seen().newSize()}}, kSize | kMove, eWindowMode::Window},
    };
    // A failed row does not stop the others, as the checks use EXPECT.
    for (const sRow& row : rows) {
        // Made anew for each row: the remembered place, the watch and its counts must not reach
        // the next one.
        WindowPlaceState state;
        unsigned answers = 0;
        for (const sWindowStep& step : row.steps)
            answers = playStep(state, step);
        // The whole set of flags has to match, so an extra request fails a row just as a missing
        // one does.
        EXPECT_EQ(answers, row.answers) << row.name;
        EXPECT_EQ(int(state.mode()), int(row.mode)) << row.name;
    }
}

// The game asks whether its window is in full screen to lay the picture out:
// the manager's own, taken without SDL's flag, is full screen too.
TEST(WindowPlaceState, TheTakenFullScreenIsFullScreen)
{
    // The mark is given apart from the steps because inFullscreen looks at the window as it is
    // now, not at the sightings played before.
    struct sCase {
        const char* name;
        std::vector<sWindowStep> steps;
        bool marked;
        bool fullscreen;
    } cases[] = {
        {"a window", {kFirstWindow}, false, false},
        {"the game's own", {kFirstWindow, {eEvent::Enter, Seen()}}, true, true},
        {"the manager's, taken", kTaken, false, true},
        {"a window again", after(kTaken, {{eEvent::Place, Seen().shown()}}), false, false},
    };
    for (const sCase& c : cases) {
        WindowPlaceState state;
        for (const sWindowStep& step : c.steps)
            playStep(state, step);
        // Only the mark is set here. In the taken case it is false, so the answer true can come
        // only from the mode the steps led to.
        sWindowSeen seen;
        seen.marked = c.marked;
        EXPECT_EQ(state.inFullscreen(seen), c.fullscreen) << c.name;
    }
}

} // namespace
