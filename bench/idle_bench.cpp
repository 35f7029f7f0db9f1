// What a still screen costs: the CPU time of the whole process (every thread,
// the software rasterizer's included) over a span on four screens a player
// leaves alone: the main menu, a level with no input (its round-start tip open,
// as a new player first sees it), the same level once that tip was closed, the
// pause menu over the level, the shop; beside a minimal SDL2 + OpenGL program clearing and presenting 60
// times a second over the same span, in the same run. The game runs on its own
// clock, paced as a player would see it. Needs a display (xvfb-run works).
//
// BENCH_IDLE_SECONDS sets the span (default 30); BENCH_IDLE_FULL=1 draws every
// frame whole, as the renderer did before it kept its picture;
// BENCH_KEPT_OWN_TARGET=1 keeps it in a target of the renderer's own instead of
// the window's back buffer.

#include "BenchTools.h"
#include "GameRun.h"

#include "Common/cApplication.h"
#include "Common/cModule.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"
#include "main/GameCallbacks.h"

#include "engine/Ui/cView.h"
#include "engine/graphics/cGraphics.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"

#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Engine;

namespace {

// Time for a screen's entrance (slides, fades) to end before it is measured.
constexpr double kSettleSeconds = 4.0;

double span = 30.0;
bool fullFrames = false;
bool ownTarget = false;

// The minimal program's CPU time over the span, or a negative number when it could not run.
double minimalProgram()
{
    const pid_t child = fork();
    if (child < 0)
        return -1.0;
    if (child == 0) {
        execl(BENCH_MINIMAL, BENCH_MINIMAL, "idle", static_cast<char*>(nullptr));
        _exit(127);
    }
    const double until = Bench::nowSeconds() + span;
    while (Bench::nowSeconds() < until)
        usleep(100000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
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
    double cpu = -1.0;
    double frames = 0.0;
    // Frames a second that drew something, and the pixels such a frame drew again.
    double draws = 0.0;
    double pixelsPerDraw = 0.0;
};

sIdle screens[] = {{"main menu"}, {"level, tip open"}, {"level, tip closed"}, {"pause menu"}, {"shop"}};

// Walks the screens from inside the frame, once per frame, before the drawing.
class cDriver : public cView {
public:
    cDriver() : cView(nullptr) {}

    void process() override
    {
        cView::process();
        const double now = Bench::nowSeconds();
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
        case 4:
            // As the tip's button closes it; the move hint and the rest of the
            // level go on as for a player who has read the tip.
            if (!waiting)
                if (cTutorials* tutorials = cTutorials::getInstance())
                    tutorials->clear();
            settle(now);
            break;
        case 6:
            // As the Escape key opens it.
            if (!waiting)
                cGame::OnEscape(nullptr);
            settle(now);
            break;
        case 8:
            if (cShopModule* shop = cShopModule::getInstance())
                if (shop->getStatus() == MODULE_RUNNING)
                    settle(now);
            break;
        case 1:
        case 3:
        case 5:
        case 7:
        case 9:
            measure(now);
            break;
        default:
            break;
        }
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
        start = _now;
        cpu = Bench::cpuNow();
        frames = 0;
        draws = 0;
        pixels = 0.0;
    }

    void measure(double _now)
    {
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
        screen.frames = double(frames) / (_now - start);
        screen.draws = double(draws) / (_now - start);
        screen.pixelsPerDraw = draws ? pixels / double(draws) : 0.0;
        ++phase;
        if (phase == 2)
            cApplication::getInstance()->startModule(cGameModule::getInstance());
        else if (phase == 8)
            cApplication::getInstance()->startModule(cShopModule::getInstance());
        else if (phase == 10)
            cLogic::getInstance()->exit();
    }

    // Found once: a cast each frame would be measured with the game.
    cGraphics* graphics = nullptr;
    int phase = 0;
    bool waiting = false;
    double start = 0.0;
    double cpu = 0.0;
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
    if (cGraphics* graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance()))
        graphics->setPictureKept(!fullFrames);
    // Xvfb starts with the pointer at the screen's centre, over a piece: whether
    // that piece is hovered before the round-start tip opens decides when the
    // move hint first shows, and so which frames the level's spans measure.
    // Off the window, every run takes the same path.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) == 0)
        SDL_WarpMouseGlobal(screen.x + screen.w - 1, screen.y + screen.h - 1);
    if (!cPlayer::exists())
        new cPlayer(L"Bench");
    cApplication::getInstance()->startModule(cMenuModule::getInstance());
    driver = std::make_unique<cDriver>();
    driver->show();
    driver->enable();
    return true;
}

Bool stop(void* _data)
{
    driver.reset();
    return releaseAll(_data);
}

void print(double _minimal)
{
    std::printf("idle: CPU time of the process over %.0f s on a still screen%s\n", span,
                fullFrames ? " (every frame drawn whole)"
                           : (ownTarget ? " (picture kept in the renderer's own target)" : ""));
    std::printf("  minimal SDL2 + OpenGL program, 60 presents/s   %6.2f s (%5.1f %% of a core)\n", _minimal,
                100.0 * _minimal / span);
    const double goals[] = {1.0, 0.3, 0.3, 0.3, 1.0};
    for (size_t i = 0; i < sizeof(screens) / sizeof(screens[0]); ++i) {
        const sIdle& s = screens[i];
        if (s.cpu < 0.0) {
            std::printf("  %-18s not reached\n", s.screen);
            continue;
        }
        const double ratio = _minimal > 0.0 ? s.cpu / _minimal : 0.0;
        std::printf("  %-18s %6.2f s (%5.1f %% of a core, %4.1f frames/s, %4.1f drawn/s of %6.0f px)   ratio to "
                    "minimal %.2f (goal at most %.1f: %s)\n",
                    s.screen, s.cpu, 100.0 * s.cpu / span, s.frames, s.draws, s.pixelsPerDraw, ratio, goals[i],
                    ratio <= goals[i] ? "met" : "missed");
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
    fullFrames = std::getenv("BENCH_IDLE_FULL") && std::string(std::getenv("BENCH_IDLE_FULL")) == "1";
    const double minimal = minimalProgram();
    const int status = Bench::runGame("idle", BENCH_DATA, &start, &stop);
    if (status == 0)
        print(minimal);
    return status;
}
