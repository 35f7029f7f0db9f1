#include "engine/sound/SoundDevice.h"

#include "engine/platform/SoundOutput.h"

namespace Engine {

namespace {
std::unique_ptr<iSoundDevice>& device()
{
    static std::unique_ptr<iSoundDevice> instance;
    return instance;
}
} // namespace

iSoundDevice* getSoundDevice()
{
    return device().get();
}

Bool createSoundDevice()
{
    return createSoundDevice(Platform::createSoundOutput());
}

Bool createSoundDevice(std::unique_ptr<iSoundDevice> opening)
{
    releaseSoundDevice();
    if (!opening || !opening->open())
        return false;
    device() = std::move(opening);
    return true;
}

void releaseSoundDevice()
{
    if (device()) {
        device()->close();
        device().reset();
    }
}

} // namespace Engine
