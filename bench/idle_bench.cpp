// What a still screen costs: the CPU time of the whole process (every thread,
// the software rasterizer's included) over a span on the screens a player
// leaves alone: the main menu, a level with no input (its round-start tip open,
// as a new player first sees it), the same level once that tip was closed and
// the possible-move hint that follows a quiet while has come up (it stays), the
// pause menu over the level, the shop; then, full screen, the level at rest,
// the pause menu and the shop. Beside it, at the same time, a minimal SDL2 +
// OpenGL program clears and presents 60 times a second: its CPU time over each
// screen's span is that screen's reference, so that both meet the same load;
// it runs with the game's count of rasterizer threads.
// The game runs on its own clock, paced as a player would see it, with a sound
// output as a player has one: OpenAL's null output, which mixes as a sound
// card's would and throws the samples away (ALSOFT_DRIVERS picks another). Its
// music plays on the menu and in the level; the pause menu silences it. Needs
// a display (xvfb-run works).
//
// BENCH_IDLE_SECONDS sets the span (default 30); BENCH_IDLE_FULL=1 draws every
// frame whole, as the renderer did before it kept its picture;
// BENCH_KEPT_OWN_TARGET=1 keeps it in a target of the renderer's own instead of
// the window's back buffer; BENCH_IDLE_FULL_SCREEN_ONLY=1 runs only the
// full-screen cases (bench/run.sh runs them again on a 16:9 screen).
// BENCH_SHOP_HOLD lists shop effects to take out of the shop's spans, so that
// what each costs shows as the difference: "bob" holds the medals where they
// are, "shadows" hides their shadows, "souls" hides the glows standing
// for the elements not yet had, "glows" hides every other particle effect on
// the shop (e.g. "bob,shadows"). BENCH_IDLE_ONLY=shop measures only the shop
// in a window; BENCH_IDLE_ONLY=level only the level's first two cases.
// BENCH_IDLE_SILENT=1 switches music and sounds off, as the options let a
// player do: every screen is then silent, and its output's mixing pauses.
// BENCH_IDLE_WINDOW=WxH gives the window that size as a window manager would
// (a drag, a tile): the window's cases then show the picture fitted into it.

#include "BenchTools.h"
#include "GameRun.h"

#include "Common/cApplication.h"
#include "Common/cModule.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"
#include "Game/cCompositeButton.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cShop.h"
#include "Shop/cShopModule.h"
#include "engine/config/cSettings.h"
#include "Tutorial/cTutorials.h"
#include "main/GameCallbacks.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cView.h"
#include "engine/graphics/cGraphics.h"
#include "engine/platform/gl/RasterizerThreads.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Engine;

