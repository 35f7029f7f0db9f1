#include "Shop/cShopActs.h"

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cCompositeButton.h"
#include "Shop/cPyramid.h"
#include "Shop/cShop.h"
#include "Shop/cShopLinks.h"
#include "Shop/cShopModule.h"
#include "Shop/cUnbrokenCalendar.h"
#include "Tutorial/cTutorials.h"
#include "Tutorial/iTip.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cYesNo.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <string>

using namespace Engine;

namespace {

const Vector2 kNoTarget(-1.0f, -1.0f);

void playSound(const char* _name)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->play(_name);
}

cControl* character() { return cShopLinks::getCharacter ? cShopLinks::getCharacter() : nullptr; }

cView* unlockPanel() { return cShopLinks::getUnlockPanel ? cShopLinks::getUnlockPanel() : nullptr; }

Bool scrollVisible()
{
    cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr;
    return scroll && scroll->isVisible();
}

Bool moduleReady()
{
    cShopModule* module = cShopModule::getInstance();
    return module && module->ready;
}

// A new effect of the registry, shown, enabled and started for one run; null
// when the registry lacks it. With `_mustEnd` an effect whose run would never
// end (no live time) is dropped too, since only an ending run calls back.
cPyroEffect* startEffect(const String& _id, cPyroEffect::fCallback _callback, void* _data, cView* _parent = nullptr,
                         Bool _mustEnd = false)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    cPyroEffect* effect = effects ? effects->createEffect<cPyroEffect>(_id) : nullptr;
    if (!effect)
        return nullptr;
    if (_mustEnd && (effect->getLiveTime() <= 0.0f || effect->getTimeMultiplier() <= 0.0f)) {
        discard(effect);
        return nullptr;
    }
    if (_parent)
        effect->setParent(_parent);
    effect->show();
    effect->enable();
    effect->start(true, 0.0f, _callback, _data);
    return effect;
}

Bool medalShown(void* _data)
{
    cShopActs::onMedalApearShow(_data);
    return true;
}

Bool enemyLeft(void* _data)
{
    cShopActs::onEnemyLeaves(_data);
    return true;
}

// The act is over: its completion and the shop's counts of it are stored.
void finishAct()
{
    if (cBalance* balance = cBalance::getInstance())
        balance->completeAct();
    if (cPlayer* player = cPlayer::getInstance()) {
        player->setLastEarnedStars(0);
        player->setLastPyramidStage(0);
        saveUserFiles(SAVE_PLAYER, "void finishAct()");
    }
}

// The unlock panel of the document, made in place of the one up (it is a single
// instance, so the old one goes at once, not at the end of the frame); answered
// either way (Enter and Space answer yes) it closes through the shop's handler, as a
// panel closed any other way would leave the shop locked. None without a maker.
cYesNo* openUnlockPanel(const char* _xml_name, UInt _color, Int _act, cYesNo::onSelect _answer)
{
    if (cView* old = unlockPanel())
        Engine::cView::deleteView(old);
    cYesNo* panel = cShopLinks::makeUnlockPanel ? cShopLinks::makeUnlockPanel(_xml_name, _color, _act) : nullptr;
    if (!panel)
        return nullptr;
    panel->setOnNo(_answer);
    panel->setOnYes(_answer);
    panel->hide();
    panel->enable();
    panel->absoluteEnable();
    return panel;
}

// While a panel is up only the panel answers.
void lockShop(cShop* _shop)
{
    _shop->lockAllButtons();
    if (cControl* enemy = character())
        enemy->disable();
}

void unlockShop(cShop* _shop)
{
    _shop->unlockAllButtons();
    if (cControl* enemy = character())
        enemy->enable();
}

} // namespace

void cShopActs::install()
{
    cShopLinks::onBuildStage = &cShopActs::onBuildStage;
    cShopLinks::onPlaceClick = &cShopActs::onPlaceClick;
    cShopLinks::processActs = &cShopActs::processActs;
}

void cShopActs::processActs()
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (!shop || !player)
            return;
        iPyramid* building = shop->getCurrentPyramid();
        if (!building)
            return;
        if (shop->isFinaleOwed()) {
            shop->setFinaleOwed(false);
            onBuildStage(building, building->getStagesCount());
            return;
        }
        const UInt next = player->getLastPyramidStage() + 1;
        if (shop->getStagesToBuild() == 0 || next >= building->getStatesCount()) {
            // The first visits often earn no stage yet: the welcome still comes
            // on the first, before the hints about what the stars can buy.
            offerShopTip(Tip_SHOP_FIRST_ENTER);
            return;
        }
        shop->setStagesToBuild(0);
        shop->lockAllButtons();
        building->buildStagesTo(next);
        player->setLastPyramidStage(next);
        offerShopTip(Tip_SHOP_FIRST_ENTER);
    ENGINE_CATCH("void cShop::processActs()")
}

void cShopActs::offerShopTip(eTip _tip)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cTutorials* tutorials = cTutorials::getInstance();
        if (!shop || !tutorials || !tutorials->isPossible(_tip))
            return;
        if (!shop->isEnabled() || scrollVisible() || !moduleReady())
            return;
        tutorials->tryShowTip(_tip, nullptr, false, 1, nullptr, kNoTarget, cRect());
    ENGINE_CATCH("void cShop::offerShopTip(eTip _tip)")
}

