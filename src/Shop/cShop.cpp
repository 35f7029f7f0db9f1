/*
 * Runs the shop screen, where the player's progress appears as element buttons, pyramids, houses
 * and counters. The constructor creates the controls first and then fills them from the shop
 * document. resetShop() later brings them to the player's state, and process() animates them and
 * fades the tooltips. The scroll, the character, the houses and the tutorial are reached through
 * function pointers in cShopLinks, which are tested before each call so that an unset one is
 * skipped. Click handlers are static and find the shop through getInstance() or pass the event on
 * to a link. Leaving the screen stores the counters, so that the next reset can start them from
 * the old values.
 */
#include "Shop/cShop.h"


#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cCompositeButton.h"
#include "Game/cCurrencyText.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cCalendar.h"
#include "Shop/cHouse.h"
#include "Shop/cHouseTip.h"
#include "Shop/cPhotoView.h"
#include "Shop/cPyramid.h"
#include "Shop/cShopActs.h"
#include "Shop/cShopLinks.h"
#include "Shop/cUnbrokenCalendar.h"
#include "Shop/iHouse.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/sSound.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"
#include "engine/util/SysLog.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using DocumentNumbers::numbered;

namespace {
// Names the document to load, and is repeated in the error text when a stage count does not match.
const char* const kShopDocument = "Shop/Shop.xml";
} // namespace

// Controls must exist before loadXML() runs, because it fills them through their pointers. The
// hearts button is fetched after controlsLayer has been loaded, as it is requested for that layer.
cShop::cShop(cView* _parent) : cBack(_parent)
{
    ENGINE_TRY
        cShopActs::install();
        // Without a balance there are no acts, so no pyramids are made and the loops over them do
        // nothing.
        const UInt acts = cBalance::exists() ? cBalance::getInstance()->getActsCount() : 0;
        pyramids.resize(acts, nullptr);
        cEffectsManager* effects = cEffectsManager::getInstance();
        for (UInt c = 0; c < kElements; ++c) {
            elementButtons[c] = new cCompositeButton(this);
            elementButtons[c]->setUnclickHandler(&cShop::onElementButtonClick);
            elementButtons[c]->setTag(c);
            elementShadows[c] = new cPicture(elementButtons[c]);
            // Without an effects manager no soul is created here, which is why displayElement()
            // tests the pointer.
            if (effects)
                elementSouls[c] = effects->createEffect<cPyroEffect>(numbered("ElementSoul", c));
            if (elementSouls[c]) {
                elementSouls[c]->setParent(this);
                elementSouls[c]->hide();
                elementSouls[c]->enable();
            }
        }
        controlsLayer = new cBack(this);
        for (UInt i = 0; i < acts; ++i) {
            // The last act gets the calendar and the acts before it get pyramids. With 4 acts,
            // indexes 0 to 2 are pyramids and index 3 is the calendar. The effect names use this
            // index from 0, while the document's pyramid nodes count from 1.
            if (i + 1 < acts) {
                pyramids[i] = new cPyramid(this);
                pyramids[i]->setOnBuildStage(&cShop::onBuildPyramidStage);
                pyramids[i]->setFinalEffect(numbered("PyramidLightning", i));
            } else {
                pyramids[i] = new cCalendar(this);
                pyramids[i]->setOnBuildStage(&cShop::onBuildCalendarStage);
            }
        }
        unbrokenCalendar = new cUnbrokenCalendar(this);
        photoButton = new cAnimButton(this);
        photoButton->setUnclickHandler(&cShop::onButtonFotoClick);
        photoPicture = new cPhotoView(this);
        photoPicture->setUnclickHandler(&cShop::onButtonFotoPictureClick);
        menuButton = new cAnimButton(controlsLayer);
        menuButton->setUnclickHandler(&cShop::onButtonClick);
        scoresText = new cCurrencyText(controlsLayer);
        for (UInt i = 0; i < kPlaceButtons; ++i) {
            placeButtons[i] = new cButtonPrototype(this);
            placeButtons[i]->setTag(i);
            // The last place button belongs to the calendar, matching the order in which loadXML()
            // fills the array.
            placeButtons[i]->setUnclickHandler(i + 1 < kPlaceButtons ? &cShop::onPyramidPlaceClick
                                                                     : &cShop::onCalendarPlaceClick);
        }
        starsText = new cCurrencyText(controlsLayer);
        tooltip = new cBorder(this);
        houseTip = new cHouseTip(this);
        if (cShopLinks::makeHousePanel)
            housePanel = cShopLinks::makeHousePanel(this);
        nibiruShadow = new cPicture(this);
        loadXML(cResourceManager::getInstance()->getXML(kShopDocument));
        takeHeartsButton();
        absoluteEnable();
        if (cPlayer* player = cPlayer::getInstance())
            groupedHouses = player->getHouseGruppedCount();
    ENGINE_CATCH("cShop::cShop(cView* _parent)")
}

