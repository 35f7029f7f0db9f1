/*
 * Sells a fixed number of steps for stars and delivers them to the level's time bar. The Yes
 * button charges the player and sends an effect flying to the bar; onEffect() credits the steps on
 * arrival, or at once when no effect can fly. The step count travels as a heap-allocated number
 * that onEffect() frees, so it must be passed there exactly once. Opening the panel refreshes the
 * star count and binds the keys, and closing it unbinds them.
 */
#include "Game/cBuyStepsPanel.h"

#include "Common/cGameSounds.h"
#include "Common/cMoveTask.h"
#include "Common/cPlayer.h"
#include "Effects/cAnimatedControl.h"
#include "Effects/cEffectsManager.h"
#include "Game/cLevelLinks.h"
#include "Game/cTimeBar.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/AnswerKeys.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <memory>
#include <string>

using namespace Engine;

namespace {

using cStepsEffect = cAnimatedControl<cPyroEffect>;

const eControl kEscape = eControl(CONTROL_KEY_RELEASED + KEY_ESCAPE);

WString decimal(ULong _value) { return narrowToWide(std::to_string(_value)); }

// Null both when no link is installed and when the link has no bar to give; callers treat the two
// alike.
cTimeBar* levelTimeBar() { return cLevelLinks::getLevelTimeBar ? cLevelLinks::getLevelTimeBar() : nullptr; }

// The flight of bought steps to the time bar. The steps travel with the task:
// they are credited when it arrives, or, should the effect go first (its own
// live time ends, or the registry frees it), when the task goes with it. So
// the stars a purchase took are never lost without its steps.
class cStepsFlight : public cMoveTask {
public:
    // The same pointer serves the finish callback and the destructor, and `credited` decides which
    // of them passes it on.
    cStepsFlight(cControl* _effect, UInt _steps) : cMoveTask(_effect), steps(new UInt(_steps))
    {
        setFinishCallback(&cBuyStepsPanel::onEffect, steps);
    }
    // One flight, one credit.
    cStepsFlight(const cStepsFlight&) = delete;
    // Destroyed before arrival, the flight still credits its steps. Failures are logged, because
    // an exception must not leave a destructor.
    ~cStepsFlight() override
    {
        if (credited)
            return;
        UInt* left = steps;
        sysLogFailuresOf([left] { cBuyStepsPanel::onEffect(left); });
    }
    void finish() override
    {
        ENGINE_TRY
            credited = true;
            cMoveTask::finish();
            // An endless effect would stay on the time bar for good.
            cPyroEffect* effect = dynamic_cast<cPyroEffect*>(target);
            // Written as a negated comparison so that NaN also counts as endless.
            if (effect && !(effect->getLiveTime() > 0.0f))
                discard(effect);
        ENGINE_CATCH("void cStepsFlight::finish()")
    }

private:
    // Owned by the flight until it goes to onEffect(); not to be read after that.
    UInt* steps;
    Bool credited = false;
};

} // namespace

cBuyStepsPanel::cBuyStepsPanel() : cBorder(nullptr)
{
    ENGINE_TRY
        // Frame buttons with a caption, so that the layout can label them.
        backButton = new cTextAnimButton(this);
        yesButton = new cTextAnimButton(this);
        captionText = new cMultilineText(this);
        countText = new cMultilineText(this);
        backButton->setUnclickHandler(&cBuyStepsPanel::onClick);
        yesButton->setUnclickHandler(&cBuyStepsPanel::onBtnClick);
        // The children have to exist by now, since loadXML() fills them and reads their texts
        // back. update() follows because it needs the cost and the count template loaded here.
        loadXML(cResourceManager::getInstance()->getXML("Game/BuyStepsPanel.xml"));
        update();
    ENGINE_CATCH("cBuyStepsPanel::cBuyStepsPanel()")
}

