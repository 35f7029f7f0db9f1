// The comics screen's music over a fake audio output: each story starts its
// own tune once, the closing story silences the main theme and brings it back
// at its end, the screen's enabling pauses and resumes the tune, and a tune
// started while the game is paused waits paused.

#include "unit/Common/ShellFixture.h"
#include "unit/sound/FakeAudio.h"

#include "Comics/cComics.h"
#include "Common/cGameSounds.h"

#include "engine/sound/cSoundManager.h"
#include "engine/sound/sSound.h"

using namespace Engine;
using namespace ShellTest;

namespace {

class ComicsMusicTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        putData("comics/comics.xml", R"(<Comics>
 <NextButton deep="50"/>
 <Fade deep="900" Visible="1" Enable="1"/>
 <Comics1><Scene1 TimeShowing="3"/></Comics1>
 <Comics2><Scene1 TimeShowing="3"/></Comics2>
</Comics>)");
        putData("sounds/gamesounds.xml", R"(<GameSounds MainTheme="sounds/theme.wav">
 <Comics1>sounds/c1.wav</Comics1><Comics2>sounds/c2.wav</Comics2></GameSounds>)");
        for (const char* name : {"theme", "c1", "c2"})
            putData(std::string("sounds/") + name + ".wav", SoundTest::wavFile(1, 8000, 8, 100));
        // Real sounds, stand-ins for the rest.
        startWith();
        const fResourceFactory realSound = resources->setFactory(RESOURCE_SOUND, nullptr);
        StandIn::install(*resources);
        resources->setFactory(RESOURCE_SOUND, realSound);
        logic = std::make_unique<cLogic>();
        manager = std::make_unique<cSoundManager>(std::make_unique<SoundTest::FakeDevice>(audio),
                                                  std::make_unique<SoundTest::FakeSettings>(volumes));
        sounds = std::make_unique<cGameSounds>();
    }
    void TearDown() override
    {
        if (cComics::exists())
            delete cComics::getInstance();
        sounds.reset();
        manager.reset();
        ShellFixture::TearDown();
    }
    cComics& start(Int _kind)
    {
        cComics* screen = new cComics(_kind);
        screen->loadScenes();
        screen->startComics();
        return *screen;
    }
    // The sound manager makes the music's voice first.
    SoundTest::FakeSource& themeVoice() { return *audio.sources.front(); }

    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<cSoundManager> manager;
    std::unique_ptr<cGameSounds> sounds;
};

} // namespace

TEST_F(ComicsMusicTest, TheOpeningPlaysItsTuneOnceAndLeavesTheThemeAlone)
{
    sounds->playMusic();
    cComics& screen = start(0);
    sSound* music = screen.getMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(manager->isPlaying(music));
    EXPECT_EQ(music->loop, 0);
    EXPECT_TRUE(themeVoice().isPlaying());

    // Being enabled again must not start the tune from its beginning.
    int plays = 0;
    for (const auto& source : audio.sources)
        plays += source->plays;
    screen.disable();
    EXPECT_EQ(music->paused, 1);
    screen.enable();
    EXPECT_EQ(music->paused, 0);
    EXPECT_TRUE(manager->isPlaying(music));
    frame(0.05f);
    int after = 0;
    for (const auto& source : audio.sources)
        after += source->plays;
    EXPECT_EQ(after, plays + 1) << "one resume, no restart";

    screen.fadeOutComics();
    EXPECT_EQ(screen.getMusic(), nullptr);
    EXPECT_TRUE(themeVoice().isPlaying());
}

TEST_F(ComicsMusicTest, TheClosingStoryStopsTheThemeAndBringsItBack)
{
    sounds->playMusic();
    ASSERT_TRUE(themeVoice().isPlaying());
    cComics& screen = start(1);
    ASSERT_NE(screen.getMusic(), nullptr);
    EXPECT_TRUE(manager->isPlaying(screen.getMusic()));
    EXPECT_FALSE(themeVoice().isPlaying());

    cComics::onSkip(nullptr);
    EXPECT_EQ(screen.getMusic(), nullptr);
    EXPECT_TRUE(themeVoice().isPlaying());
}

TEST_F(ComicsMusicTest, ATuneStartedWhileTheGameIsPausedWaitsPaused)
{
    logic->pause(true);
    cComics& screen = start(0);
    ASSERT_NE(screen.getMusic(), nullptr);
    EXPECT_EQ(screen.getMusic()->paused, 1);
    int paused = 0, playing = 0;
    for (const auto& source : audio.sources) {
        paused += source->isPaused();
        playing += source->isPlaying();
    }
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(playing, 0);
}
