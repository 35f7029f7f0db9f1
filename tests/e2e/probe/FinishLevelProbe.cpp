// A program for the end-to-end tests: the level's progress bar and time bar of
// "Game/Game.xml" and the shipped finish-level panel over them, started as a
// level ends in the gold zone (18 left of medal times 10, 15 and 20) for a new
// player. It prints "ready" once the panel is shown, "sun N" as each sun
// lights, and "finished" when the animation has ended.
// Usage: finish_level_probe -data FOLDER

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

#include "ProbeMain.h"

#include <memory>
#include <string>

using namespace Engine;

namespace {

cTimeBar* timeBar = nullptr;
cProgressBar* progressBar = nullptr;
cFinishLevelPanel* panel = nullptr;

// Reports what changed, once per frame.
class cWatcher : public cView {
public:
    cWatcher() : cView(nullptr) {}
    void process() override
    {
        cView::process();
        for (UInt k = 0; k < 3; ++k) {
            if (!lit[k] && panel->getSun(k)->isVisible()) {
                lit[k] = true;
                say(("sun " + std::to_string(k + 1)).c_str());
            }
        }
        if (!finished && panel->isFinished()) {
            finished = true;
            say("finished");
        }
    }

private:
    Bool lit[3] = {false, false, false};
    Bool finished = false;
};

std::unique_ptr<cView> screen;
std::unique_ptr<cWatcher> watcher;

iXML* child(const char* _tag)
{
    iXML* node = nullptr;
    if (!cResourceManager::getInstance()->getXML("Game/Game.xml")->get(_tag, node) || !node)
        throw String(String(_tag) + " not found!");
    return node;
}

Bool start(void*)
{
    cButtonPrototype::bindInput();
    new cEffectsManager();
    new cGameSounds();
    new cBalance();
    new cPlayer(L"Probe");
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    progressBar = new cProgressBar(screen.get());
    progressBar->loadXML(child("ProgressBar"));
    progressBar->setProgress(progressBar->getMaxProgress());
    timeBar = new cTimeBar(screen.get());
    timeBar->loadXML(child("TimeBar"));
    timeBar->setBronzeTime(10);
    timeBar->setSilverTime(15);
    timeBar->setGoldTime(20);
    timeBar->setTime(18);
    cLevelLinks::getLevelTimeBar = [] { return timeBar; };
    cLevelLinks::getLevelProgressBar = [] { return progressBar; };
    cLevelLinks::getLevelBackIndex = [] { return Int(1); };
    panel = new cFinishLevelPanel(screen.get());
    panel->loadXML(child("FinishLevelPanel"));
    panel->show();
    panel->enable();
    panel->startAnimation();
    watcher = std::make_unique<cWatcher>();
    watcher->show();
    watcher->enable();
    say("ready");
    return true;
}

Bool stop(void*)
{
    cLevelLinks::getLevelTimeBar = nullptr;
    cLevelLinks::getLevelProgressBar = nullptr;
    cLevelLinks::getLevelBackIndex = nullptr;
    watcher.reset();
    screen.reset();
    panel = nullptr;
    delete cEffectsManager::getInstance();
    cScavenger::freeAll();
    delete cGameSounds::getInstance();
    if (cPlayer::exists())
        delete cPlayer::getInstance();
    delete cBalance::getInstance();
    cButtonPrototype::unbindInput();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
