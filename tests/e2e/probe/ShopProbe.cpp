// A program for the end-to-end tests: the game shell switches to the shop's
// module on the default data, for a player in the second act with two stages
// of its pyramid built and the first four colours won. It prints "ready" once
// the switch has begun and "running" once the shop runs. The element buttons
// open the upgrade scroll, as in the game.
// With -houses the player also has 60 stars and every house along the top of
// the shop (type 0) built, so that the shop offers its monuments.
// Usage: shop_probe -data FOLDER [-houses]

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

#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cEngine.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include "ProbeMain.h"

#include <cstring>

using namespace Engine;

namespace {

Bool announced = false;
Bool withHouses = false;

void frameHook(void* _data)
{
    cApplication::postProcess(_data);
    cShopModule* shop = cShopModule::getInstance();
    if (!announced && shop && shop->getStatus() == MODULE_RUNNING) {
        announced = true;
        say("running");
    }
}

// Marks built every house of type 0 in the shop's document: the monuments are
// offered only once none of those is left.
void buildFirstHouses(cPlayer* _player)
{
    cResourceManager* resources = cResourceManager::getInstance();
    iXML* shopDoc = resources ? resources->getXML("Shop/Shop.xml") : nullptr;
    iXML* group = nullptr;
    if (!shopDoc || !shopDoc->get("Houses", group) || !group)
        return;
    for (UInt k = 0; k < group->getNodeCount(); ++k) {
        iXML* node = nullptr;
        UInt type = 0;
        if (group->get("House" + std::to_string(k + 1), node) && node) {
            fromString((*node)[L"HouseType"], type);
            if (type == 0)
                _player->setHouseBuilded(k, true);
        }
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
    if (withHouses) {
        player->setStars(60);
        buildFirstHouses(player);
    }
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

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        withHouses = withHouses || std::strcmp(argv[i], "-houses") == 0;
    return runProbe(argc, argv, &start, &stop);
}
