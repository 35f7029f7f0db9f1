#include "engine/xml/TextEncoding.h"
#include "engine/runtime/cEngine.h"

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
#include "engine/platform/GlDriverPreload.h"
#include "engine/platform/StartEnvironment.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/cSdlMessagePump.h"
#include "engine/platform/cSdlWindow.h"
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

#include <cstdlib>

namespace Engine {

namespace {

// The graphics part sizes the window when it sets the display mode.
constexpr Int kInitialWidth = 800;
constexpr Int kInitialHeight = 600;
// How long a loop with nothing to do (minimised) waits for a message.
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

// The window's key-downs and characters, as the keyboard reports them.
void insertKeyMessages(const SDL_Event& _event)
{
    Platform::sKeyMessages messages;
    Platform::translateKeyMessages(_event, messages);
    cInput* input = cInput::getInstance();
    if (!input)
        return;
    if (messages.keyDown != 0 && !messages.systemKey)
        input->insertKey(messages.keyDown);
    for (UInt i = 0; i < messages.charCount; ++i)
        input->insertChar(messages.chars[i]);
}

} // namespace

cEngine::cEngine(sContext& _context) : iEngine(_context)
{
    ENGINE_TRY
        // Before any thread: the GL driver loads and the audio output opens on
        // threads of their own, and their libraries read the environment as
        // they go.
        environment = std::make_unique<Platform::StartEnvironment>(!_context.noSound);
        instanceHandle = _context.hInstance;
        windowHandle = _context.hWnd;
        windowClassName.clear();

        const WString modulePath = getModulePath();
        const WString className = cSingleInstance::makeName(modulePath);
        if (_context.singleInstance) {
            singleInstance = std::make_unique<cSingleInstance>(className);
            if (singleInstance->handOver())
                std::exit(0);
        }

        // SDL starts before the audio, picture and driver threads do, while the
        // process is small: without a session bus its message bus library forks
        // a helper, and after a fork each page a thread writes costs a fault of
        // its own.
        pump = std::make_unique<Platform::cSdlMessagePump>();
        pump->setInputCallback(&insertKeyMessages);
        // The audio output opens while the window and the renderer are made; the
        // sound manager takes it below. A failure on the way leaves it closed.
        if (!_context.noSound)
            prepareSoundDevice();
        struct sUntakenSound {
            ~sUntakenSound() { abandonPreparedSoundDevice(); }
        } untakenSound;
        // The driver loads beside the file index, the documents and the picture
        // decoding, for the window made below. Whatever else loads a library
        // meanwhile waits for it.
        if (!_context.hWnd)
            driverPreload = std::make_unique<Platform::GlDriverPreload>(*environment);

        // The command line gives UTF-8; a relative folder lies beside the executable,
        // an absolute one is taken as it is.
        const WString dataFolder = utf8ToUtf16(String(_context.dataFolder ? _context.dataFolder : ""));
        const WString dataPath = !dataFolder.empty() && dataFolder[0] == L'/'
                                     ? dataFolder
                                     : modulePath.substr(0, modulePath.rfind(L'/') + 1) + dataFolder;

        new cFileManager(dataPath, "pack", _context.packFilter);
        if (singleInstance && singleInstance->handOverInFolder(cFileManager::getInstance()->getCommonPath())) {
            driverPreload.reset();
            abandonPreparedSoundDevice();
            std::exit(0);
        }
        new cResourceManager();
        new cResourceRecorder();
        cConstants* constants = new cConstants("sys/constants.xml");
        cSettings* settings = new cSettings("sys/settings.xml");

        if (_context.picturesAhead) {
            std::vector<String> pictures;
            _context.picturesAhead(pictures);
            PictureDecodeAhead::start(pictures);
        }

        fatalErrorQuitHook = &cEngine::quitAfterFatalError;

        if (!_context.hWnd) {
            windowClassName = className;
            _context.hWnd = windowHandle = createWindow();
        }
        renderWindow = dynamic_cast<Platform::iRenderWindow*>(windowHandle);
        if (!renderWindow)
            throw "The window cannot be drawn into";

        settingsValues = std::make_unique<cStoreConfigValues>(settings);
        constantsValues = std::make_unique<cStoreConfigValues>(constants);
        sGraphicsContext graphicsContext;
        graphicsContext.window = renderWindow;
        graphicsContext.settings = settingsValues.get();
        graphicsContext.constants = constantsValues.get();
        graphicsContext.currentTime = [] {
            const cTimer* timer = cTimer::getInstance();
            return timer ? Double(timer->getTime()) : 0.0;
        };
        graphicsContext.keepRunning = [] {
            const cLogic* logic = cLogic::getInstance();
            return logic && logic->keepRunning;
        };
        graphicsContext.logicFps = [] {
            const cLogic* logic = cLogic::getInstance();
            return logic ? logic->getFps() : 0.0f;
        };
        graphicsContext.cursorPosition = [](Vector2& _position) {
            const cLogic* logic = cLogic::getInstance();
            if (logic)
                _position = logic->getCursorPos();
            return logic != nullptr;
        };
        graphicsContext.presentFirstFrameAtOnce = true;
        new cGraphics(graphicsContext);
        // The context holds the driver now.
        driverPreload.reset();

        new cInput();
        new cGestureManager();
        Float minFps = 15.0f;
        Float maxFps = 200.0f;
        constants->getPropertyT("Time", "MinFps", minFps);
        constants->getPropertyT("Time", "MaxFps", maxFps);
        new cTimer(minFps, maxFps);
        if (!_context.noSound)
            new cSoundManager();
        new cLogic(windowHandle, pump.get());
        new cStringManager();
        new cSocialNetworkList();
    ENGINE_CATCH("cEngine::cEngine(sContext &context)")
}

iWindow* cEngine::createWindow()
{
    ENGINE_TRY
        cConstants* constants = cConstants::getInstance();
        WString title;
        constants->getPropertyT("game", "window_title", title);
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
    PictureDecodeAhead::forget();
    ownWindow.reset();
    if (fatalErrorQuitHook == &cEngine::quitAfterFatalError)
        fatalErrorQuitHook = nullptr;
}

Bool cEngine::process()
{
    ENGINE_TRY
        callStartCallback();
        // What the start did not ask for is not kept.
        PictureDecodeAhead::forget();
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
            if (logic->isMinimized() && !logic->keepRunning && !logic->isRedrawPending())
                pump->waitMessage(kIdleWaitMilliseconds);
        }
    ENGINE_CATCH("void cEngine::process()")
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