cBuyStepsPanel::~cBuyStepsPanel() noexcept
{
    // Escape would otherwise call into a panel that is gone.
    sysLogFailuresOf([this] {
        ENGINE_TRY
            unbindKeys();
        ENGINE_CATCH("cBuyStepsPanel::~cBuyStepsPanel()")
    });
    countTemplate.clear();
}

void cBuyStepsPanel::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        fromString((*xml_doc)[L"EffectMoveSpeed"], effectMoveSpeed);
        fromString((*xml_doc)[L"Cost"], cost);
        parseUInt((*xml_doc)[L"StepsCount"], stepsCount);
        UI::loadFromChild(xml_doc, "BackButton", backButton);
        UI::loadFromChild(xml_doc, "YesButton", yesButton);
        UI::loadFromChild(xml_doc, "CaptionText", captionText);
        UI::loadFromChild(xml_doc, "CountText", countText);

        // The caption is filled in once, as cost and step count stay fixed after loading: with a
        // cost of 5 and 10 steps, "%e steps for %d" becomes "10 steps for 5".
        WString caption = captionText->getText();
        replaceAll(caption, L"%d", decimal(cost));
        replaceAll(caption, L"%e", decimal(stepsCount));
        captionText->setText(caption, true);

        // Kept with its %d intact, because the star count changes. Once replaced in the shown
        // text, the mark is gone and a later update would have nothing to replace.
        countTemplate = countText->getText();
        WString count = countTemplate;
        const cPlayer* player = cPlayer::getInstance();
        replaceAll(count, L"%d", decimal(player ? player->getStars() : 0));
        countText->setText(count, true);
    ENGINE_CATCH("void cBuyStepsPanel::loadXML( iXML * xml_doc )")
}

void cBuyStepsPanel::update()
{
    ENGINE_TRY
        const cPlayer* player = cPlayer::getInstance();
        const ULong stars = player ? player->getStars() : 0;
        WString count = countTemplate;
        replaceAll(count, L"%d", decimal(stars));
        countText->setText(count, true);
        // Having exactly the price is enough: at a cost of 50, 50 stars enable the button and 49
        // disable it.
        if (stars >= cost)
            yesButton->enable();
        else
            yesButton->disable();
    ENGINE_CATCH("void cBuyStepsPanel::update()")
}

// Either way of showing the panel refreshes it and binds the keys; bindKeys() ignores a second
// call, so the two may overlap.
void cBuyStepsPanel::showed()
{
    ENGINE_TRY
        cBorder::showed();
        update();
        bindKeys();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
    ENGINE_CATCH("void cBuyStepsPanel::showed()")
}

void cBuyStepsPanel::hid()
{
    ENGINE_TRY
        cBorder::hid();
        unbindKeys();
    ENGINE_CATCH("void cBuyStepsPanel::hid()")
}

void cBuyStepsPanel::showTransparently()
{
    ENGINE_TRY
        cBorder::showTransparently();
        update();
        bindKeys();
    ENGINE_CATCH("void cBuyStepsPanel::showTransparently()")
}

void cBuyStepsPanel::hideTransparently()
{
    ENGINE_TRY
        unbindKeys();
        cBorder::hideTransparently();
        if (hideCallback)
            hideCallback();
    ENGINE_CATCH("void cBuyStepsPanel::hideTransparently()")
}

void cBuyStepsPanel::bindKeys()
{
    if (keysBound)
        return;
    // Without an input object the flag stays false, so the next opening tries again.
    if (cInput* input = cInput::getInstance()) {
        input->bind(kEscape, &cBuyStepsPanel::onEscape, this);
        UI::bindAnswerKeys(yesButton, nullptr, true);
        keysBound = true;
    }
}

