/*
 * Shows a row of screenshots on a roll that is moved sideways by arrow buttons, map buttons or
 * dragging, with a text and a caption for the current one. Every way of moving ends in
 * scrollToScreen(), which picks the screen, updates the buttons and texts and sets up a move that
 * process() carries out frame by frame. A drag runs from onRollPress() through onMouse() to
 * onRollRelease(), sharing the state kept in the instance. Mouse handlers stay bound for the life
 * of the screen, the Escape handler only while it is enabled.
 */
#include "MainMenu/cMoreGames.h"

#include "Common/cUrlButton.h"
#include "MainMenu/cAchievementManager.h"
#include "MainMenu/cMenuLinks.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

namespace {

const eControl kEscapeReleased = eControl(KEY_ESCAPE);
const eControl kLeftReleased = CONTROL_MOUSE_RELEASED;
constexpr Float kScrollTime = 0.3f;

// Moves a control horizontally, keeping its y.
void placeX(cControl* _control, Float _x)
{
    _control->setPosition(Vector2(_x, _control->getPosition().y));
}

} // namespace

cMoreGames::cMoreGames(cView* _parent) : cBack(_parent)
{
    ENGINE_TRY
        returnButton = new cTextAnimButton(this);
        prevButton = new cTextAnimButton(this);
        nextButton = new cTextAnimButton(this);
        roll = new cButtonPrototype(this);
        // Takes the presses that begin a drag. It is loaded from the same node as the roll but is
        // not moved with it, so the area to press stays put while the roll travels.
        dragCatcher = new cButtonPrototype(this);
        iXML* document = cResourceManager::getInstance()->getXML("MainMenu/MoreGames.xml");
        loadXML(document);
        if (auto* resource = dynamic_cast<iResource*>(document))
            resource->release();
        returnButton->setUnclickHandler(&onOk);
        prevButton->setUnclickHandler(&onNavigate);
        nextButton->setUnclickHandler(&onNavigate);
        dragCatcher->setClickHandler(&onRollPress);
        if (cInput* input = cInput::getInstance()) {
            // These two stay bound until the destructor. The release comes from the input and not
            // from the catcher, so a drag can also end with the cursor outside it.
            input->bindMouse(&onMouse, this);
            input->bind(kLeftReleased, &onRollRelease, this);
        }
        // Puts the first screen in order before the first frame: its texts shown, the previous
        // button hidden and its map button disabled.
        if (screenCount > 0)
            scrollToScreen(0);
    ENGINE_CATCH("cMoreGames::cMoreGames( cView * _parent )")
}

cMoreGames::~cMoreGames() noexcept
{
    unbindInput();
}

// Each handler is removed together with the instance it was bound with, so the input keeps no
// pointer to a destroyed screen. Escape is included in case the screen goes while still enabled.
void cMoreGames::unbindInput()
{
    if (cInput* input = cInput::getInstance()) {
        input->unbindMouse(&onMouse, this);
        input->unbind(kLeftReleased, ControlHandler{&onRollRelease, this});
        input->unbind(kEscapeReleased, ControlHandler{&onOk, this});
    }
}

void cMoreGames::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "ReturnButton", returnButton);
        UI::loadFromChild(xml_doc, "PrevButton", prevButton);
        UI::loadFromChild(xml_doc, "NextButton", nextButton);
        // The home position and the width of one step come from the roll's own layout. They must
        // be read before loadScreenshots(), which places the pictures by them.
        if (UI::loadFromChild(xml_doc, "DragableRoll", roll)) {
            homeX = roll->getPosition().x;
            homeY = roll->getPosition().y;
            step = roll->getSize().x;
            UI::loadFromChild(xml_doc, "DragableRoll", dragCatcher);
        }
        // The order matters: both of these loaders set screenCount, and loadRollMap() then makes
        // one button for each screen counted.
        loadScreenshots(xml_doc);
        loadInfos(xml_doc);
        loadRollMap(xml_doc);
    ENGINE_CATCH("void cMoreGames::loadXML( iXML * xml_doc )")
}

