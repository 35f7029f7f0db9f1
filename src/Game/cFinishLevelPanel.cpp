/*
 * Plays back the end of a level as a chain of tasks over numbers settled beforehand.
 * startAnimation() takes the base score, the time left and the medal from cBalance and the time
 * bar, fixes the rewards, records the result and starts the first task. taskFillScoresProc()
 * counts the time bonus in, its end handler picks the first stretch of time to drain, and
 * taskDropTimeEnd() lights a sun and starts the next drain until sunIndex reaches medal. The
 * finished flag is shared by all steps: once it is set, the procs return true at once and the end
 * handlers stop waiting for drains.
 */
#include "Game/cFinishLevelPanel.h"


#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Effects/cEffectsManager.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Game/cCurrencyText.h"
#include "Game/cGame.h"
#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"
#include "Shop/cHeartsButton.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/AnswerKeys.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Engine;

namespace {

// Bounds of the counting: a time the panel waits, and a speed it counts at.
constexpr Float kMaxTime = 10.0f;
// A speed read from the layout has to be at least 1, because a count with a zero or negative speed
// would not arrive at its target.
constexpr Float kMinSpeed = 1.0f;
constexpr Float kMaxSpeed = 1.0e9f;

// The link is null while no level has published itself, and the linked function may return null
// too, so users of the result test it first.
cTimeBar* levelTimeBar() { return cLevelLinks::getLevelTimeBar ? cLevelLinks::getLevelTimeBar() : nullptr; }
cProgressBar* levelProgressBar()
{
    return cLevelLinks::getLevelProgressBar ? cLevelLinks::getLevelProgressBar() : nullptr;
}

Float frameTime()
{
    // Without a timer a frame lasts zero seconds, so timed counts stand still instead of jumping.
    const cTimer* timer = cTimer::getInstance();
    return timer ? timer->getDelta() : 0.0f;
}

void clearTutorialTip()
{
    if (cTutorials* tutorials = cTutorials::getInstance())
        tutorials->clear();
}

// Truncation towards zero of a value that may lie outside Int, or be NaN.
Int truncated(Double _value)
{
    // NaN is the one value that differs from itself. It has to go before the clamp, whose
    // comparisons cannot put it in range.
    if (!(_value == _value))
        return 0;
    // Converting a double outside the range of Int is undefined, so it is clamped first: 3e9
    // becomes 2147483647, while -2.7 passes through and truncates to -2.
    _value = std::max<Double>(std::min<Double>(_value, 2147483647.0), -2147483648.0);
    return Int(std::trunc(_value));
}

// The counter texts take unsigned values; a negative number cast directly would wrap to a huge
// one, so it shows as 0.
ULong counted(Int _value) { return _value > 0 ? ULong(_value) : 0; }

} // namespace

// sunEffects has two slots per sun: sun k uses 2 * k for its glow and 2 * k + 1 for its sparkles.
cFinishLevelPanel::cFinishLevelPanel(cView* _parent) : cDialog(_parent), sunEffects(6, nullptr)
{
    ENGINE_TRY
        cHeartsButton* button = cHeartsButton::getInstance();
        if (button) {
            // The hearts button is one shared object that may already live in another view. Its
            // depth is read before the change of parent and written back after it, so the move
            // leaves the depth as it was.
            const Float depth = button->getDeep();
            button->setParent(this);
            button->setDeep(depth);
        } else {
            button = new cHeartsButton(this);
        }
        // A reused button may still carry the handler of its former place, so the handler is set
        // on both paths.
        button->setUnclickHandler(&cFinishLevelPanel::OnButton);
        scoresText = new cCurrencyText(this);
        starsText = new cCurrencyText(this);
        for (cPicture*& sun : suns)
            sun = new cPicture(this);
        scoresBack = new cPicture(this);
        scoresIco = new cPicture(this);
        heart = new cPicture(this);
    ENGINE_CATCH("cFinishLevelPanel::cFinishLevelPanel( cView * _parent )")
}

