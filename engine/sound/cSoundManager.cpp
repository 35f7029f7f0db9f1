#include "engine/sound/cSoundManager.h"

#include "engine/config/cSettings.h"
#include "engine/files/cLogManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/WavReader.h"
#include "engine/sound/cSound.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <algorithm>

namespace Engine {

namespace {

const char* const kSoundSection = "Sound";
const char* const kSoundKey = "Sound";
const char* const kMusicKey = "Music";

// The game's settings store, looked up when used: it outlives the manager.
class cStoredSoundSettings : public iSoundSettings {
public:
    Bool getFloat(const String& section, const String& name, Float& value) override
    {
        cSettings* store = cSettings::getInstance();
        return store && store->getPropertyT(section, name, value);
    }
    void setFloat(const String& section, const String& name, Float value) override
    {
        if (cSettings* store = cSettings::getInstance())
            store->setPropertyT(section, name, value);
    }
};

Float readVolume(iSoundSettings& settings, const char* name, Float fallback)
{
    Float volume = fallback;
    settings.getFloat(kSoundSection, name, volume);
    return volume > 1.0f ? 1.0f : volume;
}

iSoundBuffer* bufferOf(const sSound* sound)
{
    return sound && sound->sound ? sound->sound->getBuffer() : nullptr;
}

// A manager made before the logs (a tool, a test) has nowhere to tell it.
void tellLog(const String& text)
{
    if (cLogManager::getInstance())
        sysLog(text);
}

} // namespace

constexpr std::chrono::milliseconds cSoundManager::kPauseMargin;

cSoundManager::cSoundManager() : settings(new cStoredSoundSettings), now(Clock::now)
{
    startIf(createSoundDevice());
}

cSoundManager::cSoundManager(std::unique_ptr<iSoundDevice> device,
                             std::unique_ptr<iSoundSettings> settings_,
                             std::function<Clock::time_point()> clock)
    : settings(std::move(settings_)), now(std::move(clock))
{
    startIf(createSoundDevice(std::move(device)));
}

void cSoundManager::startIf(Bool opened)
{
    if (opened)
        start();
    else
        tellLog("No audio output: the game plays without sound.");
}

void cSoundManager::start()
{
    iSoundDevice* device = getSoundDevice();
    musicSource = device->createSource();
    if (musicSource)
        musicSource->setLooping(true);
    musicBuffer = device->createBuffer();
    while (channels.size() < kChannelCount) {
        std::unique_ptr<iSoundSource> source = device->createSource();
        if (!source)
            break;
        channels.push_back(sChannel{std::move(source), nullptr});
    }
    enabled = 1;

    soundVolume = readVolume(*settings, kSoundKey, 1.0f);
    const Float musicVolume = readVolume(*settings, kMusicKey, soundVolume);
    if (musicSource)
        musicSource->setGain(musicVolume);
}

cSoundManager::~cSoundManager()
{
    if (enabled) {
        settings->setFloat(kSoundSection, kMusicKey, getMusicVolume());
        settings->setFloat(kSoundSection, kSoundKey, soundVolume);
        if (musicSource) {
            musicSource->stop();
            musicSource->detach();
        }
        musicSource.reset();
        musicBuffer.reset();
        channels.clear();
        releaseSoundDevice();
        enabled = 0;
    }
    temporarySounds.clear();
}

cSoundManager::sChannel* cSoundManager::findChannel(const sSound* sound)
{
    for (sChannel& channel : channels)
        if (channel.sound == sound)
            return &channel;
    return nullptr;
}

const cSoundManager::sChannel* cSoundManager::findChannel(const sSound* sound) const
{
    return const_cast<cSoundManager*>(this)->findChannel(sound);
}

void cSoundManager::freeChannel(sChannel& channel)
{
    channel.source->detach();
    channel.sound = nullptr;
}

sSound* cSoundManager::createSound(iResource* resource, Bool loop, Bool playNow)
{
    cSound* sound = dynamic_cast<cSound*>(resource);
    if (!enabled || !sound || !sound->getBuffer())
        return nullptr;
    sSound* made = new sSound;
    made->sound = sound;
    made->loop = loop ? 1 : 0;
    if (playNow)
        play(made);
    return made;
}

Bool cSoundManager::play(sSound* sound)
{
    // A null sound would match a free voice.
    if (!sound)
        return false;
    if (sChannel* bound = findChannel(sound)) {
        playVoice(*bound->source);
        return true;
    }
    iSoundBuffer* buffer = bufferOf(sound);
    if (!buffer)
        return false;
    sChannel* channel = findChannel(nullptr);
    if (!channel)
        return false;
    channel->source->attach(buffer);
    channel->source->setLooping(sound->loop != 0);
    channel->source->setGain(sound->volume * soundVolume);
    channel->source->setPitch(sound->pitch);
    playVoice(*channel->source);
    channel->sound = sound;
    return true;
}

void cSoundManager::stop(sSound* sound)
{
    if (!sound)
        return;
    if (sChannel* channel = findChannel(sound)) {
        channel->source->stop();
        freeChannel(*channel);
        fitOutputToVoices();
    }
}

void cSoundManager::pause(sSound* sound)
{
    if (!sound)
        return;
    sound->paused = 1;
    if (sChannel* channel = findChannel(sound))
        channel->source->pause();
}

void cSoundManager::resume(sSound* sound)
{
    if (!sound)
        return;
    sound->paused = 0;
    play(sound);
}

Bool cSoundManager::isPlaying(const sSound* sound) const
{
    return sound && findChannel(sound);
}

void cSoundManager::playSound(iResource* resource)
{
    cSound* sound = dynamic_cast<cSound*>(resource);
    if (!enabled || !sound || !sound->getBuffer())
        return;
    std::unique_ptr<sSound> made(new sSound);
    made->sound = sound;
    if (play(made.get()))
        temporarySounds.push_back(std::move(made));
}

void cSoundManager::playSound(const String& path)
{
    ENGINE_TRY
        // The reference is kept: the samples must outlive the voice that plays them.
        cResourceManager* resources = cResourceManager::getInstance();
        if (iResource* resource = resources ? resources->getSound(path) : nullptr)
            playSound(resource);
    ENGINE_CATCH("void cSoundManager::playSound(const String& path)")
}

void cSoundManager::pauseAll(Bool pause)
{
    const Byte wanted = pause ? 1 : 0;
    if (!enabled || wanted == allPaused)
        return;
    for (sChannel& channel : channels) {
        if (!channel.sound || channel.sound->paused)
            continue;
        // Only what the pause held goes on: playing a voice that had finished
        // before the pause would start it again from the beginning.
        if (pause)
            channel.source->pause();
        else if (channel.source->isPaused())
            playVoice(*channel.source);
    }
    allPaused = wanted;
    if (pause)
        fitOutputToVoices();
}

void cSoundManager::stopLooped()
{
    if (!enabled)
        return;
    for (sChannel& channel : channels) {
        if (channel.sound && channel.sound->loop) {
            channel.source->stop();
            channel.source->detach();
        }
    }
    fitOutputToVoices();
}

void cSoundManager::process()
{
    if (!enabled)
        return;
    watchOutput();
    if (!allPaused)
        freeFinished();
    fitOutputToVoices();
}

Bool cSoundManager::watchesOutput() const
{
    const iSoundDevice* device = enabled ? getSoundDevice() : nullptr;
    return device && device->needsWatch();
}

Float cSoundManager::untilOutputPause() const
{
    if (!enabled || !pauseWaits)
        return -1.0f;
    const Float left = std::chrono::duration<Float>(pauseAt - now()).count();
    return left > 0.0f ? left : 0.0f;
}

void cSoundManager::freeFinished()
{
    for (sChannel& channel : channels) {
        if (!channel.sound)
            continue;
        // A looping voice ends only when it is stopped (stopLooped lets go of
        // its samples). One that stopped on its own lost its output: it keeps
        // its voice, which the output plays again once it is back.
        const Bool stopped = !channel.source->isPlaying() && !channel.source->isPaused();
        if (stopped && (!channel.sound->loop || !channel.source->hasBuffer())) {
            freeChannel(channel);
            continue;
        }
        channel.source->setGain(channel.sound->volume * soundVolume);
        channel.source->setPitch(channel.sound->pitch);
    }
    for (std::size_t i = 0; i < temporarySounds.size();) {
        if (findChannel(temporarySounds[i].get())) {
            ++i;
            continue;
        }
        temporarySounds[i] = std::move(temporarySounds.back());
        temporarySounds.pop_back();
    }
}

void cSoundManager::playVoice(iSoundSource& source)
{
    // The voice plays before the output resumes: a resumed output may mix
    // its first buffer at once, and a voice started after that waits for
    // the next.
    source.play();
    if (iSoundDevice* device = getSoundDevice())
        device->resumeOutput();
    // A short sound may be mixed whole before the next look at the voices.
    outputFed = true;
    pauseWaits = false;
}

Bool cSoundManager::anyHeard()
{
    auto heard = [](iSoundSource& source) { return source.isPlaying() && source.getGain() > 0.0f; };
    if (musicSource && heard(*musicSource))
        return true;
    for (sChannel& channel : channels)
        if (channel.sound && heard(*channel.source))
            return true;
    return false;
}

void cSoundManager::fitOutputToVoices()
{
    iSoundDevice* device = getSoundDevice();
    if (!device)
        return;
    if (anyHeard()) {
        device->resumeOutput();
        outputFed = true;
        pauseWaits = false;
        return;
    }
    // A voice counts as ended once it is mixed, not once it is heard: what
    // the output holds of it would come out only at the next resume.
    if (outputFed && !heardAllMixed(*device))
        return;
    outputFed = false;
    pauseWaits = false;
    for (sChannel& channel : channels)
        if (channel.sound && !channel.sound->loop && channel.source->isPlaying()) {
            channel.source->stop();
            freeChannel(channel);
        }
    device->pauseOutput();
}

Bool cSoundManager::heardAllMixed(iSoundDevice& device)
{
    iSoundDevice::sOutputClock clock;
    if (!device.readOutputClock(clock)) {
        pauseWaits = false;
        return false;
    }
    if (!pauseWaits) {
        pauseWaits = true;
        quietMixed = clock.mixed;
        lookedMixed = clock.mixed;
        lookAfter = Clock::duration::zero();
        pauseAt = now();
    }
    // Measured on the output's clock, which stands still while what it holds
    // is not played: a stalled server or a starved mixer only moves the pause later.
    const std::chrono::nanoseconds left = quietMixed + clock.held + kPauseMargin - clock.mixed;
    if (left <= std::chrono::nanoseconds(0))
        return true;
    // An output that played nothing by the look the loop woke for (stalled,
    // or gone away) is looked at less and less often.
    const Clock::time_point at = now();
    const Clock::duration wait = std::chrono::duration_cast<Clock::duration>(left);
    if (clock.mixed != lookedMixed)
        lookAfter = wait;
    else if (at >= pauseAt)
        lookAfter = std::max(wait, 2 * lookAfter);
    lookedMixed = clock.mixed;
    pauseAt = at + lookAfter;
    return false;
}

void cSoundManager::watchOutput()
{
    iSoundDevice* device = getSoundDevice();
    switch (device ? device->watchOutput() : iSoundDevice::eOutputChange::NONE) {
    case iSoundDevice::eOutputChange::LOST:
        tellLog("The audio output went away: the game goes on without sound until it is back.");
        break;
    case iSoundDevice::eOutputChange::BACK:
        tellLog("The audio output is back.");
        // The output back is a new one, its clock started again at nought: a
        // wait for the pause measured on the old clock would outlast the quiet.
        pauseWaits = false;
        break;
    case iSoundDevice::eOutputChange::NONE:
        break;
    }
}

void cSoundManager::playMusic(const String& path)
{
    ENGINE_TRY
        if (!musicSource || !musicBuffer)
            return;
        stopMusic();
        sSoundData samples;
        if (!loadWav(path, samples)
            || !musicBuffer->create(samples.rate, samples.bits, samples.channels)
            || !musicBuffer->setData(samples.data.get(), samples.size))
            return;
        musicSource->attach(musicBuffer.get());
        playVoice(*musicSource);
    ENGINE_CATCH("void cSoundManager::playMusic(const String& path)")
}

void cSoundManager::stopMusic()
{
    if (musicSource && musicSource->hasBuffer()) {
        musicSource->stop();
        musicSource->detach();
        fitOutputToVoices();
    }
}

void cSoundManager::pauseMusic(Bool pause)
{
    if (!musicSource || !musicSource->hasBuffer())
        return;
    if (pause && musicSource->isPlaying()) {
        musicSource->pause();
        fitOutputToVoices();
    } else if (!pause && musicSource->isPaused())
        playVoice(*musicSource);
}

Float cSoundManager::getMusicVolume() const
{
    return musicSource ? musicSource->getGain() : 0.0f;
}

void cSoundManager::setMusicVolume(Float volume)
{
    if (musicSource)
        musicSource->setGain(volume);
}

void cSoundManager::setMusic(const String& name)
{
    if (!enabled)
        return;
    musicName = name;
    if (musicOn)
        playMusic(name);
}

} // namespace Engine