void cMoreGames::loadScreenshots(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* group = nullptr;
        if (!xml_doc->get("Screenshots", group))
            return;
        screenCount = group->getNodeCount();
        for (UInt i = 0; i < screenCount; ++i) {
            iXML* child = nullptr;
            if (!group->get(i, child) || !child)
                continue;
            auto* screenshot = new cBorder(roll);
            screenshot->loadXML(child);
            if (auto* link = UI::newFromChild<cUrlButton>(child, "Button", screenshot))
                link->setUnclickHandler(&onClickUrlButton);
            // Each picture sits one roll width after the one before. With homeX 100 and step 600
            // they stand at 100, 700 and 1300. The place follows the node's index, so a skipped
            // node leaves a gap.
            screenshot->setPosition(Vector2(homeX + step * Float(i), homeY));
            screenshots.push_back(screenshot);
        }
    ENGINE_CATCH("void cMoreGames::loadScreenshots( iXML * xml_doc )")
}

// Makes a hidden text and a hidden caption for each entry, always as a pair, so the same index in
// both lists belongs to the same screen.
void cMoreGames::loadInfos(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* group = nullptr;
        if (!xml_doc->get("ScreenInfos", group))
            return;
        // Replaces the count taken from the screenshots. It counts nodes, including those skipped
        // below, so the lists can be shorter than it.
        screenCount = group->getNodeCount();
        iXML* infoPattern = nullptr;
        iXML* captionPattern = nullptr;
        // Both patterns are optional: without one the text is created with no layout loaded from a
        // pattern.
        xml_doc->get("ScreenInfoPattern", infoPattern);
        xml_doc->get("ScreenCaptionPattern", captionPattern);
        for (UInt i = 0; i < screenCount; ++i) {
            iXML* child = nullptr;
            if (!group->get(i, child) || !child)
                continue;
            auto* info = new cMultilineText(this);
            if (infoPattern)
                info->loadXML(infoPattern);
            info->setText((*child)[L"String"], true);
            info->hide();
            infos.push_back(info);
            auto* caption = new cMultilineText(this);
            if (captionPattern)
                caption->loadXML(captionPattern);
            caption->setText((*child)[L"CaptionString"], true);
            caption->hide();
            captions.push_back(caption);
        }
    ENGINE_CATCH("void cMoreGames::loadInfos( iXML * xml_doc )")
}

// Lays out one small button per screen, all loaded from the map's first child, in a row centred on
// the map's position.
void cMoreGames::loadRollMap(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* map = nullptr;
        iXML* proto = nullptr;
        if (!xml_doc->get("RollMap", map) || !map->get(0, proto) || !proto)
            return;
        Vector2 position;
        Vector2 size;
        Float margin = 0.0f;
        fromString((*map)[L"position"], position);
        fromString((*proto)[L"size"], size);
        fromString((*map)[L"margin"], margin);
        const Float n = Float(screenCount);
        // Half the width of the whole row. With 3 buttons 20 wide, a margin of 10 and the map at x
        // 400, it is (20 + 60) / 2 = 40, so the buttons start at 360, 390 and 420 and the row ends
        // at 440.
        const Float half = ((n - 1.0f) * margin + n * size.x) * 0.5f;
        const Float left = position.x - half;
        for (UInt i = 0; i < screenCount; ++i) {
            auto* button = new cAnimButton(this);
            button->loadXML(proto);
            button->setPosition(Vector2(left + (size.x + margin) * Float(i), position.y));
            button->setUnclickHandler(&onNavigate);
            mapButtons.push_back(button);
        }
    ENGINE_CATCH("void cMoreGames::loadRollMap( iXML * xml_doc )")
}

