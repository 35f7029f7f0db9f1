#pragma once
// The entry of a probe program: the engine on the folder given after "-data",
// with the probe's start and end callbacks. A failure is printed on stderr
// and ends the program with exit code 1. Also the printing of the probe's events.
// With "-frame-step MS" every frame moves the probe on by MS milliseconds,
// however long it takes (SteppedClock.h), and the script may hold the clock
// (ProbeClock::everyFrame): it reads something brief (a fly text) frame by
// frame, the same frames on a loaded machine as on a calm one.

#include "SteppedClock.h"

#include "engine/runtime/cEngine.h"
#include "engine/runtime/cSystemClock.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"

#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <memory>
#include <string>
#include <unistd.h>

// Prints one event line for the test script, at once: the script reads them while the probe runs.
inline void say(const char* _what)
{
    std::printf("%s\n", _what);
    std::fflush(stdout);
}

// A probe that crashes says where on stderr, which the scripts show when they
// fail: a crash seen once on a loaded machine can be found from the log alone.
inline void crashed(int _signal)
{
    const char head[] = "probe crashed, call stack:\n";
    (void)!write(2, head, sizeof head - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    // The handler was reset as it ran: the signal now ends the process as it would have.
    raise(_signal);
}

inline void reportCrashes()
{
    // Loaded before any crash: backtrace() may allocate on its first call.
    void* frame;
    backtrace(&frame, 1);
    struct sigaction action = {};
    action.sa_handler = &crashed;
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

namespace ProbeClock {

inline Engine::cSystemClock pace;
inline std::unique_ptr<cSteppedClock> stepped;
inline Engine::iEngine::fCallback probeStart = nullptr;

// Frames a SIGUSR2 lets run before the clock holds again.
constexpr int kRunFrames = 50;
inline volatile std::sig_atomic_t holdToggled = 0;
inline volatile std::sig_atomic_t runAsked = 0;
// -1: the clock runs; 0: it holds; above 0: the frames it still runs.
inline int framesLeft = -1;
inline int heldFrames = 0;
inline unsigned holds = 0;

inline void toggleHold(int) { holdToggled = 1; }
inline void askRun(int) { runAsked = 1; }

// While the engine has a frame hook of no rest, the loop never waits for input:
// every frame is paced and stepped, so the steps count frames. The hook also
// holds the clock for a script that reads something brief: SIGUSR1 holds it
// (and lets it run again), SIGUSR2 lets it run kRunFrames frames and hold.
// Once a held frame is on screen the probe says "held N", N counting the holds:
// the script reads that picture at leisure, as nothing moves until it asks.
inline void everyFrame(void*)
{
    if (holdToggled) {
        holdToggled = 0;
        framesLeft = framesLeft < 0 ? 0 : -1;
        heldFrames = 0;
    }
    if (runAsked) {
        runAsked = 0;
        framesLeft = kRunFrames;
        heldFrames = 0;
    }
    if (framesLeft > 0)
        --framesLeft;
    stepped->hold(framesLeft == 0);
    // The first held frame draws the held picture; it is shown as the next one begins.
    if (framesLeft == 0 && ++heldFrames == 2)
        say(("held " + std::to_string(++holds)).c_str());
}

inline Engine::Bool start(void* _data)
{
    using namespace Engine;
    cTimer* timer = cTimer::getInstance();
    const Float minFps = timer->getMinFps(), maxFps = timer->getMaxFps();
    delete timer;
    new cTimer(minFps, maxFps, stepped.get());
    cSingleton<iEngine>::getInstance()->frameHook = &everyFrame;
    struct sigaction action = {};
    action.sa_handler = &toggleHold;
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = &askRun;
    sigaction(SIGUSR2, &action, nullptr);
    return probeStart(_data);
}

} // namespace ProbeClock

inline int runProbe(int argc, char** argv, Engine::iEngine::fCallback _start, Engine::iEngine::fCallback _stop)
{
    using namespace Engine;
    reportCrashes();
    try {
        ENGINE_TRY
            sContext context;
            context.initCallback = _start;
            context.releaseCallback = _stop;
            for (int i = 1; i + 1 < argc; ++i)
                if (std::strcmp(argv[i], "-data") == 0)
                    context.dataFolder = argv[i + 1];
                else if (std::strcmp(argv[i], "-frame-step") == 0) {
                    // Each of the timer's two reads a frame gives half the step.
                    const UInt step = UInt(std::strtoul(argv[i + 1], nullptr, 10));
                    ProbeClock::stepped = std::make_unique<cSteppedClock>(step / 2 > 0 ? step / 2 : 1, &ProbeClock::pace);
                    ProbeClock::probeStart = _start;
                    context.initCallback = &ProbeClock::start;
                }
            cEngine engine(context);
            engine.process();
        ENGINE_CATCH("probe")
        return 0;
    } catch (const cString&) {
        std::fprintf(stderr, "%s\n", getErrorCallStack().c_str());
        return 1;
    }
}
