#pragma once
// The entry of a probe program: the engine on the folder given after "-data",
// with the probe's start and end callbacks. A failure is printed on stderr
// and ends the program with exit code 1. Also the printing of the probe's events.

#include "engine/runtime/cEngine.h"
#include "engine/util/ErrorCallStack.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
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
            cEngine engine(context);
            engine.process();
        ENGINE_CATCH("probe")
        return 0;
    } catch (const cString&) {
        std::fprintf(stderr, "%s\n", getErrorCallStack().c_str());
        return 1;
    }
}
