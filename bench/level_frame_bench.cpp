// A level's frame: the game's own start on its data, straight into a level for
// a fresh player, then, once the board is full and still, a scripted cascade:
// the round-start tip closed, the board's own possible-move search picks a swap
// and the bench makes it as soon as both pieces can be swapped (as fast as a
// player could), so matches, falls and their particle effects keep going. Frames run unpaced: the frame clock advances 1/60 s a frame whatever
// the real time, so every run plays the same game. Frames take turns between
// the renderer's two paths: the culling one, which leaves out what is hidden or
// transparent and writes the cells' stencil with their picture, and the plain
// one, which draws everything; both see the same cascade. Prints the time of a
// frame of each path (wall and process CPU, median and 95th percentile) and
// the screens of pixels a frame rasterizes on each, beside the raw GL loop
// drawing the same triangles, captured from two neighbouring frames of every
// eight; then the time from starting the level to its first frame and the
// resident memory during the level. Needs a display (xvfb-run works).
//
// BENCH_FRAMES sets the number of cascade frames (default 600);
// BENCH_KEPT_OWN_TARGET=1 keeps the picture in a target of the renderer's own
// instead of the window's back buffer.

#include "BenchTools.h"
#include "GameRun.h"
#include "GlFrameCapture.h"
#include "RawGlLoop.h"

#include "Common/cApplication.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/cBoard.h"
#include "Game/cGameModule.h"
#include "Tutorial/cTutorials.h"
#include "main/GameCallbacks.h"

#include "engine/Ui/cView.h"
#include "engine/graphics/cGraphics.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"

#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr int kCaptureEvery = 8;
constexpr int kWarmUpFrames = 30;

long residentKilobytes()
{
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

// A clock that moves only when the timer pads a frame: each frame is one step
// of the aimed rate, however long it really took, and nothing sleeps.
class cSteppingClock : public iClock {
public:
    explicit cSteppingClock(UInt _start) : now(_start) {}
    UInt getMilliseconds() override { return now; }
    void sleep(UInt _milliseconds) override { now += _milliseconds; }
    void yield() override {}

private:
    UInt now;
};

// The frame timer on the stepping clock, going on from the time the game's own had reached.
class cSteppingTimer : public cTimer {
public:
    cSteppingTimer(Float _minFps, Float _maxFps, iClock* _clock, Double _time) : cTimer(_minFps, _maxFps, _clock)
    {
        time = _time;
        lastFpsTime = _time;
    }
};

struct sSamples {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double percentile(std::vector<double> _v, double _p)
{
    if (_v.empty())
        return 0.0;
    std::sort(_v.begin(), _v.end());
    const size_t at = std::min(_v.size() - 1, size_t(_p * double(_v.size() - 1) + 0.5));
    return _v[at];
}

int cascadeFrames = 600;
double levelStarted = 0.0;
double firstFrame = 0.0;
long residentAtStart = 0;
long residentPeak = 0;
int moves = 0;
int framesPlaying = 0;
// By path: 1 the culling one, 0 the plain one.
struct sPath {
    sSamples frames;
    sSamples raw;
    size_t triangles = 0;
    size_t draws = 0;
    double screens = 0.0;
    int captures = 0;
};
// 2: the culling path with the kept picture, redrawing only what changed. It runs in
// blocks of frames (a picture kept every other frame would never be reused).
sPath paths[3];
constexpr int kKeptBlock = 40;

// The area the scene's triangles cover, in whole screens (clip space is 2 × 2).
double coveredScreens(const Bench::sRawScene& _scene)
{
    double area = 0.0;
    for (size_t i = 0; i + 2 < _scene.indices.size(); i += 3) {
        const Bench::sRawVertex& a = _scene.vertices[_scene.indices[i]];
        const Bench::sRawVertex& b = _scene.vertices[_scene.indices[i + 1]];
        const Bench::sRawVertex& c = _scene.vertices[_scene.indices[i + 2]];
        area += 0.5 * std::abs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y));
    }
    return area / 4.0;
}
Bench::sCaptureCounts captureCounts;
int captures = 0;

void useCulling(bool _on)
{
    if (iGraphics::exists())
        if (cGraphics* graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance()))
            graphics->setOverdrawCulling(_on);
}

void keepPicture(bool _kept)
{
    if (iGraphics::exists())
        if (cGraphics* graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance()))
            if (graphics->isPictureKept() != _kept)
                graphics->setPictureKept(_kept);
}
std::unique_ptr<cSteppingClock> steppingClock;
std::unique_ptr<Bench::RawGlLoop> rawLoop;

