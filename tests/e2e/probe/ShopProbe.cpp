// A program for the end-to-end tests: the game shell switches to the shop's
// module on the default data, for a player in the second act with two stages
// of its pyramid built and the first four colours won. It prints "ready" once
// the switch has begun and "running" once the shop runs. The element buttons
// open the upgrade scroll, as in the game.
// Usage: shop_probe -data FOLDER

#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cModule.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"

#include "engine/runtime/cEngine.h"

#include "ProbeMain.h"

using namespace Engine;

namespace {

Bool announced = false;

void frameHook(void* _data)
{
    cApplication::postProcess(_data);
    cShopModule* shop = cShopModule::getInstance();
    if (!announced && shop && shop->getStatus() == MODULE_RUNNING) {
        announced = true;
        say("running");
    }
}

Bool start(void*)
{
    new cApplication();
    if (iEngine* engine = cSingleton<iEngine>::getInstance())
        engine->frameHook = &frameHook;
    new cEffectsManager();
    new cBalance();
    new cTutorials();
    cPlayer* player = new cPlayer(L"Probe");
    player->setCurrentAct(1);
    player->setLastPyramidStage(2);
    player->setCurrentStage(2);
    for (UInt color = 0; color < 6; ++color)
        player->setItemAvailable(color, 0, color < 4);
    new cMenuModule();
    cShopModule* shop = new cShopModule();
    cElementUpgrades::link();
    cApplication::getInstance()->startModule(shop);
    say("ready");
    return true;
}

Bool stop(void*)
{
    delete cShopModule::getInstance();
    cElementUpgrades::unlink();
    delete cMenuModule::getInstance();
    delete cPlayer::getInstance();
    delete cTutorials::getInstance();
    delete cBalance::getInstance();
    delete cEffectsManager::getInstance();
    delete cApplication::getInstance();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
