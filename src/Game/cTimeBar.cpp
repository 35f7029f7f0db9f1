/*
 * Keeps two values: targetTime, the real budget that is saved and tested, and displayedTime, the
 * one drawn. setTime() makes them equal at once, while appendTime() moves only the target and
 * process() walks the display after it. Both ways end in setDisplayTime(), which redraws the
 * rings, the number, the flare and the label from the three zone limits. The limits should
 * therefore be set before a time is given or loaded.
 */
#include "Game/cTimeBar.h"

#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cFlyTextEffect.h"
#include "Game/HudNumbers.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextLine.h"
#include "engine/files/iFile.h"
#include "engine/util/Conversions.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// Gives null when there is no effects manager, so callers test the result before use.
cPyroEffect* newEffect(const char* _id)
{
    cEffectsManager* registry = cEffectsManager::getInstance();
    return registry ? registry->createEffect<cPyroEffect>(_id) : nullptr;
}

void showIf(cView* _view, Bool _shown)
{
    if (_shown)
        _view->show();
    else
        _view->hide();
}

} // namespace

cTimeBar::cTimeBar(cView* _parent) : cBorder(_parent)
{
    ENGINE_TRY
        goldRing = new cProgressRadial(this);
        silverRing = new cProgressRadial(this);
        bronzeRing = new cProgressRadial(this);
        timeText = new cTextLine(this);
        movesLabel = new cTextLine(this);
        flare = newEffect("TimeBarFlare");
        if (flare) {
            flare->setParent(this);
            flare->enable();
            flare->start(false, 0.0f, nullptr, nullptr);
        }
    ENGINE_CATCH("cTimeBar::cTimeBar( cView* _parent )")
}

cTimeBar::~cTimeBar() noexcept(false) {}

void cTimeBar::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBorder::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"FlareRadius"], flareRadius);
        UI::loadFromChild(xml_doc, "GoldBar", goldRing);
        UI::loadFromChild(xml_doc, "SilverBar", silverRing);
        UI::loadFromChild(xml_doc, "BronzeBar", bronzeRing);
        UI::loadFromChild(xml_doc, "TimeText", timeText);
        // The label is optional: without it movesLeftWords stays empty and showLabel() does
        // nothing.
        iXML* label = nullptr;
        if (xml_doc->get("MovesLabel", label) && label) {
            movesLabel->loadXML(label);
            // The label's words are put together here, translated first.
            movesLabel->setLocalized(false);
            movesLeftWords = cTextLine::translate((*label)[L"String"]);
            movesOutWords = cTextLine::translate((*label)[L"OutString"]);
            // The fallbacks run in a chain, so this one must come before the score words: with
            // only "String" given, all three texts are the same.
            if (movesOutWords.empty())
                movesOutWords = movesLeftWords;
            movesScoreWords = cTextLine::translate((*label)[L"ScoreString"]);
            if (movesScoreWords.empty())
                movesScoreWords = movesOutWords;
            labelColor = movesLabel->getColor();
            // The order matches sunsFor() less one: index 0 is bronze, for 1 sun, and index 2 is
            // gold, for 3.
            const wchar_t* colorNames[3] = {L"BronzeColor", L"SilverColor", L"GoldColor"};
            for (Int zone = 0; zone < 3; ++zone) {
                // The label's own colour stands in for a zone whose colour is not given.
                zoneColors[zone] = labelColor;
                fromString((*label)[colorNames[zone]], zoneColors[zone]);
                sunsWords[zone] = cTextLine::translate((*label)[L"SunsWords" + toWString(zone + 1)]);
            }
        }
        // Taken after the border has loaded, so that the default is the position from the layout.
        addedPosition = getPosition();
        fromString(xml[L"AddedPosition"], addedPosition);
        movesAddedWords = cTextLine::translate(xml[L"AddedString"]);
        moveAddedWords = cTextLine::translate(xml[L"AddedOneString"]);
        if (moveAddedWords.empty())
            moveAddedWords = movesAddedWords;
        fromString(xml[L"ChangeTimeSpeed"], changeSpeed);
        // The angle at which an empty ring ends, the same that setDisplayTime() works out for a
        // value of 0.
        updateFlare(-90.0f);
        showLabel();
    ENGINE_CATCH("void cTimeBar::loadXML( iXML* xml_doc )")
}

void cTimeBar::process()
{
    ENGINE_TRY
        cPicture::process();
        const Float dt = frameDelta();
        // setTime() moves the target along with the display, so the count lowers the real budget
        // too. The last step may land a little below 0; that is drawn as empty and stops the
        // count.
        if (running && displayedTime > 0.0f && countMode == 0)
            setTime(displayedTime - dt);
        if (!changing)
            return;
        // The exact comparison works because the last step below assigns the target itself. The
        // change thus ends one frame after the display has arrived.
        if (displayedTime == targetTime) {
            changing = false;
            if (flare && flare->isVisible())
                flare->hide();
            return;
        }
        // At a speed of 10 and a frame of 0.02 seconds the step is 0.2, so 3 added moves take 15
        // frames. Without the snap to the target the display would swing around it.
        const Float step = changeSpeed * dt;
        const Float diff = targetTime - displayedTime;
        if (std::fabs(diff) <= std::fabs(step))
            setDisplayTime(targetTime);
        else
            setDisplayTime(displayedTime + (diff > 0.0f ? step : -step));
    ENGINE_CATCH("void cTimeBar::process()")
}

