// A program for the end-to-end tests: the level's panels of "Game/Game.xml" on
// the engine, in a fixed state that a script reads back from the screen.
// "-panel progress": the progress bar at half of 900, sockets at 300 and 600,
// the first one opened. "-panel time": the time bar with medal times 5, 10
// and 20 at 15 (gold ring half full over the full silver one); it prints the
// flare's place as "flare X Y". It prints "ready" once they are shown.
// Usage: hud_probe -data FOLDER -panel NAME

#include "Effects/cEffectsManager.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

#include "ProbeMain.h"

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Engine;

namespace {

String panel = "progress";
std::unique_ptr<cView> screen;

template <class T>
T* build(const char* _element)
{
    iXML* node = nullptr;
    if (!cResourceManager::getInstance()->getXML("Game/Game.xml")->get(_element, node))
        throw String(_element) + " not found!";
    T* made = new T(screen.get());
    made->loadXML(node);
    made->show();
    made->enable();
    return made;
}

Bool start(void*)
{
    new cEffectsManager();
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    if (panel == "progress") {
        cProgressBar* bar = build<cProgressBar>("ProgressBar");
        bar->setProgress(0);
        bar->setMaxProgress(900);
        bar->pullAllCrystals();
        bar->putCrystal(300);
        bar->putCrystal(600);
        bar->openCrystall();
        bar->setProgress(450);
    }
    if (panel == "time") {
        cTimeBar* bar = build<cTimeBar>("TimeBar");
        bar->setBronzeTime(5);
        bar->setSilverTime(10);
        bar->setGoldTime(20);
        bar->setTime(15);
        if (bar->getFlare()) {
            char line[64];
            std::snprintf(line, sizeof line, "flare %.1f %.1f", bar->getFlare()->getPosition().x,
                          bar->getFlare()->getPosition().y);
            say(line);
        }
    }
    say("ready");
    return true;
}

Bool stop(void*)
{
    screen.reset();
    delete cEffectsManager::getInstance();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-panel") == 0)
            panel = argv[i + 1];
    return runProbe(argc, argv, &start, &stop);
}