// Drives the bench from inside the frame, once per frame, before the drawing.
class cDriver : public cView {
public:
    cDriver() : cView(nullptr) {}

    void process() override
    {
        cView::process();
        cGameModule* module = cGameModule::getInstance();
        cBoard* board = cBoard::getInstance();
        glFinish();
        switch (phase) {
        case 0:
            if (module && module->getStatus() == MODULE_RUNNING)
                phase = 1;
            break;
        case 1:
            // The frame that saw the level running has been drawn.
            firstFrame = Bench::nowSeconds() - levelStarted;
            phase = 2;
            break;
        case 2:
            if (board && board->isPlaying() && still(*board)) {
                residentAtStart = residentKilobytes();
                cTimer* old = cTimer::getInstance();
                const Double time = old->getTime();
                const Float minFps = old->getMinFps();
                delete old;
                steppingClock = std::make_unique<cSteppingClock>(1000);
                new cSteppingTimer(minFps, 60.0f, steppingClock.get(), time);
                phase = 3;
                stamp();
            }
            break;
        case 3:
            cascade(board);
            break;
        default:
            break;
        }
    }

private:
    static Bool still(cBoard& _board)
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

    void stamp()
    {
        wall = Bench::nowSeconds();
        cpu = Bench::cpuNow();
    }

    void cascade(cBoard* _board)
    {
        const double w = Bench::nowSeconds() - wall;
        const double c = Bench::cpuNow() - cpu;
        ++frame;
        if (capturing) {
            // This frame's time holds the capture: it is not counted.
            capturing = false;
            Bench::sRawScene scene = Bench::endGlCapture(captureCounts);
            replay(scene, paths[path]);
        } else if (frame > kWarmUpFrames && wasPlaying) {
            paths[path].frames.wall.push_back(w);
            paths[path].frames.cpu.push_back(c);
        }
        residentPeak = std::max(residentPeak, residentKilobytes());
        if (frame >= cascadeFrames + kWarmUpFrames) {
            phase = 4;
            cLogic::getInstance()->exit();
            return;
        }
        // Only frames of a board in play count: not the finish of the level.
        wasPlaying = _board && _board->isPlaying();
        if (wasPlaying) {
            ++framesPlaying;
            cBasicItem::sPossibleMove move;
            // An open tip would hold the player to its own move.
            if (cTutorials* tutorials = cTutorials::getInstance())
                if (tutorials->getOpenTip())
                    tutorials->clear();
            if (!_board->getSelectedItem() && _board->getPossibleMove(move)) {
                cItem* first = dynamic_cast<cItem*>(move.first);
                cItem* second = dynamic_cast<cItem*>(move.second);
                if (first && second && first->isInterchangeable() && second->isInterchangeable()) {
                    _board->select(*first);
                    _board->select(*second);
                    ++moves;
                }
            }
        }
        // The timer may skip the drawing of a frame it finds too fast: every frame is drawn here.
        cTimer::getInstance()->setDrawFrame(true);
        const bool keptBlock = (frame / kKeptBlock) % 2 == 1;
        path = keptBlock ? 2 : (path == 1 ? 0 : 1);
        useCulling(path != 0);
        keepPicture(keptBlock);
        if (!keptBlock && wasPlaying && frame > kWarmUpFrames && frame % kCaptureEvery < 2) {
            capturing = true;
            Bench::beginGlCapture();
        }
        stamp();
    }

    // The raw loop draws the captured frame in its own context, sharing the game's textures.
    void replay(const Bench::sRawScene& _scene, sPath& _path)
    {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_GLContext game = SDL_GL_GetCurrentContext();
        Bench::setGlTracking(false);
        if (!rawLoop)
            rawLoop = std::make_unique<Bench::RawGlLoop>(window, true);
        rawLoop->setIndices(_scene);
        rawLoop->frame(_scene);
        const double w = Bench::nowSeconds();
        const double c = Bench::cpuNow();
        rawLoop->frame(_scene);
        _path.raw.wall.push_back(Bench::nowSeconds() - w);
        _path.raw.cpu.push_back(Bench::cpuNow() - c);
        SDL_GL_MakeCurrent(window, game);
        Bench::setGlTracking(true);
        ++captures;
        ++_path.captures;
        _path.triangles += _scene.indices.size() / 3;
        _path.draws += _scene.draws.size();
        _path.screens += coveredScreens(_scene);
    }

    int phase = 0;
    int frame = 0;
    bool capturing = false;
    bool wasPlaying = false;
    int path = 1;
    double wall = 0.0;
    double cpu = 0.0;
};

std::unique_ptr<cDriver> driver;