cFinishLevelPanel::~cFinishLevelPanel() noexcept
{
    // The destructor is noexcept, so an exception leaving it would end the program; failures are
    // caught by this wrapper instead.
    sysLogFailuresOf([this] {
        ENGINE_TRY
            UI::unbindAnswerKeys(cHeartsButton::getInstance(), nullptr);
            freeSounds();
            sunEffects.clear();
            delete task;
            task = nullptr;
        ENGINE_CATCH("cFinishLevelPanel::~cFinishLevelPanel()")
    });
}

void cFinishLevelPanel::freeSounds()
{
    // Going through the addresses of the fields lets the loop null them, so the method can run
    // again, as loadXML() and the destructor both call it. Each sound is stopped before it is
    // deleted, since the manager may still be playing it.
    for (sSound** sound : {&scoreTick, &timeDrain}) {
        stopSound(*sound);
        delete *sound;
        *sound = nullptr;
    }
}

void cFinishLevelPanel::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDialog::loadXML(xml_doc);
        // The panel counts up at these speeds and waits these times before it may close.
        DocumentNumbers::readWithin(xml_doc, L"ScoresTime", scoresTime, 0.0f, kMaxTime, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"StarsTime", starsTime, 0.0f, kMaxTime, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"TimeTime", timeTime, 0.0f, kMaxTime, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"StarsSpeed", starsSpeed, kMinSpeed, kMaxSpeed, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"ScoresSpeed", scoresSpeed, kMinSpeed, kMaxSpeed, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"TimeSpeed", timeSpeed, kMinSpeed, kMaxSpeed, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"ScoreSndTiming", scoreSndTiming, 0.0f, kMaxTime, "FinishLevelPanel");
        DocumentNumbers::readWithin(xml_doc, L"StarsSndTiming", starsSndTiming, 0.0f, kMaxTime, "FinishLevelPanel");

        UI::loadFromChild(xml_doc, "ScoresText", scoresText);
        UI::loadFromChild(xml_doc, "StarsText", starsText);
        UI::loadFromChild(xml_doc, "Sun1", suns[0]);
        UI::loadFromChild(xml_doc, "Sun2", suns[1]);
        UI::loadFromChild(xml_doc, "Sun3", suns[2]);
        if (UI::loadFromChild(xml_doc, "Heart", heart))
            heart->hide();
        UI::loadFromChild(xml_doc, "ScoresBack", scoresBack);
        UI::loadFromChild(xml_doc, "ScoresIco", scoresIco);
        // The flare and the border below are created on the first load that has their node; a
        // later load keeps the existing ones and does not read their nodes again.
        if (!sunsFlare) {
            iXML* node = nullptr;
            if (xml_doc->get("SunsFlareEffect", node) && node) {
                sunsFlare = new cMaskedFlareEffect(this);
                sunsFlare->loadXML(node);
            }
        }
        // Without a level link the index is 0, so the tag looked up is "Back0"; if the document
        // lacks the tag, back stays null.
        const Int backIndex = cLevelLinks::getLevelBackIndex ? cLevelLinks::getLevelBackIndex() : 0;
        const String backTag = "Back" + std::to_string(backIndex);
        if (!back) {
            iXML* node = nullptr;
            if (xml_doc->get(backTag.c_str(), node) && node) {
                back = new cBorder(this);
                back->loadXML(node);
            }
        }

        cEffectsManager* registry = cEffectsManager::getInstance();
        for (UInt k = 0; k < 3 && registry; ++k) {
            const String ids[2] = {"SunGlow" + std::to_string(k + 1), "SunSparcles"};
            for (UInt j = 0; j < 2; ++j) {
                // A filled slot is kept on a second load. The effects copy the position of their
                // sun, so this loop has to come after the suns have been loaded.
                cPyroEffect*& slot = sunEffects[2 * k + j];
                if (slot)
                    continue;
                slot = registry->createEffect<cPyroEffect>(ids[j]);
                if (!slot)
                    continue;
                slot->setParent(suns[k]);
                slot->setPosition(suns[k]->getPosition());
                slot->enable();
                slot->show();
            }
        }

        // Frees the sounds of an earlier load before the pointers are overwritten; otherwise they
        // would leak.
        freeSounds();
        if (cGameSounds* sounds = cGameSounds::getInstance()) {
            scoreTick = sounds->createSound("LevelFinishScoresGet", false, false);
            timeDrain = sounds->createSound("LevelFinishTimeSpend", true, false);
            // starsText takes over this sound and deletes it itself, which is why freeSounds()
            // handles the other two and not this one.
            starsText->setSound(cCurrencyText::SOUND_TICK, sounds->createSound("LevelFinishStarsGet", false, false),
                                starsSndTiming);
        }
    ENGINE_CATCH("void cFinishLevelPanel::loadXML( iXML * xml_doc )")
}

