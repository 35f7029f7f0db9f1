// The sound manager over an audio output that only remembers what was done to
// it. The device's first voice is the music's; the others are the pool.

#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"

#include "unit/sound/FakeAudio.h"
#include "unit/support/FileManagerScratch.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace SoundTest;

namespace {

class SoundManagerTest : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        putData("sounds/click.wav", wavFile(1, 22050, 16, 100));
        putData("music/theme.wav", wavFile(2, 44100, 16, 300));
        putData("music/calm.wav", wavFile(1, 11025, 8, 80));
        putData("music/theme.ogg", std::string("OggS\0\2", 6) + std::string(40, '\0'));
        start();
    }
    void TearDown() override
    {
        stopManager();
        FileManagerTest::TearDown();
    }

    void startManager(const FakeAudio& output = FakeAudio())
    {
        stopManager();
        audio.sources.clear();
        audio.buffers.clear();
        audio.opens = output.opens;
        audio.sourcesLeft = output.sourcesLeft;
        audio.outputPaused = false;
        audio.outputPauses = 0;
        audio.held = output.held;
        audio.clocked = output.clocked;
        audio.mixed = {};
        manager = std::make_unique<cSoundManager>(std::make_unique<FakeDevice>(audio),
                                                  std::make_unique<FakeSettings>(stored), [this] { return now; });
        click.reset(new cSound("sounds/click.wav"));
    }
    void stopManager()
    {
        for (auto& sound : sounds)
            manager->stop(sound.get());
        sounds.clear();
        manager.reset();
        click.reset();
    }

    sSound* make(Bool loop = false)
    {
        sounds.emplace_back(manager->createSound(click.get(), loop, false));
        return sounds.back().get();
    }

    // The output plays on for `span`, on its clock and in time.
    void outputPlays(std::chrono::nanoseconds span)
    {
        now += std::chrono::duration_cast<cSoundManager::Clock::duration>(span);
        audio.mixed += span;
    }
    // The frame that finds the quiet, and one once the output has played what
    // it holds, and the margin.
    void frameAfterTheHeldSound()
    {
        manager->process();
        outputPlays(audio.held + cSoundManager::kPauseMargin);
        manager->process();
    }

    FakeSource& music() { return *audio.sources.at(0); }
    FakeSource& voice(std::size_t i) { return *audio.sources.at(1 + i); }
    int totalPlays() const
    {
        int plays = 0;
        for (const auto& source : audio.sources)
            plays += source->plays;
        return plays;
    }

    FakeAudio audio;
    StoredVolumes stored;
    cSoundManager::Clock::time_point now{};
    std::unique_ptr<cSoundManager> manager;
    std::unique_ptr<cSound> click;
    std::vector<std::unique_ptr<sSound>> sounds;
};

TEST_F(SoundManagerTest, ThePoolHasAtMost32VoicesAndAFullPoolDropsNewSounds)
{
    struct Case {
        int sourcesTheDeviceHas;
        std::size_t voices;
    };
    const Case cases[] = {{1000, 32}, {5, 4}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourcesTheDeviceHas);
        FakeAudio output;
        output.sourcesLeft = c.sourcesTheDeviceHas;
        startManager(output);
        EXPECT_EQ(audio.sources.size(), 1 + c.voices);
        for (std::size_t i = 0; i < c.voices; ++i)
            ASSERT_TRUE(manager->play(make()));

        sSound* extra = make();
        const int plays = totalPlays();
        EXPECT_FALSE(manager->play(extra));
        EXPECT_FALSE(manager->isPlaying(extra));
        manager->playSound(click.get());
        EXPECT_EQ(totalPlays(), plays) << "nothing may play on a full pool";
    }

    // A voice freed by `stop` serves the next fire-and-forget sound, which
    // gives it back once it has finished.
    startManager();
    for (std::size_t i = 0; i < cSoundManager::kChannelCount; ++i)
        manager->play(make());
    manager->stop(sounds[3].get());
    EXPECT_EQ(voice(3).state, FakeSource::STOPPED);
    EXPECT_FALSE(voice(3).hasBuffer());
    manager->playSound(click.get());
    EXPECT_EQ(voice(3).plays, 2);
    voice(3).finish();
    manager->process();
    EXPECT_FALSE(voice(3).hasBuffer());
    EXPECT_TRUE(manager->play(make()));
    EXPECT_EQ(voice(3).plays, 3);
}

