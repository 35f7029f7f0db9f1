// A returning player as a player meets the game: the real program started for a
// player whose level is saved, driven by xdotool as a player would drive it (the
// logo clicked away as soon as the window shows, Play, Yes to continuing the level) up to the board on
// screen with its start count running, read from the window's pixels. Beside
// it, in the same alternating rounds, Gweled (Debian's `gweled`, which the
// bench's set-up installs) from its start to its board, Normal clicked as soon
// as its welcome shows. Prints both starts, their ratio and the Play click to
// the board, with the load average.
//
// Needs a display (xvfb-run works) with a window manager running (run.sh starts
// openbox), xdotool, and the game built with its data beside it. The level probe
// of the end-to-end tests makes the player and its saved level.

#include "BenchTools.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Seconds any step of a run may take.
constexpr double kStepLimit = 90.0;

double monotonic()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void pause(double _seconds) { usleep(useconds_t(_seconds * 1e6)); }

pid_t spawn(const std::vector<std::string>& _words, const std::vector<std::string>& _environment,
            const std::string& _log)
{
    return pid_t(Bench::spawnLogged(_words, _environment, _log));
}

void stop(pid_t _pid)
{
    kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
}

std::string scratch;

// Runs xdotool with the words and waits for it.
void xdotool(const std::vector<std::string>& _words)
{
    std::vector<std::string> words{"xdotool"};
    words.insert(words.end(), _words.begin(), _words.end());
    const pid_t pid = spawn(words, {}, scratch + "/xdotool.log");
    int status = 0;
    waitpid(pid, &status, 0);
}

Display* display = nullptr;

struct sColour {
    int r = 0, g = 0, b = 0;
};