// The destructor is noexcept, so an exception leaving it would end the program. The work is
// therefore wrapped in a call that keeps failures inside.
cShop::~cShop() noexcept
{
    sysLogFailuresOf([] {
        ENGINE_TRY
            keepLastValues();
        ENGINE_CATCH("cShop::~cShop()")
    });
}

// Remembers the present amounts as the starting point for the next visit. If the player leaves
// with 300 stars and returns with 350, resetShop() sets the counter to 300 and update() then gives
// it 350 as its new value.
void cShop::keepLastValues()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        if (!player)
            return;
        player->setLastStars(player->getStars());
        player->setLastScores(player->getScores());
        player->setLastCoins(player->getCoins());
    ENGINE_CATCH("void cShop::keepLastValues()")
}

// The base class loads first, then the single controls, then pyramids and houses. Regrouping comes
// last because it walks the list that loadHouses() fills.
void cShop::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        // Loaded but kept hidden, since a visible panel also silences the house tips in
        // processHouseTip().
        if (housePanel && UI::loadFromChild(xml_doc, "HousePanel", housePanel))
            housePanel->hide();
        UI::loadFromChild(xml_doc, "PyramidPlaceButton1", placeButtons[0]);
        UI::loadFromChild(xml_doc, "PyramidPlaceButton2", placeButtons[1]);
        UI::loadFromChild(xml_doc, "PyramidPlaceButton3", placeButtons[2]);
        UI::loadFromChild(xml_doc, "CalendarPlaceButton", placeButtons[3]);
        DocumentNumbers::readWithin(xml_doc, L"FlyscoreTime", flyscoreTime, 0.0f, 10.0f, "Shop");
        DocumentNumbers::readWithin(xml_doc, L"IdolAnimSpeed", idolSpeed, 0.0f, 100.0f, "Shop");
        DocumentNumbers::readWithin(xml_doc, L"IdolAnimAmplitude", idolAmplitude, -100.0f, 100.0f, "Shop");
        // A limit of 0 means that regroupHouses() never forms a new group.
        DocumentNumbers::readWithin(xml_doc, L"MaxHousesInGroup", maxHousesInGroup, 0u, 100u, "Shop");
        for (UInt c = 0; c < kElements; ++c) {
            // Nodes count from 1 and colours from 0, so colour 0 reads the node numbered 1. A
            // colour without a node is skipped.
            iXML* element = nullptr;
            if (xml_doc->get(numbered("Element", c + 1) + "Button", element) && element)
                loadElement(c, element);
        }
        UI::loadFromChild(xml_doc, "NibiruShadow", nibiruShadow);
        UI::loadFromChild(xml_doc, "Calendar", unbrokenCalendar);
        // Hidden before its own node is looked for, so the tooltip does not show even when the
        // document has none.
        tooltip->hide();
        if (UI::loadFromChild(xml_doc, "ButtonPhoto", photoButton))
            photoButton->show();
        if (UI::loadFromChild(xml_doc, "ButtonPhotoPicture", photoPicture))
            photoPicture->hide();
        UI::loadFromChild(xml_doc, "ControlsLayer", controlsLayer);
        UI::loadFromChild(xml_doc, "MenuButton", menuButton);
        UI::loadFromChild(xml_doc, "StarsText", starsText);
        // Stays null without game sounds. The volume is then not set, and the stars text receives
        // the null pointer.
        sSound* starsSound = nullptr;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            starsSound = sounds->createSound("StarsGet", false, false);
        if (starsSound)
            starsSound->volume = starsVolume;
        starsText->setSound(cCurrencyText::SOUND_INCREASE, starsSound, 0.0f);
        UI::loadFromChild(xml_doc, "ScoresText", scoresText);
        if (UI::loadFromChild(xml_doc, "NibiruTooltip", tooltip))
            tooltip->hide();
        UI::loadFromChild(xml_doc, "HouseTooltip", houseTip);
        loadPyramids(xml_doc);
        loadHouses(xml_doc);
        regroupHouses();
    ENGINE_CATCH("void cShop::loadXML(iXML * xml_doc)")
}

