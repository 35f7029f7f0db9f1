#include "engine/xml/TextEncoding.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/EngineStart.h"

#include "engine/config/ProfileNameRules.h"
#include "engine/config/cConstants.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/files/ReadWholeFile.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/PictureDecodeAhead.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cStoreConfigValues.h"
#include "engine/graphics/decoders/CommonImageDecoder.h"
#include "engine/input/cInput.h"
#include "engine/platform/start/GlDriverPreload.h"
#include "engine/platform/desktop/LostDisplay.h"
#include "engine/platform/start/StartEnvironment.h"
#include "engine/platform/window/cSdlMessagePump.h"
#include "engine/platform/window/cSdlWindow.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cResourceRecorder.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cSingleInstance.h"
#include "engine/runtime/cSocialNetworkList.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {

namespace {

// The graphics part sizes the window when it sets the display mode.
constexpr Int kInitialWidth = 800;
constexpr Int kInitialHeight = 600;
// How long a minimised loop waits for a message while something moves (a
// transport that is being served). While nothing does, it looks now and then
// at what no message tells of, as a resting loop does.
constexpr UInt kIdleWaitMilliseconds = 10;
// The picture the window manager shows for the window in its taskbar and title.
const char* const kIconPath = "textures/icon.png";

// Data without the icon keeps the desktop's generic one: an icon never stops the game.
void giveIcon(Platform::cSdlWindow& _window)
{
    cFileManager* files = cFileManager::getInstance();
    if (!files || !files->isExist(kIconPath))
        return;
    const std::vector<Byte> bytes = readWholeFile(kIconPath);
    sDecodedImage image;
    if (decodeCommonImage(bytes.data(), ULong(bytes.size()), image))
        _window.setIcon(image.pixels.data(), image.width, image.height);
}

template <class T>
void deleteSingleton()
{
    delete T::getInstance();
}

} // namespace

cEngine::cEngine(sContext& _context) : iEngine(_context)
{
    ENGINE_TRY
        instanceHandle = _context.hInstance;
        windowHandle = _context.hWnd;
        windowClassName.clear();

        const WString modulePath = getModulePath();
        const WString className = cSingleInstance::makeName(modulePath);
        // The command line gives UTF-8; a relative folder lies beside the executable,
        // an absolute one is taken as it is.
        const WString dataFolder = utf8ToUtf16(String(_context.dataFolder ? _context.dataFolder : ""));
        const WString dataPath = !dataFolder.empty() && dataFolder[0] == L'/'
                                     ? dataFolder
                                     : modulePath.substr(0, modulePath.rfind(L'/') + 1) + dataFolder;

        auto makeOwnWindow = [this, &className] {
            windowClassName = className;
            return createWindow();
        };
        EngineStart::sParts parts{_context,      environment,     singleInstance,
                                  pump,          driverPreload,   windowHandle,
                                  renderWindow,  settingsValues,  constantsValues,
                                  &cEngine::quitAfterFatalError, makeOwnWindow};
        EngineStart::cEnvironmentSet(parts)
            .claimInstance(className)
            .startPump()
            .startThreads()
            .indexFiles(dataPath)
            .decodePicturesAhead()
            .makeWindow()
            .makeGraphics()
            .makeTheRest();
    ENGINE_CATCH("cEngine::cEngine(sContext &context)")
}

iWindow* cEngine::createWindow()
{
    ENGINE_TRY
        cConstants* constants = cConstants::getInstance();
        WString title;
        constants->getPropertyT("game", "window_title", title);
        Platform::onLostDisplay(&cEngine::saveAfterLostDisplay);
        ownWindow = std::make_unique<Platform::cSdlWindow>(title, kInitialWidth, kInitialHeight);
        giveIcon(*ownWindow);
        Bool showCursor = true;
        constants->getPropertyT("graphics", "ShowSysCursor", showCursor);
        ownWindow->showCursor(showCursor);
        return ownWindow.get();
    ENGINE_CATCH("HWND cEngine::createWindow(HINSTANCE _h_instance, WString _window_class_name)")
}

