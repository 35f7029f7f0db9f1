#pragma once
// The entry of a probe program: the engine on the folder given after "-data",
// with the probe's start and end callbacks. A failure is printed on stderr
// and ends the program with exit code 1. Also the printing of the probe's events.

#include "engine/runtime/cEngine.h"
#include "engine/util/ErrorCallStack.h"

#include <cstdio>
#include <cstring>

// Prints one event line for the test script, at once: the script reads them while the probe runs.
inline void say(const char* _what)
{
    std::printf("%s\n", _what);
    std::fflush(stdout);
}

inline int runProbe(int argc, char** argv, Engine::iEngine::fCallback _start, Engine::iEngine::fCallback _stop)
{
    using namespace Engine;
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