void cShop::loadElement(UInt _color, iXML* _node)
{
    ENGINE_TRY
        cCompositeButton* button = elementButtons[_color];
        button->loadXML(_node);
        button->setTag(_color);
        // The loaded position becomes the centre of the idol's bobbing. process() computes each
        // position from it, so the movement does not drift.
        elementBase[_color] = button->getPosition();
        // Gives each idol its own starting phase, so that they do not move in step. A draw of
        // 32767 gives 3.14, about half a turn.
        elementPhase[_color] = Float(nextRandom()) * 3.14f / 32767.0f;
        button->setPosition(elementBase[_color] + Vector2(0.0f, idolAmplitude * std::sin(elementPhase[_color])));
        cPicture* shadow = elementShadows[_color];
        if (UI::loadFromChild(_node, "BackPictureShadow", shadow)) {
            // Position and size are kept as loaded because process() scales the shadow from them
            // on each tick.
            shadowPosition[_color] = shadow->getPosition();
            shadowSize[_color] = shadow->getSize();
            shadow->show();
        }
    ENGINE_CATCH("void cShop::loadElement(UInt _color, iXML* _node)")
}

// Works in two passes: all buildings are loaded first, and their stage counts are then compared
// with the balance. A missing node or a differing count throws.
void cShop::loadPyramids(iXML* xml_doc)
{
    ENGINE_TRY
        for (UInt i = 0; i < pyramids.size(); ++i) {
            const String name = numbered("Pyramid", i + 1);
            iXML* node = nullptr;
            if (!xml_doc->get(name, node) || !node)
                throw String(name + " not found!");
            pyramids[i]->loadXML(node);
            pyramids[i]->enable();
        }
        // A building stands for its act: a stage for each of the act's stages.
        // With fewer the act, and with none every act, would end before its
        // levels are played; with more it would never end.
        for (UInt i = 0; i < pyramids.size(); ++i) {
            // The balance is used without a test because pyramids has entries only if the
            // constructor found a balance to count acts from.
            const std::size_t stages = cBalance::getInstance()->getActData(i).stages.size();
            if (pyramids[i]->getStagesCount() != stages)
                throw String(String(kShopDocument) + ": " + numbered("Pyramid", i + 1) + " has "
                             + std::to_string(pyramids[i]->getStagesCount()) + " stages for the "
                             + std::to_string(stages) + " of act " + std::to_string(i + 1) + "!");
        }
    ENGINE_CATCH("void cShop::loadPyramids(iXML* xml_doc)")
}

// Makes one house for each node found. The maker receives the index from 0, while the node names
// count from 1.
void cShop::loadHouses(iXML* xml_doc)
{
    ENGINE_TRY
        // Without houses to make, the node is not read at all.
        iXML* group = nullptr;
        if (!cShopLinks::makeHouse || !xml_doc->get("Houses", group) || !group)
            return;
        houseNodeCount = group->getNodeCount();
        for (UInt k = 0; k < houseNodeCount; ++k) {
            iXML* node = nullptr;
            if (group->get(numbered("House", k + 1), node) && node) {
                // A node for which no house is made leaves no gap in the list, so a position in
                // houses may differ from k. Lookups should go through findHouse().
                if (iHouse* house = cShopLinks::makeHouse(this, k, node))
                    houses.push_back(house);
            }
        }
    ENGINE_CATCH("void cShop::loadHouses(iXML* xml_doc)")
}

// Asks for the button afresh on each call and sets its handler again. The result may be null, so
// the locking methods test it after calling this.
void cShop::takeHeartsButton()
{
    ENGINE_TRY
        if (!cShopLinks::takeHeartsButton)
            return;
        heartsButton = cShopLinks::takeHeartsButton(controlsLayer);
        if (heartsButton)
            heartsButton->setUnclickHandler(&cShop::onButtonClick);
    ENGINE_CATCH("void cShop::takeHeartsButton()")
}

void cShop::showShop()
{
    ENGINE_TRY
        show();
        takeHeartsButton();
    ENGINE_CATCH("void cShop::showShop()")
}