cEngine::~cEngine()
{
    // The pump goes before the lock's listening thread does.
    if (singleInstance)
        singleInstance->setRaiseWake(nullptr);
    deleteSingleton<cLogic>();
    deleteSingleton<cStringManager>();
    deleteSingleton<cSoundManager>();
    deleteSingleton<cTimer>();
    deleteSingleton<cInput>();
    deleteSingleton<cGestureManager>();
    deleteSingleton<iGraphics>();
    deleteSingleton<cSettings>();
    deleteSingleton<cConstants>();
    deleteSingleton<cResourceManager>();
    deleteSingleton<cResourceRecorder>();
    deleteSingleton<cFileManager>();
    deleteSingleton<cSocialNetworkList>();
    setProfileNamesFit(nullptr);
    PictureDecodeAhead::forget();
    ownWindow.reset();
    Platform::onLostDisplay(nullptr);
    if (fatalErrorQuitHook == &cEngine::quitAfterFatalError)
        fatalErrorQuitHook = nullptr;
}

Bool cEngine::process()
{
    ENGINE_TRY
        callStartCallback();
        // What the start did not ask for is not kept.
        PictureDecodeAhead::forget();
        // A later copy's request to come to the front ends the loop's rest at once.
        if (singleInstance && pump) {
            iMessagePump* waking = pump.get();
            singleInstance->setRaiseWake([waking] { waking->wake(); });
        }
        for (;;) {
            sWindowMessage message;
            if (pump->peekMessage(message)) {
                if (message.message == eWindowMessage::QUIT)
                    return callEndCallback();
                WndProc(windowHandle, pump.get(), message);
                continue;
            }
            handleRaiseRequest();
            cLogic* logic = cLogic::getInstance();
            logic->process();
            if (frameHook)
                frameHook(frameHookData);
            // A minimised frame only frees discarded objects and does not pace.
            // A redraw asked for cannot be drawn while the window really is
            // minimised: it waits for the window to come back, and the frame
            // that kept it does not count as one that moves.
            const Bool hidden = windowHandle && windowHandle->isMinimized();
            if (logic->isMinimized() && !logic->keepRunning && (!logic->isRedrawPending() || hidden)) {
                cFrameRest untilInput;
                untilInput.begin();
                pump->waitMessage(minimizedWait(logic->isRedrawPending() ? untilInput : logic->getRest()));
            }
            // A hook that says nothing of its own rest (a test's driver) gets every frame.
            else if (!frameHook || frameHook == restingFrameHook)
                logic->waitWhileResting();
        }
    ENGINE_CATCH("void cEngine::process()")
}

// Until input or the next thing due; a minimised frame moves no clock, so a
// deadline counts in real time.
UInt cEngine::minimizedWait(const cFrameRest& _rest)
{
    if (_rest.isMoving())
        return kIdleWaitMilliseconds;
    return UInt(std::ceil(std::min(_rest.getSeconds(), cLogic::longestRest()) * 1000.0f));
}

void cEngine::handleRaiseRequest()
{
    if (!singleInstance || !singleInstance->takeRaiseRequest() || !windowHandle)
        return;
    if (windowHandle->isMinimized())
        windowHandle->restore();
    else
        windowHandle->raise();
}

void cEngine::peekMessageOut()
{
    if (!pump)
        return;
    for (;;) {
        sWindowMessage message;
        if (!pump->peekMessage(message))
            continue;
        if (message.message == eWindowMessage::QUIT)
            return;
        WndProc(windowHandle, pump.get(), message);
    }
}

void cEngine::saveAfterLostDisplay()
{
    sysLogFailuresOf([] {
        sysLog("The connection to the display is lost: the game saves what it can and ends.");
        cEngine* engine = dynamic_cast<cEngine*>(cSingleton<iEngine>::getInstance());
        if (engine && engine->lastSaveHook)
            engine->lastSaveHook();
    });
}

void cEngine::quitAfterFatalError()
{
    cEngine* engine = dynamic_cast<cEngine*>(cSingleton<iEngine>::getInstance());
    if (!engine || !engine->pump)
        return;
    engine->pump->postQuitMessage(0);
    engine->peekMessageOut();
}

cEngine* createEngine(sContext& _context)
{
    return new cEngine(_context);
}

void* cEngine::getWindow() const { return windowHandle; }
void* cEngine::getInstance() const { return instanceHandle; }

} // namespace Engine
