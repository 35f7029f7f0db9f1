/*
 * Runs the yes/no question about buying the selected house. showPanel() copies the price out of
 * the house, and a later yes charges that copy while finding the house again through the shop's
 * selectedHouse, so the panel has to be set for the same house the shop has selected. The click
 * handlers are static and reach shop, panel and player through their singletons. The answer keys
 * are bound and released as the panel is shown and hidden.
 */
#include "Shop/cHousePanel.h"

#include "Common/cPlayer.h"
#include "Shop/cHouse.h"
#include "Shop/cShop.h"
#include "engine/Ui/AnswerKeys.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <string>

using namespace Engine;

cHousePanel::cHousePanel(cView* _parent) : cBorder(_parent)
{
    ENGINE_TRY
        yesButton = new cTextAnimButton(this);
        yesButton->setUnclickHandler(&cHousePanel::onYes);
        noButton = new cAnimButton(this);
        noButton->setUnclickHandler(&cHousePanel::onNo);
        textType0 = new cTextLine(this);
        textType1 = new cTextLine(this);
    ENGINE_CATCH("cHousePanel::cHousePanel(cView* _parent)")
}

// The keys are released here as well as in hid(), so a panel destroyed while it is shown leaves no
// binding to its buttons.
cHousePanel::~cHousePanel() noexcept { UI::unbindAnswerKeys(yesButton, noButton); }

cView* cHousePanel::make(cView* _shop)
{
    ENGINE_TRY
        // Only a shop that failed half-way leaves its panel behind: one shop exists at a time.
        if (cHousePanel* previous = getInstance())
            Engine::cView::deleteView(previous);
        return new cHousePanel(_shop);
    ENGINE_CATCH("cView* cHousePanel::make(cView* _shop)")
}

void cHousePanel::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        iXML* yes = nullptr;
        if (xml_doc->get("YesButton", yes) && yes)
            yesButton->loadXML(yes);
        // Called even when the node has no "YesButton": the tag then gets no star but still learns
        // its button, without which price.show() would do nothing.
        price.attach(yesButton, yes);
        UI::loadFromChild(xml_doc, "NoButton", noButton);
        UI::loadFromChild(xml_doc, "TextType0", textType0);
        UI::loadFromChild(xml_doc, "TextType1", textType1);
        iXML* faces = nullptr;
        if (xml_doc->get("ElementFaces", faces) && faces) {
            const UInt count = faces->getNodeCount();
            // Faces are found by name, not by position: with three child nodes the loop asks for
            // FaceColor0 to FaceColor2. A missing number is skipped, and the faces after it move
            // down a place in the vector.
            for (UInt i = 0; i < count; ++i) {
                iXML* face = nullptr;
                if (faces->get("FaceColor" + std::to_string(i), face) && face) {
                    cPicture* picture = new cPicture(this);
                    picture->loadXML(face);
                    elementFaces.push_back(picture);
                }
            }
        }
        // Neither text is right until setHouse() knows the type of the house, so both start
        // hidden.
        textType0->hide();
        textType1->hide();
        for (cPicture* face : elementFaces)
            face->hide();
    ENGINE_CATCH("void cHousePanel::loadXML(iXML* xml_doc)")
}

// The house is read before the panel is shown, so the panel appears with the price already laid
// out.
void cHousePanel::showPanel(UInt _index)
{
    ENGINE_TRY
        setHouse(_index);
        show();
    ENGINE_CATCH("void cHousePanel::showPanel(UInt _index)")
}

void cHousePanel::setHouse(UInt _index)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        // findHouse() hands back the interface, while the stars cost and the type belong to
        // cHouse, hence the cast. Without a shop or a matching house the price and texts stay as
        // they were.
        const cHouse* house = shop ? dynamic_cast<const cHouse*>(shop->findHouse(_index)) : nullptr;
        if (!house)
            return;
        cost = house->getStarsCost();
        color = house->getHouseColor();
        level = house->getHouseLevel();
        upgrade = house->getHouseUpgrade();
        if (house->getHouseType() == 0) {
            textType0->show();
            textType1->hide();
        } else {
            textType0->hide();
            textType1->show();
        }
        price.show(std::to_wstring(cost));
        for (cPicture* face : elementFaces)
            face->hide();
    ENGINE_CATCH("void cHousePanel::setHouse(UInt _index)")
}

void cHousePanel::hidePanel() { hide(); }

void cHousePanel::showed()
{
    ENGINE_TRY
        cBorder::showed();
        UI::bindAnswerKeys(yesButton, noButton, true);
    ENGINE_CATCH("void cHousePanel::showed()")
}

void cHousePanel::hid()
{
    ENGINE_TRY
        cBorder::hid();
        UI::unbindAnswerKeys(yesButton, noButton);
    ENGINE_CATCH("void cHousePanel::hid()")
}

// Takes the payment in a fixed order: every check comes first, then the stars are taken, the house
// is built, and the shop regroups and refreshes its houses last, when the new one already stands.
void cHousePanel::onYes(cView*)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        cHousePanel* panel = getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (!shop || !panel || !player || !shop->houseSelected)
            return;
        const ULong stars = player->getStars();
        // Checked before the subtraction, which is unsigned and would wrap round: 5 stars less a
        // price of 7 would become a huge sum. Exactly 7 stars are enough and leave 0. On a refusal
        // the selection is kept.
        if (stars < panel->cost) {
            shop->playNotEnoughStarsAnimation();
            return;
        }
        // Looked up before the stars are taken, so a selection that matches no house costs
        // nothing.
        cHouse* house = dynamic_cast<cHouse*>(shop->findHouse(shop->selectedHouse));
        if (!house)
            return;
        player->setStars(stars - panel->cost);
        house->build();
        shop->regroupHouses();
        shop->update();
    ENGINE_CATCH("void cHousePanel::onYes(cView* _sender)")
}

void cHousePanel::onNo(cView*)
{
    ENGINE_TRY
        cShop* shop = cShop::getInstance();
        if (shop && shop->houseSelected) {
            // The house must be found before the selection is cleared below, since selectedHouse
            // is the way to it.
            if (cHouse* house = dynamic_cast<cHouse*>(shop->findHouse(shop->selectedHouse)))
                house->unhovered();
            // The 0 does not mean "none" by itself; houseSelected is what both handlers test.
            shop->selectedHouse = 0;
            shop->houseSelected = false;
        }
        if (cHousePanel* panel = getInstance())
            panel->hidePanel();
    ENGINE_CATCH("void cHousePanel::onNo(cView* _sender)")
}
