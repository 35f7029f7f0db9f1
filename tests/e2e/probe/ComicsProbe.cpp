// A program for the end-to-end tests: a story of "Comics/Comics.xml" played on
// the engine as the comics module plays it, without the rest of the game. It
// prints "ready" once the story runs, "captions" once the scene has shown all
// its captions, "scene N" when scene N (from 0) begins and "finished" when the
// end fade is over.
// Usage: comics_probe -data FOLDER [-kind K]

#include "Comics/cComics.h"

#include "engine/runtime/cLogic.h"

#include "ProbeMain.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Engine;

namespace {

Int kind = 0;
Bool finished = false;
Bool captions = false;
UInt scene = 0;

void onEndFrame()
{
    cComics* screen = cComics::getInstance();
    if (!screen || finished)
        return;
    if (screen->getCurrentScene() != scene) {
        scene = screen->getCurrentScene();
        captions = false;
        say(("scene " + std::to_string(scene)).c_str());
    }
    if (!captions && screen->getPendingTimes().empty()) {
        captions = true;
        say("captions");
    }
    // Where the application would start the next module.
    if (screen->isEnding() && screen->getFade()->isFinished()) {
        finished = true;
        say("finished");
    }
}

Bool start(void*)
{
    cComics* screen = new cComics(kind);
    screen->loadScenes();
    screen->startComics();
    cLogic::getInstance()->setEndFrameCallback(&onEndFrame);
    say("ready");
    return true;
}

Bool stop(void*)
{
    delete cComics::getInstance();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-kind") == 0)
            kind = std::atoi(argv[i + 1]);
    return runProbe(argc, argv, &start, &stop);
}