Float cTimeBar::restFor() const
{
    // Must stay the same test as in process(), or the bar could rest while its count still has to
    // run.
    const Bool counting = running && displayedTime > 0.0f && countMode == 0;
    return restsAs(typeid(cTimeBar)) && !counting && !changing ? pictureRest() : 0.0f;
}

// The setters of the limits only store the value; the rings and the label follow at the next
// setDisplayTime(). The zones expect bronze < silver < gold.
const Float& cTimeBar::getGoldTime() const { return goldTime; }
void cTimeBar::setGoldTime(const Float& _value) { goldTime = _value; }
const Float& cTimeBar::getSilverTime() const { return silverTime; }
void cTimeBar::setSilverTime(const Float& _value) { silverTime = _value; }
const Float& cTimeBar::getBronzeTime() const { return bronzeTime; }
void cTimeBar::setBronzeTime(const Float& _value) { bronzeTime = _value; }
const Bool& cTimeBar::isRunning() const { return running; }
void cTimeBar::setRunning(const Bool& _value) { running = _value; }
const Int& cTimeBar::getCountMode() const { return countMode; }
void cTimeBar::setCountMode(const Int& _value) { countMode = _value; }
const Float& cTimeBar::getChangeTimeSpeed() const { return changeSpeed; }
void cTimeBar::setChangeTimeSpeed(const Float& _value) { changeSpeed = _value; }

void cTimeBar::setTime(const Float& _time)
{
    ENGINE_TRY
        budgetGiven = true;
        targetTime = _time;
        changing = false;
        setDisplayTime(targetTime);
    ENGINE_CATCH("void cTimeBar::setTime( const Float& _time )")
}

void cTimeBar::appendTime(const Float& _amount, const Bool& _immediate)
{
    // Announced before the target changes, because announceAdded() adds the amount itself; called
    // later it would count the amount twice. Less than one whole move is not announced.
    ENGINE_TRY
        if (_amount >= 1.0f)
            announceAdded(_amount);
        if (_immediate) {
            setTime(targetTime + _amount);
            return;
        }
        budgetGiven = true;
        // Added to the target and not to the display, so additions during a change pile up: shown
        // 5 on the way to 8, 2 more make the target 10.
        targetTime += _amount;
        changing = true;
        if (flare && targetTime > 0.0f)
            flare->show();
    ENGINE_CATCH("void cTimeBar::appendTime( const Float& _amount, const Bool& _immediate )")
}

void cTimeBar::announceAdded(Float _amount)
{
    cEffectsManager* registry = cEffectsManager::getInstance();
    if (movesAddedWords.empty() || !registry)
        return;
    cFlyTextEffect* effect = registry->createEffect<cFlyTextEffect>("MovesAddedText");
    if (!effect)
        return;
    const Long added = HudNumbers::truncated(_amount);
    // The zone is that of the new budget: with bronze 10 and silver 20, 8 moves plus 5 give 13 and
    // so 2 suns.
    const Int suns = sunsFor(targetTime + _amount);
    WString text = withSuns(added == 1 ? moveAddedWords : movesAddedWords, suns);
    replaceAll(text, L"XXX", toWString(added));
    effect->setParent(this);
    // With no suns there is no zone colour to index, and the effect keeps its own.
    if (suns > 0)
        effect->setColor(zoneColors[suns - 1]);
    effect->startEffect(addedPosition, text);
}

void cTimeBar::setScoring(Bool _scoring)
{
    ENGINE_TRY
        scoring = _scoring;
        // Draws the same value again so that the label changes its words at once.
        setDisplayTime(displayedTime);
    ENGINE_CATCH("void cTimeBar::setScoring( Bool _scoring )")
}