namespace {

// Time for a screen's entrance (slides, fades) to end before it is measured.
constexpr double kSettleSeconds = 4.0;
// How long the level with its tip closed waits for the possible-move hint
// before it is measured without it (the board's quiet wait is 10 s).
constexpr double kHintWaitSeconds = 30.0;

double span = 30.0;
bool fullFrames = false;
bool ownTarget = false;

// The shop's effects taken out of its spans (BENCH_SHOP_HOLD).
std::string shopHold;
// BENCH_IDLE_ONLY: the screens measured, all when empty.
std::string only;
bool holds(const char* _effect)
{
    return ("," + shopHold + ",").find("," + std::string(_effect) + ",") != std::string::npos;
}

void hidePyros(cView* _view, cShop& _shop)
{
    for (cView* child : _view->getChildren()) {
        if (cPyroEffect* effect = dynamic_cast<cPyroEffect*>(child)) {
            bool soul = false;
            for (UInt c = 0; c < cShop::kElements; ++c)
                soul = soul || effect == _shop.getElementSoul(c);
            if (soul ? holds("souls") : holds("glows"))
                effect->hide();
        }
        hidePyros(child, _shop);
    }
}

// The shop's bob amplitude, reached as the shop's own code does: the bench
// holds the medals at their rest place whatever order the views step in.
struct cShopReach : cShop {
    static Float& amplitudeOf(cShop& _shop) { return _shop.*(&cShopReach::idolAmplitude); }
};

// Called every frame of the shop's spans. The tree is walked only while the
// shop settles: a walk each frame of the span would be measured with it.
void holdShopEffects(bool _settling)
{
    cShop* shop = cShop::getInstance();
    if (shopHold.empty() || !shop)
        return;
    if (holds("bob"))
        cShopReach::amplitudeOf(*shop) = 0.0f;
    for (UInt c = 0; c < cShop::kElements; ++c)
        if (holds("shadows"))
            shop->getElementShadow(c)->hide();
    if (_settling)
        hidePyros(shop, *shop);
}

// The game had a sound output; music and sounds were switched off.
bool soundOpened = false;
bool silent = false;

// The minimal program, running beside the game for the whole run.
pid_t minimal = -1;
// Only the full-screen cases: for a second screen shape (a 16:9 one beside the 4:3).
bool fullOnly = false;
// The display's size, read while the game runs.
SDL_Rect screenSize{};

int referenceThreads()
{
    const char* set = std::getenv(Platform::RasterizerThreads::kVariable);
    return set && *set ? std::atoi(set) : Platform::RasterizerThreads::kChosen;
}

// The minimal program runs with as many rasterizer threads as the game: the
// count the user set, else the one the game asks for. At the driver's default
// (one a core) its figure would count threads the game never wakes.
pid_t startMinimal()
{
    const pid_t child = fork();
    if (child == 0) {
        setenv(Platform::RasterizerThreads::kVariable, std::to_string(referenceThreads()).c_str(), 1);
        execl(BENCH_MINIMAL, BENCH_MINIMAL, "idle", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// The minimal program's CPU time so far (every thread), or a negative number once it is gone.
double minimalCpu()
{
    if (minimal <= 0)
        return -1.0;
    FILE* stat = std::fopen(("/proc/" + std::to_string(minimal) + "/stat").c_str(), "r");
    if (!stat)
        return -1.0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof(line), stat) != nullptr;
    std::fclose(stat);
    // utime and stime: the 12th and 13th fields after the command name, which ends with the last ')'.
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    if (!rest)
        return -1.0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1.0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// False when the minimal program ended before it was asked to.
bool stopMinimal()
{
    if (minimal <= 0)
        return false;
    kill(minimal, SIGTERM);
    int status = 0;
    const bool clean = waitpid(minimal, &status, 0) == minimal && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    minimal = -1;
    return clean;
}

Bool boardStill(cBoard& _board)
{
    if (_board.poolTotalSize() != 0)
        return false;
    for (UInt r = 0; r < _board.getRows(); ++r)
        for (UInt c = 0; c < _board.getCols(); ++c) {
            const cBasicItem* item = _board.getCell(c, r)->getItem();
            if (!item || !item->isIdle())
                return false;
        }
    return true;
}

struct sIdle {
    const char* screen;
    double goal;
    double cpu = -1.0;
    // The minimal program's CPU time over the same span.
    double reference = -1.0;
    double frames = 0.0;
    // Frames a second that drew something, and the pixels such a frame drew again.
    double draws = 0.0;
    double pixelsPerDraw = 0.0;
};

// Where nothing moves the loop sleeps: with nothing heard the output's mixing
// pauses too (0.05), while the music plays it is mixed (0.3; the pause menu
// leaves the level's music playing); the tips' arrows move (0.5). The
// full-screen shop has no ratio of its own: it may cost what the window's shop
// does plus a scaled copy of the pixels it changes (present_bench times that
// copy), so its line shows what it adds to the window's figure.
constexpr double kAgainstWindow = -1.0;
// A still screen's goal: it depends on whether its music plays.
constexpr double kStill = -2.0;
constexpr double kStillSilent = 0.05;
constexpr double kStillWithMusic = 0.3;
sIdle screens[] = {{"main menu", 1.0},
                   {"level, tip open", 0.5},
                   {"level, move hint up", 0.5},
                   {"pause menu", kStill},
                   {"shop", 1.0},
                   {"full screen: level at rest", kStill},
                   {"full screen: pause menu", kStill},
                   {"full screen: shop", kAgainstWindow}};
constexpr int kScreens = int(sizeof(screens) / sizeof(screens[0]));

// Walks the screens from inside the frame, once per frame, before the drawing.
class cDriver : public cView {
public:
    cDriver() : cView(nullptr) {}

    void process() override
    {
        cView::process();
        const double now = Bench::nowSeconds();
        if (phase == 8 || phase == 9 || phase == 14 || phase == 15)
            holdShopEffects(phase % 2 == 0);
        switch (phase) {
        case 0:
            if (cMenuModule* menu = cMenuModule::getInstance())
                if (menu->getStatus() == MODULE_RUNNING)
                    settle(now);
            break;
        case 2:
            if (cBoard* board = cBoard::getInstance())
                if (board->isPlaying() && boardStill(*board))
                    settle(now);
            break;
        case 10:
            // The level at rest, its tip closed as soon as the board is still.
            // A close asked while a tip still opens is not heard: the tip is
            // asked again until none is open, and the settling starts anew.
            if (cBoard* board = cBoard::getInstance())
                if (board->isPlaying() && boardStill(*board)) {
                    cTutorials* tutorials = cTutorials::getInstance();
                    if (tutorials && tutorials->getOpenId() != TIP_COUNT) {
                        tutorials->clear();
                        waiting = false;
                        break;
                    }
                    settle(now);
                }
            break;
        case 4:
            // As the tip's button closes it; the move hint and the rest of the
            // level go on as for a player who has read the tip. The span begins
            // once the hint is up: it comes a quiet while after the tip closed
            // and stays, so a level left alone shows it from then on. Measured
            // from the close, the span's figure would depend on its length.
            if (cTutorials* tutorials = cTutorials::getInstance()) {
                if (!tipClosed) {
                    tutorials->clear();
                    tipClosed = true;
                    closedAt = now;
                }
                const bool hinted = tutorials->getOpenId() == Tip_POSSIBLE_MOVE;
                if (!waiting && !hinted && now - closedAt > kHintWaitSeconds)
                    std::fprintf(stderr, "idle: no move hint came; the level with its tip closed is measured without it\n");
                if (waiting || hinted || now - closedAt > kHintWaitSeconds)
                    settle(now);
            }
            break;
        case 6:
        case 12:
            // As the Escape key opens it.
            if (!waiting)
                cGame::OnEscape(nullptr);
            settle(now);
            break;
        case 8:
        case 14:
            if (cShopModule* shop = cShopModule::getInstance())
                if (shop->getStatus() == MODULE_RUNNING)
                    settle(now);
            break;
        case 1:
        case 3:
        case 5:
        case 7:
        case 9:
        case 11:
        case 13:
        case 15:
            measure(now);
            break;
        default:
            break;
        }
    }

    void skipToFullScreen() { phase = 10; }
    void skipTo(int _phase, int _end)
    {
        phase = _phase;
        end = _end;
    }

    // The driver looks at the screen only at its span's ends and while it waits
    // for a screen to come: between them it lets a still game sleep.
    Float restFor() const override
    {
        const bool counting = phase % 2 == 1 || waiting;
        if (!counting)
            return 0.0f;
        const double end = start + (phase % 2 == 1 ? span : kSettleSeconds);
        return Float(std::max(0.001, end - Bench::nowSeconds()));
    }

private:
    void settle(double _now)
    {
        if (!waiting) {
            waiting = true;
            start = _now;
            return;
        }
        if (_now - start < kSettleSeconds)
            return;
        waiting = false;
        ++phase;
        // On stderr as it begins, so that a profiler can be attached over the span alone.
        std::fprintf(stderr, "idle: measuring %s\n", screens[phase / 2].screen);
        start = _now;
        cpu = Bench::cpuNow();
        reference = minimalCpu();
        frames = 0;
        draws = 0;
        pixels = 0.0;
    }

    void measure(double _now)
    {
        // A frame after a wait runs the passes twice, the wait's step first: one frame.
        if (const cTimer* timer = cTimer::getInstance())
            if (timer->isRestStep())
                return;
        ++frames;
        // The frame before this one, which has ended.
        if (!graphics)
            graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance());
        if (graphics) {
            const cFrameDiff::eRedraw redraw = graphics->getLastRedraw();
            if (redraw != cFrameDiff::REDRAW_NONE) {
                ++draws;
                pixels += redraw == cFrameDiff::REDRAW_PART
                              ? double(graphics->getLastDirty().area())
                              : double(graphics->getWidth()) * double(graphics->getHeight());
            }
        }
        if (_now - start < span)
            return;
        sIdle& screen = screens[phase / 2];
        screen.cpu = Bench::cpuNow() - cpu;
        const double minimalNow = minimalCpu();
        screen.reference = reference >= 0.0 && minimalNow >= 0.0 ? minimalNow - reference : -1.0;
        screen.frames = double(frames) / (_now - start);
        screen.draws = double(draws) / (_now - start);
        screen.pixelsPerDraw = draws ? pixels / double(draws) : 0.0;
        std::fprintf(stderr, "idle: measured %s\n", screen.screen);
        ++phase;
        if (phase == end)
            cLogic::getInstance()->exit();
        else if (phase == 2)
            cApplication::getInstance()->startModule(cGameModule::getInstance());
        else if (phase == 8 || phase == 14)
            cApplication::getInstance()->startModule(cShopModule::getInstance());
        else if (phase == 10) {
            // As the options' full-screen box does.
            if (cSettings* settings = cSettings::getInstance())
                settings->setPropertyT("graphics", "fullscreen", true);
            iGraphics::getInstance()->requestReset(true);
            cApplication::getInstance()->startModule(cGameModule::getInstance());
        } else if (phase == 2 * kScreens)
            cLogic::getInstance()->exit();
    }

    // Found once: a cast each frame would be measured with the game.
    cGraphics* graphics = nullptr;
    int phase = 0;
    // The phase that ends the run early, when only some screens are measured.
    int end = -1;
    bool waiting = false;
    bool tipClosed = false;
    double closedAt = 0.0;
    double start = 0.0;
    double cpu = 0.0;
    double reference = 0.0;
    int frames = 0;
    int draws = 0;
    double pixels = 0.0;
};

std::unique_ptr<cDriver> driver;

Bool start(void* _data)
{
    if (!initializeAll(_data))
        return false;
    ownTarget = Bench::keptInOwnTarget();
    soundOpened = cSoundManager::exists() && cSoundManager::getInstance()->isEnabled();
    if (soundOpened && silent) {
        cSoundManager::getInstance()->setMusicVolume(0.0f);
        cSoundManager::getInstance()->soundVolume = 0.0f;
    }
    if (cGraphics* graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance()))
        graphics->setPictureKept(!fullFrames);
    // Xvfb starts with the pointer at the screen's centre, over a piece: whether
    // that piece is hovered before the round-start tip opens decides when the
    // move hint first shows, and so which frames the level's spans measure.
    // Off the window, every run takes the same path.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) == 0 && (screenSize = screen, true))
        SDL_WarpMouseGlobal(screen.x + screen.w - 1, screen.y + screen.h - 1);
    // With no window manager the focus follows the pointer: off every window
    // (the minimal program's beside the game's), the game would lose it and
    // pause. It keeps it, as a player's window in front does.
    if (SDL_Window* window = SDL_GetWindowFromID(1))
        SDL_SetWindowInputFocus(window);
    int windowWidth = 0, windowHeight = 0;
    if (const char* size = std::getenv("BENCH_IDLE_WINDOW"))
        if (std::sscanf(size, "%dx%d", &windowWidth, &windowHeight) == 2 && windowWidth > 0 && windowHeight > 0)
            if (SDL_Window* window = SDL_GetWindowFromID(1))
                SDL_SetWindowSize(window, windowWidth, windowHeight);
    if (!cPlayer::exists())
        new cPlayer(L"Bench");
    driver = std::make_unique<cDriver>();
    if (fullOnly) {
        if (cSettings* settings = cSettings::getInstance())
            settings->setPropertyT("graphics", "fullscreen", true);
        iGraphics::getInstance()->requestReset(true);
        cApplication::getInstance()->startModule(cGameModule::getInstance());
        driver->skipToFullScreen();
    } else if (only == "shop") {
        cApplication::getInstance()->startModule(cShopModule::getInstance());
        driver->skipTo(8, 10);
    } else if (only == "level") {
        cApplication::getInstance()->startModule(cGameModule::getInstance());
        driver->skipTo(2, 6);
    } else
        cApplication::getInstance()->startModule(cMenuModule::getInstance());
    driver->show();
    driver->enable();
    return true;
}

Bool stop(void* _data)
{
    driver.reset();
    return releaseAll(_data);
}

void print()
{
    std::printf("idle: CPU time of the process over %.0f s on a still screen%s, beside a minimal SDL2 + OpenGL "
                "program presenting 60 times a second over the same span\n",
                span,
                fullFrames ? " (every frame drawn whole)"
                           : (ownTarget ? " (picture kept in the renderer's own target)" : ""));
    std::printf("idle: screen %dx%d; both with %d rasterizer threads; the game's sound output: %s\n", screenSize.w,
                screenSize.h, referenceThreads(),
                !soundOpened ? "none (it ran silent)"
                             : (std::string(std::getenv("ALSOFT_DRIVERS")) + (silent ? ", music and sounds off" : ""))
                                   .c_str());
    for (const sIdle& s : screens) {
        if (s.cpu < 0.0 || s.reference <= 0.0) {
            std::printf("  %-28s not reached\n", s.screen);
            continue;
        }
        const double ratio = s.cpu / s.reference;
        if (s.goal == kAgainstWindow) {
            const sIdle& window = screens[4];
            std::printf("  %-28s %6.2f s (%5.1f %% of a core, %4.1f frames/s, %4.1f drawn/s of %7.0f px), minimal "
                        "%5.2f s (%5.1f %%)   ratio %.2f; adds %.1f %% of a core to the window's shop%s\n",
                        s.screen, s.cpu, 100.0 * s.cpu / span, s.frames, s.draws, s.pixelsPerDraw, s.reference,
                        100.0 * s.reference / span, ratio, 100.0 * (s.cpu - window.cpu) / span,
                        window.cpu < 0.0 ? " (not measured in this run)" : "");
            continue;
        }
        std::printf("  %-28s %6.2f s (%5.1f %% of a core, %4.1f frames/s, %4.1f drawn/s of %7.0f px), minimal "
                    "%5.2f s (%5.1f %%)   ratio %.2f (goal at most %.2f: %s)\n",
                    s.screen, s.cpu, 100.0 * s.cpu / span, s.frames, s.draws, s.pixelsPerDraw, s.reference,
                    100.0 * s.reference / span, ratio, s.goal, ratio <= s.goal ? "met" : "missed");
    }
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::printf("idle: no display (run under xvfb-run)\n");
        return 0;
    }
    if (const char* seconds = std::getenv("BENCH_IDLE_SECONDS"))
        span = std::max(1.0, std::atof(seconds));
    silent = std::getenv("BENCH_IDLE_SILENT") && std::string(std::getenv("BENCH_IDLE_SILENT")) == "1";
    fullFrames = std::getenv("BENCH_IDLE_FULL") && std::string(std::getenv("BENCH_IDLE_FULL")) == "1";
    if (const char* hold = std::getenv("BENCH_SHOP_HOLD"))
        shopHold = hold;
    if (const char* screensOnly = std::getenv("BENCH_IDLE_ONLY"))
        only = screensOnly;
    for (sIdle& screen : screens)
        if (screen.goal == kStill)
            screen.goal = silent ? kStillSilent : kStillWithMusic;
    fullOnly = std::getenv("BENCH_IDLE_FULL_SCREEN_ONLY") && std::string(std::getenv("BENCH_IDLE_FULL_SCREEN_ONLY")) == "1";
    // The game's sound output; the user folder's scratch runtime folder would
    // hide a sound server from it.
    setenv("ALSOFT_DRIVERS", "null", 0);
    minimal = startMinimal();
    if (minimal < 0) {
        std::printf("idle: the minimal program could not start\n");
        return 1;
    }
    // Its window shown first: the game's comes up in front and keeps the focus.
    for (const double until = Bench::nowSeconds() + 30.0; Bench::nowSeconds() < until;) {
        const double cpu = minimalCpu();
        if (cpu < 0.0 || cpu > 0.1)
            break;
        usleep(20000);
    }
    const int status = Bench::runGame("idle", BENCH_DATA, &start, &stop);
    const bool minimalRan = stopMinimal();
    if (status == 0)
        print();
    if (!minimalRan)
        std::printf("idle: the minimal program ended early or failed\n");
    return status != 0 || !minimalRan ? 1 : 0;
}