// The single place where the current screen changes. An index out of range is clamped, so callers
// may pass current - 1 or current + 1 unchecked: -1 becomes 0, and 5 of 3 screens becomes 2.
void cMoreGames::scrollToScreen(Int _index)
{
    ENGINE_TRY
        if (screenCount == 0)
            return;
        const Int last = Int(screenCount) - 1;
        current = UInt(_index < 0 ? 0 : (_index > last ? last : _index));
        if (current == UInt(last))
            nextButton->hide();
        else
            nextButton->show();
        if (current != 0)
            prevButton->show();
        else
            prevButton->hide();
        // A null sender makes onNavigate() enable all map buttons and choose nothing. It has to
        // run before the current button is disabled, or it would enable that one again.
        onNavigate(nullptr);
        if (current < mapButtons.size())
            mapButtons[current]->disable();
        // Starts from where the roll is now, so a move that interrupts another one or follows a
        // drag does not jump.
        startX = roll->getPosition().x;
        // The roll moves left to bring later screens in: with homeX 100 and step 600, screen 2
        // puts it at -1100.
        targetX = homeX - step * Float(current);
        duration = kScrollTime;
        elapsed = 0.0f;
        animating = true;
        for (size_t k = 0; k < infos.size(); ++k) {
            if (k == current) {
                infos[k]->show();
                if (k < captions.size())
                    captions[k]->show();
            } else {
                infos[k]->hide();
                if (k < captions.size())
                    captions[k]->hide();
            }
        }
    ENGINE_CATCH("void cMoreGames::scrollToScreen( Int _index )")
}

// Switches the screenshots off during a drag and on again afterwards. Allowing input also scrolls
// to the current screen, so that call always restarts a move.
void cMoreGames::forbidUserInput(Bool _forbid)
{
    ENGINE_TRY
        for (cBorder* screenshot : screenshots) {
            if (_forbid)
                screenshot->disable();
            else
                screenshot->enable();
        }
        if (!_forbid)
            scrollToScreen(Int(current));
    ENGINE_CATCH("void cMoreGames::forbidUserInput( Bool _forbid )")
}

void cMoreGames::process()
{
    ENGINE_TRY
        cBack::process();
        // A drag holds the animation where it is, leaving onMouse() alone to place the roll. The
        // release then sets up a new move.
        if (!roll || dragging || !animating)
            return;
        if (const cTimer* clock = cTimer::getInstance())
            elapsed += clock->getDelta();
        // scrollToScreen() sets duration before it sets animating, so the divisor is kScrollTime
        // here.
        const Float t = elapsed / duration;
        // The square root makes the roll start fast and slow down: after 0.075 of 0.3 seconds t is
        // 0.25 and half the way is done. Capping t at 1 keeps a long frame from carrying the roll
        // past its target.
        placeX(roll, startX + std::sqrt(t > 1.0f ? 1.0f : t) * (targetX - startX));
        if (t > 1.0f) {
            animating = false;
            // Restarts a move towards the same target, which it has reached: the
            // roll was placed first, so the new move starts there and stays still.
            forbidUserInput(false);
        }
    ENGINE_CATCH("void cMoreGames::process()")
}

// Handles both arrows and the map buttons. scrollToScreen() calls it back with null, which matches
// no button and so can't start another scroll.
void cMoreGames::onNavigate(cView* _sender)
{
    ENGINE_TRY
        cMoreGames* screen = getInstance();
        if (!screen)
            return;
        if (_sender && _sender == screen->nextButton) {
            screen->scrollToScreen(Int(screen->current) + 1);
            return;
        }
        if (_sender && _sender == screen->prevButton) {
            screen->scrollToScreen(Int(screen->current) - 1);
            return;
        }
        for (size_t k = 0; k < screen->mapButtons.size(); ++k) {
            if (_sender && screen->mapButtons[k] == _sender) {
                screen->scrollToScreen(Int(k));
                return;
            }
            screen->mapButtons[k]->enable();
        }
    ENGINE_CATCH("void cMoreGames::onNavigate( cView * _sender )")
}

