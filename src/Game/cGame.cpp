/*
 * Runs the level screen: it builds the bars, texts, buttons and panels, fills them from the game
 * document and publishes itself to other code through function pointers in cLevelLinks and cBoard.
 * The constructor sets those links before loading, and the destructor clears them. Pausing goes
 * through setupEnabling(), which stops the time bar and slides the board away, and remembers in
 * disablingKey which view asked, so that the same view has to give play back. Backgrounds follow a
 * fixed sequence driven by backCounter, which outlives the single level. The score on screen is
 * the player's total plus the level's own score until that is banked.
 */
#include "Game/cGame.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/cBoard.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cCurrencyText.h"
#include "Game/cFinishLevelPanel.h"
#include "Game/cGameMenu.h"
#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"
#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

// Escape acts when the key is released. Binding and unbinding use this same code, so they refer to
// the same event.
const eControl kEscape = eControl(CONTROL_KEY_RELEASED + KEY_ESCAPE);
// The order in which backgrounds appear, as the numbers of the "Back" nodes. backCounter modulo 4
// is the position: 0 gives 1, 1 gives 3, 2 gives 2, 3 gives 4.
const UInt kBackSequence[4] = {1, 3, 2, 4};
const Float kDisabledCounterAlpha = 0.4f;

// Returns null when there is no registry or it has no such effect, so users of the two text
// effects test them first.
cPyroEffect* makeEffect(const char* _id, cView* _parent)
{
    cEffectsManager* registry = cEffectsManager::getInstance();
    cPyroEffect* effect = registry ? registry->createEffect<cPyroEffect>(_id) : nullptr;
    if (effect)
        effect->setParent(_parent);
    return effect;
}

iXML* requiredBack(iXML* _document, UInt _index)
{
    // A level cannot be shown without its background, so a missing node throws instead of
    // returning null. In the constructor this leads to the cleanup around loadXML().
    const String name = "Back" + toString(Int(_index));
    iXML* node = nullptr;
    if (!_document || !_document->get(name, node) || !node)
        throw String(name + " not found!");
    return node;
}

Float levelSeed()
{
    const cTimer* timer = cTimer::getInstance();
    // The result lies between 1 and 1000000, never 0: 2500000 ticks give 500001, and a missing
    // timer gives 1.
    return Float((timer ? timer->getClockTicks() : 0u) % 1000000u + 1u);
}

void clearTip()
{
    if (cTutorials* tutorials = cTutorials::getInstance())
        tutorials->clear();
}

} // namespace

cGame::cGame(cView* _parent) : cBack(_parent)
{
    ENGINE_TRY
        // Levels differ from run to run: the seed is the engine clock's
        // millisecond, so a run on a stepped clock (a test's) plays the same
        // levels every time it starts the clock at the same count.
        randomFloat(levelSeed());
        // Takes the present place in the sequence and then steps the counter, so peekBackIndex()
        // afterwards names the background of the next level.
        backIndex = kBackSequence[backCounter % 4];
        ++backCounter;
        // Kept with the player beside the level's save, for a continued level.
        if (cPlayer* player = cPlayer::getInstance())
            player->setLastBackIndex(Int(backIndex));

        timeBar = new cTimeBar(this);
        startCounter = new cStartLevelCounter(this);
        finishPanel = new cFinishLevelPanel(this);
        progressBar = new cProgressBar(this);
        menuButton = new cTextAnimButton(timeBar);
        menuButton->setUnclickHandler(&cGame::OnButton);
        scoreText = new cCurrencyText(this);
        crystalsText = new cTextLine(this);

        scoresTextEffect = makeEffect("ScoresTextEffect", this);
        crystalTextEffect = makeEffect("CrystalTextEffect", this);

        buyStepsButton = new cAnimButton(this);
        buyStepsButton->setUnclickHandler(&cGame::OnButton);
        buyStepsPanel = new cBuyStepsPanel();
        buyStepsPanel->hide();

        // Set before loading because the finish panel asks for the background index through these
        // links while it reads its own node.
        setLinks();
        // A constructor that throws gets no destructor call, so the cleanup of ~cGame() has to be
        // done here by hand before the exception goes on.
        try {
            loadXML(cResourceManager::getInstance()->getXML(kDocument));
        } catch (...) {
            // The children go with the view; the panel and the links would outlive a failed level.
            clearLinks();
            Engine::cView::deleteView(buyStepsPanel);
            buyStepsPanel = nullptr;
            throw;
        }
    ENGINE_CATCH("cGame::cGame( cView * _parent )")
}