// Brings the whole screen to the player's progress: counters at their last values, the scroll
// closed, buttons unlocked, and elements and buildings as far as they have come. The final
// update() then gives the counters their present values and regroups the houses.
void cShop::resetShop()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        if (player) {
            starsText->setCurrent(player->getLastStars());
            scoresText->setCurrent(player->getLastScores());
        }
        tooltip->hide();
        houseTip->reset();
        if (cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr) {
            if (cShopLinks::closeScroll)
                cShopLinks::closeScroll();
            scroll->hide();
        }
        unlockAllButtons();
        controlsLayer->show();
        // An element counts as opened once its level 0 is available. Without a player, every
        // element shows as closed.
        for (UInt c = 0; c < kElements; ++c)
            displayElement(c, player && player->isItemAvailable(c, 0));
        const UInt acts = static_cast<UInt>(pyramids.size());
        const UInt act = player ? player->getCurrentAct() : 0;
        for (UInt i = 0; i < acts; ++i) {
            // Acts before the current one show all their stages. The current act is hidden here
            // along with the later ones and is shown again below.
            if (i < act) {
                pyramids[i]->show();
                pyramids[i]->showStagesTo(pyramids[i]->getStagesCount());
            } else {
                pyramids[i]->hide();
            }
        }
        cControl* character = cShopLinks::getCharacter ? cShopLinks::getCharacter() : nullptr;
        // When the current act is past the last one, nothing remains to build. The finished
        // buildings stay, the character goes and the unbroken calendar appears.
        if (act < acts) {
            if (character) {
                character->show();
                if (cShopLinks::playCharacter)
                    cShopLinks::playCharacter();
            }
            currentPyramid = pyramids[act];
            currentPyramid->show();
            unbrokenCalendar->hide();
            const UInt last = player ? player->getLastPyramidStage() : 0;
            const UInt current = player ? player->getCurrentStage() : 0;
            // Shows only what was already built; newly earned stages are left in stagesToBuild.
            // With 2 stages built and the player at stage 5, that is 3. The comparison keeps the
            // unsigned subtraction from wrapping.
            currentPyramid->showStagesTo(last);
            // A profile whose last built stage is ahead of its stage has nothing to build.
            stagesToBuild = current > last ? current - last : 0;
            // All stages stand but the act is not marked complete, so its ending still has to
            // come.
            finaleOwed = player && last >= currentPyramid->getStagesCount() && !player->isActComplete(act);
        } else {
            if (character)
                character->hide();
            nibiruShadow->hide();
            unbrokenCalendar->show();
            currentPyramid = nullptr;
            finaleOwed = false;
        }
        if (cShopLinks::updateTutorial)
            cShopLinks::updateTutorial();
        // Must be read before update(), because regroupHouses() decides from this count whether an
        // old group goes on or a new one is formed.
        if (player)
            groupedHouses = player->getHouseGruppedCount();
        // Houses refresh their built state before update() regroups them, so that the grouping
        // works on the present state.
        for (iHouse* house : houses)
            house->updateHouseBuilded();
        update();
    ENGINE_CATCH("void cShop::resetShop()")
}

// Hands the player's stars and scores to the counters and regroups the houses. spendStars() calls
// it right after taking stars.
void cShop::update()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        if (!player)
            return;
        starsText->setValue(player->getStars());
        scoresText->setValue(player->getScores());
        regroupHouses();
    ENGINE_CATCH("void cShop::update()")
}

// Keeps a group until it is used up and only then forms a new one. If a group of 3 has one house
// left, the first pass recounts it as 1 and the second pass is skipped. The count is stored in the
// player, so that the group carries over to the next visit.
void cShop::regroupHouses()
{
    ENGINE_TRY
        if (groupedHouses > 0) {
            groupedHouses = 0;
            for (iHouse* house : houses) {
                // Read before house->update(), so each house is told to stay as it was and not
                // chosen anew.
                const Bool grouped = house->isGrupped();
                house->update(grouped);
                if (grouped)
                    ++groupedHouses;
            }
        }
        cPlayer* player = cPlayer::getInstance();
        // Reached with 0 both when there was no group and when the first pass found none left.
        if (groupedHouses == 0) {
            UInt available = 0;
            for (UInt c = 0; c < kElements; ++c)
                if (player && player->isItemAvailable(c, 0))
                    ++available;
            for (iHouse* house : houses) {
                // The group is limited by the number of opened elements and by maxHousesInGroup,
                // whichever is smaller: 3 opened elements and a limit of 2 give 2 houses.
                if (groupedHouses < available && groupedHouses < maxHousesInGroup) {
                    house->update(true);
                    // Asked again after the update, because a house may not accept the offer. One
                    // that does not leaves its place to a later house in the list.
                    if (house->isGrupped())
                        ++groupedHouses;
                } else {
                    house->update(false);
                }
            }
        }
        if (player)
            player->setHouseGruppedCount(groupedHouses);
    ENGINE_CATCH("void cShop::regroupHouses()")
}

