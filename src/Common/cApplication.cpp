#include "Common/cApplication.h"

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "MainMenu/cAchievementManager.h"
#include "Common/cDialog.h"
#include "Common/cGameSounds.h"
#include "Common/cModule.h"
#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "Common/cPreloader.h"
#include "Common/cSaveFailureNotice.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cGame.h"
#include "Game/cGameMenu.h"
#include "Game/cGameModule.h"
#include "Logo/cLogoModule.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cBack.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/Translation.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <limits>
#include <memory>

using namespace Engine;

namespace {

// The screen found in front last time; it may have been deleted since.
cViewRef<cView> lastCurrentView;

const Float kFadeTime = 0.5f;

// Visible with its parents and enabled: open in front of the player.
Bool isOpen(const cView* _view) { return _view && _view->isVisible() && _view->isEnabled(); }

// The deepest of a control and of everything on it; lowest() where none is a control.
Float topDeep(const cView* _view)
{
    Float top = std::numeric_limits<Float>::lowest();
    if (const auto* control = dynamic_cast<const cControl*>(_view))
        top = control->getDeep();
    for (const cView* child : _view->getChildren())
        top = std::max(top, topDeep(child));
    return top;
}

} // namespace

cApplication::cApplication()
{
    ENGINE_TRY
        fadeInParams.alpha = 1.0f;
        fadeInParams.time = kFadeTime;
        fadeInParams.callback = &cApplication::onFadeOnFinish;
        fadeOutParams.alpha = 0.0f;
        fadeOutParams.time = kFadeTime;
        fadeOutParams.callback = &cApplication::onFadeOffFinish;
        // A start that fails here never reaches the destructor: the two screens
        // belong to this constructor until the document has loaded into them.
        std::unique_ptr<cFadeEffect> loader(new cFadeEffect(0.0f));
        std::unique_ptr<cBack> wide(new cBack(nullptr));
        loaderScreen = loader.get();
        wideScreen = wide.get();
        loadXML(cResourceManager::getInstance()->getXML("Application.xml"));
        loader.release();
        wide.release();
        if (cLogic* logic = cLogic::getInstance()) {
            logic->setPauseCallback(&cApplication::onAppPaused);
            logic->setCloseCallback(&cApplication::onAppFinish);
        }
    ENGINE_CATCH("cApplication::cApplication()")
}

cApplication::~cApplication()
{
    ENGINE_TRY
        if (wideScreen)
            discard(wideScreen);
        if (loaderScreen)
            discard(loaderScreen);
    ENGINE_CATCH("cApplication::~cApplication()")
}

void cApplication::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* node = nullptr;
        if (loaderScreen && xml_doc->get("LoaderScreen", node) && node)
            loaderScreen->loadXML(node);
        node = nullptr;
        if (wideScreen && xml_doc->get("WideScreen", node) && node)
            wideScreen->loadXML(node);
    ENGINE_CATCH("void cApplication::loadXML( iXML * xml_doc )")
}

cModule* cApplication::getCurrentModule() { return currentModule; }

void cApplication::startModule(cModule* _module)
{
    ENGINE_TRY
        if (cShopModule* shop = cShopModule::getInstance())
            shop->ready = false;
        // What another screen read ahead goes; the next screen's own goes on reading under the fade.
        if (cModule* ahead = cModule::getModuleAhead(); ahead && ahead != _module)
            ahead->dropLoadedAhead();
        if (!_module->needPreload) {
            startModuleForce(_module);
            return;
        }
        if (currentModule)
            currentModule->setStatus(MODULE_RUN_FINISHED);
        fadeInParams.data = _module;
        fadeOn(fadeInParams);
    ENGINE_CATCH("void cApplication::startModule(cModule* _module)")
}

void cApplication::startModuleForce(cModule* _module)
{
    ENGINE_TRY
        if (currentModule)
            currentModule->setStatus(MODULE_HYBERNATING);
        currentModule = _module;
        currentModule->setStatus(MODULE_LOADING);
        // Switched to without the loader screen, a module that can be built
        // in one go is built before the next frame draws it.
        _module->buildAtOnce();
    ENGINE_CATCH("void cApplication::startModuleForce( cModule* _module )")
}

