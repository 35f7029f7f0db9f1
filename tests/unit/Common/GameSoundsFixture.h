#pragma once
// The game sounds over a data folder of their own, the real resource and sound
// managers, an audio output whose voices write into a journal what they start,
// and a frame clock with a step the test sets.
//
// Each sound file has a length of its own, so the journal can name the file a
// voice starts by the length of the samples given to it; the music voice
// writes "music:" before the name.

#include "Common/cGameSounds.h"

#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/Random.h"

#include "unit/sound/FakeAudio.h"
#include "unit/support/FileManagerScratch.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameSoundsTest {

using namespace Engine;
using Journal = std::vector<std::string>;
using Labels = std::map<UInt, std::string>;

class JournalSource : public iSoundSource {
public:
    JournalSource(std::unique_ptr<iSoundSource> _held, Journal& _journal, const Labels& _labels, bool _music)
        : held(std::move(_held)), journal(_journal), labels(_labels), music(_music)
    {
    }
    Int attach(iSoundBuffer* buffer) override
    {
        SoundTest::FakeBuffer* fake = SoundTest::fakeOf(buffer);
        const auto found = labels.find(fake ? fake->uploaded : 0);
        label = found == labels.end() ? "?" : found->second;
        return held->attach(buffer);
    }
    Int play() override
    {
        journal.push_back((music ? "music:" : "") + label);
        return held->play();
    }
    Int detach() override { return held->detach(); }
    Bool hasBuffer() override { return held->hasBuffer(); }
    Int pause() override { return held->pause(); }
    Int stop() override { return held->stop(); }
    Int setLooping(Bool on) override { return held->setLooping(on); }
    Bool isLooping() override { return held->isLooping(); }
    Int setGain(Float value) override { return held->setGain(value); }
    Float getGain() override { return held->getGain(); }
    Int setPitch(Float value) override { return held->setPitch(value); }
    Float getPitch() override { return held->getPitch(); }
    Bool isPlaying() override { return held->isPlaying(); }
    Bool isPaused() override { return held->isPaused(); }

private:
    std::unique_ptr<iSoundSource> held;
    Journal& journal;
    const Labels& labels;
    bool music;
    std::string label = "?";
};

// The sound manager makes its music voice first.
class JournalDevice : public SoundTest::FakeDevice {
public:
    JournalDevice(SoundTest::FakeAudio& _audio, Journal& _journal, const Labels& _labels)
        : FakeDevice(_audio), journal(_journal), labels(_labels)
    {
    }
    std::unique_ptr<iSoundSource> createSource() override
    {
        std::unique_ptr<iSoundSource> held = FakeDevice::createSource();
        if (!held)
            return nullptr;
        const bool music = made++ == 0;
        return std::make_unique<JournalSource>(std::move(held), journal, labels, music);
    }

private:
    Journal& journal;
    const Labels& labels;
    int made = 0;
};

class StillClock : public iClock {
public:
    UInt getMilliseconds() override { return 0; }
    void sleep(UInt) override {}
    void yield() override {}
};

class StepTimer : public cTimer {
public:
    explicit StepTimer(iClock* _clock) : cTimer(15.0f, 200.0f, _clock) {}
    Float getDelta() const override { return step; }
    Float getRestDelta() const override { return rest; }
    Float step = 0.0f;
    // The part of the frame's time the loop slept through before it.
    Float rest = 0.0f;
};

// The files of the test's data folder: path below "sounds/" → label (the file's
// stem), each with a length of its own. "gone.wav" is named but never written.
inline const std::vector<std::string>& soundFiles()
{
    static const std::vector<std::string> files = {
        "a", "b", "m1", "m2", "m3", "match3", "x0", "x1", "x2", "x3", "x4", "x5", "x7", "x12",
        "loop", "sun1", "ach", "comics1", "enemy8", "theme"};
    return files;
}

