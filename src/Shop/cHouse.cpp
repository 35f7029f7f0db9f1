/*
 * Keeps one house of the shop in step with the player's progress: built, offered for building, or
 * waiting for something. update makes that decision and sets the pictures, the build button and
 * the back effects to match, while process just blinks the pictures. A click on the build button
 * selects the house and opens the panel; build marks it built, ends the selection and stores the
 * result with the player. The selection is shared through the shop's selectedHouse and
 * houseSelected, which have to change together.
 */
#include "Shop/cHouse.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Shop/cHousePanel.h"
#include "Shop/cShop.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

// The built and grouped flags come from the player, but type, colour and pictures are set by
// loadXML, which must run before update; make does both steps in order.
cHouse::cHouse(cView* _parent, UInt _index) : cControl(_parent), index(_index)
{
    ENGINE_TRY
        buildButton = new cTextAnimButton(this);
        buildButton->setUnclickHandler(&cHouse::onBuildClick);
        updateHouseBuilded();
    ENGINE_CATCH("cHouse::cHouse(cView* _parent, UInt index)")
}

cHouse::~cHouse() noexcept {}

iHouse* cHouse::make(cView* _shop, UInt _index, iXML* _node)
{
    ENGINE_TRY
        cHouse* house = new cHouse(_shop, _index);
        house->loadXML(_node);
        return house;
    ENGINE_CATCH("iHouse* cHouse::make(cView* _shop, UInt _index, iXML* _node)")
}

cShop* cHouse::shop() { return cShop::getInstance(); }

void cHouse::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
        UI::forEachChildOf(xml_doc, "BackPyro", [this](iXML* _child) {
            cPyroEffect* effect = new cPyroEffect(this, "");
            effect->loadXML(_child);
            backEffects.push_back(effect);
        });
        const iXML& node = *xml_doc;
        fromString(node[L"HouseType"], houseType);
        fromString(node[L"HouseColor"], houseColor);
        fromString(node[L"HouseLevel"], houseLevel);
        fromString(node[L"HouseUpgrade"], houseUpgrade);
        fromString(node[L"HouseStarsCost"], starsCost);
        fromString(node[L"HouseNeedColor"], needColor);
        UInt need = 0;
        fromString(node[L"HouseNeedHouse"], need);
        // The data counts houses from one and the code from zero, so 3 becomes index 2. Both 0 and
        // kNoHouse mean that no other house is needed.
        needHouse = need == 0 || need == kNoHouse ? kNoHouse : need - 1;
        fromString(node[L"ButtonBuildPosition"], buildButtonPosition);
        numberString = node[L"numberString"];

        iXML* proto = nullptr;
        // The button's look comes from the shop's document, one prototype per house colour, so
        // houseColor has to be read before this.
        if (cResourceManager* resources = cResourceManager::getInstance())
            if (iXML* shopDoc = resources->getXML("Shop/Shop.xml"))
                shopDoc->get("ButtonBuildProtoColor" + std::to_string(houseColor), proto);
        if (proto) {
            buildButton->loadXML(proto);
            price.attach(buildButton, proto);
            buildButton->hide();
            // Set after the prototype is loaded, so that the house's own position wins over the
            // prototype's.
            buildButton->setPosition(buildButtonPosition);
            price.show(numberString);
        }

        UI::forEachChildOf(xml_doc, "Pictures", [this](iXML* _child) {
            // The first picture in the document gives the house its picture name.
            if (pictures.empty())
                pictureName = wideToNarrow((*_child)[L"Picture"]);
            cButtonPrototype* picture = new cButtonPrototype(this);
            picture->loadXML(_child);
            picture->hide();
            picture->setUnclickHandler(&cHouse::onHouseClick);
            pictures.push_back(picture);
        });
    ENGINE_CATCH("void cHouse::loadXML(iXML* xml_doc)")
}

