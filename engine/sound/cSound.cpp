/*
 * Fills the sound's buffer at construction from the WAV file at its path; without an open device
 * the file is not read at all.
 */
#include "engine/sound/cSound.h"

#include "engine/sound/SoundDevice.h"
#include "engine/sound/WavReader.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

cSound::cSound(const String& path) : cResource(path)
{
    ENGINE_TRY
        load(path);
    ENGINE_CATCH("cSound::cSound(const String& path)")
}

cSound::~cSound() = default;

void cSound::load(const String& path)
{
    iSoundDevice* device = getSoundDevice();
    if (!device)
        return;
    // Kept local until the format and the samples are accepted, so a failure at any step leaves no
    // half-filled buffer behind.
    std::unique_ptr<iSoundBuffer> loading = device->createBuffer();
    if (!loading)
        return;
    sSoundData samples;
    if (!loadWav(path, samples) || !loading->create(samples.rate, samples.bits, samples.channels)
        || !loading->setData(samples.data.get(), samples.size))
        return;
    buffer = std::move(loading);
}

} // namespace Engine