Bool start(void* _data)
{
    if (!initializeAll(_data))
        return false;
    if (Bench::keptInOwnTarget())
        std::printf("level frame: the picture is kept in the renderer's own target\n");
    if (!cPlayer::exists())
        new cPlayer(L"Bench");
    levelStarted = Bench::nowSeconds();
    cApplication::getInstance()->startModule(cGameModule::getInstance());
    driver = std::make_unique<cDriver>();
    driver->show();
    driver->enable();
    return true;
}

Bool stop(void* _data)
{
    driver.reset();
    rawLoop.reset();
    return releaseAll(_data);
}

void printPath(const char* _name, const sPath& _path)
{
    const double ms = 1e3;
    std::printf("  %-8s wall %7.3f ms median, %7.3f ms p95   CPU %7.3f ms median, %7.3f ms p95   (%zu frames)\n",
                _name, percentile(_path.frames.wall, 0.5) * ms, percentile(_path.frames.wall, 0.95) * ms,
                percentile(_path.frames.cpu, 0.5) * ms, percentile(_path.frames.cpu, 0.95) * ms,
                _path.frames.wall.size());
    if (!_path.captures)
        return;
    std::printf("    raw GL loop, same triangles  wall %7.3f ms median, %7.3f ms p95   CPU %7.3f ms median, %7.3f ms "
                "p95\n",
                percentile(_path.raw.wall, 0.5) * ms, percentile(_path.raw.wall, 0.95) * ms,
                percentile(_path.raw.cpu, 0.5) * ms, percentile(_path.raw.cpu, 0.95) * ms);
    std::printf("    a captured frame: %zu triangles in %zu draws rasterizing %.2f screens on average (%d captured)\n",
                _path.triangles / size_t(_path.captures), _path.draws / size_t(_path.captures),
                _path.screens / double(_path.captures), _path.captures);
}

void print()
{
    const double ms = 1e3;
    const sPath& culled = paths[1];
    const sPath& plain = paths[0];
    std::printf("level frame: %zu frames of a board in play in a cascade (%d moves, board playing in %d of %d frames), "
                "taking turns between the paths; %d captured, %u of %u draws not captured\n",
                culled.frames.wall.size() + plain.frames.wall.size(), moves, framesPlaying,
                cascadeFrames + kWarmUpFrames, captures, captureCounts.skipped, captureCounts.draws);
    printPath("culled", culled);
    printPath("plain", plain);
    printPath("kept", paths[2]);
    const double culledMedian = percentile(culled.frames.wall, 0.5);
    const double culledP95 = percentile(culled.frames.wall, 0.95);
    const double screens = culled.captures ? culled.screens / double(culled.captures) : 0.0;
    std::printf("  culled / plain: %.2f median, %.2f p95 (goal at most 0.8)   screens a frame %.2f (goal at most 2.2)\n",
                culledMedian / percentile(plain.frames.wall, 0.5), culledP95 / percentile(plain.frames.wall, 0.95),
                screens);
    std::printf("  ratio culled / its raw GL loop: %.2f median, %.2f p95 (goal at most 1.1)   p95 %s 4.2 ms (goal "
                "under)\n",
                culledMedian / percentile(culled.raw.wall, 0.5), culledP95 / percentile(culled.raw.wall, 0.95),
                culledP95 * ms < 4.2 ? "under" : "over");
    if (!paths[2].frames.wall.empty())
        std::printf("  kept picture (blocks of %d frames) / plain: %.2f median, %.2f p95; / culled drawn whole: %.2f "
                    "median (goal at most 1)\n",
                    kKeptBlock, percentile(paths[2].frames.wall, 0.5) / percentile(plain.frames.wall, 0.5),
                    percentile(paths[2].frames.wall, 0.95) / percentile(plain.frames.wall, 0.95),
                    percentile(paths[2].frames.wall, 0.5) / culledMedian);
    std::printf("level start: starting the level to its first drawn frame %.1f ms (the loader screen and every "
                "first load included)\n",
                firstFrame * ms);
    std::printf("level memory: resident %.1f MB when the board is full, %.1f MB at most during the cascade\n",
                double(residentAtStart) / 1024.0, double(residentPeak) / 1024.0);
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::printf("level frame: no display (run under xvfb-run)\n");
        return 0;
    }
    if (const char* frames = std::getenv("BENCH_FRAMES"))
        cascadeFrames = std::max(kCaptureEvery * 2, std::atoi(frames));
    const int status = Bench::runGame("level", BENCH_DATA, &start, &stop);
    if (status == 0)
        print();
    return status;
}
