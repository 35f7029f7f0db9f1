/*
 * Builds the engine as a chain of steps, each called on an rvalue and returning the next. What
 * must outlast the chain goes into the caller's parts, while the prepared sound and the document
 * references travel inside the steps. Early steps start slow work on other threads, and later ones
 * use it or let it go. The managers are made with a bare new and reached through getInstance, so
 * callbacks set up before a manager exists have to check for null. A second copy of the program
 * can end the process at two points, before and after the file index is made.
 */
#include "engine/runtime/EngineStart.h"

#include "engine/Ui/cNewProfile.h"
#include "engine/config/ProfileNameRules.h"
#include "engine/config/cConstants.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/PictureDecodeAhead.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cStoreConfigValues.h"
#include "engine/input/cInput.h"
#include "engine/platform/start/GlDriverPreload.h"
#include "engine/platform/system/OpenFilesLimit.h"
#include "engine/platform/input/SdlInput.h"
#include "engine/platform/start/StartEnvironment.h"
#include "engine/platform/window/iRenderWindow.h"
#include "engine/platform/window/cSdlMessagePump.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cResourceRecorder.h"
#include "engine/runtime/cGestureManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cSingleInstance.h"
#include "engine/runtime/cSocialNetworkList.h"
#include "engine/runtime/cTimer.h"
#include "engine/runtime/iWindow.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"

#include <cstdlib>

