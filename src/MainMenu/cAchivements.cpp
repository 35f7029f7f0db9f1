/*
 * Builds and runs the screen that lists the achievements. Loading reads one hidden prototype row,
 * then copies it for each record the achievement manager holds and gives the copy that record's
 * id, texts and icon. Whether a row looks open is not decided then but each time the screen is
 * shown, from the current player. The Back button and Escape end in the same handler, and the key
 * is bound only between enabling and disabling.
 */
#include "MainMenu/cAchivements.h"

#include "Common/cPlayer.h"
#include "Common/cScrollableList.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cMenuLinks.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {
// The same control is used to bind and to unbind, so the two calls cannot drift apart.
const eControl kAchievementsEscape = eControl(KEY_ESCAPE);
}

cAchivements::cAchivementPanel::cAchivementPanel(cView* _parent) : cListItem<cPicture>(_parent)
{
    ENGINE_TRY
        icon = new cPicture(this);
        infoText = new cMultilineText(this);
        captionText = new cTextLine(this);
    ENGINE_CATCH("cAchivements::cAchivementPanel::cAchivementPanel( cView * _parent )")
}

// The child pointers and the background list are not taken over from the prototype: each child is
// copied and attached to this row, so that changing one row's text or icon leaves the prototype
// and the other rows as they are.
cAchivements::cAchivementPanel::cAchivementPanel(const cAchivementPanel& _prototype)
    : cListItem<cPicture>(_prototype), id(_prototype.id)
{
    ENGINE_TRY
        icon = new cPicture(*_prototype.icon);
        icon->setParent(this);
        infoText = new cMultilineText(*_prototype.infoText);
        infoText->setParent(this);
        captionText = new cTextLine(*_prototype.captionText);
        captionText->setParent(this);
        for (cPicture* background : _prototype.backgrounds) {
            auto* copy = new cPicture(*background);
            copy->setParent(this);
            backgrounds.push_back(copy);
        }
    ENGINE_CATCH("cAchivements::cAchivementPanel::cAchivementPanel( const cAchivementPanel& _prototype )")
}

cAchivements::cAchivementPanel::~cAchivementPanel() noexcept(false) {}

void cAchivements::cAchivementPanel::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cListItem<cPicture>::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "AchivIcon", icon);
        UI::loadFromChild(xml_doc, "InfoText", infoText);
        UI::loadFromChild(xml_doc, "CaptionText", captionText);
        // The number of backgrounds is open: each Background element adds one picture, and the
        // copy constructor later repeats them for every row.
        UI::forEachChildOf(xml_doc, "Background", [this](iXML* _child) {
            auto* background = new cPicture(this);
            background->loadXML(_child);
            backgrounds.push_back(background);
        });
        update();
    ENGINE_CATCH("void cAchivements::cAchivementPanel::loadXML( iXML * xml_doc )")
}

eAchievement cAchivements::cAchivementPanel::getId() const { return id; }
void cAchivements::cAchivementPanel::setId(eAchievement _id) { id = _id; }

void cAchivements::cAchivementPanel::setInfoText(const WString& _text)
{
    ENGINE_TRY
        infoText->setText(_text, true);
    ENGINE_CATCH("void cAchivements::cAchivementPanel::setInfoText( const WString& _text )")
}

void cAchivements::cAchivementPanel::setCaptionText(const WString& _text)
{
    ENGINE_TRY
        captionText->setText(_text);
    ENGINE_CATCH("void cAchivements::cAchivementPanel::setCaptionText( const WString& _text )")
}

void cAchivements::cAchivementPanel::setIcon(const String& _picture)
{
    ENGINE_TRY
        icon->setPicture(_picture);
    ENGINE_CATCH("void cAchivements::cAchivementPanel::setIcon( const String& _picture )")
}

void cAchivements::cAchivementPanel::setOpened(Bool _opened)
{
    ENGINE_TRY
        // The medal shows in both looks, in the frame of the row's look: an
        // achievement not earned yet shows its own medal locked.
        setAnimFrame(_opened ? 0 : 1);
        icon->setAnimFrame(_opened ? 0 : 1);
        icon->show();
    ENGINE_CATCH("void cAchivements::cAchivementPanel::setOpened( Bool _opened )")
}

// Nothing to refresh in a row: the setters and setOpened change its look directly.
void cAchivements::cAchivementPanel::update() {}

cAchivements::cAchivements(cView* _parent) : cBack(_parent)
{
    ENGINE_TRY
        backButton = new cAnimButton(this);
        // Button, prototype and list must exist before loadXML, which loads their elements into
        // them and then copies the prototype.
        prototype = new cAchivementPanel(this);
        list = new cScrollableList(this);
        backButton->setUnclickHandler(&onButtonClick);
        iXML* document = cResourceManager::getInstance()->getXML("MainMenu/Achivements.xml");
        loadXML(document);
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
    ENGINE_CATCH("cAchivements::cAchivements( cView * _parent )")
}

