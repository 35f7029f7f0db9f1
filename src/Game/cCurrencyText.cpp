/*
 * Shows a whole number that counts from its old value to a new one over a set time, with optional
 * sounds, shortened forms for large numbers and a red animation of its multiplier. setValue
 * records the target and the starting point, process moves the current number towards the target,
 * and updateText turns that number into the displayed text. setCurrent places the number directly
 * and restarts the timing from there. The object owns its sounds and an animation template, and
 * playing the animation starts a copy of that template.
 */
#include "Game/cCurrencyText.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPicture.h"
#include "engine/config/cStringManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Engine;

namespace {

// Cut toward zero into the signed range; NaN gives 0.
Int truncateClamped(Double _value)
{
    // NaN fails every ordered comparison, so it would slip past both limit tests and reach the
    // cast.
    if (std::isnan(_value))
        return 0;
    // Converting a floating value outside the integer's range is undefined behaviour, hence the
    // limits come before the cast. Inside them the fraction is dropped: 2.9 gives 2 and -2.9 gives
    // -2.
    if (_value >= Double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (_value <= Double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(_value);
}

const DXColor kRed(1.0f, 0.0f, 0.0f, 1.0f);
const DXColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

// Used to play the template: the copy keeps the same target text, so it needs no further setup
// before it starts.
cCurrencyText::cMultiplierAnimation::cMultiplierAnimation(const cMultiplierAnimation& _animation)
    : cSinusTask(_animation), baseMultiplier(_animation.baseMultiplier), currencyText(_animation.currencyText)
{
}

void cCurrencyText::cMultiplierAnimation::start()
{
    ENGINE_TRY
        cSinusTask::start();
        if (currencyText) {
            // Taken at the start rather than at load, so the animation scales whatever multiplier
            // the text has at that moment.
            baseMultiplier = currencyText->getMultiplier();
            currencyText->setColor(kRed);
        }
    ENGINE_CATCH("void cCurrencyText::cMultiplierAnimation::start()")
}

// Multiplies the saved base, not the current multiplier, so steps do not compound. With a base of
// 2, a value of 1.1 gives 2.2 however many steps came before.
void cCurrencyText::cMultiplierAnimation::change(const Float& value, const Float dt)
{
    ENGINE_TRY
        if (currencyText)
            currencyText->setMultiplier(baseMultiplier * value);
    ENGINE_CATCH("void cCurrencyText::cMultiplierAnimation::change( const Float& value, const Float dt )")
}

// The text turns white whatever colour it had before the start, as the earlier colour is not
// saved.
void cCurrencyText::cMultiplierAnimation::finish()
{
    ENGINE_TRY
        if (currencyText)
            currencyText->setColor(kWhite);
        cSinusTask::finish();
    ENGINE_CATCH("void cCurrencyText::cMultiplierAnimation::finish()")
}

cCurrencyText* cCurrencyText::cMultiplierAnimation::getCurrencyText() const { return currencyText; }

cCurrencyText::cMultiplierAnimation* cCurrencyText::cMultiplierAnimation::setCurrencyText(cCurrencyText* _text)
{
    currencyText = _text;
    return this;
}

cCurrencyText::cCurrencyText(cView* _parent) : cAnimatedControl<cTextLine>(_parent) {}

cCurrencyText::~cCurrencyText() noexcept(false)
{
    ENGINE_TRY
        freeSound(SOUND_TICK);
        freeSound(SOUND_INCREASE);
        delete notEnoughAnimation;
        notEnoughAnimation = nullptr;
    ENGINE_CATCH("cCurrencyText::~cCurrencyText()")
}

void cCurrencyText::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimatedControl<cTextLine>::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"ChangeValueSpeed"], changeSpeed);
        fromString(xml[L"ChangeValueTime"], changeTime);
        loadRoundData(xml_doc);
        if (cPicture* made = UI::newFromChild<cPicture>(xml_doc, "Icon", this))
            icon = made;
        if (cPicture* made = UI::newFromChild<cPicture>(xml_doc, "Back", this))
            back = made;
        iXML* node = nullptr;
        if (xml_doc->get("NotEnoughAnimation", node)) {
            // A repeated load reuses the existing template instead of leaking it.
            if (!notEnoughAnimation)
                notEnoughAnimation = new cMultiplierAnimation();
            notEnoughAnimation->setCurrencyText(this);
            notEnoughAnimation->loadXML(node);
        }
    ENGINE_CATCH("void cCurrencyText::loadXML( iXML* xml_doc )")
}

void cCurrencyText::loadRoundData(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* group = nullptr;
        // Without the group the table already loaded stays in force.
        if (!xml_doc->get("RoundData", group))
            return;
        // Entries are gathered in a local list and swapped in at the end, so an exception on the
        // way leaves the old table whole.
        std::vector<sRoundData> loaded;
        UInt skipped = 0;
        UI::forEachChildOf(xml_doc, "RoundData", [&](iXML* _child) {
            const iXML& entry = *_child;
            sRoundData data{0, 0, WString()};
            // The divider must be positive because updateText divides by it; one bad entry is
            // skipped without losing the others.
            if (!readsWhole(entry[L"Limit"], data.limit) || !readsWhole(entry[L"Divider"], data.divider)
                || data.divider <= 0) {
                ++skipped;
                return;
            }
            const cStringManager* strings = cStringManager::getInstance();
            data.postfix = strings ? strings->getString(entry[L"Postfix"]) : entry[L"Postfix"];
            loaded.push_back(data);
        });
        if (skipped)
            sysLogf("Currency text: %u \"RoundData\" entries skipped (a missing Limit or Divider, or a Divider "
                    "not above 0)",
                    skipped);
        // Largest limit first, because updateText stops at the first entry that fits. Entries with
        // equal limits keep their order from the data, so the earlier one wins.
        std::stable_sort(loaded.begin(), loaded.end(),
                         [](const sRoundData& _a, const sRoundData& _b) { return _a.limit > _b.limit; });
        roundData.swap(loaded);
    ENGINE_CATCH("void cCurrencyText::loadRoundData( iXML* xml_doc )")
}