TEST_F(SoundManagerTest, PlayGivesAVoiceTheSoundsSettingsOrRestartsItsOwn)
{
    startManager();
    manager->soundVolume = 0.8f;
    sSound* first = make();
    sSound* looped = make(true);
    looped->volume = 0.5f;
    looped->pitch = 1.5f;
    ASSERT_TRUE(manager->play(first));
    ASSERT_TRUE(manager->play(looped));

    EXPECT_EQ(fakeOf(voice(1).buffer), fakeOf(click->getBuffer()));
    EXPECT_TRUE(voice(1).looping);
    EXPECT_FALSE(voice(0).looping);
    EXPECT_FLOAT_EQ(voice(1).gain, 0.4f);
    EXPECT_FLOAT_EQ(voice(1).pitch, 1.5f);

    // Playing again restarts on the same voice; a paused sound resumes there.
    EXPECT_TRUE(manager->play(first));
    EXPECT_EQ(voice(0).plays, 2);
    manager->pause(looped);
    EXPECT_EQ(voice(1).state, FakeSource::PAUSED);
    EXPECT_TRUE(looped->paused);
    manager->resume(looped);
    EXPECT_FALSE(looped->paused);
    EXPECT_EQ(voice(1).state, FakeSource::PLAYING);
    EXPECT_EQ(voice(2).plays, 0);

    // What the manager refuses to build, it refuses to play.
    EXPECT_FALSE(manager->play(nullptr));
    manager->pause(nullptr);
    manager->stop(nullptr);
    EXPECT_EQ(voice(2).plays, 0);
    cSound silent("music/theme.ogg");
    EXPECT_EQ(manager->createSound(&silent, false, true), nullptr);
    EXPECT_EQ(voice(2).plays, 0);
}

TEST_F(SoundManagerTest, PauseAllLeavesSoundsPausedOneByOnePaused)
{
    startManager();
    sSound* running = make();
    sSound* held = make();
    manager->play(running);
    manager->play(held);
    manager->pause(held);

    manager->pauseAll(true);
    EXPECT_EQ(voice(0).state, FakeSource::PAUSED);
    manager->pauseAll(true);
    EXPECT_EQ(voice(0).pauses, 1) << "a second pause changes nothing";
    EXPECT_EQ(voice(1).pauses, 1);

    // While everything is paused, process neither frees voices nor sets gains.
    voice(1).finish();
    manager->soundVolume = 0.3f;
    manager->process();
    EXPECT_TRUE(manager->isPlaying(held));
    EXPECT_FLOAT_EQ(voice(0).gain, 1.0f);

    manager->pauseAll(false);
    EXPECT_EQ(voice(0).state, FakeSource::PLAYING);
    EXPECT_EQ(voice(1).plays, 1) << "paused by itself, it stays so";
    manager->process();
    EXPECT_FLOAT_EQ(voice(0).gain, 0.3f);
    EXPECT_FALSE(manager->isPlaying(held));
}

TEST_F(SoundManagerTest, ResumingAllDoesNotRestartAVoiceThatFinishedBeforeThePause)
{
    startManager();
    sSound* done = make();
    sSound* looped = make(true);
    manager->play(done);
    manager->play(looped);
    // Both end between the last process and the pause.
    voice(0).finish();
    manager->stopLooped();

    manager->pauseAll(true);
    manager->pauseAll(false);
    EXPECT_EQ(voice(0).plays, 1);
    EXPECT_EQ(voice(0).state, FakeSource::STOPPED);
    EXPECT_EQ(voice(1).plays, 1);
    manager->process();
    EXPECT_FALSE(manager->isPlaying(done));
    EXPECT_FALSE(manager->isPlaying(looped));
}

