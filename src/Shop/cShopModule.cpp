#include "Shop/cShopModule.h"

#include "Common/cPlayer.h"
#include "Shop/cEnemy.h"
#include "Shop/cHouse.h"
#include "Shop/cHousePanel.h"
#include "Shop/cShop.h"
#include "Shop/cShopActs.h"
#include "Shop/cShopLinks.h"
#include "Shop/cUnlockUpgradePanel.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/cControl.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

using namespace Engine;

namespace {

// Links the shop's own parts where nobody else has: the houses, the character
// and the announcement of unlocked upgrades. `_set` false takes back only ours.
template <class F>
void own(F& _link, F _ours, bool _set)
{
    if (_set && !_link)
        _link = _ours;
    else if (!_set && _link == _ours)
        _link = nullptr;
}

void announceUpgrade(UInt _color)
{
    if (cShop::exists())
        cShopActs::showUnlockUpgradePanel(_color);
    else
        cUnlockUpgradePanel::showUpgrade(_color);
}

void linkParts(bool _set)
{
    own(cShopLinks::makeHouse, &cHouse::make, _set);
    own(cShopLinks::makeHousePanel, &cHousePanel::make, _set);
    own(cShopLinks::prepareCharacter, &cEnemy::prepare, _set);
    own(cShopLinks::getCharacter, &cEnemy::get, _set);
    own(cShopLinks::playCharacter, &cEnemy::play, _set);
    own(cHouse::announceUpgrade, &announceUpgrade, _set);
}

} // namespace

cShopModule::cShopModule() : cModule("Modules/ShopModule.xml") { linkParts(true); }

cShopModule::~cShopModule() noexcept
{
    sysLogFailuresOf([] {
        ENGINE_TRY
            if (cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr)
                discard(scroll);
            if (cControl* character = cShopLinks::getCharacter ? cShopLinks::getCharacter() : nullptr)
                discard(character);
            if (cShop* shop = cShop::getInstance())
                discard(shop);
            linkParts(false);
        ENGINE_CATCH("cShopModule::~cShopModule()")
    });
}

UInt cShopModule::getCreationSteps() const { return 3; }

void cShopModule::disable()
{
    ENGINE_TRY
        cModule::disable();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
    ENGINE_CATCH("void cShopModule::disable()")
}

void cShopModule::onCreating()
{
    ENGINE_TRY
        switch (getCounter()) {
        case 0: createShop(); break;
        case 1: createScroll(); break;
        case 2: createCharacter(); break;
        default: break;
        }
        cModule::onCreating();
    ENGINE_CATCH("void cShopModule::onCreating()")
}

void cShopModule::createShop()
{
    ENGINE_TRY
        ready = false;
        cShop* shop = cShop::getInstance();
        if (!shop)
            shop = new cShop(this);
        // Hiding runs the shop's leaving step: the counters start from the player's values.
        shop->hide();
        shop->disable();
    ENGINE_CATCH("void cShopModule::createShop()")
}

void cShopModule::createScroll()
{
    ENGINE_TRY
        cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr;
        if (!scroll && cShopLinks::makeScroll)
            scroll = cShopLinks::makeScroll(cShop::getInstance());
        if (scroll)
            scroll->hide();
    ENGINE_CATCH("void cShopModule::createScroll()")
}

void cShopModule::createCharacter()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        if (player && player->isStoryComplete()) {
            if (cControl* character = cShopLinks::getCharacter ? cShopLinks::getCharacter() : nullptr)
                discard(character);
            return;
        }
        if (cShopLinks::prepareCharacter)
            cShopLinks::prepareCharacter(cShop::getInstance());
    ENGINE_CATCH("void cShopModule::createCharacter()")
}

void cShopModule::onPrepared()
{
    ENGINE_TRY
        ready = true;
        if (cShop* shop = cShop::getInstance()) {
            shop->resetShop();
            shop->showShop();
            // Input waits for the fade-in: `startRunning` enables it.
            shop->disable();
        }
        // Entering the shop ends any level in progress, saved or still held
        // by a write that failed.
        if (cShopLinks::deleteSaveGame)
            cShopLinks::deleteSaveGame();
        // Reported last: without a fade the application starts the module
        // running at once, and the screen must not be disabled after that.
        cModule::onPrepared();
        if (!clearUnused)
            showPreload = false;
    ENGINE_CATCH("void cShopModule::onPrepared()")
}

void cShopModule::startRunning()
{
    ENGINE_TRY
        cModule::startRunning();
        if (cShop* shop = cShop::getInstance())
            shop->enable();
    ENGINE_CATCH("void cShopModule::startRunning()")
}
