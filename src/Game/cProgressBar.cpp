/*
 * Keeps the fill, the list of sockets and the count of opened ones in step. setProgress stops the
 * fill at getNextCrystalValue, and openCrystall moves that limit on to the next socket or, after
 * the last one, to the maximum. The sockets are sorted by value, which lets openedCrystals serve
 * both as a count and as the index of the next closed socket. process runs the fading texts and
 * the crystals' wave, and restFor tells how long both can wait. startLevel has to set the sockets
 * up before load restores a saved state on top of them.
 */
#include "Game/cProgressBar.h"

#include "Effects/cEffectsManager.h"
#include "Game/HudNumbers.h"
#include "Game/cLevelLinks.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextLine.h"
#include "engine/files/iFile.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/Conversions.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// One wave for every bar of the program, kept from level to level.
Float waveTimer = 0.0f;
// False until the first process() of a bar winds the timer up with its wavePeriod, a value that
// loadXML may change and that is not known when the program starts.
Bool waveTimerSet = false;

// The number of blocked setProgress() calls since the last opening or tip that showRedminer()
// waits for.
const Int kRedminerCount = 8;

// A one-shot effect of the registry, or null when there is none.
cPyroEffect* oneShot(const char* _id)
{
    cEffectsManager* registry = cEffectsManager::getInstance();
    return registry ? registry->createEffect<cPyroEffect>(_id) : nullptr;
}

} // namespace

cProgressBar::cProgressBar(cView* _parent) : cBack(_parent)
{
    ENGINE_TRY
        socketProto = new cCrystalSocket(this);
        progress = new cProgressFloat(this);
        aimText = new cTextLine(this);
        progressText = new cTextLine(this);
        goalText = new cTextLine(this);
        bubbles = oneShot("ProgressBarBurbles");
        if (bubbles) {
            bubbles->setParent(this);
            // levelOf() reads the progress control, so that has to be built first. The place is
            // provisional: setProgress() moves the bubbles at each change. They stay null without
            // an effect, hence the tests wherever they are used.
            bubbles->setPosition(levelOf(progress->progressCurrentValue));
            bubbles->enable();
            bubbles->show();
            bubbles->start(false, 0.0f, nullptr, nullptr);
        }
    ENGINE_CATCH("cProgressBar::cProgressBar( cView * _parent )")
}

cProgressBar::~cProgressBar() noexcept(false)
{
    ENGINE_TRY
        for (cCrystalSocket* socket : sockets)
            discard(socket);
        sockets.clear();
    ENGINE_CATCH("cProgressBar::~cProgressBar()")
}

void cProgressBar::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"WaveAnimPeriod"], wavePeriod);
        fromString(xml[L"WaveMoveSpeed"], waveStep);
        fromString(xml[L"TextsHideSpeed"], textsHideSpeed);
        UI::loadFromChild(xml_doc, "Progress", progress);
        UI::loadFromChild(xml_doc, "SocketProto", socketProto);
        UI::loadFromChild(xml_doc, "AimText", aimText);
        // The aim and progress texts stay hidden until setProgress() shows them, while the goal
        // text is left visible.
        aimText->hide();
        UI::loadFromChild(xml_doc, "ProgressText", progressText);
        progressText->hide();
        UI::loadFromChild(xml_doc, "GoalText", goalText);
        // Only a pattern for putCrystal() to copy; the copies are what the player sees.
        socketProto->hide();
    ENGINE_CATCH("void cProgressBar::loadXML( iXML * xml_doc )")
}

void cProgressBar::process()
{
    ENGINE_TRY
        cView::process();
        const cTimer* timer = cTimer::getInstance();
        const Float dt = timer ? timer->getDelta() : 0.0f;
        if (!waveTimerSet) {
            waveTimer = wavePeriod;
            waveTimerSet = true;
        }
        // Without sockets the shared timer stands still.
        if (!sockets.empty()) {
            waveTimer -= dt;
            if (waveTimer < 0.0f) {
                // With the default 3.0 period and 0.1 step, three sockets play one after another
                // about 0.1 seconds apart, and one step after the last the index returns to 0 for
                // a new 3 second wait. The test also catches an index left over from a level with
                // more sockets: the wave then just starts again.
                if (waveIndex < sockets.size()) {
                    waveTimer = waveStep;
                    sockets[waveIndex]->animCrystal();
                    ++waveIndex;
                } else {
                    waveIndex = 0;
                    waveTimer = wavePeriod;
                }
            }
        }
        if (textsTimer > 0.0f) {
            // The timer doubles as the texts' alpha. Set to 3.0 and falling by 1.0 a second, it
            // passes values above 1 for two seconds and goes from 1 to 0 during the third.
            textsTimer -= textsHideSpeed * dt;
            if (textsTimer > 0.0f) {
                progressText->setAlpha(textsTimer);
                aimText->setAlpha(textsTimer);
            } else {
                textsTimer = 0.0f;
                progressText->hide();
                aimText->hide();
            }
        }
    ENGINE_CATCH("void cProgressBar::process()")
}

