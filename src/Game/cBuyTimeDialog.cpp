/*
 * Sells packs of level time for the player's stars. Loading builds one button per pack and files
 * its amount and price under the button's pointer, which the shared click handler then uses to
 * find what was pressed. A purchase takes the stars first, then hands a heap count of time either
 * to a flight towards the time bar or, when no flight can be made, straight to onEffect. Both
 * routes end in onEffect, which adds the time and frees the count. Prices are compared with the
 * player's stars again after a load, a show, an enable and a purchase.
 */
#include "Game/cBuyTimeDialog.h"

#include "Common/cApplication.h"
#include "Common/cGameSounds.h"
#include "Common/cMoveTask.h"
#include "Common/cPlayer.h"
#include "Common/cScrollableList.h"
#include "Effects/cAnimatedControl.h"
#include "Effects/cEffectsManager.h"
#include "Game/cCompositeButton.h"
#include "Game/cCurrencyText.h"
#include "Game/cLevelLinks.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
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

using cTimeEffect = cAnimatedControl<cPyroEffect>;

// The accessor is itself a pointer that may be unset, so it is tested before the call. Callers
// must expect null.
cTimeBar* levelTimeBar() { return cLevelLinks::getLevelTimeBar ? cLevelLinks::getLevelTimeBar() : nullptr; }

// The flight of a bought pack to the time bar. The time travels with the task:
// it is added when the flight arrives, or, should the effect go first, when the
// task goes with it, so the stars paid are never lost without their time.
class cTimeFlight : public cMoveTask {
public:
    // The count is allocated before the body runs, so the callback and the member hold the same
    // pointer. One delivery frees it for both.
    cTimeFlight(cControl* _effect, UInt _packs) : cMoveTask(_effect), packs(new UInt(_packs))
    {
        setFinishCallback(&cBuyTimeDialog::onEffect, packs);
    }
    // A copy would share the count and deliver it a second time after it was freed.
    cTimeFlight(const cTimeFlight&) = delete;
    ~cTimeFlight() override
    {
        // After an arrival the callback has already freed the count, so it must not be touched
        // here.
        if (arrived)
            return;
        UInt* left = packs;
        sysLogFailuresOf([left] { cBuyTimeDialog::onEffect(left); });
    }
    void finish() override
    {
        // The flag is set before the base class runs the callback. If anything after that throws
        // or destroys the task, the destructor will not deliver the same pack again.
        ENGINE_TRY
            arrived = true;
            cMoveTask::finish();
            cPyroEffect* effect = dynamic_cast<cPyroEffect*>(target);
            // Written as a negated comparison so that a live time of NaN is discarded along with 0
            // and negative ones.
            if (effect && !(effect->getLiveTime() > 0.0f))
                discard(effect);
        ENGINE_CATCH("void cTimeFlight::finish()")
    }

private:
    // Owned by this task until onEffect receives it; dangling once the flight has arrived.
    UInt* packs;
    Bool arrived = false;
};

} // namespace

// The three children must exist before loadXML, which fills them and writes to the counter. The
// hook asks for the instance at every call, so it stores no pointer to this dialog.
cBuyTimeDialog::cBuyTimeDialog(cView* _parent) : cDialog(_parent)
{
    ENGINE_TRY
        cApplication::buyTimeDialogHook = []() -> cDialog* { return getInstance(); };
        BackButton = new cTextAnimButton(this);
        BackButton->setUnclickHandler(&cBuyTimeDialog::onButton);
        List = new cScrollableList(this);
        CoinsText = new cCurrencyText(this);
        loadXML(cResourceManager::getInstance()->getXML("Game/BuyTimeDialog.xml"));
    ENGINE_CATCH("cBuyTimeDialog::cBuyTimeDialog( cView * _parent )")
}

cBuyTimeDialog::~cBuyTimeDialog() noexcept { packs.clear(); }

void cBuyTimeDialog::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        fromString((*xml_doc)[L"EffectMoveSpeed"], EffectMoveSpeed);
        UI::loadFromChild(xml_doc, "BackButton", BackButton);
        UI::loadFromChild(xml_doc, "List", List);
        UI::loadFromChild(xml_doc, "CoinsText", CoinsText);
        // Counts from 1 and serves only to name the pack in the log.
        UInt index = 0;
        UI::forEachChildOf(xml_doc, "BuyButtons", [this, &index](iXML* _node) {
            ++index;
            cCompositeButton* button = new cCompositeButton(this);
            button->setUnclickHandler(&cBuyTimeDialog::onButton);
            button->loadXML(_node);
            // A pack that names no time or no price is worth nothing rather than
            // whatever the previous pack held.
            sPack pack;
            const WString& packsText = (*_node)[L"Packs"];
            const WString& priceText = (*_node)[L"Price"];
            if (packsText.empty() || priceText.empty())
                sysLog("Buy-time pack " + std::to_string(index) + " lacks Packs or Price; it reads 0.");
            parseUInt(packsText, pack.Packs);
            fromString(priceText, pack.Price);
            // The button's address is the key that onButton looks up, so a button without an entry
            // here would do nothing when pressed.
            packs[button] = pack;
            List->addItem(button);
        });
        // Runs after the loop because it needs the complete pack map to decide which buttons to
        // disable.
        updatePacks();
        // updatePacks has just set the target; making the current number equal to it shows the
        // stars at once instead of counting up to them.
        CoinsText->setCurrent(CoinsText->getValue());
        cDialog::loadXML(xml_doc);
    ENGINE_CATCH("void cBuyTimeDialog::loadXML( iXML * xml_doc )")
}