void cApplication::onModuleLoaded(cModule* _module)
{
    ENGINE_TRY
        if (_module != currentModule)
            return;
        if (_module->needPreload && loaderScreen->getValue() > 0.0f) {
            fadeOutParams.data = _module;
            fadeOn(fadeOutParams);
        } else if (_module->getStatus() == MODULE_PREPARED) {
            _module->setStatus(MODULE_RUNNING);
        }
    ENGINE_CATCH("void cApplication::onModuleLoaded( cModule* _module )")
}

void cApplication::fadeOn(cFadeEffect::sParams _params)
{
    ENGINE_TRY
        loaderScreen->fade(_params);
    ENGINE_CATCH("void cApplication::fadeOn( cFadeEffect::sParams _params )")
}

void cApplication::onFadeOnFinish(void* v)
{
    ENGINE_TRY
        if (cApplication* application = getInstance())
            application->startModuleForce(static_cast<cModule*>(v));
    ENGINE_CATCH("void cApplication::onFadeOnFinish( void * v )")
}

void cApplication::onFadeOffFinish(void* v)
{
    ENGINE_TRY
        cModule* module = static_cast<cModule*>(v);
        if (module && module->getStatus() == MODULE_PREPARED)
            module->setStatus(MODULE_RUNNING);
    ENGINE_CATCH("void cApplication::onFadeOffFinish( void * v )")
}

void cApplication::postProcess(void* _v)
{
    ENGINE_TRY
        cLogic* logic = cLogic::getInstance();
        if (!logic || logic->isMinimized() || logic->isPaused() || !getInstance())
            return;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->process();
        if (cAchievementManager* achievements = cAchievementManager::getInstance()) {
            // A frame has shown: the popup is made now rather than before the
            // first frame, or the moment an achievement opens.
            achievements->preparePopup();
            achievements->checkAchievements();
        }
        // The frame has drawn already: the next one shows the line's change
        // at once, not after the loop's rest.
        if (cSaveFailureNotice::followWrites())
            logic->restWithin(0.0f);
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->process();
        // Last: the reading ahead takes only the time the frame leaves.
        cModule::loadAhead();
        tellRest(*logic);
    ENGINE_CATCH("void cApplication::postProcess(void* _v)")
}

void cApplication::tellRest(cLogic& _logic)
{
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        _logic.restWithin(sounds->nextDue());
    if (const cModule* ahead = cModule::getModuleAhead(); ahead && ahead->isLoadingAhead())
        _logic.restWithin(0.0f);
    const cAchievementManager* achievements = cAchievementManager::getInstance();
    if (achievements && !achievements->isSettled())
        _logic.restWithin(0.0f);
    // A tip refused while the tips pause is offered again once the pause is over.
    if (const cTutorials* tutorials = cTutorials::getInstance())
        if (tutorials->getPauseTimer() > 0.0f)
            _logic.restWithin(tutorials->getPauseTimer());
}

void cApplication::onComicsFinished()
{
    ENGINE_TRY
        cApplication* application = getInstance();
        cPlayer* player = cPlayer::getInstance();
        cComics* comics = cComics::getInstance();
        UInt state = player ? player->getComicsState() : 0;
        if (state == 0) {
            if (comics && comics->getKind() == 0)
                state = 1;
            if (player)
                player->setComicsState(state);
            if (application && cGameModule::getInstance())
                application->startModule(cGameModule::getInstance());
        } else {
            if (comics && comics->getKind() == 1)
                state = 2;
            if (player)
                player->setComicsState(state);
            if (application && cMenuModule::getInstance())
                application->startModule(cMenuModule::getInstance());
        }
    ENGINE_CATCH("void cApplication::onComicsFinished()")
}

