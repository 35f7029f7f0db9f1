/*
 * Supplies the functions behind the link pointers and stores them all in one call. Most are thin
 * wrappers that look up the current instance each time they are called, so a pointer stays usable
 * while its target comes and goes. Without the target, the wrappers that answer yes or no return
 * false. The game's save-file functions are stored directly, and two classes set up their own
 * links at the end.
 */
#include "main/GameLinks.h"

#include "Comics/cComics.h"
#include "Common/cApplication.h"
#include "Common/cPlayer.h"
#include "Game/Board/Items/Specials/cSpecialBonus.h"
#include "Game/Board/cBoard.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cGame.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cAchievementPopup.h"
#include "MainMenu/cMenuLinks.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cEnemy.h"
#include "Shop/cHeartsButton.h"
#include "Shop/cShopLinks.h"
#include "Shop/cUnlockUpgradePanel.h"
#include "Tutorial/cTipLinks.h"
#include "Tutorial/cTutorials.h"

using namespace Engine;

namespace {

Bool isTipOpen()
{
    cTutorials* tutorials = cTutorials::getInstance();
    return tutorials && tutorials->getOpenTip() != nullptr;
}

Bool isComicsFound()
{
    cComics* comics = cComics::getInstance();
    return comics && comics->isFound();
}

void fadeOutComics()
{
    if (cComics* comics = cComics::getInstance())
        comics->fadeOutComics();
}

// Hands out the one hearts button: an existing one moves to the given layer, and a new one is made
// only when there is none. A second layer therefore takes the button away from the first.
cButtonPrototype* takeHeartsButton(cView* _layer)
{
    cHeartsButton* button = cHeartsButton::getInstance();
    if (!button)
        return new cHeartsButton(_layer);
    button->setParent(_layer);
    return button;
}

void playHearts()
{
    if (cHeartsButton* button = cHeartsButton::getInstance())
        button->play();
}

void restCharacter()
{
    if (cEnemy* enemy = cEnemy::getInstance())
        enemy->playNormal(false);
}

void queueCharacterAnimation(UInt _index, Float _delay, void (*_onEnd)(void*), void* _data)
{
    // Without a character nothing is queued and _onEnd is not called from here, so a caller cannot
    // count on it to go on.
    if (cEnemy* enemy = cEnemy::getInstance())
        enemy->addToPlaylist(_index, _delay, _onEnd, _data);
}

cView* getUnlockPanel() { return cUnlockUpgradePanel::getInstance(); }

cYesNo* makeUnlockPanel(const char* _xml_name, UInt _color, Int _act)
{
    return new cUnlockUpgradePanel(_xml_name, _color, _act);
}

void delayUnlockPanel(cView* _panel, Float _delay)
{
    // The delay applies only to an unlock panel. Any other view is shown at once, and a null
    // pointer fails both tests and does nothing.
    if (auto* panel = dynamic_cast<cUnlockUpgradePanel*>(_panel))
        panel->showDelayed(_delay);
    else if (_panel)
        _panel->showTransparently();
}

Bool isBuyStepsPanelVisible()
{
    cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
    return panel && panel->isVisible();
}

Bool isAchievementPopupVisible()
{
    cAchievementManager* achievements = cAchievementManager::getInstance();
    // The manager can exist without a popup, so both pointers are checked before visibility is
    // asked.
    cAchievementPopup* popup = achievements ? achievements->getPopup() : nullptr;
    return popup && popup->isVisible();
}

// Tips wait while a piece darkens the board to show where it may go.
Bool isBoardDark() { return cBoard::exists() && cBoard::getInstance()->isDarkCells(); }
// The player's save writes the level in progress while the level screen lives.
void saveLevel()
{
    if (cGame* game = cGame::getInstance())
        game->saveGame();
}

// On false both outputs keep their old values, so the caller must check the result before reading
// them.
Bool boardState(Bool& _playing, Vector2& _exitPanelOffset)
{
    cBoard* board = cBoard::getInstance();
    if (!board)
        return false;
    _playing = board->isPlaying();
    _exitPanelOffset = board->getExitPanelPosition();
    return true;
}

} // namespace

void linkGameParts()
{
    // Menu and shop share one answer about open tips, so both see the same state.
    cMenuLinks::isTipOpened = &isTipOpen;
    cMenuLinks::isComicsFound = &isComicsFound;
    cMenuLinks::fadeOutComics = &fadeOutComics;
    cShopLinks::isTipOpen = &isTipOpen;
    cShopLinks::takeHeartsButton = &takeHeartsButton;
    cShopLinks::playHearts = &playHearts;
    cShopLinks::restCharacter = &restCharacter;
    cShopLinks::queueCharacterAnimation = &queueCharacterAnimation;
    cShopLinks::getUnlockPanel = &getUnlockPanel;
    cShopLinks::makeUnlockPanel = &makeUnlockPanel;
    cShopLinks::delayUnlockPanel = &delayUnlockPanel;
    cTipLinks::isBuyStepsPanelVisible = &isBuyStepsPanelVisible;
    cTipLinks::isAchievementPopupVisible = &isAchievementPopupVisible;
    cTipLinks::isDarkCells = &isBoardDark;
    cMenuLinks::isSaveGameExist = &cGame::saveFileExists;
    cMenuLinks::deleteSaveGame = &cGame::deleteSaveFile;
    cShopLinks::deleteSaveGame = &cGame::deleteSaveFile;
    // Saving the player reaches the level through this hook, which does nothing when no game
    // screen exists.
    cPlayer::saveGameHook = &saveLevel;
    cApplication::boardHook = &boardState;
    // Paired with cElementUpgrades::unlink(), which releaseAll() calls after deleting the shop
    // module.
    cElementUpgrades::link();
    cSpecialBonus::link();
}