TEST_F(SoundManagerTest, ProcessFreesFinishedVoicesAndAppliesVolumeAndPitch)
{
    startManager();
    sSound* looped = make(true);
    sSound* once = make();
    sSound* finished = make();
    for (sSound* sound : {looped, once, finished})
        manager->play(sound);

    manager->stopLooped();
    EXPECT_EQ(voice(0).state, FakeSource::STOPPED);
    EXPECT_FALSE(voice(0).hasBuffer());
    EXPECT_TRUE(manager->isPlaying(looped)) << "keeps its voice until the next process";
    EXPECT_EQ(voice(1).state, FakeSource::PLAYING);

    voice(2).finish();
    once->volume = 0.5f;
    once->pitch = 0.75f;
    manager->soundVolume = 0.6f;
    manager->process();
    EXPECT_FALSE(manager->isPlaying(looped));
    EXPECT_FALSE(manager->isPlaying(finished));
    EXPECT_FALSE(voice(2).hasBuffer());
    EXPECT_TRUE(manager->isPlaying(once));
    EXPECT_FLOAT_EQ(voice(1).gain, 0.3f);
    EXPECT_FLOAT_EQ(voice(1).pitch, 0.75f);
}

TEST_F(SoundManagerTest, VolumesComeFromTheSoundSectionCappedAt1)
{
    struct Case {
        std::map<std::string, Float> stored;
        Float sound, music;
    };
    const Case cases[] = {
        {{}, 1.0f, 1.0f},
        {{{"Sound/Sound", 1.5f}}, 1.0f, 1.0f},
        {{{"Sound/Sound", 0.3f}}, 0.3f, 0.3f},
        {{{"Sound/Sound", 0.3f}, {"Sound/Music", 0.8f}}, 0.3f, 0.8f},
        {{{"Sound/Sound", 0.2f}, {"Sound/Music", 1.5f}}, 0.2f, 1.0f},
        {{{"Other/Sound", 0.2f}}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        stopManager(); // the last one saves its volumes
        stored.values = c.stored;
        startManager();
        EXPECT_FLOAT_EQ(manager->soundVolume, c.sound);
        EXPECT_FLOAT_EQ(manager->getMusicVolume(), c.music);
        EXPECT_FLOAT_EQ(music().gain, c.music);
    }
}

TEST_F(SoundManagerTest, BothVolumesAreSavedAtTheEnd)
{
    startManager();
    manager->soundVolume = 0.4f;
    manager->setMusicVolume(0.25f);
    stopManager();
    EXPECT_EQ(stored.values, (std::map<std::string, Float>{{"Sound/Music", 0.25f}, {"Sound/Sound", 0.4f}}));
    EXPECT_EQ(audio.closes, 1);
    EXPECT_EQ(audio.liveSources, 0);
    EXPECT_EQ(getSoundDevice(), nullptr);
}

TEST_F(SoundManagerTest, WithoutAudioOutputEverythingIsSilentAndNothingIsSaved)
{
    stored.values = {{"Sound/Sound", 0.3f}};
    FakeAudio none;
    none.opens = false;
    startManager(none);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_EQ(getSoundDevice(), nullptr);
    EXPECT_EQ(click->getBuffer(), nullptr);

    cResourceManager resources;
    EXPECT_EQ(manager->createSound(click.get(), false, true), nullptr);
    EXPECT_NO_THROW(manager->playSound("sounds/click.wav"));
    manager->setMusic("music/theme.wav");
    manager->playMusic("music/theme.wav");
    manager->pauseAll(true);
    manager->stopLooped();
    manager->process();
    manager->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(manager->getMusicVolume(), 0.0f);
    EXPECT_TRUE(audio.sources.empty());

    manager->soundVolume = 0.9f;
    stopManager();
    EXPECT_EQ(stored.reads, 0);
    EXPECT_EQ(stored.writes, 0);
    EXPECT_EQ(stored.values, (std::map<std::string, Float>{{"Sound/Sound", 0.3f}}));
    EXPECT_EQ(audio.watches, 0);
    const std::string log = syslog();
    EXPECT_NE(log.find("No audio output: the game plays without sound."), std::string::npos) << log;
}

TEST_F(SoundManagerTest, TheOutputIsWatchedEveryFrameEvenPausedAndItsLossAndReturnAreLoggedOnce)
{
    using eChange = iSoundDevice::eOutputChange;
    startManager();
    audio.outputChanges = {eChange::NONE, eChange::LOST, eChange::NONE, eChange::NONE, eChange::BACK};
    const auto count = [](const std::string& text, const std::string& line) {
        int found = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++found;
        return found;
    };
    manager->process();
    manager->process();
    manager->pauseAll(true);
    manager->process();
    manager->process();
    EXPECT_EQ(count(syslog(), "The audio output is back."), 0) << "not before it is";
    manager->process();
    manager->process();
    EXPECT_EQ(audio.watches, 6);
    const std::string log = syslog();
    EXPECT_EQ(count(log, "The audio output went away"), 1) << log;
    EXPECT_EQ(count(log, "The audio output is back."), 1) << log;
    EXPECT_LT(log.find("went away"), log.find("is back")) << log;
}

TEST_F(SoundManagerTest, MusicLoopsOnItsOwnVoiceAtItsOwnVolume)
{
    startManager();
    manager->soundVolume = 0.5f;
    manager->setMusicVolume(0.7f);
    manager->setMusic("music/theme.wav");
    FakeBuffer& buffer = *audio.buffers.at(0);
    EXPECT_EQ(buffer.rate, 44100u);
    EXPECT_EQ(buffer.bits, 16u);
    EXPECT_EQ(buffer.channels, 2u);
    EXPECT_EQ(buffer.uploaded, 1200u);
    EXPECT_EQ(music().state, FakeSource::PLAYING);
    EXPECT_TRUE(music().looping);
    manager->process();
    EXPECT_FLOAT_EQ(music().gain, 0.7f);

    manager->pauseMusic(true);
    EXPECT_EQ(music().state, FakeSource::PAUSED);
    manager->pauseMusic(false);
    EXPECT_EQ(music().state, FakeSource::PLAYING);

    // The next piece replaces the playing one on the same buffer.
    manager->playMusic("music/calm.wav");
    EXPECT_EQ(buffer.creates, 2);
    EXPECT_EQ(buffer.bits, 8u);
    EXPECT_EQ(music().plays, 3);

    // A file that is not an accepted WAV silences the music.
    manager->playMusic("music/theme.ogg");
    EXPECT_FALSE(music().hasBuffer());
    EXPECT_EQ(music().state, FakeSource::STOPPED);
    manager->pauseMusic(false);
    EXPECT_EQ(music().plays, 3);

    manager->playMusic("music/theme.wav");
    manager->stopMusic();
    EXPECT_FALSE(music().hasBuffer());
    EXPECT_EQ(music().state, FakeSource::STOPPED);
}

// A still screen mixes nothing: the output's mixing pauses while no voice is
// heard, also when the loop then rests without a frame (the pause menu), and
// it is resumed with any voice that plays again, whichever way it plays (the
// voice first, so that the output's first mix after the resume holds it).
TEST_F(SoundManagerTest, TheOutputPausesWhileNothingIsHeardAndResumesWithAnyVoiceThatPlays)
{
    startManager();
    sSound* looped = make(true);
    sSound* once = make();
    const struct {
        const char* step;
        std::function<void()> act;
        bool paused;
    } steps[] = {
        {"nothing played yet", [&] { manager->process(); }, true},
        {"the music starts", [&] { manager->setMusic("music/theme.wav"); }, false},
        {"the music plays on", [&] { manager->process(); }, false},
        {"a sound plays beside it", [&] { manager->play(once); }, false},
        {"the pause menu, no frame after it", [&] { manager->pauseAll(true); manager->pauseMusic(true); }, true},
        {"a paused frame", [&] { manager->process(); }, true},
        {"the game goes on", [&] { manager->pauseAll(false); manager->pauseMusic(false); }, false},
        {"the music stops while the sound plays", [&] { manager->stopMusic(); }, false},
        {"the sound ends", [&] { voice(0).finish(); manager->process(); }, true},
        {"a fire-and-forget sound", [&] { manager->playSound(click.get()); }, false},
        {"it is stopped", [&] { voice(0).finish(); manager->process(); }, true},
        {"a looping sound", [&] { manager->play(looped); }, false},
        {"paused by itself", [&] { manager->pause(looped); }, false},
        {"and the next frame", [&] { manager->process(); }, true},
        {"resumed by itself", [&] { manager->resume(looped); }, false},
        {"the looping sounds stop", [&] { manager->stopLooped(); }, true},
        {"the music again", [&] { manager->playMusic("music/calm.wav"); }, false},
        {"and it is stopped", [&] { manager->stopMusic(); }, true},
    };
    for (const auto& step : steps) {
        step.act();
        // What the output holds of the last voices is heard first.
        if (step.paused && !audio.outputPaused)
            frameAfterTheHeldSound();
        EXPECT_EQ(audio.outputPaused, step.paused) << step.step;
        for (const auto& source : audio.sources)
            EXPECT_EQ(source->playsUnresumed, 0) << step.step;
    }
    EXPECT_EQ(audio.outputPauses, 7) << "each silence pauses the output once";
}

// A voice ends once it is mixed, but the output hands what it mixed to the
// speakers later: it pauses only once it has played, on its own clock, what it
// held when the quiet began, and a margin; a pause before would hold back the
// end of the sound until the next resume. However the quiet comes, the frame
// loop learns when the pause is due.
TEST_F(SoundManagerTest, TheOutputPausesOnlyOnceItHasPlayedWhatItHeld)
{
    using std::chrono::milliseconds;
    FakeAudio output;
    output.held = milliseconds(85);
    const auto hold = output.held + cSoundManager::kPauseMargin;
    const double holdSeconds = std::chrono::duration<double>(hold).count();
    sSound* looped = nullptr;
    sSound* once = nullptr;
    const struct {
        const char* what;
        std::function<void()> play, quiet;
    } cases[] = {
        {"a short sound mixed whole between two frames", [&] { manager->play(once); },
         [&] { voice(0).finish(); }},
        {"the game pauses its sounds and its music",
         [&] { manager->play(looped); manager->setMusic("music/theme.wav"); },
         [&] { manager->pauseAll(true); manager->pauseMusic(true); }},
        {"the music stops", [&] { manager->setMusic("music/theme.wav"); }, [&] { manager->stopMusic(); }},
        {"the sounds' volume set to nothing", [&] { manager->play(looped); manager->process(); },
         [&] { manager->soundVolume = 0.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startManager(output);
        looped = make(true);
        once = make();
        audio.mixed = milliseconds(700);
        c.play();
        c.quiet();
        manager->process();
        EXPECT_FALSE(audio.outputPaused) << "paused while it still holds sound";
        EXPECT_NEAR(manager->untilOutputPause(), holdSeconds, 1e-3);
        EXPECT_NEAR(cLogic::longestRest(), holdSeconds, 1e-3) << "a resting loop wakes for the pause";
        // A busy machine: time passes, but the output (its server, its mixer)
        // plays nothing of what it holds. The loop looks again less often
        // while it stands still (a lost output never moves).
        for (double later : {2.0, 4.0}) {
            now += std::chrono::seconds(3);
            EXPECT_EQ(manager->untilOutputPause(), 0.0f) << "a pause overdue is due now, not in the past";
            manager->process();
            EXPECT_FALSE(audio.outputPaused) << "paused on time passing while the output played nothing";
            EXPECT_NEAR(manager->untilOutputPause(), later * holdSeconds, 1e-3);
        }
        outputPlays(hold - milliseconds(1));
        manager->process();
        EXPECT_FALSE(audio.outputPaused);
        EXPECT_NEAR(manager->untilOutputPause(), 0.001, 1e-4);
        // The server's latency grew meanwhile: what it holds now counts.
        audio.held += milliseconds(40);
        outputPlays(milliseconds(1));
        manager->process();
        EXPECT_FALSE(audio.outputPaused) << "paused before the output played what it holds now";
        EXPECT_NEAR(manager->untilOutputPause(), 0.040, 1e-4);
        outputPlays(milliseconds(40));
        manager->process();
        EXPECT_TRUE(audio.outputPaused) << "the held sound was heard";
        EXPECT_LT(manager->untilOutputPause(), 0.0f);
    }

    // A sound heard again while the pause waits keeps the output mixing, and
    // the wait starts again from the output's clock once it is quiet again:
    // played again and mixed whole between two frames, or made heard again by
    // a volume raised (without being played again).
    const struct {
        const char* what;
        std::function<void()> again, quiet;
    } agains[] = {
        {"played again", [&] { manager->play(once); }, [&] { voice(0).finish(); }},
        {"its volume raised", [&] { manager->soundVolume = 1.0f; manager->process(); },
         [&] { manager->soundVolume = 0.0f; }},
    };
    for (const auto& c : agains) {
        SCOPED_TRACE(c.what);
        startManager(output);
        looped = make(true);
        once = make();
        manager->play(looped);
        manager->play(once);
        voice(1).finish();
        manager->soundVolume = 0.0f;
        manager->process();
        outputPlays(hold - milliseconds(1));
        manager->process();
        c.again();
        EXPECT_FALSE(audio.outputPaused);
        outputPlays(milliseconds(300));
        c.quiet();
        manager->process();
        outputPlays(hold - milliseconds(1));
        manager->process();
        EXPECT_FALSE(audio.outputPaused) << "paused on the wait of the quiet before";
        EXPECT_NEAR(manager->untilOutputPause(), 0.001, 1e-4);
        outputPlays(milliseconds(1));
        manager->process();
        EXPECT_TRUE(audio.outputPaused);
        manager->process();
        EXPECT_EQ(audio.outputPauses, 1) << "one pause for the quiet";
    }

    // An output without a clock cannot tell when it has played what it holds:
    // it mixes on, and the loop rests as long as it does beside a mixing output.
    output.clocked = false;
    startManager(output);
    manager->setMusic("music/theme.wav");
    manager->stopMusic();
    now += std::chrono::seconds(60);
    manager->process();
    EXPECT_FALSE(audio.outputPaused);
    EXPECT_LT(manager->untilOutputPause(), 0.0f);
}

// An output opened again after a loss is a new one, its clock started again at
// nought: after a quiet it rests as the first one does, whatever the old clock
// had counted (an hour of play).
TEST_F(SoundManagerTest, AReopenedOutputRestsAfterAQuietAsTheFirstOneDoes)
{
    using eChange = iSoundDevice::eOutputChange;
    using std::chrono::milliseconds;
    FakeAudio output;
    output.held = milliseconds(85);
    startManager(output);
    const double holdSeconds = std::chrono::duration<double>(output.held + cSoundManager::kPauseMargin).count();
    audio.outputChanges = {eChange::NONE, eChange::LOST, eChange::BACK};
    audio.mixed = std::chrono::hours(1);
    manager->play(make());
    voice(0).finish();
    manager->process(); // the quiet begins; the pause waits
    now += std::chrono::seconds(1);
    manager->process(); // the output goes away: its clock stands still
    now += std::chrono::seconds(1);
    audio.mixed = {};
    manager->process(); // a new output is back
    EXPECT_FALSE(audio.outputPaused);
    EXPECT_NEAR(manager->untilOutputPause(), holdSeconds, 1e-3) << "the pause waits on the old output's clock";
    for (int second = 0; second < 10; ++second) {
        outputPlays(std::chrono::seconds(1));
        manager->process();
    }
    EXPECT_TRUE(audio.outputPaused) << "the new output mixes on through ten seconds of quiet";
    EXPECT_LT(manager->untilOutputPause(), 0.0f);
}

// The output going away stops every voice. A looping one (the menu's ambient
// sound) keeps its voice, which the output plays again once it is back; a
// sound played once is let go, and so is a looping one stopped by the game.
TEST_F(SoundManagerTest, ALoopingSoundKeepsItsVoiceWhileTheOutputIsAway)
{
    using eChange = iSoundDevice::eOutputChange;
    startManager();
    audio.outputChanges = {eChange::NONE, eChange::LOST, eChange::NONE, eChange::BACK};
    sSound* looped = make(true);
    sSound* once = make();
    manager->play(looped);
    manager->play(once);
    manager->process();
    voice(0).finish();
    voice(1).finish();
    manager->process();
    manager->process();
    EXPECT_TRUE(manager->isPlaying(looped));
    EXPECT_TRUE(voice(0).hasBuffer());
    EXPECT_FALSE(manager->isPlaying(once));
    // Back, the output plays the voice again; the game goes on with it.
    voice(0).play();
    manager->process();
    EXPECT_TRUE(manager->isPlaying(looped));
    EXPECT_EQ(voice(0).plays, 2) << "the game itself does not play it again";
    manager->stopLooped();
    manager->process();
    EXPECT_FALSE(manager->isPlaying(looped));
}

// Music and sounds switched off (their volumes at zero) are not heard: the
// output pauses; a volume raised again resumes it. A sound started unheard
// ends at once, as it would have unheard, instead of waiting on a paused output.
TEST_F(SoundManagerTest, VoicesAtNoVolumeLetTheOutputPause)
{
    startManager();
    manager->setMusicVolume(0.0f);
    manager->setMusic("music/theme.wav");
    frameAfterTheHeldSound();
    EXPECT_TRUE(audio.outputPaused) << "music switched off";
    manager->setMusicVolume(0.5f);
    manager->process();
    EXPECT_FALSE(audio.outputPaused) << "music switched on";
    manager->setMusicVolume(0.0f);

    manager->soundVolume = 0.0f;
    sSound* looped = make(true);
    sSound* once = make();
    manager->play(looped);
    manager->play(once);
    frameAfterTheHeldSound();
    EXPECT_TRUE(audio.outputPaused) << "sounds switched off";
    EXPECT_TRUE(manager->isPlaying(looped));
    EXPECT_FALSE(manager->isPlaying(once));
    manager->soundVolume = 1.0f;
    manager->process();
    EXPECT_FALSE(audio.outputPaused) << "sounds switched on";
    EXPECT_EQ(voice(1).plays, 1) << "the ended sound does not come back";
    for (const auto& source : audio.sources)
        EXPECT_EQ(source->playsUnresumed, 0);
}

TEST_F(SoundManagerTest, AMissingFileIsLoggedAndSilentAndTheGameGoesOn)
{
    startManager();
    cResourceManager resources;
    manager->playMusic("music/theme.wav");

    EXPECT_NO_THROW(manager->playSound("sounds/missing.wav"));
    EXPECT_NO_THROW(manager->setMusic("music/missing.wav"));
    EXPECT_FALSE(music().hasBuffer()) << "the old music stops";
    for (std::size_t i = 0; i < cSoundManager::kChannelCount; ++i)
        EXPECT_EQ(voice(i).plays, 0);

    const std::string log = syslog();
    EXPECT_NE(log.find("Sound file \"sounds/missing.wav\" not found."), std::string::npos) << log;
    EXPECT_NE(log.find("Sound file \"music/missing.wav\" not found."), std::string::npos) << log;

    // A sound that exists still plays after that.
    manager->playSound("sounds/click.wav");
    EXPECT_EQ(voice(0).plays, 1);
}

} // namespace