void cTimeBar::setDisplayTime(const Float& _time)
{
    ENGINE_TRY
        const Float d = _time;
        const Float b = bronzeTime;
        const Float s = silverTime;
        const Float g = goldTime;
        displayedTime = d;
        // With limits 10, 20 and 30, a value of 14 shows silver over a full bronze ring, and 24
        // shows gold over a full silver one.
        showIf(goldRing, d > s);
        showIf(silverRing, b < d && d < g);
        showIf(bronzeRing, 0.0f < d && d < s);
        // Visible rings start full and hidden ones at 0; below, only the ring of the current zone
        // gets a fraction. getTimePercentage() reads these values back.
        for (cProgressRadial* ring : {goldRing, silverRing, bronzeRing})
            ring->setValue(ring->isVisible() ? 1.0f : 0.0f);

        cProgressRadial* current = nullptr;
        // The order of the tests keeps each divisor above zero: a branch is reached only when its
        // upper limit lies above its lower one.
        if (!(d > 0.0f)) {
            bronzeRing->setValue(0.0f);
            shownValue = 0.0f;
        } else if (d <= b) {
            current = bronzeRing;
            current->setValue(d / b);
            shownValue = d;
        } else if (d <= s) {
            current = silverRing;
            // With bronze 10 and silver 20, a value of 14 fills the ring to 0.4, shows the number
            // 4 and puts the flare at 54 degrees.
            current->setValue((d - b) / (s - b));
            shownValue = d - b;
        } else if (d <= g) {
            current = goldRing;
            current->setValue((d - s) / (g - s));
            shownValue = d - s;
        } else {
            // Above the gold limit the ring stays full while the number goes on growing; 270
            // degrees is where a full ring ends.
            goldRing->setValue(1.0f);
            shownValue = d - s;
            updateFlare(270.0f);
        }
        if (current)
            updateFlare(current->getValue() * 360.0f - 90.0f);
        // Like the label, the number waits for the level's budget: a 0 before
        // it would read as a level with no moves.
        timeText->setText(budgetGiven ? toWString(HudNumbers::truncated(shownValue)) : WString());
        showLabel();
    ENGINE_CATCH("void cTimeBar::setDisplayTime( const Float& _time )")
}

// An upper limit still belongs to its zone, as in setDisplayTime(), so that label and ring agree:
// with bronze 10, exactly 10 gives 1 and 10.5 gives 2. Gold has no upper end.
Int cTimeBar::sunsFor(Float _time) const
{
    if (!(_time > 0.0f))
        return 0;
    if (_time <= bronzeTime)
        return 1;
    return _time <= silverTime ? 2 : 3;
}

WString cTimeBar::withSuns(const WString& _words, Int _suns) const
{
    WString text = _words;
    // With 0 suns the placeholder stays in the text, as there is no entry to index.
    if (_suns > 0)
        replaceAll(text, L"YYY", sunsWords[_suns - 1]);
    return text;
}

void cTimeBar::showLabel()
{
    if (movesLeftWords.empty())
        return;
    // The screen shows before the level gives the bar its budget: a 0 then
    // is no budget yet, not moves run out.
    if (!budgetGiven) {
        movesLabel->setText(WString());
        return;
    }
    // In the time mode a budget at 0 still stands in the last zone: only
    // moves run out.
    const Int suns = std::max(sunsFor(displayedTime), countMode == kStepMode ? 0 : 1);
    // Scoring is tested first, so the score words stay even when the display runs down to 0.
    if (scoring || suns == 0) {
        movesLabel->setText(scoring ? movesScoreWords : movesOutWords);
        movesLabel->setColor(labelColor);
        return;
    }
    movesLabel->setText(withSuns(movesLeftWords, suns));
    movesLabel->setColor(zoneColors[suns - 1]);
}

void cTimeBar::updateFlare(const Float& angle)
{
    ENGINE_TRY
        const Float r = angle * Float(M_PI) / 180.0f;
        const Vector2 at(flareRadius * std::cos(r) + getPosition().x, flareRadius * std::sin(r) + getPosition().y);
        if (!flare)
            return;
        flare->setAngle(angle);
        flare->setPosition(at);
    ENGINE_CATCH("void cTimeBar::updateFlare( const Float& angle )")
}

void cTimeBar::circleFlare()
{
    ENGINE_TRY
        cPyroEffect* effect = newEffect("TimeBarCircleFlare");
        if (!effect)
            return;
        effect->show();
        effect->enable();
        effect->setPosition(getPosition());
        effect->start(true, 0.0f, nullptr, nullptr);
    ENGINE_CATCH("void cTimeBar::circleFlare()")
}

// Tests the target and not the display, so the answer does not wait for a running change to be
// drawn.
Bool cTimeBar::areMovesOut() const { return countMode == kStepMode && !(targetTime > 0.0f); }

Float cTimeBar::getTimePercentage() const
{
    // The target picks the ring but the value is the one drawn now: while 14 is shown on the way
    // to 25, with silver at 20, the gold ring still gives 0.
    if (targetTime >= silverTime)
        return goldRing->getValue();
    if (targetTime >= bronzeTime && displayedTime < silverTime)
        return silverRing->getValue();
    if (targetTime >= 0.0f && displayedTime < bronzeTime)
        return bronzeRing->getValue();
    return 0.0f;
}

void cTimeBar::save(iFile* file)
{
    ENGINE_TRY
        unsigned char record[4];
        // Only the target is written, so a change under way is restored as already finished.
        HudNumbers::putF32(record, targetTime);
        file->write(record, sizeof record);
    ENGINE_CATCH("void cTimeBar::save( iFile* file )")
}

void cTimeBar::load(iFile* file)
{
    ENGINE_TRY
        unsigned char record[4];
        // Both checks come before setTime(), so a short or non-finite record leaves the present
        // budget as it was.
        if (file->read(record, sizeof record) != sizeof record)
            throw String("Time of level not valid!");
        const Float time = HudNumbers::getF32(record);
        if (!std::isfinite(time))
            throw String("Time of level not valid!");
        setTime(time);
    ENGINE_CATCH("void cTimeBar::load( iFile* file )")
}