cGame::~cGame() noexcept
{
    sysLogFailuresOf([this] {
        ENGINE_TRY
            unbindEscape();
            // The links go before the panel is deleted, so code reached from that deletion can no
            // longer call into a level that is being destroyed.
            clearLinks();
            // The panel has no parent: the level owns it, unless someone deleted it first.
            if (buyStepsPanel && cBuyStepsPanel::getInstance() == buyStepsPanel)
                Engine::cView::deleteView(buyStepsPanel);
            buyStepsPanel = nullptr;
        ENGINE_CATCH("cGame::~cGame()")
    });
}

void cGame::setLinks()
{
    // The functions capture nothing and look the level up at each call, so they answer with null,
    // zero or no action when no level exists. An entry added here needs its reset in clearLinks().
    cLevelLinks::getLevelTimeBar = [] { return cGame::exists() ? cGame::getInstance()->getTimeBar() : nullptr; };
    cLevelLinks::getLevelProgressBar = [] {
        return cGame::exists() ? cGame::getInstance()->getProgressBar() : nullptr;
    };
    cLevelLinks::setLevelScoreChangeValueTime = [](Float _time) {
        if (cGame::exists())
            cGame::getInstance()->setScoreChangeValueTime(_time);
    };
    cLevelLinks::getLevelBackIndex = [] { return cGame::exists() ? Int(cGame::getInstance()->getBackIndex()) : 0; };
    cLevelLinks::addLevelScore = [](const Long& _score) {
        if (cGame::exists())
            cGame::getInstance()->addScore(_score);
    };
    cLevelLinks::decLevelStep = [] {
        if (cGame::exists())
            cGame::getInstance()->decStep();
    };
    cLevelLinks::showLevelCrystalTip = [] {
        return cGame::exists() && cGame::getInstance()->getProgressBar()->showRedminer();
    };
    cLevelLinks::takeCrystal = [] {
        if (cGame::exists())
            cGame::getInstance()->takeCrystal();
    };
    cLevelLinks::getLevelScore = [] { return cGame::exists() ? cGame::getInstance()->getScore() : Long(0); };
    cLevelLinks::onLevelPlaying = [] {
        if (cGame::exists())
            cGame::getInstance()->onPlaying();
    };
    cBoard::crystalsToTake = [] { return cGame::exists() ? cGame::getInstance()->getCrystalsToTake() : UInt(0); };
    cBoard::onFinishBoard = &cGame::OnFinishBoard;
}

void cGame::clearLinks()
{
    // Users test these pointers for null before calling, as the finish panel does, so null means
    // that there is no level.
    cLevelLinks::getLevelTimeBar = nullptr;
    cLevelLinks::getLevelProgressBar = nullptr;
    cLevelLinks::setLevelScoreChangeValueTime = nullptr;
    cLevelLinks::getLevelBackIndex = nullptr;
    cLevelLinks::addLevelScore = nullptr;
    cLevelLinks::decLevelStep = nullptr;
    cLevelLinks::showLevelCrystalTip = nullptr;
    cLevelLinks::takeCrystal = nullptr;
    cLevelLinks::getLevelScore = nullptr;
    cLevelLinks::onLevelPlaying = nullptr;
    cBoard::crystalsToTake = nullptr;
    cBoard::onFinishBoard = nullptr;
}

void cGame::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        if (!xml_doc)
            throw String("Game document not found!");
        cBack::loadXML(xml_doc);
        loadLevelBack(requiredBack(xml_doc, backIndex));
        UI::loadFromChild(xml_doc, "ScoreText", scoreText);
        UI::loadFromChild(xml_doc, "CrystalsText", crystalsText);
        UI::loadFromChild(xml_doc, "ProgressBar", progressBar);
        UI::loadFromChild(xml_doc, "TimeBar", timeBar);
        UI::loadFromChild(xml_doc, "MenuBtn", menuButton);
        UI::loadFromChild(xml_doc, "StartLevelCounter", startCounter);
        UI::loadFromChild(xml_doc, "FinishLevelPanel", finishPanel);
        UI::loadFromChild(xml_doc, "BuyStepsButton", buyStepsButton);
        // The effects sit one step of depth from the score text and copy the text positions, so
        // this has to follow the loading of both texts.
        for (cPyroEffect* effect : {scoresTextEffect, crystalTextEffect})
            if (effect)
                effect->setDeep(scoreText->getDeep() + 1.0f);
        if (scoresTextEffect)
            scoresTextEffect->setPosition(scoreText->getPosition());
        if (crystalTextEffect)
            crystalTextEffect->setPosition(crystalsText->getPosition());
        startCounter->hide();
        finishPanel->hide();
        timeBar->disable();
        // Cleared before getTotalScore(), which may add the level's score to the player's.
        setScore(0);
        // The counter shows the player's total from the start, not only once it changes.
        const Long total = getTotalScore();
        scoreText->setCurrent(total > 0 ? ULong(total) : 0);
    ENGINE_CATCH("void cGame::loadXML( iXML * xml_doc )")
}

