// The process entry: reads the command line, builds the engine, runs it and
// deletes it. A failure that reaches this point is reported (the "error" log,
// stderr and a message box) and the process ends with exit code 1, without the
// end callback and without deleting the engine.

#include "main/CommandLine.h"
#include "main/GameCallbacks.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/runtime/cEngine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

using namespace Engine;

namespace {

#define VQ_TEXT(x) #x
#define VQ_LINE(x) VQ_TEXT(x)
// Names the call and where it stands, so a report shows that the failure came
// out of the running engine rather than out of its construction.
#define VQ_ENGINE_RUN_LABEL "engine->process() \"src/main/main.cpp\" " VQ_LINE(__LINE__)

// The data folder; "-pyro_off" clears the particle switch on the way.
const char* readCommandLine(int argc, char** argv)
{
    const CommandLine::sOptions options = CommandLine::read(argc, argv);
    if (options.particlesOff)
        cPyroEffect::particlesOn() = false;
    return options.dataFolder;
}

void runEngine(int argc, char** argv)
{
    ENGINE_TRY
        sContext context;
        context.hWnd = nullptr;
        context.hInstance = nullptr;
        context.noSound = false;
        context.initCallback = &initializeAll;
        context.releaseCallback = &releaseAll;
        context.userData = nullptr;
        context.dataFolder = readCommandLine(argc, argv);
        context.singleInstance = true;
        context.packFilter = nullptr;
        context.userFlag = false;
        context.picturesAhead = &picturesBeforeFirstFrame;

        cEngine* engine = new cEngine(context);
        ENGINE_TRY
            engine->process();
        ENGINE_CATCH(VQ_ENGINE_RUN_LABEL)
        delete engine;
    ENGINE_CATCH("Vesperquarry")
}

void runGuarded(int argc, char** argv)
{
    ENGINE_TRY
        runEngine(argc, argv);
    ENGINE_CATCH("Vesperquarry")
}

} // namespace

int main(int argc, char** argv)
{
    try {
        runGuarded(argc, argv);
        return 0;
    } catch (const cString&) {
        // Every level above rethrows as cString; the report itself may still fail.
        try {
            showFatalError(getErrorCallStack());
        } catch (...) {
        }
        return 1;
    }
}