cView* cApplication::getCurrentView()
{
    ENGINE_TRY
        cView* const candidates[] = {cLogoModule::getInstance(), cMenuModule::getInstance(),
                                     cShopModule::getInstance(), cGameMenu::getInstance(),
                                     cComicsModule::getInstance()};
        for (cView* view : candidates) {
            if (view && view->isEnabled() && view->isVisible()) {
                lastCurrentView = view;
                return view;
            }
        }
        return getLastCurrentView();
    ENGINE_CATCH("cView* cApplication::getCurrentView()")
}

cView* cApplication::getLastCurrentView()
{
    return lastCurrentView.get();
}

void cApplication::onAppFinish()
{
    ENGINE_TRY
        cApplication* application = getInstance();
        if (!application || application->exitConfirming)
            return;
        cDialog* options = optionsHook ? optionsHook() : nullptr;
        if (isOpen(options))
            options->close();
        application->holdCurrentView();
        application->askToQuit(WString(), &cApplication::onExitOk);
    ENGINE_CATCH("Engine::Bool cApplication::onAppFinish()")
}

void cApplication::askToQuit(const WString& _before, void (*_on_yes)(cView*))
{
    ENGINE_TRY
        cYesNo* dialog = new cYesNo(nullptr, "UI/YesNoExit.xml");
        dialog->setOnYes(_on_yes);
        dialog->setOnNo(&cApplication::onExitCancel);
        if (!_before.empty()) {
            // The question's own words stay, after what it must know first.
            cMultilineText* text = dialog->getText();
            text->setLocalized(false);
            text->setText(_before + L"\n" + translated(L"ExitSaveFailed"), true);
            // A quick second press meant for the first question must not
            // answer this one unread.
            dialog->holdKeysWithYes();
        }
        dialog->hide();
        dialog->enable();
        raiseOverLoading(dialog);
        // The pause menu is smaller than the question and stands elsewhere:
        // its edges would show around the question. It waits hidden for a No.
        cGameMenu* menu = cGameMenu::getInstance();
        if (menu && menu->isVisible()) {
            menu->hide();
            hiddenMenu = menu;
        }
        // A paused game runs no frames that would fade the question in: it
        // shows at once, drawn in a frame of its own.
        cLogic* logic = cLogic::getInstance();
        if (logic && logic->isPaused() && !logic->keepRunning) {
            dialog->show();
            logic->requestRedraw();
        } else {
            dialog->showTransparently();
        }
        cGame* game = cGame::getInstance();
        if (game && game->isVisible()) {
            Bool playing = false;
            Vector2 offset;
            if (boardHook && boardHook(playing, offset))
                dialog->setPosition(offset);
            game->setupEnabling(false, dialog);
        }
    ENGINE_CATCH("void cApplication::askToQuit(const WString& _before, void (*_on_yes)(cView*))")
}

void cApplication::raiseOverLoading(cControl* _question) const
{
    // A close while a screen loads finds the loading display (or the black
    // fade before it) over the whole window, and the loading held until the
    // answer: under them the question would never be seen, and the bar would
    // stop for good.
    Float cover = std::numeric_limits<Float>::lowest();
    if (const cPreloader* preloader = cPreloader::getInstance(); preloader && preloader->isVisible())
        cover = topDeep(preloader);
    if (loaderScreen && loaderScreen->getValue() > 0.0f)
        cover = std::max(cover, topDeep(loaderScreen));
    if (cover >= _question->getDeep())
        _question->setDeep(cover + 1.0f);
}

void cApplication::holdCurrentView()
{
    ENGINE_TRY
        exitConfirming = true;
        viewWasEnabled = false;
        lastCurrentView = {};
        // Copied first: disabling a view changes the set it came from.
        heldQuestions.clear();
        const UI::VIEW_SET enabledViews = UI::getProcess();
        for (cView* view : enabledViews)
            if (dynamic_cast<cYesNo*>(view) && !view->getParent() && isOpen(view))
                heldQuestions.push_back(view);
        for (const cViewRef<cView>& held : heldQuestions)
            if (cView* question = held.get())
                question->disable();
        if (cView* view = getCurrentView()) {
            viewWasEnabled = view->isEnabled();
            view->disable();
        }
    ENGINE_CATCH("void cApplication::holdCurrentView()")
}

