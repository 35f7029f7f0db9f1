#include "engine/sound/SoundDevice.h"

#include "engine/platform/SoundOutput.h"

#include <chrono>
#include <future>
#include <vector>

namespace Engine {

namespace {
std::unique_ptr<iSoundDevice>& device()
{
    static std::unique_ptr<iSoundDevice> instance;
    return instance;
}

using Opening = std::future<std::unique_ptr<iSoundDevice>>;

// The opening started by prepareSoundDevice: the device when it opened, else
// null. An opening's future waits for its thread when it is destroyed, and a
// start that fails (a fatal X error ends the process from inside Xlib) exits
// while the opening may still hang: it is never destroyed, so that exit never
// waits on a thread that may never end.
Opening& prepared()
{
    static auto* opening = new Opening;
    return *opening;
}

// Openings given up on; never destroyed, for the same reason.
std::vector<Opening>& givenUp()
{
    static auto* openings = new std::vector<Opening>;
    return *openings;
}

// Forgets the given-up openings that have ended since: a device one opened
// late is closed, and its thread is joined (it has ended).
void reapGivenUp()
{
    std::vector<Opening>& openings = givenUp();
    for (auto it = openings.begin(); it != openings.end();) {
        if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        if (std::unique_ptr<iSoundDevice> late = it->get())
            late->close();
        it = openings.erase(it);
    }
}

// The prepared opening's device; null when it failed or took longer than the
// given time, and then it is given up.
std::unique_ptr<iSoundDevice> takePrepared(Float _waitSeconds)
{
    if (prepared().wait_for(std::chrono::duration<Float>(_waitSeconds)) != std::future_status::ready) {
        givenUp().push_back(std::move(prepared()));
        return nullptr;
    }
    return prepared().get();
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

size_t runningGivenUpSoundOpenings()
{
    reapGivenUp();
    return givenUp().size();
}

Bool createSoundDevice(Float _waitSeconds)
{
    if (!prepared().valid())
        return createSoundDevice(Platform::createSoundOutput());
    // The device was closed when the opening started.
    device() = takePrepared(_waitSeconds);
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
    reapGivenUp();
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

void abandonPreparedSoundDevice(Float _waitSeconds)
{
    if (!prepared().valid())
        return;
    if (std::unique_ptr<iSoundDevice> left = takePrepared(_waitSeconds))
        left->close();
}

} // namespace Engine