// Gives 0 while the texts fade. With sockets the wait ends at the next wave step at the latest:
// 1.4 seconds left on the wave and a viewRest() of 5 give 1.4.
Float cProgressBar::restFor() const
{
    if (!restsAs(typeid(cProgressBar)) || textsTimer > 0.0f)
        return 0.0f;
    // The wave's timer is the program's, shared by every bar, and set on the first step.
    if (!sockets.empty())
        return waveTimerSet ? std::min(waveTimer, viewRest()) : 0.0f;
    return viewRest();
}

const Vector2& cProgressBar::getBarPosition() const { return progress->getPosition(); }

Float cProgressBar::getMaxProgress() const { return progress->progressMaxValue; }

// Changes neither the fill nor the sockets already placed. Their heights were worked out from the
// maximum of that moment, so set it before calling putCrystal().
void cProgressBar::setMaxProgress(const Float& _value)
{
    ENGINE_TRY
        progress->progressMaxValue = _value;
        progress->progressChanged();
        const WString target = toWString(HudNumbers::truncated(_value));
        aimText->setText(target);
        goalText->setText(target);
    ENGINE_CATCH("void cProgressBar::setMaxProgress( const Float& _value )")
}

Float cProgressBar::getProgress() const { return progress->progressCurrentValue; }

void cProgressBar::setProgress(const Float& _value)
{
    ENGINE_TRY
        const Float next = getNextCrystalValue();
        // Points beyond the next closed socket are dropped, not kept for later: with a socket at
        // 500, a value of 620 is stored as 500 and counts as one blocked call. Exactly 500 is not
        // blocked. Once all sockets are open the limit is the maximum, so the fill can't pass that
        // either.
        if (next < _value) {
            progress->progressCurrentValue = next;
            progress->progressChanged();
            progressText->setText(toWString(HudNumbers::truncated(next)));
            ++blockedCount;
            // The links may be null, so each is tested before its call. A full bar or one with no
            // crystals left to take gives no tip.
            if (cLevelLinks::isCrystalSlotTipPossible && cLevelLinks::isCrystalSlotTipPossible() &&
                crystalsToTake != 0 && !isFull() && cLevelLinks::showCrystalSlotTip)
                cLevelLinks::showCrystalSlotTip(getPositionOfNextCrystal());
        } else {
            progress->progressCurrentValue = _value;
            progress->progressChanged();
            progressText->setText(toWString(HudNumbers::truncated(_value)));
        }
        const Vector2 level = levelOf(progress->progressCurrentValue);
        if (bubbles)
            bubbles->setPosition(level);
        progressText->show();
        // Each change starts the display time afresh, so the texts stay up while points keep
        // coming.
        textsTimer = textsShowTime;
        progressText->setPosition({progressText->getPosition().x, level.y});
        const Float height = progressText->getHeight();
        const Float distanceSq = (aimText->getPosition() - progressText->getPosition()).lengthSq();
        // Hides the aim text when it would sit within one text height of the progress text.
        // Squares are compared to spare the root: at height 20, a distance of 25 gives 400 < 625
        // and shows it, a distance of 20 hides it.
        if (height * height < distanceSq)
            aimText->show();
        else
            aimText->hide();
    ENGINE_CATCH("void cProgressBar::setProgress( const Float& _value )")
}

Bool cProgressBar::isFull() const { return getProgress() >= getMaxProgress(); }

// The exact comparison of floats works because setProgress() stores the socket's own value when it
// stops the fill. With every socket open it is true at the maximum.
Bool cProgressBar::isAtNextCrystal() const { return getProgress() == getNextCrystalValue(); }

void cProgressBar::addProgress(const Float& _value)
{
    ENGINE_TRY
        setProgress(getProgress() + _value);
    ENGINE_CATCH("void cProgressBar::addProgress( const Float& _value )")
}

// Opens sockets from the lowest value up and clears the blocked count even when none is left. It
// leaves crystalsToTake alone; load() pairs it with decCrystalsToTake().
void cProgressBar::openCrystall()
{
    ENGINE_TRY
        blockedCount = 0;
        if (openedCrystals < sockets.size()) {
            ++openedCrystals;
            sockets[openedCrystals - 1]->showCrystal();
        }
    ENGINE_CATCH("void cProgressBar::openCrystall()")
}

void cProgressBar::decCrystalsToTake()
{
    // The count is unsigned, so going below zero would wrap to a huge number.
    if (crystalsToTake > 0)
        --crystalsToTake;
}

// Copies the prototype, keeping its x and taking y from the current maximum. Since openedCrystals
// counts from the front of the sorted list, put all sockets before opening any: a lower one added
// later would shift the opened ones.
void cProgressBar::putCrystal(const Float& _at_value)
{
    ENGINE_TRY
        cCrystalSocket* socket = new cCrystalSocket(*socketProto);
        socket->setValue(_at_value);
        socket->setPosition({socketProto->getPosition().x, levelOf(_at_value).y});
        socket->show();
        ++crystalsToTake;
        sockets.push_back(socket);
        sortCrystals();
    ENGINE_CATCH("void cProgressBar::putCrystal( const Float& _at_value )")
}

