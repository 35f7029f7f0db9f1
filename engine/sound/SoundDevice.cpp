#include "engine/sound/SoundDevice.h"

#include "engine/files/cLogManager.h"
#include "engine/platform/sound/SoundOutput.h"
#include "engine/sound/cSoundOpening.h"
#include "engine/util/SysLog.h"

namespace Engine {

namespace {
std::unique_ptr<iSoundDevice>& device()
{
    static std::unique_ptr<iSoundDevice> instance;
    return instance;
}

using Opening = cSoundOpening<std::unique_ptr<iSoundDevice>>;

void closeLateDevice(std::unique_ptr<iSoundDevice> _late)
{
    if (_late)
        _late->close();
}

// The opening started by prepareSoundDevice: the device when it opened, else
// null.
Opening& prepared()
{
    static Opening opening;
    return opening;
}

// The prepared opening's device; null when it failed or took longer than the
// given time, and then it is given up: a device it opens later is closed at
// once, and the game goes on silently.
std::unique_ptr<iSoundDevice> takePrepared(Float _waitSeconds)
{
    if (!prepared().waitFor(std::chrono::duration<Float>(_waitSeconds))) {
        // A start made before the logs (a tool, a test) has nowhere to tell it.
        if (cLogManager::getInstance())
            sysLogf("The audio output did not answer within %g s: it is given up, and closed if it answers later.",
                    double(_waitSeconds));
        prepared().giveUp();
        return nullptr;
    }
    return prepared().take();
}

std::unique_ptr<iSoundDevice> opened(std::unique_ptr<iSoundDevice> _opening)
{
    if (!_opening || !_opening->open())
        return nullptr;
    return _opening;
}
} // namespace

iSoundDevice* getSoundDevice()
{
    return device().get();
}

Bool createSoundDevice(Float _waitSeconds)
{
    if (!prepared().isPending())
        return createSoundDevice(Platform::createSoundOutput());
    // The device was closed when the opening started.
    device() = takePrepared(_waitSeconds);
    return device() != nullptr;
}

Bool createSoundDevice(std::unique_ptr<iSoundDevice> _opening)
{
    abandonPreparedSoundDevice();
    releaseSoundDevice();
    device() = opened(std::move(_opening));
    return device() != nullptr;
}

void releaseSoundDevice()
{
    if (device()) {
        device()->close();
        device().reset();
    }
}

void prepareSoundDevice()
{
    prepareSoundDevice(Platform::createSoundOutput());
}

void prepareSoundDevice(std::unique_ptr<iSoundDevice> _opening)
{
    abandonPreparedSoundDevice();
    releaseSoundDevice();
    prepared() = Opening([opening = std::move(_opening)]() mutable { return opened(std::move(opening)); }, &closeLateDevice);
}

void abandonPreparedSoundDevice(Float _waitSeconds)
{
    if (prepared().isPending())
        closeLateDevice(takePrepared(_waitSeconds));
}

} // namespace Engine
