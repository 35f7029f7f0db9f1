// The upgrade scroll's rules: the level it opens at, what a selection shows
// (medals, gems, locks, the buy button and the build buttons), and buying a
// step with stars.

#include "Shop/cScroll.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cAnimatedControl.h"
#include "Shop/cShop.h"
#include "Shop/cShopLinks.h"
#include "Shop/cUpgradeMedal.h"
#include "Shop/iHouse.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/util/cRect.h"

#include <algorithm>
#include <string>

using namespace Engine;

// The range check runs before the player is asked, so a level of kLevels or more, like a missing
// player, simply reads as not available.
Bool cScroll::isAvailable(UInt _color, UInt _level) const
{
    cPlayer* player = cPlayer::getInstance();
    return player && _level < kLevels && player->isItemAvailable(_color, _level);
}

// A result of 0 has two meanings: no player, or an item still at step 0. Callers pair it with
// isAvailable() to tell an opened level from a closed one.
UInt cScroll::currentUpgrade(UInt _color, UInt _level) const
{
    cPlayer* player = cPlayer::getInstance();
    return player ? player->getItemUpgrade(_color, _level) : 0;
}

// Built houses count only for the exact colour, level and step; a house of another step of the
// same level adds nothing.
UInt cScroll::builtHouses(UInt _color, UInt _level, UInt _upgrade) const
{
    cShop* shop = cShop::getInstance();
    return shop ? shop->countHouses(_color, _level, _upgrade) : 0;
}

const sUpgradeData& cScroll::stepData(UInt _color, UInt _level, UInt _upgrade) const
{
    // Static, because the method returns a reference that must stay valid after the call.
    static const sUpgradeData none;
    cBalance* balance = cBalance::getInstance();
    return balance ? balance->getUpgrade(_color, _level, _upgrade) : none;
}

cPicture* cScroll::lockOf(cUpgradeMedal* _medal, UInt _upgrade)
{
    // Levels with too few sockets were reported at load; their missing locks are skipped.
    return _medal && _upgrade < _medal->getSocketCount() ? _medal->getSocket(_upgrade)->getLockPicture() : nullptr;
}

// A negative _upgrade asks for the next step to buy. An open level at upgrade 2 gives 3, capped at
// maxUpgrade, while a closed level adds nothing to its current upgrade. update() reads the
// selection, so both fields are set before it runs.
void cScroll::selectLevel(UInt _level, Int _upgrade)
{
    ENGINE_TRY
        if (_level >= kLevels || (_level == selectedLevel && _upgrade == selectedUpgrade))
            return;
        const sUpgradeLevel& level = colors[color].levels[_level];
        if (_upgrade < 0)
            _upgrade = static_cast<Int>(currentUpgrade(_level) + (isAvailable(_level) ? 1 : 0));
        _upgrade = std::min(_upgrade, static_cast<Int>(level.maxUpgrade));
        // Compared a second time because a negative or too large _upgrade may resolve to the step
        // already selected; the cursor effect is then not restarted.
        if (_level == selectedLevel && _upgrade == selectedUpgrade)
            return;
        selectedLevel = _level;
        selectedUpgrade = _upgrade;
        // A level without its own medal puts the cursor on its cover. With neither, the cursor is
        // stopped and hidden.
        cUpgradeMedal* target = level.medal ? level.medal : level.coverMedal;
        if (target) {
            // Just the new medal is marked here. The earlier one loses its mark in updateMedals(),
            // which update() calls below.
            if (level.medal)
                level.medal->setSelected(true);
            cursor->clearParticles();
            cursor->start(false, 0.0f, nullptr, nullptr);
            cursor->show();
            cursor->setPosition(target->getPosition());
        } else {
            cursor->running() = false;
            cursor->hide();
        }
        update();
    ENGINE_CATCH("void cScroll::selectLevel(UInt _level, Int _upgrade)")
}