void cFinishLevelPanel::process()
{
    ENGINE_TRY
        cDialog::process();
        cPersonage::process();
        const ULong shown = starsText->getCurrent();
        // Stars reach the hearts button as the text counts up, by the difference since the last
        // frame: with 3 given and 5 shown, 2 are added. starsGiven moves up to the shown number,
        // so no star is handed over twice.
        if (shown > starsGiven) {
            if (cHeartsButton* button = cHeartsButton::getInstance())
                button->addStars(Float(shown - starsGiven));
            starsGiven = UInt(shown);
        }
    ENGINE_CATCH("void cFinishLevelPanel::process()")
}

void cFinishLevelPanel::showed()
{
    ENGINE_TRY
        cDialog::showed();
        UI::bindAnswerKeys(cHeartsButton::getInstance(), nullptr, true);
    ENGINE_CATCH("void cFinishLevelPanel::showed()")
}

void cFinishLevelPanel::hid()
{
    ENGINE_TRY
        cDialog::hid();
        // Undoes the binding made in showed(); the destructor does the same for a panel that is
        // destroyed while still on screen.
        UI::unbindAnswerKeys(cHeartsButton::getInstance(), nullptr);
        // The moves are no longer turning into score once the panel has gone,
        // whichever way the level goes on.
        if (cTimeBar* bar = levelTimeBar())
            bar->setScoring(false);
        stopSound(timeDrain);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->stopLoopedSounds();
    ENGINE_CATCH("void cFinishLevelPanel::hid()")
}

void cFinishLevelPanel::closedByEscape()
{
    ENGINE_TRY
        doSkip();
    ENGINE_CATCH("void cFinishLevelPanel::closedByEscape()")
}

void cFinishLevelPanel::closedByMouse()
{
    ENGINE_TRY
        doSkip();
    ENGINE_CATCH("void cFinishLevelPanel::closedByMouse()")
}

void cFinishLevelPanel::doSkip()
{
    if (finished)
        return;
    // finished has to be set before process() runs: the task then sees it, returns true without
    // counting, and taskDropTimeEnd() goes through the remaining suns in the same call.
    finishAnimation();
    scoresText->setCurrent(scoresText->getValue());
    starsText->setCurrent(starsText->getValue());
    process();
}