void cGame::loadLevelBack(iXML* _node)
{
    ENGINE_TRY
        for (cBack** layer : {&alwaysLayer, &hideOnPlayLayer, &disableOnPlayLayer}) {
            // The pointer is nulled right after the old layer is discarded; if creating a new
            // layer throws, no field is left pointing at a discarded view.
            if (*layer)
                discard(*layer);
            *layer = nullptr;
        }
        alwaysLayer = UI::newFromChild<cBack>(_node, "Always", this);
        hideOnPlayLayer = UI::newFromChild<cBack>(_node, "HideOnPlay", this);
        disableOnPlayLayer = UI::newFromChild<cBack>(_node, "DisableOnPlay", this);
    ENGINE_CATCH("void cGame::loadLevelBack( iXML * _node )")
}

void cGame::changeBack(const UInt& _index)
{
    ENGINE_TRY
        cResourceManager* resources = cResourceManager::getInstance();
        // requiredBack() is evaluated first and throws on an unknown index, so in that case the
        // old layers, backIndex and the player's record stay as they were. The sequence counter is
        // not moved by a change of background.
        loadLevelBack(requiredBack(resources->getXML("Game/game.xml"), _index));
        backIndex = _index;
        if (cPlayer* player = cPlayer::getInstance())
            player->setLastBackIndex(Int(backIndex));
    ENGINE_CATCH("void cGame::changeBack( const UInt & _index )")
}

// The same choice as in the constructor, but without stepping the counter.
UInt cGame::peekBackIndex() { return kBackSequence[backCounter % 4]; }

void cGame::resumeBackSequence()
{
    ENGINE_TRY
        const cPlayer* player = cPlayer::getInstance();
        if (!player || !saveFileExists())
            return;
        // A player saved before the background was kept has none: the sequence stays.
        const Int left = player->getLastBackIndex();
        for (UInt i = 0; i < 4; ++i)
            if (Int(kBackSequence[i]) == left) {
                // Moves the counter to the saved background's place within the present round of
                // four. With 2 saved, i is 2, and a counter of 5 becomes 5 - 1 + 2 = 6; the next
                // level built then gets background 2 again.
                backCounter = backCounter - backCounter % 4 + i;
                return;
            }
    ENGINE_CATCH("void cGame::resumeBackSequence()")
}

void cGame::process()
{
    ENGINE_TRY
        cBack::process();
        // The flag is cleared before playing, so the start sound is tried once, even if playing it
        // fails.
        if (startSoundPending) {
            startSoundPending = false;
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->play("StartLevel");
        }
    ENGINE_CATCH("void cGame::process()")
}

void cGame::absoluteProcess() {}

void cGame::enabled()
{
    ENGINE_TRY
        cBack::enabled();
        // Escape is bound while the level is enabled and released in disabled(), so a disabled
        // level does not react to it.
        bindEscape();
    ENGINE_CATCH("void cGame::enabled()")
}

void cGame::disabled()
{
    ENGINE_TRY
        cBack::disabled();
        unbindEscape();
    ENGINE_CATCH("void cGame::disabled()")
}

// The view events may come more than once; Escape is bound once at most.
void cGame::bindEscape()
{
    if (escapeBound)
        return;
    if (cInput* input = cInput::getInstance()) {
        input->bind(kEscape, &cGame::OnEscape, this);
        escapeBound = true;
    }
}

void cGame::unbindEscape()
{
    if (!escapeBound)
        return;
    // The flag is cleared even when no input object is left, so a later bindEscape() can bind
    // again. The handler has to match the bound pair of function and object.
    escapeBound = false;
    if (cInput* input = cInput::getInstance())
        input->unbind(kEscape, ControlHandler{&cGame::OnEscape, this});
}

