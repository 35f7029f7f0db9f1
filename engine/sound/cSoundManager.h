#pragma once
// Short sounds on a fixed pool of voices, and one piece of looping music on a
// voice of its own. Without audio output the manager stays disabled for its
// whole life: nothing plays, no volume is read and none is saved. While no
// voice is heard (everything paused or stopped, or playing at no volume) the
// output's mixing is paused, once what it holds has been heard; it is resumed
// before a voice plays.

#include "engine/sound/iSoundDevice.h"
#include "engine/sound/iSoundSettings.h"
#include "engine/sound/sSound.h"
#include "engine/util/cSingleton.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class iResource;

class cSoundManager : public cSingleton<cSoundManager> {
public:
    static const UInt kChannelCount = 32;
    using Clock = std::chrono::steady_clock;
    // How much more the output mixes, on its own clock, than it holds after
    // the last voice was heard, before its mixing pauses: a sound server's
    // latency moves, and a paused output keeps what it held for its resume.
    static constexpr std::chrono::milliseconds kPauseMargin{100};

    // Opens the system's audio output; the volumes live in the settings store.
    cSoundManager();
    // The same over a closed device, a volume store and a clock of the caller's.
    cSoundManager(std::unique_ptr<iSoundDevice> device, std::unique_ptr<iSoundSettings> settings,
                  std::function<Clock::time_point()> clock = Clock::now);
    // Saves both volumes when enabled, then closes the device.
    ~cSoundManager() override;

    Bool isEnabled() const { return enabled != 0; }

    // A sound of the resource that the caller owns, or null when sound is
    // disabled or the resource is silent.
    sSound* createSound(iResource* resource, Bool loop, Bool playNow);
    // Restarts a sound that has a voice (resuming a paused one); otherwise
    // gives it the first free voice. False when every voice is taken.
    Bool play(sSound* sound);
    void stop(sSound* sound);
    void pause(sSound* sound);
    void resume(sSound* sound);
    // True while the sound holds a voice; a finished sound keeps it until the
    // next `process`.
    Bool isPlaying(const sSound* sound) const;
    // Fire and forget: the manager keeps the sound until it has finished.
    void playSound(iResource* resource);
    void playSound(const String& path);
    // Sounds paused one by one stay paused when the rest resume.
    virtual void pauseAll(Bool pause);
    // Silences every looping sound; each keeps its voice until the next `process`.
    void stopLooped();
    // Frees the voices of finished sounds and applies volume and pitch changes;
    // watches the output (which may go away and come back), and pauses or
    // resumes its mixing as the voices are heard or not.
    virtual void process();
    // Whether the audio output needs a look now and then from the frames.
    Bool watchesOutput() const;
    // Seconds until a `process` may pause the output's mixing, which waits
    // for what it holds to be heard (the output's clock runs about as fast as
    // time); negative while no pause waits.
    Float untilOutputPause() const;

    void playMusic(const String& path);
    void stopMusic();
    virtual void pauseMusic(Bool pause);
    // The music volume is not scaled by the sound volume.
    Float getMusicVolume() const;
    void setMusicVolume(Float volume);
    void setMusic(const String& name);

    // Scales every sound's own volume; the options screen changes it directly.
    Float soundVolume = 1.0f;

private:
    struct sChannel {
        std::unique_ptr<iSoundSource> source;
        sSound* sound = nullptr;
    };

    void startIf(Bool opened);
    void start();
    // Tells the log when the output goes away and when it is back.
    void watchOutput();
    void freeFinished();
    // Resumes the output first: a voice does not advance on a paused one.
    void playVoice(iSoundSource& source);
    Bool anyHeard();
    // Whether the output has played all it had mixed when the quiet began;
    // until then, when that is due.
    Bool heardAllMixed(iSoundDevice& device);
    // Pauses the output's mixing while no voice is heard, once what it took
    // from the voices has been heard; resumes it once one is (a volume
    // raised). A sound playing unheard would never end on a paused output: it
    // ends as the output pauses, as it would have unheard.
    void fitOutputToVoices();
    sChannel* findChannel(const sSound* sound);
    const sChannel* findChannel(const sSound* sound) const;
    void freeChannel(sChannel& channel);

    Byte allPaused = 0;
    Byte enabled = 0;
    String musicName;
    Byte musicOn = 1;
    std::vector<sChannel> channels;
    std::vector<std::unique_ptr<sSound>> temporarySounds;
    std::unique_ptr<iSoundSource> musicSource;
    std::unique_ptr<iSoundBuffer> musicBuffer;
    std::unique_ptr<iSoundSettings> settings;
    std::function<Clock::time_point()> now;
    // Whether the output mixed a voice since it was last paused: only then
    // does it hold sound that is still to be heard.
    Bool outputFed = false;
    // While nothing is heard and the output holds sound: its clock when the
    // quiet began, and when the pause is likely due.
    Bool pauseWaits = false;
    std::chrono::nanoseconds quietMixed{0};
    Clock::time_point pauseAt{};
    // The output's clock at the last look while the pause waits, and how
    // long the loop then rests before the next.
    std::chrono::nanoseconds lookedMixed{0};
    Clock::duration lookAfter{};
};

} // namespace Engine