void cFinishLevelPanel::startAnimation()
{
    ENGINE_TRY
        clearTutorialTip();
        cTimeBar* bar = levelTimeBar();
        const cBalance* balance = cBalance::getInstance();
        if (bar)
            bar->setScoring(true);
        finished = false;
        recorded = false;
        // The text goes back to 0 together with starsGiven. If it still showed the stars of the
        // previous run, process() would take them for new ones and give them to the button again.
        starsText->setCurrent(0);
        starsText->setValue(0);
        starsGiven = 0;
        stars = 0;
        soundClock = 0.0f;

        baseScores = balance ? truncated(Double(balance->getCurrentWinScores())) : 0;
        displayedScores = Float(baseScores);
        displayedStars = 0.0f;
        const Float startTime = balance ? balance->getStartTime() : 0.0f;
        // The score earned per second of the level's start time, used to pay for the seconds left.
        // A start time of zero gives no bonus instead of a division by zero.
        const Float rate = startTime > 0.0f ? Float(baseScores) / startTime : 0.0f;
        const Float t = bar ? bar->getTime() : 0.0f;
        const Float d = bar ? bar->getDisplayTime() : 0.0f;
        const Float rest = std::max(t, 0.0f);
        // With a base of 6000, a start time of 60 and 15 seconds left, the rate is 100 and the
        // total 6000 + 1500 = 7500. A negative time left counts as 0.
        totalScores = baseScores + truncated(Double(rest) * Double(rate));

        if (scoresTime > 0.0f) {
            if (cLevelLinks::setLevelScoreChangeValueTime)
                cLevelLinks::setLevelScoreChangeValueTime(scoresTime);
            // The speed is based on the whole base score though just the bonus is counted, so the
            // count takes scoresTime times the share of time left. With 6000 points and scoresTime
            // 2 the speed is 3000, and a bonus of 1500 takes half a second.
            scoresSpeed = Float(baseScores) / scoresTime;
        }
        zoneFill = bar ? bar->getTimePercentage() : 0.0f;
        sunIndex = 0;
        dropTime = dropTarget = rest;

        medal = 0;
        if (bar) {
            // Medals go by the time left against the marks. With silver at 20, bronze at 10 and
            // both bar times equal, 25 gives medal 3, 15 gives 2, 5 gives 1. A negative time, or
            // no bar, leaves 0.
            if (bar->getSilverTime() <= t)
                medal = 3;
            else if (bar->getBronzeTime() <= t && bar->getSilverTime() > d)
                medal = 2;
            else if (0.0f <= t && bar->getBronzeTime() > d)
                medal = 1;
        }
        for (cPicture* sun : suns)
            sun->hide();
        // Input stays locked until finishAnimation() unlocks it, so each path of the task chain
        // has to end there.
        lock();
        // Needs medal and zoneFill, so it comes after both are set, and before recordResult(),
        // which reads the rewards.
        readRewards();
        if (!recorded)
            recordResult();
        setTask(new cTask(nullptr, &taskFillScoresProc, &taskFillScoresEnd, this));
    ENGINE_CATCH("void cFinishLevelPanel::startAnimation()")
}

void cFinishLevelPanel::readRewards()
{
    const cBalance* balance = cBalance::getInstance();
    // Without a balance the rewards are zeroed, or those of an earlier run would be shown again.
    if (!balance) {
        std::fill(std::begin(rewardStars), std::end(rewardStars), 0);
        std::fill(std::begin(rewardScores), std::end(rewardScores), 0.0);
        return;
    }
    const Double base[4] = {Double(balance->getLevelNormalStars()), Double(balance->getLevelBronzeStars()),
                            Double(balance->getLevelSilverStars()), Double(balance->getLevelGoldStars())};
    const Double bonus[4] = {0.0, Double(balance->getLevelBronzeBonusStars()),
                             Double(balance->getLevelSilverBonusStars()), Double(balance->getLevelGoldBonusStars())};
    // Score bonuses add up over the medals passed, while rewardStars holds the full star count for
    // each medal, so a higher medal replaces the lower count.
    rewardScores[0] = Double(balance->getLevelNormalBonusScores());
    rewardScores[1] = Double(balance->getLevelBronzeBonusScores());
    rewardScores[2] = Double(balance->getLevelSilverBonusScores());
    rewardScores[3] = Double(balance->getLevelGoldBonusScores());
    // Only the medal reached gets the part of its bonus that the zone fill gives;
    // a medal passed on the way was earned whole.
    for (Int m = 0; m < 4; ++m)
        rewardStars[m] = truncated(base[m] + bonus[m] * Double(m == medal ? zoneFill : 1.0f));
}

void cFinishLevelPanel::recordResult()
{
    // Has to run before the play-back: lightSun() adds the same medal bonuses to totalScores, and
    // summing them afterwards would count them twice.
    Double scores = Double(totalScores) + rewardScores[0];
    for (Int m = 1; m <= medal; ++m)
        scores += rewardScores[m];
    // The sum is raised to at least 0 before the cast, because converting a negative double to an
    // unsigned type is undefined.
    if (cBalance* balance = cBalance::getInstance())
        balance->completeLevel(ULong(std::max(scores, 0.0)), counted(rewardStars[medal]), UInt(medal));
    recorded = true;
}

