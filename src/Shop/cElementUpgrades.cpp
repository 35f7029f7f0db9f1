/*
 * Carries the player from an element button to its upgrade scroll and back, and marks the elements
 * that can be upgraded. link puts these functions into cShopLinks, through which the shop reaches
 * them. A click sends a medal from the button to the scroll's medal place, and the end of that
 * flight opens the scroll; closing sends a medal back, and its landing shows the button again. The
 * medal's tag carries the colour from the start of a flight to its end. updateTutorial lights the
 * upgradable elements and may point a tip at one of them.
 */
#include "Shop/cElementUpgrades.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cCompositeButton.h"
#include "Shop/cScroll.h"
#include "Shop/cShopLinks.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"

#include <string>

using namespace Engine;

namespace {

// The lightings are children of the element buttons, so they live as long as
// the shop they were made for. The shop is known by its serial: a shop made
// for the next visit may take the address of the last one.
struct sLightings {
    // 0 stands for no shop.
    ULongLong shop = 0;
    // Indexed by colour; null until updateTutorial first lights that element.
    cPyroEffect* effects[cShop::kElements] = {};
};

sLightings& lightings()
{
    static sLightings state;
    const cShop* shop = cShop::getInstance();
    const ULongLong serial = shop ? shop->getSerial() : 0;
    // With another serial, say 4 after 3, the whole table starts again at null. The old pointers
    // are dropped untouched, as their effects went with the old shop. Having no shop clears the
    // table in the same way.
    if (state.shop != serial)
        state = sLightings{serial, {}};
    return state;
}

iScroll* scroll() { return iScroll::getInstance(); }

cElementUpgrades::cMedal* createMedal(UInt _color)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    if (!effects)
        return nullptr;
    // The colour number is part of the effect's name: colour 2 asks for "Medal2". Callers must be
    // ready for null.
    return effects->createEffect<cElementUpgrades::cMedal>("Medal" + std::to_string(_color));
}

// Flies the medal to the place and size in twice its animation length; true when it
// runs, false when there is no way to go and the flight's end is due now.
Bool fly(cElementUpgrades::cMedal* _medal, const Vector2& _position, const Vector2& _size,
         cElementUpgrades::cMedal::fOperationEnd _onEnd)
{
    const Float time = 2.0f * _medal->getAnimLength();
    const Vector2 way = _position - _medal->getPosition();
    const Vector2 grow = _size - _medal->getSize();
    // Written as a negated test so that a time that is not a number also ends here, before the
    // divisions below.
    if (!(time > 0.0f) || way.length() <= 0.0f) {
        _medal->setPosition(_position);
        _medal->setSize(_size);
        return false;
    }
    // Both speeds are distance over the same time, so place and size arrive together. With an
    // animation length of 0.4 the time is 0.8: a way of 200 goes at 250 and a growth of 40 at 50.
    // Only the move gets the end callback, so the end is reported once.
    _medal->move(way, way.length() / time, 0.0f, _onEnd);
    _medal->resize(grow, grow.length() / time, nullptr);
    return true;
}

void setCharacterLocked(Bool _locked)
{
    // The link itself may be unset, so it is tested before the call, and then its result.
    cControl* character = cShopLinks::getCharacter ? cShopLinks::getCharacter() : nullptr;
    if (!character)
        return;
    if (_locked)
        character->lock();
    else
        character->unlock();
}

void openScrollFor(UInt _color)
{
    if (iScroll* open = scroll())
        open->showModal(_color);
}

} // namespace

namespace {

cView* makeScroll(cView* _shop) { return new cScroll(_shop); }
cView* getScroll() { return iScroll::getInstance(); }
void closeScroll()
{
    if (iScroll* open = iScroll::getInstance())
        open->closeImmediately();
}

// A function that is already linked is left in place. Both arguments must give the same function
// type, so a handler with the wrong signature does not compile.
template <class F>
void setIfEmpty(F*& _link, F* _ours)
{
    if (!_link)
        _link = _ours;
}

// The counterpart of setIfEmpty: a link that holds someone else's function is not touched.
template <class F>
void clearIfOurs(F*& _link, F* _ours)
{
    if (_link == _ours)
        _link = nullptr;
}

} // namespace

void cElementUpgrades::link()
{
    setIfEmpty(cShopLinks::makeScroll, makeScroll);
    setIfEmpty(cShopLinks::getScroll, getScroll);
    setIfEmpty(cShopLinks::closeScroll, closeScroll);
    setIfEmpty(cShopLinks::onElementClick, onElementButtonClick);
    setIfEmpty(cShopLinks::updateTutorial, updateTutorial);
}

void cElementUpgrades::unlink()
{
    clearIfOurs(cShopLinks::makeScroll, makeScroll);
    clearIfOurs(cShopLinks::getScroll, getScroll);
    clearIfOurs(cShopLinks::closeScroll, closeScroll);
    clearIfOurs(cShopLinks::onElementClick, onElementButtonClick);
    clearIfOurs(cShopLinks::updateTutorial, updateTutorial);
}