// The colour at x,y of the window's client area; black when it can't be read.
sColour pixel(Window _window, int _x, int _y)
{
    sColour colour;
    XImage* image = XGetImage(display, _window, _x, _y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return colour;
    const unsigned long value = XGetPixel(image, 0, 0);
    colour.r = int((value >> 16) & 0xFF);
    colour.g = int((value >> 8) & 0xFF);
    colour.b = int(value & 0xFF);
    XDestroyImage(image);
    return colour;
}

bool near(const sColour& _a, const sColour& _b, int _by)
{
    return std::abs(_a.r - _b.r) <= _by && std::abs(_a.g - _b.g) <= _by && std::abs(_a.b - _b.b) <= _by;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The viewable top-level client window of the process, or 0.
Window windowOf(pid_t _pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    std::function<Window(Window)> search = [&](Window _parent) -> Window {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, _parent, &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(_pid)) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                    found = children[i];
            }
            if (data)
                XFree(data);
            if (!found)
                found = search(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    };
    return search(DefaultRootWindow(display));
}

// Polls `_done` every few milliseconds until it holds, calling `_meanwhile`
// every `_every` seconds; fails naming `_what` after the limit.
void waitFor(const char* _what, const std::function<bool()>& _done, const std::function<void()>& _meanwhile = {},
             double _every = 0.25)
{
    const double start = monotonic();
    double lastNudge = start;
    while (!_done()) {
        if (monotonic() - start > kStepLimit)
            throw std::runtime_error(std::string("waited in vain for ") + _what);
        if (_meanwhile && monotonic() - lastNudge > _every) {
            _meanwhile();
            lastNudge = monotonic();
        }
        pause(0.004);
    }
}

void click(Window _window, int _x, int _y)
{
    xdotool({"mousemove", "--window", std::to_string(_window), std::to_string(_x), std::to_string(_y)});
    xdotool({"click", "1"});
}

struct sOurRun {
    double board = 0.0; // from the process start
    double fromPlay = 0.0;
    // Where that time goes: from the start to the window, from the start to the
    // menu taking input, from the Play click to the question, from the question to the board.
    double window = 0.0;
    double menu = 0.0;
    double question = 0.0;
    double yesToBoard = 0.0;
};

// Where the game's screens are told apart (the game's 800 x 600 area in a window):
// the board's gold frame left of the board, above where the Continue question
// stands, counts once it has faded in most of the way.
constexpr int kFrameX = 176;
constexpr int kFrameY = 120;
// The Continue question's gold edge, left of the menu's buttons.
constexpr int kQuestionX = 182;
constexpr int kQuestionY = 300;

bool gold(const sColour& _c) { return _c.r >= 200 && _c.g >= 160 && _c.b <= 130; }
// The menu's Change player button once the menu takes input.
bool teal(const sColour& _c) { return _c.g > _c.r + 40 && _c.b > _c.r + 40; }

sOurRun runOurs(const std::string& _player)
{
    const std::string home = scratch + "/ours";
    fs::remove_all(home);
    fs::create_directories(home);
    fs::copy(_player, home + "/appdata", fs::copy_options::recursive);
    const double start = monotonic();
    const pid_t pid = spawn({BENCH_GAME}, {"XDG_DATA_HOME=" + home + "/appdata", "XDG_RUNTIME_DIR=" + home, "CI=1"},
                            scratch + "/game.log");
    sOurRun run;
    try {
        Window window = 0;
        waitFor("the game's window", [&] { return (window = windowOf(pid)) != 0; });
        run.window = monotonic() - start;
        // The logo, clicked away as soon as the window shows, as a player who
        // knows it does; clicked again while the menu does not come.
        click(window, 700, 300);
        waitFor("the menu to take input", [&] { return teal(pixel(window, 42, 66)); },
                [&] { click(window, 700, 300); });
        const sColour menuAtFrame = pixel(window, kFrameX, kFrameY);
        const double play = monotonic();
        run.menu = play - start;
        click(window, 400, 355);
        // Yes, clicked as the player does once the question shows, again while
        // the screen stays: Yes waits a moment before it takes a click, and a
        // player clicks again as soon as it lights.
        // Play again while the question does not come: a click as the menu fades in may go unheard.
        waitFor("the Continue question",
                [&] { return gold(pixel(window, kQuestionX, kQuestionY)); },
                [&] { click(window, 400, 355); });
        const double question = monotonic();
        run.question = question - play;
        click(window, 310, 350);
        waitFor("the board and its count", [&] { return gold(pixel(window, kFrameX, kFrameY)); },
                [&] {
                    if (near(pixel(window, kFrameX, kFrameY), menuAtFrame, 8))
                        click(window, 310, 350);
                },
                0.05);
        const double board = monotonic();
        run.board = board - start;
        run.fromPlay = board - play;
        run.yesToBoard = board - question;
    } catch (...) {
        stop(pid);
        throw;
    }
    stop(pid);
    return run;
}

// Gweled: its welcome's background, and the board that replaces it after Normal.
double runGweled()
{
    const std::string home = scratch + "/gweled";
    fs::create_directories(home);
    // No sound card here: ALSA's null device, or Gweled stops at its first sound.
    std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";
    fs::remove_all(home + "/.config");
    fs::remove_all(home + "/.local");
    const double start = monotonic();
    const pid_t pid = spawn({BENCH_GWELED}, {"HOME=" + home}, scratch + "/gweled.log");
    double board = 0.0;
    try {
        Window window = 0;
        waitFor("Gweled's window", [&] { return (window = windowOf(pid)) != 0; });
        // The welcome's plain grey left of its buttons; the board covers it.
        sColour welcome;
        waitFor("Gweled's welcome", [&] {
            welcome = pixel(window, 12, 120);
            return welcome.r > 150 && near(welcome, sColour{welcome.r, welcome.r, welcome.r}, 12);
        });
        click(window, 190, 200);
        waitFor("Gweled's board", [&] { return !near(pixel(window, 12, 120), welcome, 12); },
                [&] { click(window, 190, 200); });
        board = monotonic() - start;
    } catch (...) {
        stop(pid);
        throw;
    }
    stop(pid);
    return board;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

// Makes a player and its saved level as the end-to-end tests do: the level
// probe fills a level, its window is closed and the exit question answered Yes.
std::string makePlayer()
{
    const std::string player = scratch + "/player";
    const std::string events = scratch + "/probe-events";
    fs::create_directories(scratch + "/probe");
    const pid_t pid = spawn({BENCH_LEVEL_PROBE, "-data", BENCH_DATA},
                            {"XDG_DATA_HOME=" + player, "XDG_RUNTIME_DIR=" + scratch + "/probe", "CI=1"}, events);
    auto ended = [&] {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == pid;
    };
    try {
        waitFor("the level probe's board", [&] {
            std::ifstream in(events);
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("board ", 0) == 0)
                    return true;
            return false;
        });
        const Window window = windowOf(pid);
        const std::string id = std::to_string(window);
        const pid_t close = spawn({"python3", BENCH_XCLOSE, id}, {}, scratch + "/xdotool.log");
        waitpid(close, nullptr, 0);
        waitFor("the level probe to save and end", ended,
                [&] { xdotool({"windowfocus", "--sync", id, "key", "Return"}); });
    } catch (...) {
        stop(pid);
        throw;
    }
    bool saved = false;
    for (const auto& entry : fs::recursive_directory_iterator(player))
        saved = saved || entry.path().extension() == ".save";
    if (!saved)
        throw std::runtime_error("the level probe left no saved level in " + player);
    return player;
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::printf("returning player: no display (run under xvfb-run with a window manager)\n");
        return 0;
    }
    if (access(BENCH_GWELED, X_OK) != 0) {
        std::printf("returning player: no %s (bench/run.sh installs Debian's gweled)\n", BENCH_GWELED);
        return 0;
    }
    display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XSetErrorHandler(&ignoreErrors);
    const int rounds = Bench::roundsFromEnvironment(5);
    scratch = Bench::makeScratch("returning");
    if (chdir(scratch.c_str()) != 0)
        return 1;
    try {
        const std::string player = makePlayer();
        std::vector<double> ours, fromPlay, theirs, window, menu, question, yesToBoard;
        runOurs(player);
        runGweled();
        for (int i = 0; i < rounds; ++i) {
            const sOurRun run = runOurs(player);
            ours.push_back(run.board);
            fromPlay.push_back(run.fromPlay);
            window.push_back(run.window);
            menu.push_back(run.menu);
            question.push_back(run.question);
            yesToBoard.push_back(run.yesToBoard);
            theirs.push_back(runGweled());
        }
        auto figures = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return Bench::sFigures{v[v.size() / 2], v.front()};
        };
        Bench::report("returning player, process start to the board with its count (logo clicked at once, Play, Yes; load " +
                          loadAverage() + ")",
                      "Gweled's start to its board (Normal)", {figures(ours), figures(theirs)});
        const Bench::sFigures play = figures(fromPlay);
        std::printf("  Play click to the board (the Continue question included) %.2f / %.2f s (median / minimum; "
                    "goal 1.0 s calm, 2 s beside 8 busy processes)\n",
                    play.median, play.minimum);
        std::printf("  medians: the window shows %.2f s, the menu takes input %.2f s after the start; the question "
                    "shows %.2f s after Play, the board %.2f s after the question\n",
                    figures(window).median, figures(menu).median, figures(question).median,
                    figures(yesToBoard).median);
    } catch (const std::exception& e) {
        std::printf("returning player: %s\n", e.what());
        XCloseDisplay(display);
        return 1;
    }
    XCloseDisplay(display);
    if (chdir("/") != 0)
        return 1;
    Bench::removeScratch(scratch);
    return 0;
}