void cFinishLevelPanel::finishAnimation()
{
    ENGINE_TRY
        if (finished)
            return;
        // Set before anything else, so a second call returns at the test above and unlock() runs
        // once for the lock() made in startAnimation().
        finished = true;
        displayedScores = Float(totalScores);
        stopSound(timeDrain);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->stopLoopedSounds();
        unlock();
    ENGINE_CATCH("void cFinishLevelPanel::finishAnimation()")
}

void cFinishLevelPanel::OnButton(cView* _self)
{
    ENGINE_TRY
        clearTutorialTip();
        // The handler is static and gets just the clicked view; the panel is found as its parent.
        // If the shared button has since moved to another parent, the cast gives null and nothing
        // happens.
        cFinishLevelPanel* panel = _self ? dynamic_cast<cFinishLevelPanel*>(_self->getParent()) : nullptr;
        if (panel && _self == cHeartsButton::getInstance())
            panel->saveAndContinue();
    ENGINE_CATCH("void cFinishLevelPanel::OnButton( cView * _self )")
}

void cFinishLevelPanel::saveAndContinue()
{
    ENGINE_TRY
        cApplication* application = cApplication::getInstance();
        // Nothing is saved here: the result was recorded when the animation started. Without an
        // application or a shop module the click has no effect.
        cShopModule* shop = cShopModule::getInstance();
        if (application && shop)
            application->startModule(shop);
    ENGINE_CATCH("void cFinishLevelPanel::saveAndContinue()")
}

void cFinishLevelPanel::replay()
{
    ENGINE_TRY
        close();
        if (cGame* game = cGame::getInstance())
            game->startGame(false);
    ENGINE_CATCH("void cFinishLevelPanel::replay()")
}

Bool cFinishLevelPanel::taskFillScoresProc(void* _self)
{
    ENGINE_TRY
        cFinishLevelPanel* self = static_cast<cFinishLevelPanel*>(_self);
        // After a skip the proc ends without touching the counters; taskFillScoresEnd() sets the
        // totals.
        if (self->finished)
            return true;
        const Float dt = frameTime();
        self->soundClock += dt;
        // A layout without a speed would count for ever and keep the button locked.
        if (self->scoresSpeed > 0.0f)
            self->displayedScores += dt * self->scoresSpeed;
        else
            self->displayedScores = Float(self->totalScores);
        // At most one tick per frame, since the clock restarts from 0 and does not carry the
        // excess over. A period of 0 ticks on each frame that takes time.
        if (self->soundClock > self->scoreSndTiming) {
            self->soundClock = 0.0f;
            self->playFromStart(self->scoreTick);
        }
        // The shown score is clamped to this same Float, which makes the exact comparison in the
        // return statement reliable.
        const Float total = Float(self->totalScores);
        if (total <= self->displayedScores)
            self->displayedScores = total;
        self->scoresText->setValue(counted(truncated(Double(self->displayedScores))));
        cProgressBar* progress = levelProgressBar();
        const Float bonus = total - Float(self->baseScores);
        // The bar shows the part of the bonus still to be counted: with base 6000, total 7500 and
        // 6750 shown, 1 - 750 / 1500 leaves it half full.
        if (progress && self->totalScores != 0) {
            // Without a time bonus there is nothing to drain: the bar is empty at once.
            const Float left = bonus > 0.0f ? 1.0f - (self->displayedScores - Float(self->baseScores)) / bonus : 0.0f;
            progress->setProgress(left * progress->getMaxProgress());
        }
        return self->displayedScores == total;
    ENGINE_CATCH("Bool cFinishLevelPanel::taskFillScoresProc( void * _self )")
}