void cApplication::holdArrivedView()
{
    ENGINE_TRY
        cView* view = getCurrentView();
        if (!exitConfirming || !view || !view->isEnabled())
            return;
        viewWasEnabled = true;
        view->disable();
    ENGINE_CATCH("void cApplication::holdArrivedView()")
}

void cApplication::onExitOk(cView* _panel)
{
    ENGINE_TRY
        if (_panel)
            _panel->discardTransparently();
        // A save that fails must not keep the player in the game, nor let
        // the player leave believing the session was saved.
        cApplication* application = getInstance();
        if (!saveUserFiles(SAVE_PLAYER, "void cApplication::onExitOk(cView* _panel)") && application) {
            sysLog("The save at the quit failed: the player is asked again.");
            application->askToQuit(cSaveFailureNotice::describeFailedSave(), &cApplication::onQuitAnyway);
            return;
        }
        if (cLogic* logic = cLogic::getInstance())
            logic->exit();
    ENGINE_CATCH("void cApplication::onExitOk(cView* _panel)")
}

void cApplication::onQuitAnyway(cView* _panel)
{
    ENGINE_TRY
        if (_panel)
            _panel->discardTransparently();
        if (cLogic* logic = cLogic::getInstance())
            logic->exit();
    ENGINE_CATCH("void cApplication::onQuitAnyway(cView* _panel)")
}

void cApplication::onExitCancel(cView* _panel)
{
    ENGINE_TRY
        cApplication* application = getInstance();
        if (_panel)
            _panel->discardTransparently();
        if (application) {
            if (cView* menu = application->hiddenMenu.get())
                menu->show();
            application->hiddenMenu = {};
        }
        if (application && application->viewWasEnabled) {
            if (cView* view = getLastCurrentView())
                view->enable();
        }
        // Given back after the screen: a question keeps its owner disabled.
        if (application) {
            for (const cViewRef<cView>& held : application->heldQuestions)
                if (cView* question = held.get(); question && question != _panel)
                    question->enable();
            application->heldQuestions.clear();
        }
        if (cGame* game = cGame::getInstance())
            game->setupEnabling(true, _panel);
        if (application)
            application->exitConfirming = false;
    ENGINE_CATCH("void cApplication::onExitCancel(cView* _panel)")
}

void cApplication::onAppPaused()
{
    ENGINE_TRY
        // Saving on a lost focus is a courtesy: the game goes on whatever becomes of it.
        saveUserFiles(SAVE_SETTINGS | SAVE_PLAYER, "void cApplication::onAppPaused()");
        cDialog* buyTime = buyTimeDialogHook ? buyTimeDialogHook() : nullptr;
        if (isOpen(buyTime))
            buyTime->close();
        cGame* game = cGame::getInstance();
        if (!game || !game->isVisible() || !game->isUIEnabled())
            return;
        cGameMenu* menu = cGameMenu::getInstance();
        if (!menu || isOpen(menu))
            return;
        Bool playing = false;
        Vector2 offset;
        if (boardHook && boardHook(playing, offset) && !playing)
            return;
        cBuyStepsPanel* buySteps = cBuyStepsPanel::getInstance();
        if (isOpen(buySteps))
            buySteps->hideTransparently();
        cDialog* options = optionsHook ? optionsHook() : nullptr;
        if (isOpen(options))
            options->close();
        menu->showModal(
            nullptr, [](void* _menu) { onUppaused(static_cast<cView*>(_menu)); }, static_cast<cView*>(menu));
        game->setupEnabling(false, menu);
    ENGINE_CATCH("void cApplication::onAppPaused()")
}

void cApplication::onUppaused(cView* _panel)
{
    ENGINE_TRY
        if (cGame* game = cGame::getInstance())
            game->setupEnabling(true, _panel);
    ENGINE_CATCH("void cApplication::onUppaused(cView* _panel)")
}