void cProgressBar::pullAllCrystals()
{
    ENGINE_TRY
        openedCrystals = 0;
        crystalsToTake = 0;
        blockedCount = 0;
        while (!sockets.empty()) {
            cCrystalSocket* socket = sockets.back();
            sockets.pop_back();
            socket->hide();
            discard(socket);
        }
    ENGINE_CATCH("void cProgressBar::pullAllCrystals()")
}

// The order matters: the maximum must be set before the crystals, which take both value and height
// from it, and the old sockets must go before new ones come. With a maximum of 2000, a fraction of
// 0.25 puts a crystal at 500.
void cProgressBar::startLevel(Float _max, const std::vector<Float>& _crystals)
{
    setProgress(0.0f);
    setMaxProgress(_max);
    pullAllCrystals();
    for (Float fraction : _crystals)
        putCrystal(fraction * getMaxProgress());
}

UInt cProgressBar::getNextCrystalIndex() const { return openedCrystals; }

UInt cProgressBar::getCrystalsToTake() const { return crystalsToTake; }

Float cProgressBar::getNextCrystalValue() const
{
    return openedCrystals < sockets.size() ? sockets[openedCrystals]->getValue() : getMaxProgress();
}

const Vector2 cProgressBar::getPositionOfProgress() const
{
    return bubbles ? bubbles->getPosition() : levelOf(getProgress());
}

const Vector2 cProgressBar::getPositionOfNextCrystal() const
{
    return openedCrystals < sockets.size() ? sockets[openedCrystals]->getPosition() : getPositionOfProgress();
}

void cProgressBar::playFullEffect()
{
    ENGINE_TRY
        cPyroEffect* effect = oneShot("ProgressReached");
        if (!effect)
            return;
        effect->setPosition(getBarPosition());
        effect->setParent(this);
        effect->enable();
        effect->show();
        effect->start(true, 0.0f, nullptr, nullptr);
    ENGINE_CATCH("void cProgressBar::playFullEffect()")
}

// True means that a tip was due, even if the effect itself could not be made. The count starts
// again at 0, so the next tip takes another eight blocked calls.
Bool cProgressBar::showRedminer()
{
    ENGINE_TRY
        if (openedCrystals >= sockets.size() || blockedCount < kRedminerCount)
            return false;
        blockedCount = 0;
        if (cPyroEffect* effect = oneShot("ProgressBarCrystalTip")) {
            effect->setPosition(getPositionOfNextCrystal());
            effect->show();
            effect->start(true, 0.0f, nullptr, nullptr);
        }
        return true;
    ENGINE_CATCH("Bool cProgressBar::showRedminer()")
}

void cProgressBar::save(iFile* file)
{
    ENGINE_TRY
        unsigned char record[12];
        HudNumbers::putU32(record, openedCrystals);
        HudNumbers::putU32(record + 4, crystalsToTake);
        HudNumbers::putF32(record + 8, getProgress());
        file->write(record, sizeof record);
    ENGINE_CATCH("void cProgressBar::save( iFile * file )")
}

// Expects the level's sockets in place with none opened, since it opens them one by one from the
// first. A bad record throws; cGame::loadGame() catches that and puts the file aside.
void cProgressBar::load(iFile* file)
{
    ENGINE_TRY
        unsigned char record[12];
        if (file->read(record, sizeof record) != sizeof record)
            throw String("Progress of level not valid!");
        const UInt opened = HudNumbers::getU32(record);
        const Float value = HudNumbers::getF32(record + 8);
        if (opened > sockets.size())
            throw String("Opened crystals count not valid!");
        for (UInt i = 0; i < opened; ++i) {
            openCrystall();
            decCrystalsToTake();
        }
        // Has to come before setProgress(): a NaN compares false with the limit and would be
        // stored as the fill.
        if (!std::isfinite(value))
            throw String("Progress of level not valid!");
        setProgress(value);
        // A value past the next closed socket comes back cut down, which shows that it doesn't fit
        // the opened count: 1200 with the next socket at 1000 reads back as 1000 and is refused.
        if (getProgress() != value)
            throw String("Progress of level not valid!");
    ENGINE_CATCH("void cProgressBar::load( iFile * file )")
}

void cProgressBar::sortCrystals()
{
    std::sort(sockets.begin(), sockets.end(),
              [](const cCrystalSocket* _a, const cCrystalSocket* _b) { return _a->getValue() < _b->getValue(); });
}

void cProgressBar::resetSharedTimers()
{
    waveTimer = 0.0f;
    waveTimerSet = false;
    cBarCrystal::resetFlareTimer();
}

// The control's position is its middle and y grows downwards. At y 300 and height 200, an empty
// bar gives 400, half full 300 and full 200. A maximum of 0 counts as empty, which avoids dividing
// by zero.
Vector2 cProgressBar::levelOf(Float _value) const
{
    const Float max = getMaxProgress();
    const Float ratio = max > 0.0f ? _value / max : 0.0f;
    const Vector2& position = progress->getPosition();
    return {position.x, position.y + (0.5f - ratio) * progress->getSize().y};
}