void cShopActs::onBuildStage(iPyramid* _building, UInt _built)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (!shop || !_building)
            return;
        const std::vector<iPyramid*>& buildings = shop->getPyramids();
        if (!buildings.empty() && _building == buildings.back())
            onBuildCalendarStage(_building, _built);
        else
            onBuildPyramidStage(_building, _built);
    ENGINE_CATCH("void cShop::onBuildStage(iPyramid* _building, UInt _built)")
}

void cShopActs::buildNextOrUnlock(iPyramid* _building, UInt _built)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (player && _built < player->getCurrentStage()) {
            // The report comes from the building itself, which is the current one.
            _building->buildStagesTo(_built + 1);
            player->setLastPyramidStage(_built + 1);
        } else if (shop) {
            shop->unlockAllButtons();
        }
        playSound("PiramDown");
    ENGINE_CATCH("void cShop::buildNextOrUnlock(iPyramid* _building, UInt _built)")
}

void cShopActs::onBuildPyramidStage(iPyramid* _pyramid, UInt _built)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (!shop || !_pyramid)
            return;
        if (_built != _pyramid->getStagesCount()) {
            buildNextOrUnlock(_pyramid, _built);
            return;
        }
        shop->lockAllButtons();
        playSound("PiramDownFinal");
        startEffect(_pyramid->getFinalEffect(), nullptr, nullptr);
        cPyroEffect* hit = startEffect("PyramidLightningHit", nullptr, nullptr);
        const Bool queued = character() && cShopLinks::queueCharacterAnimation;
        if (queued)
            cShopLinks::queueCharacterAnimation(1, hit ? hit->getStartDelay() : 0.0f, &cShopActs::onEnemyAnimEnd,
                                                nullptr);
        finishAct();
        // Without a character nothing would end the animation: the finale goes on now.
        if (!queued)
            onEnemyAnimEnd(nullptr);
    ENGINE_CATCH("void cShop::onBuildPyramidStage(cPyramid* _pyramid, UInt _built)")
}

void cShopActs::onEnemyAnimEnd(void* _data)
{
    ENGINE_TRY
        (void)_data;
        cShop* shop = cShop::getInstance();
        if (!shop)
            return;
        if (character() && cShopLinks::restCharacter)
            cShopLinks::restCharacter();
        lockShop(shop);
        const UInt act = cBalance::getInstance() ? cBalance::getInstance()->getCurrentAct() : 0;
        if (!startEffect("IdolApearEffect" + std::to_string(act), &medalShown, shop, nullptr, true))
            onMedalApearShow(shop);
        playSound("ShopElementAppears");
    ENGINE_CATCH("void cShop::onEnemyAnimEnd(void* _data)")
}

void cShopActs::onMedalApearShow(void* _data)
{
    ENGINE_TRY
        (void)_data;
        cShop* shop = cShop::getInstance();
        if (!shop)
            return;
        shop->resetShop();
        showUnlockElementPanel(cBalance::getInstance() ? cBalance::getInstance()->getCurrentAct() : 0);
    ENGINE_CATCH("void cShop::onMedalApearShow(void* _data)")
}

void cShopActs::showUnlockElementPanel(UInt _act)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (!shop)
            return;
        cYesNo* panel = openUnlockPanel(kUnlockElementPanel, 0, static_cast<Int>(_act), &cShopActs::onUnlockElementOk);
        if (!panel) {
            // Nothing to confirm: the shop must not stay locked.
            onUnlockElementOk(nullptr);
            return;
        }
        if (cShopLinks::delayUnlockPanel)
            cShopLinks::delayUnlockPanel(panel, kUnlockPanelDelay);
        else
            panel->showTransparently();
        lockShop(shop);
    ENGINE_CATCH("void cShop::showUnlockElementPanel(UInt _act)")
}

void cShopActs::onUnlockElementOk(cView* _panel)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (_panel)
            _panel->discardTransparently();
        if (!shop)
            return;
        if (cShopLinks::updateTutorial)
            cShopLinks::updateTutorial();
        unlockShop(shop);
        cView* lastElement = shop->getElementButton(cShop::kElements - 1);
        if (shop->getStagesToBuild() == 0 && lastElement && lastElement->isVisible())
            offerShopTip(Tip_BUILD_CALENDAR);
    ENGINE_CATCH("void cShop::onUnlockElementOk(cView* _panel)")
}

void cShopActs::showUnlockUpgradePanel(UInt _colour)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (!shop)
            return;
        cYesNo* panel = openUnlockPanel(kUnlockUpgradePanel, _colour, -1, &cShopActs::onUnlockUpgradeOk);
        if (!panel)
            return;
        panel->showTransparently();
        lockShop(shop);
    ENGINE_CATCH("void cShopActs::showUnlockUpgradePanel(UInt _colour)")
}