// Picks the level with the cheapest next step among the open levels and the first closed one. Say
// level 0 is fully upgraded, level 1 costs 300 next and closed level 2 opens for 200. Level 0
// leaves running at -1, level 1 is taken at 300, and level 2 replaces it at 200.
UInt cScroll::chooseLevel(UInt _color) const
{
    if (!cPlayer::exists() || _color >= colors.size())
        return 0;
    UInt choice = 0;
    LongLong running = -1;
    for (UInt l = 0; l < kLevels; ++l) {
        const Bool available = isAvailable(_color, l);
        const UInt next = available ? currentUpgrade(_color, l) + 1 : 0;
        // A fully upgraded level has no next price and takes over running. It therefore cannot
        // beat a positive price found before it, but while running is still -1 the choice moves on
        // to it. With all levels finished, the last one is chosen.
        LongLong price = running;
        if (next <= colors[_color].levels[l].maxUpgrade)
            price = static_cast<LongLong>(stepData(_color, l, next).Price);
        // Equal prices keep the earlier level.
        if (running <= 0 || price < running) {
            choice = l;
            running = price;
        }
        // Checked after the price comparison, so the first closed level still competes. Levels
        // beyond it cannot be bought until it is open.
        if (!available)
            break;
    }
    return choice;
}

// Judges just the step of the level that chooseLevel() picks. If that step costs 200 but lacks
// houses, the answer is false even when another level has a step for 300 that could be paid.
Bool cScroll::opensOnAffordableStep(UInt _color, ULong _stars) const
{
    if (!cPlayer::exists() || _color >= colors.size())
        return false;
    const UInt level = chooseLevel(_color);
    const Bool available = isAvailable(_color, level);
    // Level 0 has no level before it to open from.
    if (!available && (level == 0 || !isAvailable(_color, level - 1)))
        return false;
    const UInt next = available ? currentUpgrade(_color, level) + 1 : 0;
    if (next > colors[_color].levels[level].maxUpgrade)
        return false;
    const sUpgradeData& step = stepData(_color, level, next);
    // A price of 0 hides the buy button.
    return step.Price > 0 && step.Price <= _stars && step.NeedHouseCount <= builtHouses(_color, level, next);
}

// Needs an existing player, which upgradeItem() makes sure of before calling. It returns false
// with no stars taken when there are too few; a price equal to the stars passes and leaves 0.
Bool cScroll::spendStars(ULong _price, Bool _sound)
{
    cPlayer* player = cPlayer::getInstance();
    cShop* shop = cShop::getInstance();
    const ULong stars = player->getStars();
    // Stars are unsigned, so this comparison must come before the subtraction below, which would
    // otherwise wrap to a huge number.
    if (stars < _price) {
        if (shop)
            shop->playNotEnoughStarsAnimation();
        return false;
    }
    if (_sound)
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("StarsSpend");
    // Stored before the shop updates, because cShop::update() reads the stars back from the player
    // for its counter.
    player->setStars(stars - _price);
    if (shop)
        shop->update();
    return true;
}

// Leaves at the first item that is closed or below its maximum. Availability is tested as well,
// since a closed level whose maxUpgrade is 0 would otherwise match with its upgrade of 0.
void cScroll::markAllItemsUpgraded()
{
    cPlayer* player = cPlayer::getInstance();
    for (UInt c = 0; c < colors.size(); ++c)
        for (UInt l = 0; l < kLevels; ++l)
            if (!player->isItemAvailable(c, l) || player->getItemUpgrade(c, l) != colors[c].levels[l].maxUpgrade)
                return;
    if (!player->isAllItemsUpgraded())
        player->setAllItemsUpgraded(true);
}

// Buys the next step of the selected level, whichever step is being displayed. An open level gains
// one upgrade; a closed level opens at step 0 if the level before it is open. House counts are not
// tested here, as buy() turns the player away before calling.
Bool cScroll::upgradeItem()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        if (!player || color >= colors.size())
            return false;
        const UInt selected = selectedLevel;
        sUpgradeLevel& level = colors[color].levels[selected];
        Bool bought = false;
        if (isAvailable(selected)) {
            const UInt next = currentUpgrade(selected) + 1;
            // Payment stands last in the condition, so no stars leave the player when the level
            // has no step left.
            if (next <= level.maxUpgrade && spendStars(stepData(selected, next).Price, true)) {
                player->setItemUpgrade(color, selected, next);
                // Gems count from 1 and steps from 0: opening the level shows gem 1, and buying
                // upgrade 1 shows gem 2.
                if (level.medal)
                    level.medal->openGem(next + 1);
                if (next == level.maxUpgrade)
                    player->setItemUpgraded(color, selected, true);
                bought = true;
            }
        } else if (selected > 0 && isAvailable(selected - 1) && spendStars(stepData(selected, 0).Price, false)) {
            player->setItemAvailable(color, selected, true);
            player->setItemUpgrade(color, selected, 0);
            if (level.medal)
                level.medal->openGem(1);
            // A level whose single step is 0 is complete as soon as it opens.
            if (level.maxUpgrade == 0)
                player->setItemUpgraded(color, selected, true);
            // Opening this level makes the following one buyable, so that medal comes out from
            // under its cover.
            if (selected + 1 < kLevels) {
                sUpgradeLevel& following = colors[color].levels[selected + 1];
                if (following.coverMedal)
                    following.coverMedal->hide();
                if (following.medal)
                    following.medal->openMedal();
            }
            bought = true;
        }
        if (bought)
            markAllItemsUpgraded();
        update();
        return bought;
    ENGINE_CATCH("Bool cScroll::upgradeItem()")
}