void cBuyStepsPanel::unbindKeys()
{
    if (!keysBound)
        return;
    // Cleared before the calls below, so a failure in them does not lead to a second unbinding
    // later.
    keysBound = false;
    // The handler is named by the same function and panel pair that bindKeys() registered.
    if (cInput* input = cInput::getInstance())
        input->unbind(kEscape, ControlHandler{&cBuyStepsPanel::onEscape, this});
    UI::unbindAnswerKeys(yesButton, nullptr);
}

// The handler is static, so the panel is found as the parent of the clicked view, and a view other
// than its back button is ignored.
void cBuyStepsPanel::onClick(cView* _self)
{
    ENGINE_TRY
        cBuyStepsPanel* panel = _self ? dynamic_cast<cBuyStepsPanel*>(_self->getParent()) : nullptr;
        if (panel && panel->backButton == _self)
            panel->hideTransparently();
    ENGINE_CATCH("void cBuyStepsPanel::onClick( cView * _self )")
}

void cBuyStepsPanel::onEscape(cView*)
{
    ENGINE_TRY
        // A binding left from an earlier opening must not close what is not open.
        cBuyStepsPanel* panel = getInstance();
        if (panel && panel->isVisible() && panel->getFadeState() != 2)
            panel->hideTransparently();
    ENGINE_CATCH("void cBuyStepsPanel::onEscape( cView * _self )")
}

// Everything that can refuse the purchase is checked before the stars are taken. After that, each
// path leads to onEffect(), directly or through a flight.
void cBuyStepsPanel::onBtnClick(cView* _self)
{
    ENGINE_TRY
        cBuyStepsPanel* panel = getInstance();
        cPlayer* player = cPlayer::getInstance();
        cTimeBar* bar = levelTimeBar();
        // Without a level nothing could take the steps, so nothing is charged.
        if (!panel || !player || !bar)
            return;
        const ULong stars = player->getStars();
        // Checked again here and not left to the button's state, since the unsigned subtraction
        // below would wrap: 3 stars minus a cost of 5 would become a huge balance.
        if (stars < panel->cost)
            return;
        player->setStars(stars - panel->cost);
        player->setLastStars(player->getStars());

        cEffectsManager* registry = cEffectsManager::getInstance();
        cStepsEffect* effect = registry ? registry->createEffect<cStepsEffect>("AppendStepsEffect") : nullptr;
        // A flight that could never arrive would hold the steps back.
        if (effect && !(panel->effectMoveSpeed > 0.0f)) {
            discard(effect);
            effect = nullptr;
        }
        if (effect) {
            effect->show();
            cControl* from = dynamic_cast<cControl*>(_self);
            if (!from)
                from = panel->yesButton;
            // From here the flight answers for the steps, whether it arrives or is destroyed on
            // the way.
            cStepsFlight* flight = new cStepsFlight(effect, panel->stepsCount);
            flight->setFrom(from->getPosition())->setTo(bar->getPosition())->setSpeed(panel->effectMoveSpeed);
            effect->startAnimation(flight);
            effect->start(true, 0.0f, nullptr, nullptr);
        } else {
            // Allocated even though it is used at once, because onEffect() deletes what it is
            // given.
            onEffect(new UInt(panel->stepsCount));
        }
        // Shows the reduced balance and disables the button if another purchase is no longer
        // affordable.
        panel->update();
    ENGINE_CATCH("void cBuyStepsPanel::onBtnClick( cView * _self )")
}

// Takes ownership of the number first, so it is freed on each way out, including when there is no
// bar or a call throws.
void cBuyStepsPanel::onEffect(void* data)
{
    ENGINE_TRY
        std::unique_ptr<UInt> steps(static_cast<UInt*>(data));
        // The level may have ended while the steps flew: then there is nothing to add them to.
        cTimeBar* bar = levelTimeBar();
        if (!steps || !bar)
            return;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("UseTimeBonus");
        // The bar takes its amount as a Float, so 10 steps are appended as 10.0.
        bar->appendTime(Float(*steps), true);
    ENGINE_CATCH("void cBuyStepsPanel::onEffect( void * data )")
}
