/*
 * Shows one achievement at a time on a panel that moves by itself. The constructor makes the
 * fields and loads the layout, timings and offsets from the document; showing fills the fields
 * from the manager's record and restarts the timer. From then on each process call works out the
 * position from the elapsed time alone, through slide in, rest and slide out, and finally hides
 * and disables the panel.
 */
#include "MainMenu/cAchievementPopup.h"

#include "Common/cGameSounds.h"
#include "Game/cGame.h"
#include "MainMenu/cAchievementManager.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {
const char* const kDocument = "Achivments/AchievementsPopup.xml";
// The longest each phase of the popup lasts.
constexpr Engine::Float kLongest = 10.0f;
}

cAchievementPopup::cAchievementPopup(cView* _parent) : cBorder(nullptr)
{
    ENGINE_TRY
        (void)_parent;
        // The fields must exist before loadXML, which loads the document's child elements into
        // them.
        nameField = new cMultilineText(this);
        textField1 = new cMultilineText(this);
        textField2 = new cMultilineText(this);
        iconField = new cPicture(this);
        iXML* document = cResourceManager::getInstance()->getXML(kDocument);
        loadXML(document);
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
    ENGINE_CATCH("cAchievementPopup::cAchievementPopup( cView * _parent )")
}

cAchievementPopup::~cAchievementPopup() noexcept(false) {}

void cAchievementPopup::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        // Tips wait while the popup is up: it must go within seconds.
        DocumentNumbers::readWithin(xml_doc, L"time_show", timeShow, 0.0f, kLongest, "AchievementPopup");
        DocumentNumbers::readWithin(xml_doc, L"time_display", timeDisplay, 0.0f, kLongest, "AchievementPopup");
        DocumentNumbers::readWithin(xml_doc, L"time_showdown", timeShowdown, 0.0f, kLongest, "AchievementPopup");
        fromString(xml[L"game_offset"], gameOffset);
        fromString(xml[L"hiding_offset"], hidingOffset);
        UI::loadFromChild(xml_doc, "FieldIcon", iconField);
        UI::loadFromChild(xml_doc, "FieldText1", textField1);
        UI::loadFromChild(xml_doc, "FieldText2", textField2);
        UI::loadFromChild(xml_doc, "FieldName", nameField);
        // Kept as the fixed base of the slide: process computes every position from it, so moving
        // the panel adds up no error.
        restingPosition = getPosition();
        // Without an offset in the document the panel slides by its own height. At a height of 120
        // it starts 120 above its resting place.
        if (hidingOffset == Vector2())
            hidingOffset = Vector2(0.0f, getSize().y);
    ENGINE_CATCH("void cAchievementPopup::loadXML( iXML * xml_doc )")
}

void cAchievementPopup::show(const eAchievement& _achiev)
{
    ENGINE_TRY
        timer = 0.0f;
        // Stands in when there is no manager, so the fields are emptied instead of keeping the
        // previous achievement. It is declared outside the expression because `record` refers to
        // it.
        const sAchievement empty;
        cAchievementManager* manager = cAchievementManager::getInstance();
        const sAchievement& record = manager ? manager->getAchievementInfo(_achiev) : empty;
        nameField->setText(record.caption, false);
        textField1->setText(record.text, false);
        textField2->setText(WString(), false);
        iconField->setPicture(record.icon);
        // Named with its class because the show declared here takes an id and hides the inherited
        // one.
        cView::show();
        enable();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playAchievementGet();
    ENGINE_CATCH("void cAchievementPopup::show( const eAchievement& _achiev )")
}

void cAchievementPopup::process()
{
    ENGINE_TRY
        cBorder::process();
        if (const cTimer* clock = cTimer::getInstance())
            timer += clock->getDelta();
        // Chosen anew each frame, so the panel follows when the game screen appears or goes while
        // it is up.
        Vector2 base = restingPosition;
        const cGame* game = cGame::getInstance();
        if (game && game->isVisible())
            base += gameOffset;
        const Float t = timer;
        if (t < timeShow) {
            // The cube makes it start slowly and arrive fast. With a timeShow of 1, at 0.5 s u is
            // 0.5 and 1 - 0.125 leaves 0.875 of the offset still to cover. A timeShow of 0 does
            // not enter this branch, so nothing is divided by zero.
            const Float u = t / timeShow;
            setPosition(base - hidingOffset * (1.0f - u * u * u));
            return;
        }
        if (t <= timeShow + timeDisplay) {
            setPosition(base);
            return;
        }
        // Linear on the way out. With the default times 1, 3 and 0.16, at 4.08 s k is 0.08 / 0.16
        // = 0.5, half the offset. At k of 1 or more the slide is over.
        const Float k = (t - timeShow - timeDisplay) / timeShowdown;
        if (k < 1.0f) {
            setPosition(base - hidingOffset * k);
            return;
        }
        // Once hidden, the popup no longer makes the manager refuse the next achievement.
        hide();
        disable();
    ENGINE_CATCH("void cAchievementPopup::process()")
}