cTimeBar* cGame::getTimeBar() { return timeBar; }
cProgressBar* cGame::getProgressBar() { return progressBar; }
// Hands out a reference to the field itself. Writing through it changes the score without
// refreshing the texts; setScoreAndUpdate() does both.
Long& cGame::getScore() { return score; }
void cGame::setScore(const Long& _score) { score = _score; }
UInt& cGame::getBackIndex() { return backIndex; }
void cGame::setScoreChangeValueTime(const Float& _time) { scoreText->setChangeValueTime(_time); }
Float cGame::getScoreChangeValueTime() { return scoreText->getChangeValueTime(); }
UInt cGame::getCrystalsToTake() { return progressBar->getCrystalsToTake(); }
Bool cGame::takePendingFlag() { return false; }
// The exact comparison holds because setupEnabling() stores exactly 0 or 1.
Bool cGame::isUIEnabled() const { return uiEnabledValue == 1.0f; }

void cGame::setUIVisible(const Bool& _visible)
{
    // The start counter, the finish panel and the steps button are not part of this switch and
    // keep their visibility.
    ENGINE_TRY
        cView* const views[] = {timeBar, progressBar, menuButton, scoreText, crystalsText, cBoard::getInstance()};
        for (cView* view : views) {
            if (!view)
                continue;
            if (_visible)
                view->show();
            else
                view->hide();
        }
    ENGINE_CATCH("void cGame::setUIVisible( const Bool & _visible )")
}

Long cGame::getTotalScore()
{
    cPlayer* player = cPlayer::getInstance();
    if (!player)
        return scoreBanked ? 0 : score;
    // Once the level's score is banked it is part of the player's total and must not be added
    // again: 500 held and 120 earned show 620, and after banking the player's own 620 is shown
    // alone.
    return Long(player->getScores()) + (scoreBanked ? 0 : score);
}

void cGame::update()
{
    ENGINE_TRY
        crystalsText->setText(toWString(Int(getCrystalsToTake())));
        // setValue() lets the text count to the new total. A negative total shows as 0, as the
        // text takes an unsigned number.
        const Long total = getTotalScore();
        scoreText->setValue(total > 0 ? ULong(total) : 0);
    ENGINE_CATCH("void cGame::update()")
}

void cGame::setScoreAndUpdate(Long _score)
{
    ENGINE_TRY
        setScore(_score);
        update();
    ENGINE_CATCH("void cGame::setScoreAndUpdate( Long _score )")
}

void cGame::setupEnabling(Bool _enabled, cView* _key)
{
    ENGINE_TRY
        if (startCounter->isVisible()) {
            // The start counter is faded and switched before the key is checked, so it follows
            // each call, even one that changes nothing else.
            startCounter->setAlpha(_enabled ? 1.0f : kDisabledCounterAlpha);
            if (_enabled)
                startCounter->enable();
            else
                startCounter->disable();
        }
        clearTip();
        const Bool enabledNow = uiEnabledValue != 0.0f;
        if (enabledNow == _enabled)
            return;
        if (_enabled) {
            // Play is given back by the view that took it. If the pause menu disabled the level, a
            // call to enable it with another key is ignored, and so is a second request to disable
            // while a key is held.
            if (disablingKey != _key)
                return;
            disablingKey = nullptr;
        } else {
            if (disablingKey)
                return;
            disablingKey = _key;
        }
        uiEnabledValue = _enabled ? 1.0f : 0.0f;
        // Reached on a real change of state, so the clock and the board are switched once per
        // pause and once per resume.
        timeBar->setRunning(_enabled);
        showBoard(_enabled);
        if (_enabled)
            buyStepsButton->enable();
        else
            buyStepsButton->disable();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->stopLoopedSounds();
    ENGINE_CATCH("void cGame::setupEnabling( bool _enabled, cView * _key )")
}

void cGame::showBoard(Bool _showing)
{
    // Hiding the board brings the background layers back here. Showing it does not call
    // onPlaying(); that is left to whoever calls the onLevelPlaying link.
    ENGINE_TRY
        if (!_showing)
            onPause();
        if (cBoard* board = cBoard::getInstance()) {
            clearTip();
            board->slideBoard(_showing);
        }
    ENGINE_CATCH("void cGame::showBoard( bool _showing )")
}