void cElementUpgrades::onElementButtonClick(cView* _sender)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cControl* button = dynamic_cast<cControl*>(_sender);
        // The tag is used as the colour index from here on, so a tag outside the element range is
        // turned away first.
        if (!shop || !button || button->getTag() >= cShop::kElements)
            return;
        const UInt color = button->getTag();
        playMedalOpenEffect(color);
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
        // The locks must come after playMedalOpenEffect, which unlocks the element buttons and the
        // character at its end. The other way round, the click would leave them free.
        // playMedalCloseEffect lifts all three locks.
        shop->lockElemButtons();
        shop->lockBuildButtons();
        setCharacterLocked(true);
    ENGINE_CATCH("void cShop::onElementButtonClick(cView* _sender)")
}

void cElementUpgrades::playMedalOpenEffect(UInt _color)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        iScroll* open = scroll();
        // The scroll has to exist before the flight, because its medal place and size are the
        // target.
        if (!shop || !open || _color >= cShop::kElements)
            return;
        cMedal* medal = createMedal(_color);
        if (!medal) {
            // Nothing to fly: the scroll opens at once, as the flight's end would open it.
            shop->getElementButton(_color)->hide();
            openScrollFor(_color);
            return;
        }
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("UpgradeOn");
        medal->enable();
        medal->show();
        // onMedalEffectEnd receives nothing but the medal and reads the colour from this tag.
        medal->setTag(_color);
        cCompositeButton* button = shop->getElementButton(_color);
        // The medal takes the button's place on screen; the button stays hidden until
        // onCloseMedalEffectEnd or, with no medal to fly back, until playMedalCloseEffect shows
        // it.
        button->hide();
        medal->setPosition(button->getPosition());
        medal->setDefaultPosition(button->getPosition());
        medal->setSize(button->getSize());
        medal->setDefaultSize(button->getSize());
        // Without a flight no callback will come, so the end is called here. It discards the
        // medal, which must not be used below this point.
        if (!fly(medal, open->getMedalPosition(), open->getMedalSize(), onMedalEffectEnd))
            onMedalEffectEnd(medal);
        shop->unlockElemButtons();
        setCharacterLocked(false);
    ENGINE_CATCH("void cShop::playMedalOpenEffect(cItem::eItemColor _color)")
}

void cElementUpgrades::onMedalEffectEnd(cMedal* _medal)
{
    ENGINE_TRY
        if (!_medal)
            return;
        // The tag is read before the medal is discarded.
        openScrollFor(_medal->getTag());
        discard(_medal);
    ENGINE_CATCH("void cShop::onMedalEffectEnd(cDynamicControl<cShop::cMirrorAnimPicture>* _medal)")
}

void cElementUpgrades::playMedalCloseEffect(UInt _color)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        iScroll* open = scroll();
        if (!shop || !open || _color >= cShop::kElements)
            return;
        cCompositeButton* button = shop->getElementButton(_color);
        cMedal* medal = createMedal(_color);
        if (medal) {
            medal->enable();
            medal->show();
            medal->setTag(_color);
            medal->setPosition(open->getMedalPosition());
            medal->setDefaultPosition(open->getMedalPosition());
            medal->setSize(open->getMedalSize());
            medal->setDefaultSize(open->getMedalSize());
            // As on the way out, a flight that cannot run ends at once, and the medal is gone
            // afterwards.
            if (!fly(medal, button->getPosition(), button->getSize(), onCloseMedalEffectEnd))
                onCloseMedalEffectEnd(medal);
        } else {
            // Nothing flies home: the button comes back at once.
            button->show();
        }
        // The shop is released as soon as the flight starts, not when it lands; only the element's
        // own button waits for the medal.
        shop->unlockElemButtons();
        setCharacterLocked(false);
        shop->unlockBuildButtons();
        shop->update();
    ENGINE_CATCH("void cShop::playMedalCloseEffect(cItem::eItemColor _color)")
}

void cElementUpgrades::onCloseMedalEffectEnd(cMedal* _medal)
{
    ENGINE_TRY
        if (!_medal)
            return;
        if (cShop* shop = cShop::getInstance())
            if (_medal->getTag() < cShop::kElements)
                shop->getElementButton(_medal->getTag())->show();
        // Discarded even when the shop is gone and there is no button to show.
        discard(_medal);
    ENGINE_CATCH("void cShop::onCloseMedalEffectEnd(cDynamicControl<cShop::cMirrorAnimPicture>* _medal)")
}