void cShopActs::onUnlockUpgradeOk(cView* _panel)
{
    ENGINE_TRY
        if (_panel)
            _panel->discardTransparently();
        cShop* shop = cShop::getInstance();
        if (!shop)
            return;
        unlockShop(shop);
    ENGINE_CATCH("void cShopActs::onUnlockUpgradeOk(cView* _panel)")
}

void cShopActs::onBuildCalendarStage(iPyramid* _calendar, UInt _built)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (!shop || !_calendar)
            return;
        if (_built != _calendar->getStagesCount()) {
            buildNextOrUnlock(_calendar, _built);
            return;
        }
        playSound("PiramDownFinal");
        cControl* enemy = character();
        if (enemy)
            enemy->show();
        const Bool leaving = startEffect("EnemyLeaves", &enemyLeft, nullptr, shop, true) != nullptr;
        if (enemy)
            enemy->hide();
        shop->getUnbrokenCalendar()->show();
        // The buttons stay locked from the build: the shop waits for the comics.
        finishAct();
        if (!leaving)
            onEnemyLeaves(nullptr);
    ENGINE_CATCH("void cShop::onBuildCalendarStage(cCalendar* _calendar, UInt _built)")
}

void cShopActs::onEnemyLeaves(void* _data)
{
    ENGINE_TRY
        (void)_data;
        if (!cComics::exists())
            new cComics(1);
        cComics* comics = cComics::getInstance();
        cApplication* application = cApplication::getInstance();
        if (comics->isFound() && application)
            application->startModule(cComicsModule::getInstance());
        else
            comics->fadeOutComics();
    ENGINE_CATCH("void cShop::onEnemyLeaves(void* _data)")
}

ULong cShopActs::missingStars(UInt _act, UInt _built, UInt _stages, ULong _earned)
{
    ENGINE_TRY
        ULong need = 0;
        if (cBalance* balance = cBalance::getInstance())
            for (UInt stage = _built; stage < _stages; ++stage)
                need += balance->getStageData(_act, stage).needStars;
        return need > _earned ? need - _earned : 0;
    ENGINE_CATCH("ULong cShop::missingStars(UInt _act, UInt _built, UInt _stages, ULong _earned)")
}

void cShopActs::onPlaceClick(cView* _sender)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (!shop || !_sender)
            return;
        const cControl* button = dynamic_cast<const cControl*>(_sender);
        const std::vector<iPyramid*>& buildings = shop->getPyramids();
        if (!button || buildings.empty())
            return;
        const UInt tag = button->getTag();
        if (tag + 1 >= cShop::kPlaceButtons)
            calendarClick(buildings.back());
        else if (tag + 1 < buildings.size())
            pyramidClick(buildings[tag]);
    ENGINE_CATCH("void cShop::onPlaceClick(cView* _sender)")
}

Bool cShopActs::placeTipAllowed()
{
    cShop* shop = cShop::getInstance();
    cTutorials* tutorials = cTutorials::getInstance();
    const Bool tipOpen = (cShopLinks::isTipOpen && cShopLinks::isTipOpen()) || (tutorials && tutorials->getOpenTip());
    return shop && shop->isEnabled() && !scrollVisible() && !tipOpen && !unlockPanel() && !shop->getUpgradePanel();
}

void cShopActs::showPlaceTip(eTip _tip)
{
    ENGINE_TRY
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && placeTipAllowed())
            tutorials->tryShowTip(_tip, nullptr, true, 1, nullptr, kNoTarget, cRect());
    ENGINE_CATCH("void cShop::showPlaceTip(eTip _tip)")
}

void cShopActs::pyramidClick(iPyramid* _pyramid)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (!shop || !player)
            return;
        const UInt acts = static_cast<UInt>(shop->getPyramids().size());
        const eTip tip = cPyramid::stageClickTip(player->getCurrentAct(), acts,
                                                 _pyramid->getBuiltStages() >= _pyramid->getStagesCount(), true,
                                                 false, false, false);
        if (tip != TIP_COUNT)
            showPlaceTip(tip);
    ENGINE_CATCH("void cShop::onPyramidPlaceClick(cView* _sender)")
}

void cShopActs::calendarClick(iPyramid* _calendar)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (!player)
            return;
        const UInt act = player->getCurrentAct();
        const UInt acts = static_cast<UInt>(shop->getPyramids().size());
        const UInt built = _calendar->getBuiltStages();
        const UInt stages = _calendar->getStagesCount();
        if (act >= acts) {
            showPlaceTip(Tip_CLICK_ALL_BUILDED);
            return;
        }
        if (act + 1 != acts || built >= stages)
            return;
        showPlaceTip(Tip_CLICK_CALENDAR);
        cTutorials* tutorials = cTutorials::getInstance();
        iTip* open = tutorials && tutorials->getOpenId() == Tip_CLICK_CALENDAR ? tutorials->getOpenTip() : nullptr;
        if (!open)
            return;
        WString text = open->getText();
        replaceAll(text, L"%d", narrowToWide(std::to_string(missingStars(act, built, stages, player->getEarnedStars()))));
        open->setText(text);
    ENGINE_CATCH("void cShop::onCalendarPlaceClick(cView* _sender)")
}