void cCurrencyText::process()
{
    ENGINE_TRY
        cAnimatedControl<cTextLine>::process();
        const Float dt = frameDelta();
        elapsed += dt;
        // Runs even while the number is at rest, so after a long enough pause the first step of a
        // new count can tick immediately.
        soundTimers[SOUND_TICK] += dt;
        if (current == value)
            return;
        // A change time of 0 or less (or not a number) ends the count at once.
        Double r = changeTime > 0.0f ? Double(elapsed) / Double(changeTime) : 1.0;
        // The negated test also catches NaN, and it caps a late frame so that the count cannot
        // overshoot.
        if (!(r < 1.0))
            r = 1.0;
        // Interpolates from the fixed start, not from the last shown number, so rounding errors do
        // not build up. From 100 to 200 with a change time of 2, an elapsed 0.5 gives r = 0.25 and
        // shows 125.
        const Double from = Double(Int(start));
        current = ULong(truncateClamped(from + r * (Double(Int(value)) - from)));
        sSound* tick = sounds[SOUND_TICK];
        if (tick && soundTimers[SOUND_TICK] > soundPeriods[SOUND_TICK]) {
            soundTimers[SOUND_TICK] = 0.0f;
            tick->paused = 0;
            if (cSoundManager* manager = cSoundManager::getInstance())
                manager->play(tick);
        }
        updateText();
    ENGINE_CATCH("void cCurrencyText::process()")
}

const Float& cCurrencyText::getChangeValueSpeed() const { return changeSpeed; }
void cCurrencyText::setChangeValueSpeed(const Float& _speed) { changeSpeed = _speed; }

// Jumps without a count. If the target differs from v, process then counts from v over the full
// change time; if they are equal, the count is over.
void cCurrencyText::setCurrent(const ULong& v)
{
    ENGINE_TRY
        current = v;
        updateText();
        start = v;
        elapsed = 0.0f;
    ENGINE_CATCH("void cCurrencyText::setCurrent( const ULong& v )")
}

const ULong& cCurrencyText::getCurrent() const { return current; }

// Starts from the number currently reached, so a change in mid-count does not jump: at 150 on the
// way to 200, a new target of 300 counts from 150 over a full change time. The text is left for
// process to update.
void cCurrencyText::setValue(const ULong& v)
{
    ENGINE_TRY
        elapsed = 0.0f;
        start = current;
        value = v;
        sSound* increase = sounds[SOUND_INCREASE];
        // Plays only when the number is about to rise; a fall or an unchanged value is silent.
        if (increase && Int(current) < Int(v)) {
            increase->paused = 0;
            if (cSoundManager* manager = cSoundManager::getInstance())
                manager->play(increase);
        }
    ENGINE_CATCH("void cCurrencyText::setValue( const ULong& v )")
}

const ULong& cCurrencyText::getValue() const { return value; }
void cCurrencyText::setChangeValueTime(const Float& _time) { changeTime = _time; }
const Float& cCurrencyText::getChangeValueTime() const { return changeTime; }

void cCurrencyText::playNotEnoughAnimation()
{
    ENGINE_TRY
        if (!notEnoughAnimation || isAnimated())
            return;
        // The control gets its own copy, which leaves the template ready for the next call.
        startAnimation(new cMultiplierAnimation(*notEnoughAnimation));
    ENGINE_CATCH("void cCurrencyText::playNotEnoughAnimation()")
}

// Takes ownership of the sound. A null sound empties the slot, and the timer restarts so that a
// new tick waits out its period first.
void cCurrencyText::setSound(UInt _slot, sSound* _sound, Float _period)
{
    ENGINE_TRY
        if (_slot >= SOUND_SLOTS) {
            // Ownership came with the call: a sound with no slot is let go at once.
            if (_sound) {
                if (cSoundManager* manager = cSoundManager::getInstance())
                    manager->stop(_sound);
                delete _sound;
            }
            return;
        }
        // Handing the held sound in again only changes its period.
        if (_sound != sounds[_slot])
            freeSound(_slot);
        soundPeriods[_slot] = _period;
        sounds[_slot] = _sound;
        soundTimers[_slot] = 0.0f;
    ENGINE_CATCH("void cCurrencyText::setSound( UInt _slot, sSound* _sound, Float _period )")
}

// The slot must be below SOUND_SLOTS; setSound checks this and the destructor passes constants.
// The sound is stopped before it is deleted so that the manager is not left playing freed memory.
void cCurrencyText::freeSound(UInt _slot)
{
    ENGINE_TRY
        sSound*& held = sounds[_slot];
        if (!held)
            return;
        if (cSoundManager* manager = cSoundManager::getInstance())
            manager->stop(held);
        delete held;
        // The reference clears the array slot itself, so a second call finds null and returns.
        held = nullptr;
    ENGINE_CATCH("void cCurrencyText::freeSound( UInt _slot )")
}

void cCurrencyText::updateText()
{
    ENGINE_TRY
        const Int c = Int(current);
        // Relies on the descending order of limits. With a limit of 10000, a divider of 1000 and
        // the postfix K, 12999 shows as 12K because integer division drops the rest, while 9999
        // falls through and is shown in full.
        for (const sRoundData& entry : roundData)
            if (entry.limit <= c) {
                setText(toWString(c / entry.divider) + entry.postfix);
                return;
            }
        setText(toWString(c));
    ENGINE_CATCH("void cCurrencyText::updateText()")
}