void cHouse::process()
{
    ENGINE_TRY
        if (!blinking)
            return;
        blinkTime += frameDelta();
        // Alpha runs in a straight line between blinkLow and blinkHigh: rising from 0.2 to 1.0, it
        // is 0.6 at half the period. When the period is over, the alpha holds for that frame and
        // the direction turns.
        if (blinkTime <= blinkPeriod) {
            const Float f = blinkTime / blinkPeriod;
            blinkAlpha = blinkRising ? blinkLow + (blinkHigh - blinkLow) * f : blinkHigh - (blinkHigh - blinkLow) * f;
        } else {
            blinkTime = 0.0f;
            blinkRising = !blinkRising;
        }
        for (cButtonPrototype* picture : pictures)
            picture->setAlpha(blinkAlpha);
    ENGINE_CATCH("void cHouse::process()")
}

Bool cHouse::waitsForNeedHouse() const
{
    if (needHouse == kNoHouse)
        return false;
    cShop* owner = shop();
    const iHouse* need = owner ? owner->findHouse(needHouse) : nullptr;
    if (!need) {
        // A wrong number in the data must not lock the house away for good.
        sysLogf("House %u needs house %u, which does not exist", index + 1, needHouse + 1);
        return false;
    }
    return !need->isBuilded();
}

// Houses open in two stages: while a house of type 0 is unbuilt, the other unbuilt ones wait;
// after that those of type 1 get their turn. The flag says whether the caller offers this house
// now.
void cHouse::update(const Bool& _offer)
{
    ENGINE_TRY
        wait = eHouseWait::offered;
        if (built) {
            startPicturesBlinkEffect(false);
            if (houseType == 0)
                hidePictures();
            else
                showPictures();
            buildButton->hide();
            for (cPyroEffect* effect : backEffects)
                if (!effect->isStarted())
                    effect->start(false, 0.0f, nullptr, nullptr);
            return;
        }
        for (cPyroEffect* effect : backEffects)
            if (effect->isStarted())
                effect->running() = false;
        buildButton->hide();
        hidePictures();

        cShop* owner = shop();
        Bool anyType0Unbuilt = false;
        // One unbuilt house of type 0 is enough to hold back the others, whichever house is being
        // updated.
        if (owner)
            for (const iHouse* house : owner->getHouses()) {
                const cHouse* other = dynamic_cast<const cHouse*>(house);
                if (other && other->houseType == 0 && !other->built) {
                    anyType0Unbuilt = true;
                    break;
                }
            }
        cPlayer* player = cPlayer::getInstance();
        const Bool colorAvailable = player && player->isItemAvailable(houseColor, 0);

        if (anyType0Unbuilt) {
            if (houseType != 0) {
                wait = eHouseWait::firstHouses;
                return;
            }
            wait = findWait(colorAvailable, _offer);
            if (wait == eHouseWait::offered)
                offer();
            // In the first stage the pictures show even while the house still waits, unlike houses
            // of type 1, which show them just when offered and selected.
            showPictures();
            return;
        }
        if (houseType != 1)
            return;
        wait = findWait(colorAvailable, _offer);
        if (wait != eHouseWait::offered)
            return;
        offer();
        if (selected)
            showPictures();
    ENGINE_CATCH("void cHouse::update(const Bool& _offer)")
}

// Gives the first unmet condition, in the order piece, needed house, group. A house that lacks
// both its piece and its needed house reports the piece.
eHouseWait cHouse::findWait(Bool _colorAvailable, Bool _offer) const
{
    if (!_colorAvailable)
        return eHouseWait::piece;
    if (waitsForNeedHouse())
        return eHouseWait::house;
    return _offer ? eHouseWait::offered : eHouseWait::group;
}

Bool cHouse::showsPictureAt(const Vector2& _point) const
{
    for (const cButtonPrototype* picture : pictures) {
        if (!picture->isVisible())
            continue;
        const cRect rect = picture->getRect();
        // The right and bottom edges are excluded, so pictures that merely share an edge don't
        // both claim a point on it.
        if (rect.left <= _point.x && _point.x < rect.right && rect.top <= _point.y && _point.y < rect.bottom)
            return true;
    }
    return false;
}