void cBuyTimeDialog::enabled()
{
    ENGINE_TRY
        cDialog::enabled();
        updatePacks();
    ENGINE_CATCH("void cBuyTimeDialog::enabled()")
}

void cBuyTimeDialog::show()
{
    ENGINE_TRY
        cDialog::show();
        updatePacks();
        CoinsText->setCurrent(CoinsText->getValue());
    ENGINE_CATCH("void cBuyTimeDialog::show()")
}

void cBuyTimeDialog::closedByMouse() {}

// Without a player the counter's target becomes 0 and the buttons keep their state. Otherwise a
// price equal to the stars is still affordable: with 50 stars, a pack at 50 is enabled and one at
// 51 is disabled.
void cBuyTimeDialog::updatePacks()
{
    ENGINE_TRY
        const cPlayer* player = cPlayer::getInstance();
        const ULong stars = player ? player->getStars() : 0;
        CoinsText->setValue(stars);
        if (!player || packs.empty())
            return;
        CoinsText->setText(narrowToWide(std::to_string(stars)));
        for (const auto& [button, pack] : packs) {
            if (pack.Price > stars) {
                // The state is tested first so that enable and disable are called only on a real
                // change.
                if (button->isEnabled())
                    button->disable();
            } else if (!button->isEnabled()) {
                button->enable();
            }
        }
    ENGINE_CATCH("void cBuyTimeDialog::updatePacks()")
}

// Serves the back button and the pack buttons alike. Being static, it reaches the dialog through
// the singleton, and a view that is neither is ignored.
void cBuyTimeDialog::onButton(cView* _self)
{
    ENGINE_TRY
        cBuyTimeDialog* dialog = getInstance();
        if (!dialog || !_self)
            return;
        if (_self == dialog->BackButton) {
            dialog->close();
            return;
        }
        const auto found = dialog->packs.find(_self);
        if (found == dialog->packs.end())
            return;
        dialog->buy(_self, found->second);
        // The purchase may have left too few stars for other packs, so they are disabled before
        // the next press.
        dialog->updatePacks();
    ENGINE_CATCH("void cBuyTimeDialog::onButton( cView * _self )")
}

void cBuyTimeDialog::buy(cView* _button, const sPack& _pack)
{
    cPlayer* player = cPlayer::getInstance();
    cTimeBar* bar = levelTimeBar();
    // All conditions are checked before anything is charged. The price test also protects the
    // unsigned subtraction below, which would wrap to a huge balance if the price were larger.
    if (!player || !bar || player->getStars() < _pack.Price)
        return;
    // From here on the pack is paid for, so each path below must end in onEffect.
    player->setStars(player->getStars() - _pack.Price);

    cEffectsManager* registry = cEffectsManager::getInstance();
    cTimeEffect* effect = registry ? registry->createEffect<cTimeEffect>("AppendStepsEffect") : nullptr;
    // A flight that could never arrive would hold the time back.
    if (effect && !(EffectMoveSpeed > 0.0f)) {
        discard(effect);
        effect = nullptr;
    }
    cControl* from = dynamic_cast<cControl*>(_button);
    // A flight needs both an effect to move and a control to start from; lacking either, the time
    // is added immediately.
    if (!effect || !from) {
        if (effect)
            discard(effect);
        onEffect(new UInt(_pack.Packs));
        return;
    }
    effect->show();
    // The flight now carries the pack, so this path must not call onEffect itself.
    cTimeFlight* flight = new cTimeFlight(effect, _pack.Packs);
    flight->setFrom(from->getPosition())->setTo(bar->getPosition())->setSpeed(EffectMoveSpeed);
    effect->startAnimation(flight);
    effect->start(true, 0.0f, nullptr, nullptr);
}

// Takes ownership of the count at once, so it is freed on the early return too. A null pointer is
// accepted and adds nothing.
void cBuyTimeDialog::onEffect(void* data)
{
    ENGINE_TRY
        std::unique_ptr<UInt> packs(static_cast<UInt*>(data));
        // The level may have ended while the pack flew: then there is nothing to add it to.
        cTimeBar* bar = levelTimeBar();
        if (!packs || !bar)
            return;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("UseTimeBonus");
        bar->appendTime(Float(*packs), false);
    ENGINE_CATCH("void cBuyTimeDialog::onEffect( void * data )")
}