// An element counts as upgradable only if its level 0 is available, a step above that is
// affordable with enough houses, and the scroll would open on an affordable step.
Bool cElementUpgrades::isUpgradable(UInt _color, Float _stars)
{
    cPlayer* player = cPlayer::getInstance();
    cBalance* balance = cBalance::getInstance();
    cShop* shop = cShop::getInstance();
    if (!player || !balance || !player->isItemAvailable(_color, 0))
        return false;
    Bool verdict = false;
    for (UInt level = 1; level < cScroll::kLevels; ++level) {
        // A level is looked at only when the one below it is available.
        if (!player->isItemAvailable(_color, level - 1))
            continue;
        // The next step of an available level is its upgrade plus one, so upgrade 2 gives 3. For a
        // level not yet available it is 0, its first record.
        const UInt next = player->isItemAvailable(_color, level) ? player->getItemUpgrade(_color, level) + 1 : 0;
        // Past the last upgrade there is no record to ask for, so this test must stand before
        // getUpgrade.
        if (next > balance->getMaxUpgrade(_color, level))
            continue;
        const sUpgradeData& record = balance->getUpgrade(_color, level, next);
        if (Float(record.Price) > _stars)
            continue;
        verdict = true;
        // A record that needs no houses skips the count. Without a shop the houses cannot be
        // counted, which is taken as too few.
        if (record.NeedHouseCount > 0 && (!shop || shop->countHouses(_color, level, next) < record.NeedHouseCount))
            verdict = false;
    }
    // The levels above only tell that something of the colour is affordable;
    // the click on its element opens the scroll at the cheapest next step,
    // which may be one of level 0 still waiting for houses.
    const iScroll* open = scroll();
    return verdict && open && open->opensOnAffordableStep(_color, static_cast<ULong>(_stars));
}

cPyroEffect* cElementUpgrades::getLighting(UInt _color)
{
    // Null for a colour out of range as well as for one not lit since this shop was made.
    return _color < cShop::kElements ? lightings().effects[_color] : nullptr;
}

void cElementUpgrades::updateTutorial()
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cPlayer* player = cPlayer::getInstance();
        cTutorials* tutorials = cTutorials::getInstance();
        iScroll* open = scroll();
        if (!shop || !player || !tutorials || !tutorials->isPossible(Tip_SHOP_AVAILABLE))
            return;
        // Neither lightings nor tip while stages wait to be built, the shop is disabled or the
        // scroll is open.
        if (shop->getStagesToBuild() != 0 || !shop->isEnabled() || (open && open->isVisible()))
            return;
        const Float stars = Float(player->getStars());
        sLightings& lit = lightings();
        Int last = -1;
        // Each lighting is hidden first and shown again only if its element still qualifies, so
        // one that has become too expensive goes dark.
        for (UInt c = 0; c < cShop::kElements; ++c) {
            if (lit.effects[c])
                lit.effects[c]->hide();
            cCompositeButton* button = shop->getElementButton(c);
            if (!button->isEnabled() || !isUpgradable(c, stars))
                continue;
            // Ends as the highest qualifying colour: with 1 and 4 upgradable both are lit, and the
            // tip points at 4.
            last = static_cast<Int>(c);
            // Made once for each colour and shop, then reused. If the effect cannot be made, the
            // element still counts for the tip.
            if (!lit.effects[c]) {
                cEffectsManager* effects = cEffectsManager::getInstance();
                cPyroEffect* lighting = effects ? effects->createEffect<cPyroEffect>("ShopMedalLighting") : nullptr;
                if (!lighting)
                    continue;
                lighting->setParent(button);
                lighting->setPosition(button->getPosition());
                lighting->enable();
                lighting->show();
                lighting->start(false, 0.0f, nullptr, nullptr);
                lit.effects[c] = lighting;
            }
            // Placed again on each pass, so a reused lighting follows its button.
            lit.effects[c]->setPosition(button->getPosition());
            lit.effects[c]->show();
        }
        if (last < 0)
            return;
        cCompositeButton* button = shop->getElementButton(static_cast<UInt>(last));
        // The shop's lock is tested only here, so it holds back the tip but not the lightings.
        if (!tutorials->isPossible(Tip_SHOP_AVAILABLE) || !button->isEnabled() || (open && open->isVisible())
            || shop->isLocked())
            return;
        if (tutorials->tryShowTip(Tip_SHOP_AVAILABLE, nullptr, false, 1, onCloseBuyTips, button->getPosition(),
                                  cRect())) {
            // Order matters: the tipped button is enabled after the general lock, so that it is
            // the one left to press. onCloseBuyTips lifts the lock when the tip closes.
            shop->lockAllButtons();
            button->enable();
        }
    ENGINE_CATCH("void cShop::updateTutorial()")
}

void cElementUpgrades::onCloseBuyTips(void* _data)
{
    ENGINE_TRY
        (void)_data;
        // The shop is looked up anew because the tip may close after it is gone; then there is
        // nothing to unlock.
        if (cShop* shop = cShop::getInstance())
            shop->unlockAllButtons();
    ENGINE_CATCH("void cShop::onCloseBuyTips(void* _data)")
}