// Counts built houses that match all three values exactly. The scroll compares the result with a
// step's NeedHouseCount.
UInt cShop::countHouses(UInt _color, UInt _level, UInt _upgrade) const
{
    return static_cast<UInt>(std::count_if(houses.begin(), houses.end(), [&](const iHouse* _house) {
        return _house->isBuilded() && _house->getHouseColor() == _color && _house->getHouseLevel() == _level
            && _house->getHouseUpgrade() == _upgrade;
    }));
}

// Searches by the house's own index and not by its position in the list. Returns null when no
// house has it.
iHouse* cShop::findHouse(UInt _index) const
{
    for (iHouse* house : houses)
        if (house->getIndex() == _index)
            return house;
    return nullptr;
}

// An opened element shows its button, a closed one its soul effect.
void cShop::displayElement(UInt _color, Bool _visible)
{
    ENGINE_TRY
        if (_visible)
            elementButtons[_color]->show();
        else
            elementButtons[_color]->hide();
        cPyroEffect* soul = elementSouls[_color];
        if (!soul)
            return;
        // The effect starts or stops only when its visibility is about to change, so repeated
        // calls do not restart it. This must come before show() and hide() below, which alter what
        // isVisible() returns.
        if (!_visible && !soul->isVisible())
            soul->start(false, 0.0f, nullptr, nullptr);
        else if (_visible && soul->isVisible())
            soul->running() = false;
        if (_visible)
            soul->hide();
        else
            soul->show();
    ENGINE_CATCH("void cShop::displayElement(UInt _color, Bool _visible)")
}

// Also closes the house panel, which unlockBuildButtons() does not open again.
void cShop::lockBuildButtons()
{
    ENGINE_TRY
        if (housePanel)
            housePanel->hide();
        for (iHouse* house : houses)
            house->setBuildButtonEnabled(false);
        photoButton->disable();
    ENGINE_CATCH("void cShop::lockBuildButtons()")
}

void cShop::unlockBuildButtons()
{
    ENGINE_TRY
        for (iHouse* house : houses)
            house->setBuildButtonEnabled(true);
        photoButton->enable();
    ENGINE_CATCH("void cShop::unlockBuildButtons()")
}

void cShop::lockElemButtons()
{
    ENGINE_TRY
        for (cCompositeButton* button : elementButtons)
            button->disable();
    ENGINE_CATCH("void cShop::lockElemButtons()")
}

void cShop::unlockElemButtons()
{
    ENGINE_TRY
        for (cCompositeButton* button : elementButtons)
            button->enable();
    ENGINE_CATCH("void cShop::unlockElemButtons()")
}

// Locks everything the player can press here: houses, photo, elements, menu and hearts. The hearts
// button is fetched again first, so that the present one is disabled.
void cShop::lockAllButtons()
{
    ENGINE_TRY
        lockBuildButtons();
        lockElemButtons();
        menuButton->disable();
        takeHeartsButton();
        if (heartsButton)
            heartsButton->disable();
    ENGINE_CATCH("void cShop::lockAllButtons()")
}

// Mirrors lockAllButtons(). Enabling does not show anything, so the buttons of closed elements
// remain hidden.
void cShop::unlockAllButtons()
{
    ENGINE_TRY
        unlockBuildButtons();
        unlockElemButtons();
        menuButton->enable();
        takeHeartsButton();
        if (heartsButton)
            heartsButton->enable();
    ENGINE_CATCH("void cShop::unlockAllButtons()")
}

void cShop::playNotEnoughStarsAnimation()
{
    ENGINE_TRY
        starsText->playNotEnoughAnimation();
    ENGINE_CATCH("void cShop::playNotEnoughStarsAnimation()")
}

