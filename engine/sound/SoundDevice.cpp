#include "engine/sound/SoundDevice.h"

#include "engine/platform/SoundOutput.h"

#include <future>

namespace Engine {

namespace {
std::unique_ptr<iSoundDevice>& device()
{
    static std::unique_ptr<iSoundDevice> instance;
    return instance;
}

// The opening started by prepareSoundDevice: the device when it opened, else null.
std::future<std::unique_ptr<iSoundDevice>>& prepared()
{
    static std::future<std::unique_ptr<iSoundDevice>> opening;
    return opening;
}

std::unique_ptr<iSoundDevice> opened(std::unique_ptr<iSoundDevice> opening)
{
    if (!opening || !opening->open())
        return nullptr;
    return opening;
}
} // namespace

iSoundDevice* getSoundDevice()
{
    return device().get();
}

Bool createSoundDevice()
{
    if (!prepared().valid())
        return createSoundDevice(Platform::createSoundOutput());
    // The device was closed when the opening started.
    device() = prepared().get();
    return device() != nullptr;
}

Bool createSoundDevice(std::unique_ptr<iSoundDevice> opening)
{
    abandonPreparedSoundDevice();
    releaseSoundDevice();
    device() = opened(std::move(opening));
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

void prepareSoundDevice(std::unique_ptr<iSoundDevice> opening)
{
    abandonPreparedSoundDevice();
    releaseSoundDevice();
    prepared() = std::async(std::launch::async, opened, std::move(opening));
}

void abandonPreparedSoundDevice()
{
    if (!prepared().valid())
        return;
    if (std::unique_ptr<iSoundDevice> left = prepared().get())
        left->close();
}

} // namespace Engine