inline const char* const kChildren = R"(
  <A>sounds/a.wav</A>
  <A>sounds/b.wav</A>
  <ElementMove1>sounds/m1.wav</ElementMove1>
  <ElementMove2>sounds/m2.wav</ElementMove2>
  <ElementMove3>sounds/m3.wav</ElementMove3>
  <Matching3>sounds/match3.wav</Matching3>
  <MatchComboX0>sounds/x0.wav</MatchComboX0>
  <MatchComboX1>sounds/x1.wav</MatchComboX1>
  <MatchComboX2>sounds/x2.wav</MatchComboX2>
  <MatchComboX3>sounds/x3.wav</MatchComboX3>
  <MatchComboX4>sounds/x4.wav</MatchComboX4>
  <MatchComboX5>sounds/x5.wav</MatchComboX5>
  <MatchComboX7>sounds/x7.wav</MatchComboX7>
  <MatchComboX12>sounds/x12.wav</MatchComboX12>
  <Loop>sounds/loop.wav</Loop>
  <LevelFinishSunGet1>sounds/sun1.wav</LevelFinishSunGet1>
  <AchievementGet>sounds/ach.wav</AchievementGet>
  <Comics1>sounds/comics1.wav</Comics1>
  <EnemyAnimation8>sounds/enemy8.wav</EnemyAnimation8>
  <Gone>sounds/gone.wav</Gone>
  <AlsoGone>Sounds/Gone.wav</AlsoGone>
)";

inline const char* const kAttributes = R"(MainTheme="music/theme.wav" matching_deley="0.1" ComboSoundsCycle="5")";

class GameSoundsFixture : public TestSupport::FileManagerTest {
protected:
    enum eAudio { AUDIO, NO_OUTPUT, NO_SOUND_MANAGER };

    void SetUp() override
    {
        FileManagerTest::SetUp();
        seedRandom(1);
        UInt frames = 100;
        for (const std::string& stem : soundFiles()) {
            const std::string path = stem == "theme" ? "music/theme.wav" : "sounds/" + stem + ".wav";
            putData(path, SoundTest::wavFile(1, 8000, 8, frames));
            labels[frames++] = stem;
        }
    }
    void TearDown() override
    {
        stop();
        FileManagerTest::TearDown();
    }

    // Writes the document and builds everything afresh over it.
    void startWith(const std::string& attributes = kAttributes, const std::string& children = kChildren,
                   eAudio output = AUDIO)
    {
        stop();
        putData("sounds/gamesounds.xml",
                "<?xml version=\"1.0\"?>\n<GameSounds " + attributes + ">" + children + "</GameSounds>\n");
        startOnData(output);
    }
    // Builds everything afresh over what the data folder holds.
    void startOnData(eAudio output = AUDIO)
    {
        stop();
        startFiles();
        resources = std::make_unique<cResourceManager>();
        timer = std::make_unique<StepTimer>(&clock);
        audio = std::make_unique<SoundTest::FakeAudio>();
        audio->opens = output == AUDIO;
        if (output != NO_SOUND_MANAGER)
            sounds = std::make_unique<cSoundManager>(std::make_unique<JournalDevice>(*audio, journal, labels),
                                                     std::make_unique<SoundTest::FakeSettings>(volumes));
        game = std::make_unique<cGameSounds>();
    }
    // The file manager indexes the data folder when it is made.
    void startFiles()
    {
        files.reset();
        start();
    }
    void stop()
    {
        game.reset();
        sounds.reset();
        releaseSoundDevice();
        resources.reset();
        timer.reset();
    }

    // One frame of the game's hook after `dt` seconds.
    void frame(Float dt, Float slept = 0.0f)
    {
        timer->step = dt;
        timer->rest = slept;
        game->process();
    }
    // Every voice runs out of samples, and the manager frees them.
    void finishAll()
    {
        for (auto& source : audio->sources)
            source->finish();
        sounds->process();
    }
    // What the voices started since the last call.
    Journal heard()
    {
        Journal taken;
        taken.swap(journal);
        return taken;
    }
    SoundTest::FakeSource& musicVoice() { return *audio->sources.front(); }

    Labels labels;
    Journal journal;
    StillClock clock;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<SoundTest::FakeAudio> audio;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<StepTimer> timer;
    std::unique_ptr<cSoundManager> sounds;
    std::unique_ptr<cGameSounds> game;
};

} // namespace GameSoundsTest
