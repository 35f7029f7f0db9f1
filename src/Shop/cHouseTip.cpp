/*
 * Finds the waiting house under the pointer and fades one shared tip in or out for it. follow()
 * runs once a frame: it asks waitingHouseAt() for the house, lets showHouse() fill and place the
 * tip when something changed, then moves tipAlpha towards 1 or 0. loadXML() has to come first,
 * because until it has stored the two text places follow() treats every point as empty. reset()
 * drops the tip without a fade.
 */
#include "Shop/cHouseTip.h"

#include "Shop/cShop.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

namespace {

// The drawing area's width: the tip stays whole on the screen beside a house at its edge.
constexpr Float kAreaWidth = 800.0f;

} // namespace

cHouseTip::cHouseTip(cView* _parent) : cBorder(_parent)
{
    ENGINE_TRY
        text = new cMultilineText(this);
        picture = new cPicture(this);
        hide();
    ENGINE_CATCH("cHouseTip::cHouseTip(cView* _parent)")
}

cHouseTip::~cHouseTip() noexcept(false) {}

void cHouseTip::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        const iXML& node = *xml_doc;
        fromString(node[L"Offset"], offset);
        // A text key that is absent or empty in the node leaves the default from the header in
        // force.
        for (auto [key, target] : {std::pair{L"PieceText", &pieceKey}, std::pair{L"HouseText", &houseKey},
                                   std::pair{L"OfferText", &groupKey}})
            if (!node[key].empty())
                *target = node[key];
        // Both ranges start above zero because follow() divides by these times.
        DocumentNumbers::readWithin(xml_doc, L"FadeInTime", fadeInTime, 0.01f, 10.0f, "HouseTooltip");
        DocumentNumbers::readWithin(xml_doc, L"FadeOutTime", fadeOutTime, 0.01f, 10.0f, "HouseTooltip");
        UI::loadFromChild(xml_doc, "Text", text);
        UI::loadFromChild(xml_doc, "Picture", picture);
        // The text's two places, kept relative to the tip, which moves to each house.
        Vector2 beside = text->getPosition();
        fromString(node[L"TextBesidePicture"], beside);
        // With the tip loaded at x 100 and its text at 120, 20 is kept; once the tip stands at 300
        // the text goes to 320.
        textHome = text->getPosition() - position;
        textBeside = beside - position;
        laidOut = true;
        reset();
    ENGINE_CATCH("void cHouseTip::loadXML(iXML* xml_doc)")
}

// The first match in the shop's order wins where pictures overlap. Houses with any other wait are
// passed over, so they do not block a waiting one beneath.
const iHouse* cHouseTip::waitingHouseAt(const cShop& _shop, const Vector2& _point)
{
    for (const iHouse* house : _shop.getHouses()) {
        const eHouseWait wait = house->getWait();
        if ((wait == eHouseWait::piece || wait == eHouseWait::house || wait == eHouseWait::group)
            && house->showsPictureAt(_point))
            return house;
    }
    return nullptr;
}

void cHouseTip::follow(const cShop& _shop, const Vector2& _cursor, Bool _quiet, Float _dt)
{
    ENGINE_TRY
        // Without its layout the tip would be a bare square: it stays away.
        const iHouse* house = _quiet || !laidOut ? nullptr : waitingHouseAt(_shop, _cursor);
        // The tip is filled only on a new house, a changed wait or a start from fully faded, not
        // on every frame. Moving straight to another house keeps the alpha reached, so the tip
        // changes place without fading in again.
        if (house && (house != shownHouse || house->getWait() != shownWait || tipAlpha == 0.0f))
            showHouse(_shop, *house, _cursor);
        // Alpha per second: with the default times, a frame of 0.1 s adds 0.1 while fading in and
        // takes 0.2 while fading out.
        const Float rate = house ? 1.0f / fadeInTime : -1.0f / fadeOutTime;
        const Bool wasShown = tipAlpha > 0.0f;
        tipAlpha = std::clamp(tipAlpha + _dt * rate, 0.0f, 1.0f);
        if (tipAlpha > 0.0f) {
            show();
            setAlphaRecursive(tipAlpha);
        } else if (wasShown) {
            hide();
        }
    ENGINE_CATCH("void cHouseTip::follow(const cShop& _shop, const Vector2& _cursor, Bool _quiet, Float _dt)")
}

void cHouseTip::showHouse(const cShop& _shop, const iHouse& _house, const Vector2& _cursor)
{
    ENGINE_TRY
        shownHouse = &_house;
        shownWait = _house.getWait();
        // Only a wait for another house has one to picture. If it is not found or has no picture
        // name, the text takes its place for standing alone.
        const iHouse* need = shownWait == eHouseWait::house ? _shop.findHouse(_house.getNeedHouse()) : nullptr;
        const Bool withPicture = need && !need->getPictureName().empty();
        const WString& key = shownWait == eHouseWait::piece ? pieceKey : shownWait == eHouseWait::house ? houseKey : groupKey;
        // Beside the house, whole on the screen; the tip's children move with it.
        const cControl* control = dynamic_cast<const cControl*>(&_house);
        Vector2 at = (control ? control->getPosition() : _cursor) + offset;
        const Float half = size.x / 2.0f + 4.0f;
        // A tip 200 wide gives a half of 104, so its centre stays between 104 and 696. One 800
        // wide gives 404, and the limits would cross, which std::clamp does not allow; such a tip
        // is centred at 400.
        at.x = half < kAreaWidth - half ? std::clamp(at.x, half, kAreaWidth - half) : kAreaWidth / 2.0f;
        setPosition(at);
        // Placed after the tip itself, whose move carries the text along; this sets the final
        // place from the tip's new centre.
        text->setPosition(at + (withPicture ? textBeside : textHome));
        text->setText(cTextLine::translate(key), true);
        if (withPicture) {
            picture->setPicture(need->getPictureName());
            picture->makeTransform();
            picture->show();
        } else {
            picture->hide();
        }
    ENGINE_CATCH("void cHouseTip::showHouse(const cShop& _shop, const iHouse& _house, const Vector2& _cursor)")
}

void cHouseTip::reset()
{
    // Zero alpha also makes the next follow() over a house fill the tip anew, even for the same
    // house and wait.
    tipAlpha = 0.0f;
    shownHouse = nullptr;
    hide();
}