void cFinishLevelPanel::taskFillScoresEnd(void* _self)
{
    ENGINE_TRY
        cFinishLevelPanel* self = static_cast<cFinishLevelPanel*>(_self);
        if (cProgressBar* progress = levelProgressBar())
            progress->setProgress(0.0f);
        // The proc counted in Float, which may round large scores, so the final text is set from
        // the integer total.
        self->displayedScores = Float(self->totalScores);
        self->scoresText->setValue(counted(self->totalScores));
        self->stars = self->rewardStars[0];
        self->starsText->setValue(counted(self->stars));

        cTimeBar* bar = levelTimeBar();
        // A time of -1 stands for a missing bar and fails all the zone tests below, so no drain is
        // started.
        const Float t = bar ? bar->getTime() : -1.0f;
        const Float d = bar ? bar->getDisplayTime() : 0.0f;
        const Float g = bar ? bar->getGoldTime() : 0.0f;
        const Float s = bar ? bar->getSilverTime() : 0.0f;
        const Float b = bar ? bar->getBronzeTime() : 0.0f;
        Bool drain = true;
        // The first drain goes down to the lower mark of the zone the time lies in. In the top
        // zone the speed covers the zone in timeTime: with gold 30, silver 20 and timeTime 1 it is
        // 10 a second, so 25 reaches silver in half a second. Above gold, the time left replaces
        // the gold mark. With timeTime 0 timeSpeed keeps its present value.
        if (bar && s <= t) {
            self->dropTarget = s;
            if (self->timeTime > 0.0f)
                self->timeSpeed = (std::max(g, t) - s) / self->timeTime;
        } else if (bar && b <= t && s > d) {
            self->dropTarget = b;
            if (self->timeTime > 0.0f)
                self->timeSpeed = (s - b) / self->timeTime;
        } else if (bar && 0.0f <= t && b > d) {
            self->dropTarget = 0.0f;
            if (self->timeTime > 0.0f)
                self->timeSpeed = b / self->timeTime;
        } else {
            self->dropTarget = 0.0f;
            drain = false;
        }
        if (!drain || self->finished) {
            // With nothing to drain, or after a skip, the end handler is called directly instead
            // of waiting for a task to finish.
            taskDropTimeEnd(self);
            return;
        }
        self->startDrain();
    ENGINE_CATCH("void cFinishLevelPanel::taskFillScoresEnd( void * _self )")
}

void cFinishLevelPanel::startDrain()
{
    setTask(new cTask(nullptr, &taskDropTimeProc, &taskDropTimeEnd, this));
}

Bool cFinishLevelPanel::taskDropTimeProc(void* _self)
{
    ENGINE_TRY
        cFinishLevelPanel* self = static_cast<cFinishLevelPanel*>(_self);
        if (self->finished)
            return true;
        cSoundManager* manager = cSoundManager::getInstance();
        // The sound is started again whenever it has run out, so it lasts as long as the drain
        // does.
        if (self->timeDrain && manager && !manager->isPlaying(self->timeDrain))
            manager->play(self->timeDrain);
        const Float dt = frameTime();
        self->soundClock += dt;
        // A target above the time left (marks out of order) is reached already.
        if (!(self->dropTarget <= self->dropTime)) {
            self->stopSound(self->timeDrain);
            return true;
        }
        if (self->timeSpeed > 0.0f)
            self->dropTime -= self->timeSpeed * dt;
        else
            self->dropTime = self->dropTarget;
        // The last step is cut to the target exactly, because the next zone is chosen by comparing
        // the time with that mark. The bar gets this final value from taskDropTimeEnd().
        if (self->dropTime <= self->dropTarget) {
            self->dropTime = self->dropTarget;
            self->stopSound(self->timeDrain);
            return true;
        }
        cTimeBar* bar = levelTimeBar();
        if (bar && self->dropTime != std::max(bar->getTime(), 0.0f))
            bar->setTime(self->dropTime);
        return false;
    ENGINE_CATCH("Bool cFinishLevelPanel::taskDropTimeProc( void * _self )")
}

