#pragma once
// The engine's start, step by step. Threads of its own (the audio output's
// opening, the GL driver's load, the pictures' decoding) run beside the main
// thread's work, and what each may meet depends on the order: the environment
// is set before any thread reads it, the process knows it is the only copy
// before anything is opened, SDL starts while the process is small, the file
// index stands before the second copy's check and the pictures ahead, the
// window before the renderer, and the renderer holds the driver before the
// early load lets it go. Each step is a class that only the step before it
// makes (its constructor is private, the step before is its only friend), by a
// call that ends that step: a step cannot be skipped, repeated or taken out of
// turn. The last step builds the remaining singletons and ends the sequence.

#include "engine/runtime/sContext.h"
#include "engine/util/SysLog.h"

#include <functional>
#include <memory>

namespace Engine {

class iWindow;
class cSingleInstance;
class cStoreConfigValues;
class cConstants;
class cSettings;

namespace Platform {
class StartEnvironment;
class GlDriverPreload;
class cSdlMessagePump;
class iRenderWindow;
} // namespace Platform

namespace EngineStart {

// What the start fills in: the engine's own parts, and how it makes its window.
struct sParts {
    sContext& context;
    std::unique_ptr<Platform::StartEnvironment>& environment;
    std::unique_ptr<cSingleInstance>& singleInstance;
    std::unique_ptr<Platform::cSdlMessagePump>& pump;
    std::unique_ptr<Platform::GlDriverPreload>& driverPreload;
    iWindow*& windowHandle;
    Platform::iRenderWindow*& renderWindow;
    std::unique_ptr<cStoreConfigValues>& settingsValues;
    std::unique_ptr<cStoreConfigValues>& constantsValues;
    // Set once the window is about to be made: from then on a fatal error quits
    // through the engine's message pump.
    fFatalErrorHook quitHook;
    // Makes the engine's own window, when the context gives none.
    std::function<iWindow*()> makeWindow;
};

// The audio output's opening, started on a thread of its own: unless a later
// step took it (the sound manager), it is waited for and closed when the
// sequence ends, whether it ends in a failure or not.
class cPreparedSound {
public:
    cPreparedSound() = default;
    cPreparedSound(cPreparedSound&& _other) noexcept;
    cPreparedSound& operator=(cPreparedSound&&) = delete;
    ~cPreparedSound();
    void arm() { armed = true; }

private:
    bool armed = false;
};

class cInstanceClaimed;
class cPumpStarted;
class cThreadsStarted;
class cFilesIndexed;
class cPicturesAhead;
class cWindowMade;
class cGraphicsMade;

// The step of a sequence: the parts, handed from step to step.
class cStep {
public:
    cStep(const cStep&) = delete;
    cStep& operator=(const cStep&) = delete;

protected:
    explicit cStep(sParts& _parts) : parts(_parts) {}
    cStep(cStep&&) = default;
    sParts& parts;
};

// Before any thread: the GL driver loads and the audio output opens on threads
// of their own, and their libraries read the environment as they go.
class cEnvironmentSet : public cStep {
public:
    explicit cEnvironmentSet(sParts& _parts);
    // With a single copy asked for, a second start hands over to the running
    // copy and ends the process here.
    cInstanceClaimed claimInstance(const WString& _className) &&;
};

class cInstanceClaimed : public cStep {
public:
    // SDL starts before the audio, picture and driver threads do, while the
    // process is small: without a session bus its message bus library forks a
    // helper, and after a fork each page a thread writes costs a fault of its own.
    cPumpStarted startPump() &&;

private:
    friend class cEnvironmentSet;
    explicit cInstanceClaimed(sParts& _parts) : cStep(_parts) {}
};

class cPumpStarted : public cStep {
public:
    // The audio output opens while the window and the renderer are made (the
    // sound manager takes it); the driver loads beside the file index, the
    // documents and the picture decoding, for the window made later.
    cThreadsStarted startThreads() &&;

private:
    friend class cInstanceClaimed;
    explicit cPumpStarted(sParts& _parts) : cStep(_parts) {}
};

class cThreadsStarted : public cStep {
public:
    // The file index, then the check for a copy running on the same user
    // folder (which ends this process, its threads let go), the resources and
    // the constants and settings documents.
    cFilesIndexed indexFiles(const WString& _dataPath) &&;

private:
    friend class cPumpStarted;
    cThreadsStarted(sParts& _parts, cPreparedSound&& _sound);
    cPreparedSound sound;
};

class cFilesIndexed : public cStep {
public:
    // The pictures the start callback will load start decoding.
    cPicturesAhead decodePicturesAhead() &&;

private:
    friend class cThreadsStarted;
    cFilesIndexed(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants, cSettings& _settings);
    cPreparedSound sound;
    cConstants& constants;
    cSettings& settings;
};

class cPicturesAhead : public cStep {
public:
    // The context's window, or one of the engine's own; it must be drawable.
    cWindowMade makeWindow() &&;

private:
    friend class cFilesIndexed;
    cPicturesAhead(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants, cSettings& _settings);
    cPreparedSound sound;
    cConstants& constants;
    cSettings& settings;
};

class cWindowMade : public cStep {
public:
    // The renderer on the window; it holds the GL driver from then on, and the
    // early load lets it go.
    cGraphicsMade makeGraphics() &&;

private:
    friend class cPicturesAhead;
    cWindowMade(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants, cSettings& _settings);
    cPreparedSound sound;
    cConstants& constants;
    cSettings& settings;
};

class cGraphicsMade : public cStep {
public:
    // Input, gestures, timer, the sound manager (which takes the audio output
    // opened meanwhile), logic, strings and the social networks; then the
    // name box's width becomes the rule for names read from files.
    void makeTheRest() &&;

private:
    friend class cWindowMade;
    cGraphicsMade(sParts& _parts, cPreparedSound&& _sound, cConstants& _constants);
    cPreparedSound sound;
    cConstants& constants;
};

} // namespace EngineStart
} // namespace Engine