// Outside a drag it only remembers the cursor's x, which onRollPress() takes as the start. During
// a drag it moves the roll by the distance since the last event.
void cMoreGames::onMouse(eControl, Int, cView*)
{
    ENGINE_TRY
        cMoreGames* screen = getInstance();
        const cLogic* logic = cLogic::getInstance();
        if (!screen || !logic)
            return;
        const Float x = logic->getCursorPos().x;
        if (!screen->dragging) {
            screen->pressX = x;
            return;
        }
        const Float dx = x - screen->lastX;
        if (std::fabs(dx) > 0.0f) {
            // Releasing over a link button must not follow it after a drag.
            screen->forbidUserInput(true);
            // Only a real horizontal move is remembered, so a purely vertical one before the
            // release does not erase the direction of the drag.
            screen->lastStep = dx;
        }
        placeX(screen->roll, screen->roll->getPosition().x + dx);
        screen->lastX = x;
    ENGINE_CATCH("void cMoreGames::onMouse( eControl _control, Int _value, cView * _view )")
}

void cMoreGames::onRollPress(cView*)
{
    ENGINE_TRY
        cMoreGames* screen = getInstance();
        if (!screen || !screen->returnButton->isEnabled())
            return;
        screen->dragging = true;
        // Begins at the last position seen before the press, so the first move adds just the
        // distance since then.
        screen->lastX = screen->pressX;
        screen->lastStep = 0.0f;
    ENGINE_CATCH("void cMoreGames::onRollPress( cView * _sender )")
}

// Called for releases that ended no drag as well, hence the check of dragging. After a drag the
// screenshots stay disabled until process() finishes the move, so the links answer again only once
// the roll has settled.
void cMoreGames::onRollRelease(cView*)
{
    ENGINE_TRY
        cMoreGames* screen = getInstance();
        if (!screen || !screen->dragging)
            return;
        screen->dragging = false;
        // A press without movement chooses no new screen. It resumes the way to the current one,
        // which the press may have interrupted.
        if (screen->lastStep == 0.0f) {
            screen->forbidUserInput(false);
            return;
        }
        // Guards the division below against a roll without width.
        if (screen->step == 0.0f)
            return;
        const Float s = screen->lastStep > 0.0f ? 1.0f : -1.0f;
        const Float rollX = screen->roll->getPosition().x;
        // The last direction decides, not the nearest screen. With homeX 100, step 600 and screen
        // 1 at rest at -500, a drag left to -600 gives about 2.17, so screen 2, and a drag right
        // to -400 gives about 0.83, so screen 0.
        const Float index = (screen->homeX - rollX - s * screen->step * 0.5f) / screen->step + 0.5f;
        screen->scrollToScreen(Int(std::trunc(index)));
    ENGINE_CATCH("void cMoreGames::onRollRelease( cView * _view )")
}

// Serves both the return button and Escape. The link is checked because it is null while no main
// menu exists.
void cMoreGames::onOk(cView*)
{
    ENGINE_TRY
        if (cMoreGames* screen = getInstance())
            screen->hide();
        if (cMenuLinks::showMainMenu)
            cMenuLinks::showMainMenu();
    ENGINE_CATCH("void cMoreGames::onOk( cView * _sender )")
}

void cMoreGames::onClickUrlButton(cView*) {}

void cMoreGames::enabled()
{
    ENGINE_TRY
        cBack::enabled();
        // Bound only while the screen is enabled, so that Escape pressed elsewhere in the menu
        // does not reach onOk().
        if (cInput* input = cInput::getInstance())
            input->bind(kEscapeReleased, &onOk, this);
        if (cAchievementManager* achievements = cAchievementManager::getInstance())
            achievements->hideAchievements();
    ENGINE_CATCH("void cMoreGames::enabled()")
}

void cMoreGames::disabled()
{
    ENGINE_TRY
        if (cInput* input = cInput::getInstance())
            input->unbind(kEscapeReleased, ControlHandler{&onOk, this});
        cBack::disabled();
    ENGINE_CATCH("void cMoreGames::disabled()")
}