// Redraws the scroll from the player's progress and the current selection. The medals come first,
// then the texts and pictures of the step, then either the buy button alone or the build buttons
// too.
void cScroll::update()
{
    ENGINE_TRY
        if (!cPlayer::exists() || color >= colors.size())
            return;
        updateMedals();
        // Hidden up front because the returns below leave without touching them;
        // showBuildButtons() brings back those that are needed.
        for (cTextAnimButton* button : buildButtons)
            button->hide();
        buildButtonText->hide();

        const UInt shown = selectedLevel;
        const sUpgradeLevel& level = colors[color].levels[shown];
        const Bool available = isAvailable(shown);
        const Bool previous = shown > 0 && isAvailable(shown - 1);
        const UInt current = currentUpgrade(shown);
        // With no step selected, the next one to buy is shown. At upgrade 3 of 3 this gives 4,
        // which the cap turns back into 3, and the buy button is then hidden as the step is
        // already owned.
        UInt upgrade = selectedUpgrade >= 0 ? static_cast<UInt>(selectedUpgrade) : current + (available ? 1 : 0);
        upgrade = std::min(upgrade, level.maxUpgrade);

        // Indexed by step, so a level must hold an entry for each step from 0 to maxUpgrade.
        const sUpgradeInfo& info = level.upgrades[upgrade];
        infoText->setText(info.text, true);
        captionText->setText(info.caption);
        video->setVideoState(info.video);
        scheme->setPicture(info.scheme);
        scheme->makeTransform();

        if (available && upgrade == current) {
            buyButton->hide();
            return;
        }
        const sUpgradeData& step = stepData(shown, upgrade);
        const UInt built = builtHouses(shown, upgrade);
        const Bool missingHouses = step.NeedHouseCount > built;
        // Exactly one step of a level can be next. With the level open at upgrade 1 it is step 2;
        // with the level closed it is step 0, provided the level before it is open.
        const Bool next = (available && upgrade == current + 1) || (!available && previous && upgrade == 0);
        cPicture* lock = lockOf(level.medal, upgrade);
        const Bool buyable = next && !missingHouses;
        const cPlayer* player = cPlayer::getInstance();
        // Too few stars change just the look. The button stays enabled, so a click reaches
        // spendStars() and plays the shop's animation for missing stars.
        const Bool cannotPay = buyable && hasShortLook && player && player->getStars() < step.Price;
        showBuyButton(buyable ? (cannotPay ? buyStateShort : buyStateNormal) : buyStateLocked, step.Price, buyable);
        if (!missingHouses) {
            if (lock)
                lock->hide();
            return;
        }
        if (lock)
            lock->show();
        showBuildButtons(shown, upgrade);
        // A click on the locked button tells the player why.
        if (buyButton->isVisible())
            buyButton->enable();
    ENGINE_CATCH("void cScroll::update()")
}

void cScroll::updateMedals()
{
    for (UInt l = 0; l < kLevels; ++l) {
        sUpgradeLevel& level = colors[color].levels[l];
        // The medal of a level that cannot be bought yet hides under its cover.
        const Bool open = isAvailable(l) || (l > 0 && isAvailable(l - 1));
        // A closed level hides its medal only if there is a cover to stand in for it.
        if (level.medal) {
            level.medal->setSelected(open && l == selectedLevel);
            if (open || !level.coverMedal)
                level.medal->show();
            else
                level.medal->hide();
        }
        if (level.coverMedal) {
            // The cover of a level without a medal stays visible after opening, since nothing else
            // marks its place.
            if (open && level.medal)
                level.coverMedal->hide();
            else
                level.coverMedal->show();
        }
        if (!level.medal)
            continue;
        // Passes a count of steps owned: 0 for a closed level, 1 at upgrade 0, 3 at upgrade 2.
        level.medal->setUpgrade(isAvailable(l) ? currentUpgrade(l) + 1 : 0);
        for (UInt u = 0; u <= level.maxUpgrade; ++u) {
            cPicture* lock = lockOf(level.medal, u);
            if (!lock)
                continue;
            // Locks are set for every step of the level, so later steps show their missing houses
            // before their turn comes.
            const UInt need = stepData(l, u).NeedHouseCount;
            if (need != 0 && need > builtHouses(l, u))
                lock->show();
            else
                lock->hide();
        }
    }
}