// Also records the house as grouped with the player. The blink is set here before update calls
// showPictures, which resets alpha to full for pictures that don't blink.
void cHouse::offer()
{
    buildButton->show();
    setGroupped(true);
    startPicturesBlinkEffect(selected);
}

void cHouse::updateHouseBuilded()
{
    // Without a player both flags keep their values.
    ENGINE_TRY
        if (cPlayer* player = cPlayer::getInstance()) {
            built = player->isHouseBuilded(index);
            grouped = player->isHouseGrupped(index);
        }
    ENGINE_CATCH("void cHouse::updateHouseBuilded()")
}

void cHouse::setBuildButtonEnabled(Bool _enabled)
{
    if (_enabled)
        buildButton->enable();
    else
        buildButton->disable();
}

void cHouse::setGroupped(Bool _set)
{
    ENGINE_TRY
        grouped = _set;
        if (cPlayer* player = cPlayer::getInstance())
            player->setHouseGrupped(index, _set);
    ENGINE_CATCH("void cHouse::setGroupped(Bool _set)")
}

// Passing true means a hover is not stopped by the group condition; the piece and the needed house
// still count.
void cHouse::hovered()
{
    selected = true;
    update(true);
}

void cHouse::unhovered()
{
    selected = false;
    update(true);
}

void cHouse::showPictures()
{
    for (cButtonPrototype* picture : pictures) {
        picture->show();
        if (!blinking)
            picture->setAlpha(1.0f);
    }
}

void cHouse::hidePictures()
{
    for (cButtonPrototype* picture : pictures)
        picture->hide();
}

// Type 1 starts by rising from blinkLow, other types by falling from blinkHigh. blinkTime is left
// as it is.
void cHouse::startPicturesBlinkEffect(Bool _start)
{
    blinking = _start;
    blinkRising = houseType == 1;
}

void cHouse::onBuildClick(cView* _sender)
{
    // The constructor made the button a child of the house, so the sender's parent leads back to
    // it.
    ENGINE_TRY
        cHouse* house = _sender ? dynamic_cast<cHouse*>(_sender->getParent()) : nullptr;
        cShop* owner = shop();
        if (!house || house->built || !owner)
            return;
        // The house selected before is released first, so two houses don't blink at once.
        if (owner->houseSelected)
            if (cHouse* previous = dynamic_cast<cHouse*>(owner->findHouse(owner->selectedHouse)))
                previous->unhovered();
        owner->selectedHouse = house->index;
        owner->houseSelected = true;
        house->hovered();
        if (cHousePanel* panel = cHousePanel::getInstance())
            panel->showPanel(house->index);
    ENGINE_CATCH("void cHouse::onBuildClick(cView* _sender)")
}

void cHouse::onHouseClick(cView*) {}

void cHouse::build()
{
    ENGINE_TRY
        built = true;
        setGroupped(false);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("BuildHouse");
        cShop* owner = shop();
        if (owner && owner->houseSelected) {
            if (cHouse* chosen = dynamic_cast<cHouse*>(owner->findHouse(owner->selectedHouse)))
                chosen->unhovered();
            // Zero is also the first house's index, so selectedHouse means something just while
            // houseSelected is true.
            owner->selectedHouse = 0;
            owner->houseSelected = false;
            if (cHousePanel* panel = cHousePanel::getInstance())
                panel->hidePanel();
        }
        if (cPlayer* player = cPlayer::getInstance())
            player->setHouseBuilded(index, true);
        if (!cBalance::exists() || !owner)
            return;
        const UInt need = cBalance::getInstance()->getUpgrade(houseColor, houseLevel, houseUpgrade).NeedHouseCount;
        // Tests for equality so that the upgrade is announced when the count reaches the need and
        // not again beyond it: with a need of 3, a count of 3 announces, 2 and 4 don't. A need of
        // 0 means there is nothing to announce.
        if (need != 0 && owner->countHouses(houseColor, houseLevel, houseUpgrade) == need && announceUpgrade)
            announceUpgrade(houseColor);
    ENGINE_CATCH("void cHouse::build()")
}