void cFinishLevelPanel::lightSun(Int _index)
{
    // _index must be 0 to 2. The caller ensures this by testing sunIndex against medal, which is
    // at most 3.
    cPicture* sun = suns[_index];
    sun->show();
    if (cEffectsManager* registry = cEffectsManager::getInstance()) {
        if (cPyroEffect* appearing = registry->createEffect<cPyroEffect>("SunAppearing")) {
            appearing->setParent(this);
            appearing->setPosition(sun->getPosition());
            appearing->enable();
            appearing->show();
            appearing->start(true, 0.0f, nullptr, nullptr);
        }
    }
    for (UInt j = 0; j < 2; ++j) {
        if (cPyroEffect* effect = sunEffects[2 * _index + j]) {
            effect->clearParticles();
            effect->start(false, 0.0f, nullptr, nullptr);
        }
    }
    const Int won = _index + 1;
    // Sun _index stands for medal _index + 1. Its star count replaces the previous one, while its
    // score bonus is added to the total: a total of 7500 with a bonus of 500 becomes 8000.
    stars = rewardStars[won];
    starsText->setValue(counted(stars));
    totalScores = truncated(Double(totalScores) + rewardScores[won]);
    scoresText->setValue(counted(totalScores));
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playLevelFinishSunGet(UInt(_index));
    sunIndex = won;
}

void cFinishLevelPanel::taskDropTimeEnd(void* _self)
{
    ENGINE_TRY
        cFinishLevelPanel* self = static_cast<cFinishLevelPanel*>(_self);
        self->displayedStars = Float(self->stars);
        self->starsText->setValue(counted(self->stars));
        // sunIndex counts the suns lit so far, so it is also the index of the next one.
        // startAnimation() hides all suns, which lets the visibility test keep a sun from being
        // paid for twice.
        const Int k = self->sunIndex;
        if (k < self->medal && !self->suns[k]->isVisible())
            self->lightSun(k);
        // Never up: a target above the time left comes only from marks out of order.
        self->dropTime = std::min(self->dropTime, self->dropTarget);
        cTimeBar* bar = levelTimeBar();
        if (bar)
            bar->setTime(self->dropTime);

        // Read again after setTime(), so that the next zone follows from the drained time and not
        // from the one before.
        const Float t = bar ? bar->getTime() : -1.0f;
        const Float d = bar ? bar->getDisplayTime() : 0.0f;
        const Float s = bar ? bar->getSilverTime() : 0.0f;
        const Float b = bar ? bar->getBronzeTime() : 0.0f;
        // Once every sun of the medal is lit nothing is left to drain; this also
        // ends a chain whose marks are out of order instead of cycling for ever.
        if (self->sunIndex >= self->medal) {
            self->dropTarget = 0.0f;
            self->finishAnimation();
            return;
        }
        // The time now stands on a mark. With silver 20 and bronze 10, a gold run stops at 20, 10
        // and 0, lighting one sun at each stop; a silver run stops at 10 and 0, a bronze run at 0.
        if (bar && s <= t) {
            self->dropTarget = b;
            if (self->timeTime > 0.0f)
                self->timeSpeed = (s - b) / self->timeTime;
        } else if (bar && b <= t && s > d) {
            self->dropTarget = 0.0f;
            if (self->timeTime > 0.0f)
                self->timeSpeed = b / self->timeTime;
        } else {
            self->dropTarget = 0.0f;
            self->finishAnimation();
            return;
        }
        // After a skip the method calls itself instead of starting a drain. Each pass moves the
        // time to the next mark and lights another sun, until the test on medal ends it.
        if (self->finished) {
            taskDropTimeEnd(self);
            return;
        }
        if (self->dropTime > self->dropTarget)
            self->playFromStart(self->timeDrain);
        self->startDrain();
    ENGINE_CATCH("void cFinishLevelPanel::taskDropTimeEnd( void * _self )")
}

void cFinishLevelPanel::playFromStart(sSound* _sound)
{
    cSoundManager* manager = cSoundManager::getInstance();
    if (!_sound || !manager)
        return;
    // Stopping first makes a sound that is still playing begin anew, so quick ticks stay distinct.
    manager->stop(_sound);
    manager->play(_sound);
}

void cFinishLevelPanel::stopSound(sSound* _sound)
{
    cSoundManager* manager = cSoundManager::getInstance();
    if (_sound && manager)
        manager->stop(_sound);
}
