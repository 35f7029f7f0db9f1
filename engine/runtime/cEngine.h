#pragma once
// The engine object: builds the engine singletons in a fixed order, owns the
// window and the message pump, runs the main loop and turns window messages
// into calls on the logic, the input, the sound and the graphics singletons.
// The singletons are reached through their own instance pointers, never
// through the engine.

#include "engine/runtime/cFrameRest.h"
#include "engine/runtime/iEngine.h"
#include "engine/runtime/iMessagePump.h"

#include <memory>

namespace Engine {

class iWindow;
class cSingleInstance;
class cStoreConfigValues;

namespace Platform {
class StartEnvironment;
class GlDriverPreload;
class cSdlMessagePump;
class cSdlWindow;
class iRenderWindow;
} // namespace Platform

class cEngine : public iEngine {
public:
    // A second start while another copy runs (with `singleInstance` set) brings
    // that copy to the front and ends this process with exit code 0 before
    // anything is created.
    explicit cEngine(sContext& _context);
    ~cEngine() override;

    // Start callback, messages and frames until the quit message, end callback;
    // returns the end callback's answer.
    Bool process() override;
    // Alt+Enter.
    void toggleFullscreen() override;
    // Handles messages until the quit message arrives; for the fatal report.
    void peekMessageOut() override;
    // The engine's iWindow.
    void* getWindow() const override;
    void* getInstance() const override;

    // One window message, handled by whichever singletons exist.
    static void WndProc(iWindow* _window, iMessagePump* _pump, const sWindowMessage& _message);
    // Pauses or resumes every sound and the music.
    static void pauseSound(Bool _pause);
    // The full-screen switch on the settings: with graphics/only_windowed set it
    // only leaves full screen. Applied by the renderer at its next frame.
    static void switchFullscreenSetting();
    // How long a minimised loop waits for a message after a frame that found
    // `_rest`, in milliseconds.
    static UInt minimizedWait(const cFrameRest& _rest);

private:
    iWindow* createWindow();
    void handleRaiseRequest();
    static void quitAfterFatalError();
    // The last call when the display is lost: the game's last save, whatever fails.
    static void saveAfterLostDisplay();

    void* instanceHandle = nullptr;
    iWindow* windowHandle = nullptr;
    WString windowClassName;

    // Set before the engine's first thread and, declared first, taken away after
    // its last: the environment may change only while no other thread reads it.
    std::unique_ptr<Platform::StartEnvironment> environment;
    std::unique_ptr<Platform::GlDriverPreload> driverPreload;
    std::unique_ptr<cSingleInstance> singleInstance;
    std::unique_ptr<Platform::cSdlMessagePump> pump;
    std::unique_ptr<Platform::cSdlWindow> ownWindow;
    Platform::iRenderWindow* renderWindow = nullptr;
    std::unique_ptr<cStoreConfigValues> settingsValues;
    std::unique_ptr<cStoreConfigValues> constantsValues;
};

// Allocates and builds the engine, for callers that do not name its class.
cEngine* createEngine(sContext& _context);

} // namespace Engine
