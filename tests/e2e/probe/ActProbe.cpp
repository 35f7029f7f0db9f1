// A program for the end-to-end tests: the game shell switches to the shop's
// module on the default data for a player whose last level has just completed
// the act given after "-act" (its building one stage short of complete in the
// shop). It prints "ready" once the switch has begun, "element N" when the
// element button of colour N appears, "story complete" when the player's story
// is done and "comics" once the comics module runs.
// Usage: act_probe -data FOLDER -act N

#include "Comics/cComicsModule.h"
#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cCompositeButton.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cShop.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"

#include "main/GameLinks.h"

#include "engine/runtime/cEngine.h"

#include "ProbeMain.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

using namespace Engine;

namespace {

UInt act = 0;
std::set<std::string> told;

void tell(const std::string& _event)
{
    if (told.insert(_event).second)
        say(_event.c_str());
}

void frameHook(void* _data)
{
    cApplication::postProcess(_data);
    cShop* shop = cShop::getInstance();
    cShopModule* module = cShopModule::getInstance();
    if (shop && module && module->getStatus() == MODULE_RUNNING) {
        // Only elements that appear while the shop runs count.
        static std::set<UInt> before;
        static Bool seen = false;
        for (UInt c = 0; c < cShop::kElements; ++c) {
            const Bool shown = shop->getElementButton(c)->isVisible();
            if (!seen && shown)
                before.insert(c);
            else if (seen && shown && !before.count(c))
                tell("element " + std::to_string(c));
        }
        seen = true;
    }
    if (cPlayer::getInstance()->isStoryComplete())
        tell("story complete");
    cComicsModule* comics = cComicsModule::getInstance();
    if (comics && comics->getStatus() == MODULE_RUNNING)
        tell("comics");
}

Bool start(void*)
{
    new cApplication();
    // The game's own links: the shop's character cheers at the act's end, and the shop waits for it.
    linkGameParts();
    if (iEngine* engine = cSingleton<iEngine>::getInstance())
        engine->frameHook = &frameHook;
    new cEffectsManager();
    cBalance* balance = new cBalance();
    new cTutorials();
    cPlayer* player = new cPlayer(L"Probe");
    // Colours 0, 3 and 5 come with acts 1, 2 and 3.
    const UInt won[] = {1, 2, 2, 3, 3, 4};
    for (UInt color = 0; color < 6; ++color)
        player->setItemAvailable(color, 0, won[color] <= act);
    player->setCurrentAct(act);
    // The last level made the act's last stage; the shop shows one stage less.
    const UInt stages = static_cast<UInt>(balance->getActData(act).stages.size());
    player->setCurrentStage(stages);
    player->setLastPyramidStage(stages - 1);
    new cMenuModule();
    new cComicsModule();
    cShopModule* shop = new cShopModule();
    cApplication::getInstance()->startModule(shop);
    say("ready");
    return true;
}

Bool stop(void*)
{
    delete cShopModule::getInstance();
    delete cComicsModule::getInstance();
    delete cMenuModule::getInstance();
    delete cPlayer::getInstance();
    delete cTutorials::getInstance();
    delete cBalance::getInstance();
    delete cEffectsManager::getInstance();
    delete cApplication::getInstance();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-act") == 0)
            act = static_cast<UInt>(std::atoi(argv[i + 1]));
    return runProbe(argc, argv, &start, &stop);
}