void cGame::onPlaying()
{
    // The mirror of onPause(). A background may lack either layer, so both are tested.
    ENGINE_TRY
        if (disableOnPlayLayer)
            disableOnPlayLayer->disable();
        if (hideOnPlayLayer)
            hideOnPlayLayer->hide();
    ENGINE_CATCH("void cGame::onPlaying()")
}

void cGame::onPause()
{
    ENGINE_TRY
        if (disableOnPlayLayer)
            disableOnPlayLayer->enable();
        if (hideOnPlayLayer)
            hideOnPlayLayer->show();
    ENGINE_CATCH("void cGame::onPause()")
}

void cGame::openPauseMenu()
{
    ENGINE_TRY
        cGameMenu* menu = cGameMenu::getInstance();
        if (!menu)
            return;
        // The menu is cast to cView before it becomes a void pointer, because OnCloseSubwindow()
        // casts it back to cView. Passing the cGameMenu pointer itself could give another address,
        // and the result would then not match disablingKey.
        menu->showModal(nullptr, &cGame::OnCloseSubwindow, static_cast<cView*>(menu));
        setupEnabling(false, menu);
    ENGINE_CATCH("void cGame::openPauseMenu()")
}

void cGame::openBuyStepsPanel()
{
    ENGINE_TRY
        const cGameMenu* menu = cGameMenu::getInstance();
        // The steps panel does not open over the pause menu or the finish panel. It disables the
        // whole level view and not through setupEnabling(), so no key is held;
        // onBuyStepsPanelCancel() enables the view again.
        if (!buyStepsPanel || (menu && menu->isVisible()) || finishPanel->isVisible())
            return;
        buyStepsPanel->showTransparently();
        buyStepsPanel->setHideCallback(&cGame::onBuyStepsPanelCancel);
        disable();
    ENGINE_CATCH("void cGame::openBuyStepsPanel()")
}

void cGame::OnButton(cView* _sender)
{
    ENGINE_TRY
        cGame* game = getInstance();
        if (!game || !_sender)
            return;
        if (_sender == game->menuButton) {
            cGameMenu* menu = cGameMenu::getInstance();
            if (menu && menu->isVisible()) {
                // A second click on the menu button closes the menu, provided that this menu is
                // the one holding the level. In either case the click ends here and does not open
                // it again.
                if (menu->isEnabled() && game->disablingKey == menu)
                    menu->close();
                return;
            }
            // Over the leave or the exit question the level is held by that
            // question; a pause menu there would resume play under it.
            if (game->mayPause())
                game->openPauseMenu();
        } else if (_sender == game->buyStepsButton) {
            game->openBuyStepsPanel();
        }
    ENGINE_CATCH("void cGame::OnButton( cView * _sender )")
}

Bool cGame::mayPause()
{
    // Play must be running, the menu button usable and the board present and enabled. While the
    // board is disabled or missing, neither the button nor Escape can pause.
    if (!isUIEnabled() || !menuButton->isEnabled())
        return false;
    cBoard* board = cBoard::getInstance();
    return board && board->isEnabled();
}

void cGame::OnEscape(cView*)
{
    ENGINE_TRY
        cGame* game = getInstance();
        // Escape opens the menu but does not close it from here: with the menu open the level is
        // not enabled, so mayPause() is false.
        if (game && game->mayPause())
            game->openPauseMenu();
    ENGINE_CATCH("void cGame::OnEscape( UInt _control, cView * _view )")
}

void cGame::OnCloseSubwindow(void* _data)
{
    ENGINE_TRY
        if (cGame* game = getInstance())
            game->setupEnabling(true, static_cast<cView*>(_data));
    ENGINE_CATCH("void cGame::OnCloseSubwindow( void * _data )")
}

void cGame::onBuyStepsPanelCancel()
{
    ENGINE_TRY
        if (cGame* game = getInstance())
            game->enable();
    ENGINE_CATCH("void cGame::onBuyStepsPanelCancel()")
}

void cGame::restartEffect(cPyroEffect* _effect)
{
    // The effect registry has none while effects are off or the id is missing.
    if (!_effect || _effect->isStarted())
        return;
    // An effect that is already running is left alone by the test above. A stopped one loses its
    // old particles first, so the new run does not begin with leftovers.
    _effect->clearParticles();
    _effect->show();
    _effect->enable();
    _effect->start(false, 0.0f, nullptr, nullptr);
}
