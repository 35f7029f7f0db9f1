#pragma once
// Switches the game's screens (modules): at once for a module that needs no
// preloading, otherwise behind a full-screen loader picture that fades in,
// covers the loading and building of the next module and fades out. Also the
// game's per-frame hook, the step after the comics and the question which
// screen is in front.

#include "Effects/cFadeEffect.h"
#include "engine/Ui/cViewRef.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

#include <vector>

class cDialog;

namespace Engine {
class cBack;
class cLogic;
class cView;
class iXML;
} // namespace Engine

class cModule;

class cApplication : public Engine::cSingleton<cApplication> {
public:
    // Reads "Application.xml", which must exist, and installs the close and
    // pause callbacks of the frame logic.
    cApplication();
    ~cApplication() override;

    virtual cModule* getCurrentModule();

    void startModule(cModule* _module);
    void startModuleForce(cModule* _module);
    void onModuleLoaded(cModule* _module);
    void fadeOn(cFadeEffect::sParams _params);
    void loadXML(Engine::iXML* xml_doc);

    cFadeEffect* getLoaderScreen() const { return loaderScreen; }
    Engine::cBack* getWideScreen() const { return wideScreen; }

    static void postProcess(void* _v);
    // Tells the logic when the hook's work (delayed sounds, achievements, the
    // tips' pause) is next due.
    static void tellRest(Engine::cLogic& _logic);
    static void onFadeOnFinish(void* v);
    static void onFadeOffFinish(void* v);
    static void onComicsFinished();
    // The first of logo, menu, shop, pause menu and comics that is enabled and
    // visible; else the one found last time, when it still exists.
    static Engine::cView* getCurrentView();
    static Engine::cView* getLastCurrentView();

    // The close callback of the frame logic (and the main menu's exit button):
    // asks whether to quit; a request while the question is open is ignored.
    static void onAppFinish();
    // Marks the exit question pending and disables the screen in front and
    // every question open on its own (the Continue question, an unlock panel),
    // remembering them, so that `onExitCancel` gives them back. A question
    // left enabled would take the same keys and clicks as the exit question.
    void holdCurrentView();
    // A screen that came in front while the exit question is open (a close
    // during the logo, the menu after it) waits for the answer as the screen
    // it replaced does: disabled, and given back by No.
    void holdArrivedView();
    // The exit question over the held screen; a text not empty stands before
    // its own words, and Yes answers with `_on_yes`.
    void askToQuit(const Engine::WString& _before, void (*_on_yes)(Engine::cView*));
    // Set while the exit question, or a message answered through
    // `onExitCancel`, is open.
    Engine::Bool isExitPending() const { return exitConfirming; }
    // Saves the player and quits; when the save fails the question comes
    // back with the reason, and its Yes quits without another try.
    static void onExitOk(Engine::cView* _panel);
    static void onQuitAnyway(Engine::cView* _panel);
    static void onExitCancel(Engine::cView* _panel);
    // The pause callback of the frame logic: saves at once and, during a level
    // in play, opens the pause menu over it.
    static void onAppPaused();
    static void onUppaused(Engine::cView* _panel);

    // Level-play objects that the shell reaches before they exist; each hook is
    // skipped while null and returns the live instance or null.
    static inline cDialog* (*buyTimeDialogHook)() = nullptr;
    static inline cDialog* (*optionsHook)() = nullptr;
    // False when there is no board; else whether it plays and where the exit
    // question goes over it.
    static inline Engine::Bool (*boardHook)(Engine::Bool& _playing, Engine::Vector2& _exitPanelOffset) = nullptr;

private:
    // Above the loading display and the loader's fade where either shows.
    void raiseOverLoading(Engine::cControl* _question) const;

    cModule* currentModule = nullptr;
    Engine::Bool exitConfirming = false;
    Engine::Bool viewWasEnabled = false;
    std::vector<Engine::cViewRef<Engine::cView>> heldQuestions;
    // The pause menu the exit question hid; shown again on No.
    Engine::cViewRef<Engine::cView> hiddenMenu;
    cFadeEffect* loaderScreen = nullptr;
    cFadeEffect::sParams fadeInParams;
    cFadeEffect::sParams fadeOutParams;
    Engine::cBack* wideScreen = nullptr;
};
