#pragma once
// Switches the game's screens (modules): at once for a module that needs no
// preloading, otherwise behind a full-screen loader picture that fades in,
// covers the loading and building of the next module and fades out. Also the
// game's per-frame hook, the step after the comics and the question which
// screen is in front.

#include "Effects/cFadeEffect.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cBack;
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
    static void onFadeOnFinish(void* v);
    static void onFadeOffFinish(void* v);
    static void onComicsFinished();
    // The first of logo, menu, shop, pause menu and comics that is enabled and
    // visible; else the one found last time, when it still exists.
    static Engine::cView* getCurrentView();
    static Engine::cView* getLastCurrentView();

    // The close and pause callbacks of the frame logic.
    static void onAppFinish();
    static void onAppPaused();

private:
    cModule* currentModule = nullptr;
    Engine::Bool exitConfirming = false;
    Engine::Bool viewWasEnabled = false;
    cFadeEffect* loaderScreen = nullptr;
    cFadeEffect::sParams fadeInParams;
    cFadeEffect::sParams fadeOutParams;
    Engine::cBack* wideScreen = nullptr;
};