cAchivements::~cAchivements() noexcept
{
    // Covers a screen destroyed while still enabled: the input would otherwise keep a handler with
    // a pointer to a dead object.
    if (cInput* input = cInput::getInstance())
        input->unbind(kAchievementsEscape, ControlHandler{&onBack, this});
}

void cAchivements::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "BackButton", backButton);
        UI::loadFromChild(xml_doc, "List", list);
        UI::loadFromChild(xml_doc, "AchivementPanel", prototype);
        // Only a pattern for the rows, so it must not appear itself. The copies are shown one by
        // one below.
        prototype->hide();
        // The rows come from the manager, so it has to exist before this screen is made; without
        // it the list stays empty.
        const cAchievementManager* manager = cAchievementManager::getInstance();
        if (!manager)
            return;
        for (Int m = 0; m < ACHIEVE_COUNT; ++m) {
            const sAchievement& record = manager->getAchievementInfo(eAchievement(m));
            // A record that the data did not describe carries the id ACHIEVE_COUNT and gets no
            // row. With 11 ids and two missing elements, the list has 9 rows.
            if (record.id >= ACHIEVE_COUNT)
                continue;
            auto* panel = new cAchivementPanel(*prototype);
            panel->setId(record.id);
            panel->setInfoText(record.text);
            panel->setCaptionText(record.caption);
            panel->setIcon(record.icon);
            // Shown before it joins the list, which hides the rows outside its window.
            panel->show();
            // Each row goes into both: the list scrolls it, while `panels` lets this class reach
            // it by type to set its look.
            list->addItem(panel);
            panels.push_back(panel);
        }
    ENGINE_CATCH("void cAchivements::loadXML( iXML * xml_doc )")
}

void cAchivements::update()
{
    ENGINE_TRY
        for (cAchivementPanel* panel : panels)
            panel->update();
    ENGINE_CATCH("void cAchivements::update()")
}

void cAchivements::showed()
{
    ENGINE_TRY
        if (!visibleFlag) {
            // The rest of the work is left to the call that the show event brings, so it is not
            // done twice.
            show();
            return;
        }
        cBack::showed();
        // The list hides the rows outside its window only while it is shown,
        // and these rows were added while the screen was hidden; it shows them
        // again when a scroll brings them in.
        const cRect window = list->getMask()->getRect();
        for (cAchivementPanel* panel : panels) {
            const cRect row = panel->getRect();
            // A row that only touches the edge counts as outside. For a window from 100 to 400, a
            // row from 40 to 100 is hidden and one from 41 to 101 stays.
            if (row.bottom <= window.top || row.top >= window.bottom)
                panel->hide();
        }
        // While this screen is visible the manager also refuses new openings, so the popup does
        // not come back over it.
        if (cAchievementManager* achievements = cAchievementManager::getInstance())
            achievements->hideAchievements();
        // Each panel by its own id, so a record missing from the data shifts no look.
        if (const cPlayer* player = cPlayer::getInstance())
            for (cAchivementPanel* panel : panels)
                panel->setOpened(player->isAchieveTaked(UInt(panel->getId())));
        update();
    ENGINE_CATCH("void cAchivements::showed()")
}

void cAchivements::onButtonClick(cView* _sender)
{
    ENGINE_TRY
        cAchivements* screen = getInstance();
        // The handler is static and finds the screen through the singleton; comparing the sender
        // lets only the Back button close it.
        if (screen && _sender == screen->backButton)
            onBack(screen);
    ENGINE_CATCH("void cAchivements::onButtonClick( cView * _sender )")
}

// Used as the button's action and as the Escape handler. The argument is ignored, and the menu
// link is tested because it may be unset.
void cAchivements::onBack(cView*)
{
    ENGINE_TRY
        if (cAchivements* screen = getInstance())
            screen->hide();
        if (cMenuLinks::showMainMenu)
            cMenuLinks::showMainMenu();
    ENGINE_CATCH("void cAchivements::onBack( cView * _screen )")
}

void cAchivements::enabled()
{
    ENGINE_TRY
        cBack::enabled();
        // The handler and this pointer given here must be the same pair that disabled and the
        // destructor pass to unbind.
        if (cInput* input = cInput::getInstance())
            input->bind(kAchievementsEscape, &onBack, this);
    ENGINE_CATCH("void cAchivements::enabled()")
}

void cAchivements::disabled()
{
    // Released before the base class is disabled, the reverse of the order in enabled, so Escape
    // does not close a screen that is no longer active.
    ENGINE_TRY
        if (cInput* input = cInput::getInstance())
            input->unbind(kAchievementsEscape, ControlHandler{&onBack, this});
        cBack::disabled();
    ENGINE_CATCH("void cAchivements::disabled()")
}
