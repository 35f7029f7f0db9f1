#include "main/GameLinks.h"

#include "Comics/cComics.h"
#include "Game/cBuyStepsPanel.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cAchievementPopup.h"
#include "MainMenu/cMenuLinks.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cHeartsButton.h"
#include "Shop/cShopLinks.h"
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

Bool isBuyStepsPanelVisible()
{
    cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
    return panel && panel->isVisible();
}

Bool isAchievementPopupVisible()
{
    cAchievementManager* achievements = cAchievementManager::getInstance();
    cAchievementPopup* popup = achievements ? achievements->getPopup() : nullptr;
    return popup && popup->isVisible();
}

} // namespace

void linkGameParts()
{
    cMenuLinks::isTipOpened = &isTipOpen;
    cMenuLinks::isComicsFound = &isComicsFound;
    cMenuLinks::fadeOutComics = &fadeOutComics;
    cShopLinks::isTipOpen = &isTipOpen;
    cShopLinks::takeHeartsButton = &takeHeartsButton;
    cShopLinks::playHearts = &playHearts;
    cTipLinks::isBuyStepsPanelVisible = &isBuyStepsPanelVisible;
    cTipLinks::isAchievementPopupVisible = &isAchievementPopupVisible;
    cElementUpgrades::link();
}
