// A program for the end-to-end tests: the level's time bar of "Game/Game.xml"
// at 3 steps and the shipped buy-steps panel open over it, for a player with 20
// stars. The medal times 10, 15 and 20 keep 3 and the 8 after a purchase in the
// bronze zone, where the bar shows the budget as it is. It prints "ready" once
// they are shown, then "stars N" whenever the player's stars change and
// "steps N" whenever the time bar's budget does.
// Usage: buy_steps_probe -data FOLDER

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cLevelLinks.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

#include "ProbeMain.h"

#include <memory>
#include <string>

using namespace Engine;

namespace {

cTimeBar* timeBar = nullptr;

// Reports what changed, once per frame.
class cWatcher : public cView {
public:
    cWatcher() : cView(nullptr) {}
    void process() override
    {
        cView::process();
        const ULong nowStars = cPlayer::getInstance()->getStars();
        if (nowStars != stars) {
            stars = nowStars;
            say(("stars " + std::to_string(stars)).c_str());
        }
        const Float nowSteps = timeBar->getTime();
        if (nowSteps != steps) {
            steps = nowSteps;
            say(("steps " + std::to_string(Int(steps))).c_str());
        }
    }

private:
    ULong stars = 20;
    Float steps = 3;
};

std::unique_ptr<cView> screen;
std::unique_ptr<cWatcher> watcher;

Bool start(void*)
{
    cButtonPrototype::bindInput();
    new cEffectsManager();
    new cGameSounds();
    (new cPlayer(L"Probe"))->setStars(20);
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    iXML* node = nullptr;
    if (!cResourceManager::getInstance()->getXML("Game/Game.xml")->get("TimeBar", node))
        throw String("TimeBar not found!");
    timeBar = new cTimeBar(screen.get());
    timeBar->loadXML(node);
    timeBar->setBronzeTime(10);
    timeBar->setSilverTime(15);
    timeBar->setGoldTime(20);
    timeBar->setTime(3);
    cLevelLinks::getLevelTimeBar = [] { return timeBar; };
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    panel->showTransparently();
    watcher = std::make_unique<cWatcher>();
    watcher->show();
    watcher->enable();
    say("ready");
    return true;
}

Bool stop(void*)
{
    cLevelLinks::getLevelTimeBar = nullptr;
    watcher.reset();
    if (cBuyStepsPanel::exists())
        delete cBuyStepsPanel::getInstance();
    screen.reset();
    delete cEffectsManager::getInstance();
    cScavenger::freeAll();
    delete cGameSounds::getInstance();
    if (cPlayer::exists())
        delete cPlayer::getInstance();
    cButtonPrototype::unbindInput();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