void cScroll::showBuyButton(const cState& _look, ULong _price, Bool _enabled)
{
    // Assigns only the cState part of the button; whatever else the button holds is kept.
    static_cast<cState&>(*buyButton) = _look;
    buyButton->makeTransform();
    buyButton->show();
    if (_enabled)
        buyButton->enable();
    else
        buyButton->disable();
    // Put back after the look is applied, so the button stands in the same place in all its
    // states.
    buyButton->setPosition(buyButtonHome);
    buyPrice.show(std::to_wstring(_price));
    if (_price == 0)
        buyButton->hide();
}

// Lists the unbuilt houses this step waits for, in the shop's order, one per button. With 3
// buttons and 5 such houses, filled ends at 3 and left at 2.
void cScroll::showBuildButtons(UInt _level, UInt _upgrade)
{
    cShop* shop = cShop::getInstance();
    if (!shop)
        return;
    UInt filled = 0;
    UInt left = 0;
    for (iHouse* house : shop->getHouses()) {
        if (house->isBuilded() || house->getHouseColor() != color || house->getHouseLevel() != _level
            || house->getHouseUpgrade() != _upgrade)
            continue;
        if (filled == buildButtons.size()) {
            ++left;
            continue;
        }
        cTextAnimButton* button = buildButtons[filled];
        cPicture* picture = buildPictures[filled];
        if (house->getPictureName().empty()) {
            picture->hide();
        } else {
            picture->setPicture(house->getPictureName());
            picture->makeTransform();
            picture->show();
        }
        button->setPosition(buildButtonsPosition + buildButtonsStep * static_cast<Float>(filled));
        button->setDeep(buildButtonsDeep);
        button->show();
        // Laid out once shown: the tag places only a picture that shows.
        buildPrices[filled].show(house->getNumberString());
        button->disable();
        ++filled;
    }
    if (left > 0)
        sysLog("Upgrade scroll: colour " + std::to_string(color) + " level " + std::to_string(_level) + " upgrade "
               + std::to_string(_upgrade) + " waits for " + std::to_string(left)
               + " more unbuilt houses than it has build buttons; they are not shown.");
    // update() hid this caption, so it stays away when no house was listed.
    if (filled > 0)
        buildButtonText->show();
}

// Missing houses are dealt with before stars: the player gets a tip and nothing is spent. The step
// is worked out from the player's progress, as upgradeItem() does, and not from the displayed
// step.
void cScroll::buy()
{
    cTutorials* tutorials = cTutorials::getInstance();
    const UInt level = selectedLevel;
    const UInt next = currentUpgrade(level) + (isAvailable(level) ? 1 : 0);
    // A fully upgraded level passes this test and goes on to upgradeItem(), which refuses it and
    // so leads to the error sound.
    if (next <= colors[color].levels[level].maxUpgrade && stepData(level, next).NeedHouseCount > builtHouses(level, next)) {
        if (tutorials)
            tutorials->tryShowTip(Tip_UPGRADE_LOCKED, this, true, 1, nullptr, Vector2(-1.0f, -1.0f), cRect());
        return;
    }
    cGameSounds* sounds = cGameSounds::getInstance();
    if (!upgradeItem()) {
        if (sounds)
            sounds->play("UpgradeError");
        return;
    }
    if (cShopLinks::updateTutorial)
        cShopLinks::updateTutorial();
    updateTutorial();
    // Until Tip_SUN_RISED is done, a successful purchase closes the open tips and completes these
    // four together.
    if (tutorials && !tutorials->isDone(Tip_SUN_RISED)) {
        tutorials->clear();
        for (eTip tip : {Tip_SHOP_SECOND, Tip_SUN_RISE, Tip_SUN_RISED, Tip_SHOP_AVAILABLE})
            tutorials->complete(tip);
    }
    if (sounds)
        sounds->play("UpgradeClick");
    // Moves the selection on to the next step: after buying upgrade 1, step 2 is shown. At the
    // maximum the selection may not change, and the display is already current from upgradeItem().
    selectLevel(level, -1);
}