void cShop::process()
{
    ENGINE_TRY
        cBack::process();
        // Without a timer the step is 0, so idols and fades stand still.
        const Float dt = cTimer::exists() ? cTimer::getInstance()->getDelta() : 0.0f;
        idolTime += dt;
        for (UInt c = 0; c < kElements; ++c) {
            const Float phase = idolTime * idolSpeed + elementPhase[c];
            elementButtons[c]->setPosition(elementBase[c] + Vector2(0.0f, idolAmplitude * std::sin(phase)));
            // The inner sine stays between -1 and 1 and the sine of 1 is about 0.84, so the
            // shadow's scale runs from about 0.83 to 1.17.
            const Float scale = 1.0f + 0.2f * std::sin(std::sin(phase));
            elementShadows[c]->setPosition(shadowPosition[c]);
            // Starts from the loaded size; scaling the current size would multiply the factors
            // tick after tick.
            elementShadows[c]->setSize(shadowSize[c] * scale);
        }
        processTooltip(dt);
        processHouseTip(dt);
        if (cShopLinks::processActs)
            cShopLinks::processActs();
        if (cShopLinks::updateTutorial)
            cShopLinks::updateTutorial();
    ENGINE_CATCH("void cShop::process()")
}

// Fades the character's tooltip in and out with the cursor. While the shop is locked or the
// character is missing or hidden, it returns before the fade, so the tooltip keeps its present
// alpha.
void cShop::processTooltip(Float _dt)
{
    ENGINE_TRY
        cControl* character = cShopLinks::getCharacter ? cShopLinks::getCharacter() : nullptr;
        const cLogic* logic = cLogic::getInstance();
        // Without cLogic the old position is used again, which counts as no movement.
        const Vector2 cursor = logic ? logic->getCursorPos() : tooltipCursor;
        const Bool moved = cursor != tooltipCursor;
        tooltipCursor = cursor;
        // Dropping the hover here means that after unlocking the cursor has to move over the
        // character again before the tooltip returns.
        if (isLocked())
            characterHovered = false;
        if (!character || isLocked() || !character->isVisible())
            return;
        const cRect rect = character->getRect();
        // The left and top edges belong to the character, the right and bottom edges do not.
        const Bool inside = rect.left <= cursor.x && cursor.x < rect.right && rect.top <= cursor.y && cursor.y < rect.bottom;
        // A hover begins only when the cursor moves while inside, and then lasts until it leaves,
        // even if it rests. A character appearing under a still cursor does not open the tooltip.
        characterHovered = inside && (characterHovered || moved);
        cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr;
        // Fading out is twice as fast as fading in: from 0 to 1 takes 1 unit of _dt, the way back
        // half a unit. A visible scroll also makes the tooltip fade out.
        const Float rate = characterHovered && !(scroll && scroll->isVisible()) ? 1.0f : -2.0f;
        tooltipAlpha = std::clamp(tooltipAlpha + _dt * rate, 0.0f, 1.0f);
        if (tooltipAlpha > 0.0f) {
            tooltip->show();
            tooltip->setAlphaRecursive(tooltipAlpha);
        } else {
            tooltip->hide();
        }
    ENGINE_CATCH("void cShop::processTooltip(Float _dt)")
}

void cShop::processHouseTip(Float _dt)
{
    ENGINE_TRY
        cLogic* logic = cLogic::getInstance();
        cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr;
        // Nothing of the houses speaks under a panel, the scroll or a tip.
        const Bool quiet = !logic || isLocked() || (scroll && scroll->isVisible())
                        || (housePanel && housePanel->isVisible()) || (cShopLinks::isTipOpen && cShopLinks::isTipOpen());
        // Called even when quiet, so that the tip itself can react to the silence instead of being
        // left as it was.
        houseTip->follow(*this, logic ? logic->getCursorPos() : Vector2(), quiet, _dt);
    ENGINE_CATCH("void cShop::processHouseTip(Float _dt)")
}

void cShop::hid()
{
    ENGINE_TRY
        cBack::hid();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
        if (!cPlayer::exists())
            return;
        // Comes before the save, so that the stored profile already contains these last values.
        keepLastValues();
        saveUserFiles(SAVE_PLAYER, "void cShop::hid()");
    ENGINE_CATCH("void cShop::hid()")
}