namespace Engine {
namespace EngineStart {

namespace {

// The window's key-downs and characters, as the keyboard reports them.
void insertKeyMessages(const SDL_Event& _event)
{
    // One event may carry a key-down, characters or both. A system key gives no key-down here,
    // though its characters still go in.
    Platform::sKeyMessages messages;
    Platform::translateKeyMessages(_event, messages);
    cInput* input = cInput::getInstance();
    // The pump gets this callback several steps before cInput is made; until then keys are
    // dropped.
    if (!input)
        return;
    if (messages.keyDown != 0 && !messages.systemKey)
        input->insertKey(messages.keyDown);
    for (UInt i = 0; i < messages.charCount; ++i)
        input->insertChar(messages.chars[i]);
}

} // namespace

// The source is disarmed, so as the sound moves from step to step only the newest holder closes
// the output.
cPreparedSound::cPreparedSound(cPreparedSound&& _other) noexcept : armed(_other.armed)
{
    _other.armed = false;
}

cPreparedSound::~cPreparedSound()
{
    if (armed)
        abandonPreparedSoundDevice();
}

cEnvironmentSet::cEnvironmentSet(sParts& _parts) : cStep(_parts)
{
    // Before anything opens a file: short of descriptors, the start would fail
    // wherever it ran out, most often without naming the limit.
    Platform::checkOpenFilesForStart();
    parts.environment = std::make_unique<Platform::StartEnvironment>(!parts.context.noSound);
}

cInstanceClaimed cEnvironmentSet::claimInstance(const WString& _className) &&
{
    if (parts.context.singleInstance) {
        parts.singleInstance = std::make_unique<cSingleInstance>(_className);
        // True means that the running copy has taken over. No pump or thread has been started yet,
        // so there is nothing to wind down before the exit.
        if (parts.singleInstance->handOver())
            std::exit(0);
    }
    return cInstanceClaimed(parts);
}

cPumpStarted cInstanceClaimed::startPump() &&
{
    parts.pump = std::make_unique<Platform::cSdlMessagePump>();
    parts.pump->setInputCallback(&insertKeyMessages);
    return cPumpStarted(parts);
}

cThreadsStarted cPumpStarted::startThreads() &&
{
    // A failure on the way leaves the audio output closed.
    cPreparedSound sound;
    if (!parts.context.noSound) {
        prepareSoundDevice();
        // Armed only once the preparation has returned; if that throws, there is nothing to
        // abandon.
        sound.arm();
    }
    // Whatever else loads a library meanwhile waits for the driver.
    if (!parts.context.hWnd)
        parts.driverPreload = std::make_unique<Platform::GlDriverPreload>(*parts.environment);
    return cThreadsStarted(parts, std::move(sound));
}

cThreadsStarted::cThreadsStarted(sParts& _parts, cPreparedSound&& _sound) : cStep(_parts), sound(std::move(_sound)) {}

cFilesIndexed cThreadsStarted::indexFiles(const WString& _dataPath) &&
{
    new cFileManager(_dataPath, "pack", parts.context.packFilter);
    // The second check needs the user folder, which only the file manager can tell, so it cannot
    // be joined with the one in claimInstance.
    if (parts.singleInstance && parts.singleInstance->handOverInFolder(cFileManager::getInstance()->getCommonPath())) {
        // std::exit does not run the destructors of objects held by the steps, so the driver load
        // and the audio output are let go by hand first.
        parts.driverPreload.reset();
        abandonPreparedSoundDevice();
        std::exit(0);
    }
    new cResourceManager();
    new cResourceRecorder();
    cConstants* constants = new cConstants("sys/constants.xml");
    cSettings* settings = new cSettings("sys/settings.xml");
    return cFilesIndexed(parts, std::move(sound), *constants, *settings);
}

cFilesIndexed::cFilesIndexed(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants, cSettings& _settings)
    : cStep(_parts), sound(std::move(_sound)), constants(_constants), settings(_settings)
{
}

cPicturesAhead cFilesIndexed::decodePicturesAhead() &&
{
    // The callback fills the list of pictures; without a callback nothing is decoded ahead.
    if (parts.context.picturesAhead) {
        std::vector<String> pictures;
        parts.context.picturesAhead(pictures);
        PictureDecodeAhead::start(pictures);
    }
    return cPicturesAhead(parts, std::move(sound), constants, settings);
}

cPicturesAhead::cPicturesAhead(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants, cSettings& _settings)
    : cStep(_parts), sound(std::move(_sound)), constants(_constants), settings(_settings)
{
}

cWindowMade cPicturesAhead::makeWindow() &&
{
    // Set before the window is made, so that a fatal error during its making already uses the
    // hook.
    fatalErrorQuitHook = parts.quitHook;
    // With a window from the context, the caller must have set windowHandle already, as only the
    // engine's own window is assigned here.
    if (!parts.context.hWnd)
        parts.context.hWnd = parts.windowHandle = parts.makeWindow();
    // A null handle and a window that is no iRenderWindow both give null here and stop the start.
    parts.renderWindow = dynamic_cast<Platform::iRenderWindow*>(parts.windowHandle);
    if (!parts.renderWindow)
        throw "The window cannot be drawn into";
    return cWindowMade(parts, std::move(sound), constants, settings);
}

cWindowMade::cWindowMade(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants, cSettings& _settings)
    : cStep(_parts), sound(std::move(_sound)), constants(_constants), settings(_settings)
{
}

cGraphicsMade cWindowMade::makeGraphics() &&
{
    // The graphics context receives bare pointers to these two stores, so parts owns them beyond
    // this step.
    parts.settingsValues = std::make_unique<cStoreConfigValues>(&settings);
    parts.constantsValues = std::make_unique<cStoreConfigValues>(&constants);
    sGraphicsContext graphicsContext;
    graphicsContext.window = parts.renderWindow;
    graphicsContext.settings = parts.settingsValues.get();
    graphicsContext.constants = parts.constantsValues.get();
    // This and the next callbacks look their singleton up at each call, because the timer and the
    // logic are made only in the last step. Until then they report time 0, not running and 0
    // frames a second.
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
    // The result tells whether the position was written; without the logic the argument is left as
    // it was.
    graphicsContext.cursorPosition = [](Vector2& _position) {
        const cLogic* logic = cLogic::getInstance();
        if (logic)
            _position = logic->getCursorPos();
        return logic != nullptr;
    };
    graphicsContext.presentFirstFrameAtOnce = true;
    new cGraphics(graphicsContext);
    // Must follow the making of the renderer, which holds the driver from then on.
    parts.driverPreload.reset();
    return cGraphicsMade(parts, std::move(sound), constants);
}

cGraphicsMade::cGraphicsMade(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants)
    : cStep(_parts), sound(std::move(_sound)), constants(_constants)
{
}

void cGraphicsMade::makeTheRest() &&
{
    new cInput();
    new cGestureManager();
    // Starting values, handed to getPropertyT by name so that the constants document can set them
    // before the timer is built.
    Float minFps = 15.0f;
    Float maxFps = 200.0f;
    constants.getPropertyT("Time", "MinFps", minFps);
    constants.getPropertyT("Time", "MaxFps", maxFps);
    new cTimer(minFps, maxFps);
    // The same flag kept startThreads from preparing an output, so without sound there is none to
    // take over.
    if (!parts.context.noSound)
        new cSoundManager();
    // The logic gets a bare pointer to the pump, which parts goes on owning.
    new cLogic(parts.windowHandle, parts.pump.get());
    new cStringManager();
    new cSocialNetworkList();
    // Names read from files are held to the width of the engine's own name
    // box, as typed names are, in every program on the engine.
    setProfileNamesFit(&cNewProfile::fitNames);
}

} // namespace EngineStart
} // namespace Engine
