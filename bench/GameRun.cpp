/*
 * Runs the engine once in a throwaway folder and reads the process's CPU clock. runGame moves the
 * process into that folder and sets the environment before the engine is built, turns a thrown
 * cString into status 1, then leaves and removes the folder.
 */
#include "GameRun.h"

#include "BenchTools.h"

#include "engine/graphics/cGraphics.h"
#include "engine/platform/gl/GlDevice.h"
#include "engine/runtime/cEngine.h"
#include "engine/util/ErrorCallStack.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <unistd.h>

using namespace Engine;

namespace Bench {

double cpuNow()
{
    // Counts the CPU time of all threads together, so it can outrun the wall clock, while time
    // asleep does not count.
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int runGame(const char* _tag, const char* _data, Bool (*_start)(void*), Bool (*_stop)(void*))
{
    const std::string scratch = makeScratch(_tag);
    if (chdir(scratch.c_str()) != 0)
        return 1;
    // BENCH_APPDATA keeps the user folder from one run to the next (a returning player).
    const char* appdata = std::getenv("BENCH_APPDATA");
    setenv("XDG_DATA_HOME", appdata ? appdata : (scratch + "/appdata").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
    // A fatal failure must not wait on its message box.
    setenv("CI", "1", 1);
    int status = 0;
    try {
        ENGINE_TRY
            sContext context;
            context.initCallback = _start;
            context.releaseCallback = _stop;
            context.dataFolder = _data;
            // The engine is destroyed on leaving the try block, before the scratch folder is
            // removed.
            cEngine engine(context);
            engine.process();
        ENGINE_CATCH("Bench::runGame")
    } catch (const cString&) {
        std::fprintf(stderr, "%s\n", getErrorCallStack().c_str());
        status = 1;
    }
    // Steps out first, so the process's current folder is not the one being removed.
    if (chdir("/") != 0)
        status = 1;
    removeScratch(scratch);
    return status;
}

bool keptInOwnTarget()
{
    const char* own = std::getenv("BENCH_KEPT_OWN_TARGET");
    if (!own || std::string(own) != "1" || !iGraphics::exists())
        return false;
    cGraphics* graphics = dynamic_cast<cGraphics*>(iGraphics::getInstance());
    // dynamic_cast keeps a null pointer null, so a different graphics class or device ends in
    // false, with nothing changed.
    Platform::GlDevice* device = graphics ? dynamic_cast<Platform::GlDevice*>(graphics->getDevice()) : nullptr;
    if (device)
        device->allowPictureInWindow(false);
    return device != nullptr;
}

} // namespace Bench