// Closes the open tips together with the input; unlock() asks the tutorial to look at the screen
// again.
void cShop::lock()
{
    ENGINE_TRY
        cBack::lock();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
    ENGINE_CATCH("void cShop::lockInput()")
}

void cShop::unlock()
{
    ENGINE_TRY
        cBack::unlock();
        if (cShopLinks::updateTutorial)
            cShopLinks::updateTutorial();
    ENGINE_CATCH("void cShop::unlockInput()")
}

// Serves both the menu and the hearts button and tells them apart by the sender. The sender is not
// null past the first test, so a missing hearts button cannot match it.
void cShop::onButtonClick(cView* _sender)
{
    ENGINE_TRY
        cShop* shop = getInstance();
        if (!shop || !_sender)
            return;
        if (_sender == shop->menuButton) {
            if (cApplication* application = cApplication::getInstance())
                application->startModule(cMenuModule::getInstance());
        } else if (_sender == shop->heartsButton && cShopLinks::playHearts) {
            cShopLinks::playHearts();
        }
    ENGINE_CATCH("void cShop::onButtonClick(cView* _sender)")
}

void cShop::onButtonFotoClick(cView* _sender)
{
    ENGINE_TRY
        (void)_sender;
        cShop* shop = getInstance();
        if (!shop)
            return;
        // The photo shows what the player has built, where it stands.
        std::vector<cPhotoView::sBuilt> built;
        for (const iHouse* house : shop->getHouses()) {
            // The pictures are reached through cHouse, so houses of another type are left out. The
            // test for an empty list must come before front(), which needs at least one element.
            const cHouse* made = dynamic_cast<const cHouse*>(house);
            if (!made || !made->isBuilded() || made->getPictures().empty())
                continue;
            const cButtonPrototype* picture = made->getPictures().front();
            built.push_back({made->getPictureName(), picture->getPosition(), picture->getSize()});
        }
        // The scene is handed over before the view is shown, so that it opens with the present
        // houses.
        shop->photoPicture->setScene(built);
        shop->photoPicture->show();
    ENGINE_CATCH("void cShop::onButtonFotoClick(cView* _sender)")
}

void cShop::onButtonFotoPictureClick(cView* _sender)
{
    ENGINE_TRY
        (void)_sender;
        if (cShop* shop = getInstance())
            shop->photoPicture->hide();
    ENGINE_CATCH("void cShop::onButtonFotoPictureClick(cView* _sender)")
}

// Forwards the sender unchanged; the colour can be read from the tag set on the button.
void cShop::onElementButtonClick(cView* _sender)
{
    ENGINE_TRY
        if (cShopLinks::onElementClick)
            cShopLinks::onElementClick(_sender);
    ENGINE_CATCH("void cShop::onElementButtonClick(cView* _sender)")
}

void cShop::onPyramidPlaceClick(cView* _sender)
{
    ENGINE_TRY
        if (cShopLinks::onPlaceClick)
            cShopLinks::onPlaceClick(_sender);
    ENGINE_CATCH("void cShop::onPyramidPlaceClick(cView* _sender)")
}

// Uses the same link as the pyramid places, so the receiver has to tell the places apart by the
// sender, which carries its index as a tag.
void cShop::onCalendarPlaceClick(cView* _sender)
{
    ENGINE_TRY
        if (cShopLinks::onPlaceClick)
            cShopLinks::onPlaceClick(_sender);
    ENGINE_CATCH("void cShop::onCalendarPlaceClick(cView* _sender)")
}

// Passes on the building and the _built value it was called with. Without a link the call has no
// effect.
void cShop::onBuildPyramidStage(iPyramid* _pyramid, UInt _built)
{
    ENGINE_TRY
        if (cShopLinks::onBuildStage)
            cShopLinks::onBuildStage(_pyramid, _built);
    ENGINE_CATCH("void cShop::onBuildPyramidStage(iPyramid* _pyramid, UInt _built)")
}

// The calendar reports through the same link as the pyramids, so one receiver handles the stages
// of all acts.
void cShop::onBuildCalendarStage(iPyramid* _pyramid, UInt _built)
{
    ENGINE_TRY
        if (cShopLinks::onBuildStage)
            cShopLinks::onBuildStage(_pyramid, _built);
    ENGINE_CATCH("void cShop::onBuildCalendarStage(iPyramid* _pyramid, UInt _built)")
}
