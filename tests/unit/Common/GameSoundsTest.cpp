// The game sounds: the sound table, the play modes with their variants, the
// delayed queue, the combo sounds, the main theme, the named sounds, and the
// silence of whatever cannot play.

#include "unit/Common/GameSoundsFixture.h"

#include "engine/sound/sSound.h"

#include <gtest/gtest.h>

#include <functional>

using namespace GameSoundsTest;

namespace {

// Drives cGameSounds with small generated WAV files and judges it by the journal that the fake
// voices write when they start. A test calls startWith to write a sound table and build the
// managers afresh, triggers sounds, moves time on with frame, and compares heard(), which empties
// the journal as it returns it. Voices play on until finishAll ends them, which matters wherever a
// sound may not overlap itself. Sounds returned by createSound belong to the caller, who stops and
// deletes them. The last test runs on the shipped sounds folder instead of the generated one.
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search moves on by one character and not by the length of the part, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

using GameSounds = GameSoundsFixture;
namespace fs = std::filesystem;

TEST_F(GameSounds, ReadsTheRootKeysWithTheirDefaults)
{
    struct Case {
        const char* attributes;
        Float delay;
        const char* theme;
        UInt cycle;
    };
    // Missing, empty, unreadable, negative and far too large values fall back to 0. The theme
    // keeps only its first word, so "  music/theme.wav loud" becomes "music/theme.wav". A cycle of
    // 5 is accepted and 101 is not.
    const Case cases[] = {
        {kAttributes, 0.1f, "music/theme.wav", 5},
        {"", 0.0f, "", 0},
        {R"(MainTheme="" matching_deley="" ComboSoundsCycle="")", 0.0f, "", 0},
        {R"(MainTheme="  music/theme.wav loud" matching_deley="0.25" ComboSoundsCycle="4")", 0.25f, "music/theme.wav", 4},
        {R"(matching_deley="soon" ComboSoundsCycle="-3")", 0.0f, "", 0},
        // A delay that long would pile up a sound per match, unplayed.
        {R"(matching_deley="1e30" ComboSoundsCycle="4000000000")", 0.0f, "", 0},
        {R"(matching_deley="-1" ComboSoundsCycle="101")", 0.0f, "", 0},
        {R"(matching_deley="nan")", 0.0f, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The document has to be rewritten and the object built again for each case, as the keys
        // are read from it at construction.
        startWith(c.attributes);
        EXPECT_FLOAT_EQ(game->getMatchingDelay(), c.delay);
        EXPECT_EQ(game->getMainTheme(), c.theme);
        EXPECT_EQ(game->getComboCycle(), c.cycle);
    }
}

TEST_F(GameSounds, TheFirstChildOfANameWins)
{
    startWith();
    // The table holds two A elements, a.wav and then b.wav, so hearing "b" would mean that the
    // later one replaced the first.
    game->play("A");
    EXPECT_EQ(heard(), Journal{"a"});
}

// One script against one world: the variant suffixes come from the engine's
// generator seeded with 1 (41, 18467, 6334, 26500, 19169, 15724 give 1, 2, 1, 3, 2, 2 of 3),
// and no `process` runs, so the pass names are never emptied.
TEST_F(GameSounds, PlayIfNotPlayingFollowsVariantsAndModes)
{
    struct Step {
        // Ends all voices before the step, so that a reusable instance counts as idle again.
        bool finishFirst;
        const char* name;
        Int variants;
        Int mode;
        bool played;
        const char* heard;
    };
    // The order of the steps matters, as they share one generator, one set of instances and one
    // pass. Counting from 0, steps 0, 2, 3, 4, 16 and 17 each use one of the six draws. A step
    // inserted with more than one variant would shift the suffixes of those after it.
    const Step steps[] = {
        {false, "ElementMove", 3, 2, true, "m1"},
        {false, "ElementMove", 3, 2, false, ""}, // its instance still plays: no draw
        {true, "ElementMove", 3, 2, true, "m2"},
        {true, "ElementMove", 3, 2, true, "m1"},
        {true, "ElementMove", 3, 2, true, "m3"},
        {false, "A", 0, 2, true, "a"},
        {false, "A", 0, 2, false, ""},
        {false, "A", 1, 7, false, ""}, // any other mode is mode 2; one variant adds no suffix
        {true, "A", 1, 7, true, "a"},
        {true, "A", 0, 0, true, "a"},
        {false, "Matching3", 0, 1, true, "match3"},
        {false, "Matching3", 0, 1, false, ""},
        {false, "Nope", 0, 1, true, ""}, // mode 1 records even a name without a sound
        {false, "Nope", 0, 1, false, ""},
        {false, "Nope", 0, 2, false, ""},
        {false, "Gone", 0, 2, false, ""},
        {true, "ElementMove", 3, 1, true, "m2"}, // mode 1 keys the suffixed name
        {false, "ElementMove", 3, 1, false, ""}, // 15724 draws 2 again, already in this pass
    };
    startWith();
    // Seeded again right before the script, so that building the managers cannot use up a draw and
    // shift the suffixes.
    seedRandom(1);
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (s.finishFirst)
            finishAll();
        // Drops whatever the journal still holds, so the comparison below sees this step alone.
        heard();
        EXPECT_EQ(game->playIfNotPlaying(s.name, s.variants, s.mode), s.played);
        // An empty string in the table stands for an empty journal, not for a journal with one
        // empty label.
        EXPECT_EQ(heard(), *s.heard ? Journal{s.heard} : Journal{});
    }
}

TEST_F(GameSounds, ASoundWithoutAFreeVoiceIsNotPlayed)
{
    startWith();
    // Looping sounds do not end by themselves, so one per channel keeps every voice busy until the
    // test stops them.
    const std::size_t voices = cSoundManager::kChannelCount;
    std::vector<sSound*> taken;
    for (std::size_t i = 0; i < voices; ++i)
        taken.push_back(game->createSound("Loop", true, true));
    EXPECT_FALSE(game->playIfNotPlaying("A", 0, 2));
    // One entry per voice shows that all the loops started and that the refused "A" wrote nothing.
    EXPECT_EQ(heard().size(), voices);
    for (sSound* sound : taken) {
        // Stopped before it is deleted, so the manager is not left with a voice tied to a deleted
        // sound.
        sounds->stop(sound);
        delete sound;
    }
    EXPECT_TRUE(game->playIfNotPlaying("A", 0, 2)) << "the instance waits for a voice";
}

TEST_F(GameSounds, DelayedSoundsCountDownOnceAFrameAndPlayInQueueOrder)
{
    startWith();
    // Steps of 1/8 s are exact in binary, so no entry sits on a rounding edge.
    game->playDelayed("MatchComboX1", 0.375f, 0);
    game->playDelayed("A", 0.0f, 0);
    game->playDelayed("MatchComboX2", 0.375f, 0);
    game->playDelayed("MatchComboX3", 0.25f, 0);
    // The last argument is the play mode. Mode 1 refuses a name already used in this pass, so the
    // first two entries give one sound; the third falls due a frame later, in a new pass, and is
    // heard.
    game->playDelayed("Matching3", 0.125f, 1);
    game->playDelayed("Matching3", 0.125f, 1);
    game->playDelayed("Matching3", 0.25f, 1);
    game->playDelayed("ElementMove1", 0.125f, 2);
    game->playDelayed("ElementMove1", 0.125f, 2);
    EXPECT_EQ(heard(), Journal{}) << "a delay of 0 waits for the next frame";

    // The elapsed time is 0.125, 0.25 and then 0.375 s. MatchComboX1 was queued first but is due
    // only in the third frame, just ahead of MatchComboX2, which has the same delay. The empty
    // fourth frame shows that played entries leave the queue.
    const Journal frames[] = {
        {"a", "match3", "m1"}, // the second Matching3 falls due in the same pass, the second m1 still plays
        {"x3", "match3"},      // a new pass: the same name again
        {"x1", "x2"},
        {},
    };
    for (const Journal& expected : frames) {
        frame(0.125f);
        EXPECT_EQ(heard(), expected);
    }
}

TEST_F(GameSounds, AnEmptyQueueLeavesThePassNamesAlone)
{
    startWith();
    EXPECT_TRUE(game->playIfNotPlaying("Matching3", 0, 1));
    frame(0.1f);
    EXPECT_FALSE(game->playIfNotPlaying("Matching3", 0, 1)) << "no queue, no new pass";
    // This entry is not due for a second, but a queue that holds anything is enough for the next
    // frame to begin a new pass and forget the names used.
    game->playDelayed("A", 1.0f, 0);
    frame(0.1f);
    // The first Matching3 voice has not been ended. Mode 1 looks only at the names of the pass, so
    // the sound may start over it.
    EXPECT_TRUE(game->playIfNotPlaying("Matching3", 0, 1));
}

TEST_F(GameSounds, HalfASecondAtSixtyFramesASecond)
{
    startWith();
    game->playDelayed("A", 0.5f, 0);
    int frames = 0;
    // The limit of 100 turns a sound that never plays into a failed check instead of an endless
    // loop.
    while (heard().empty() && frames < 100) {
        frame(1.0f / 60.0f);
        ++frames;
    }
    // Thirty steps of 1/60 s make 0.5 s on paper. Rounding in the repeated subtraction can leave a
    // tiny remainder, which costs one more frame.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
}

// A screen at rest sleeps until the next delayed sound is due: the frame that
// wakes for it brings the time slept beside its own step, and the sound plays
// then, not a frame's step later again and again.
TEST_F(GameSounds, TheTimeTheLoopSleptCountsTowardsADelay)
{
    startWith();
    game->playDelayed("A", 0.5f, 0);
    frame(1.0f / 60.0f);
    EXPECT_EQ(heard(), Journal{});
    EXPECT_NEAR(game->nextDue(), 0.5f - 1.0f / 60.0f, 1e-4f);
    // The step and the time slept add up to what is still due: 0.0167 + 0.4667 = 0.4833 s.
    // Counting the step alone would leave the sound waiting.
    frame(1.0f / 60.0f, game->nextDue() - 1.0f / 60.0f);
    EXPECT_EQ(heard(), Journal{"a"});
}

TEST_F(GameSounds, ComboCountsBecomeComboSounds)
{
    struct Case {
        UInt cycle;
        Int count;
        Journal heard;
    };
    // With cycle 0 the count itself picks the sound, 0 included. Otherwise the count is split into
    // whole cycles and a remainder: 12 with cycle 5 gives x5, x5, x2, and 12 with cycle 4 gives x4
    // three times with no remainder to play. A negative count plays nothing.
    const Case cases[] = {
        {0, -1, {}},   {0, 0, {"x0"}}, {0, 3, {"x3"}}, {0, 7, {"x7"}},       {0, 12, {"x12"}},
        {4, -1, {}},   {4, 0, {}},     {4, 3, {"x3"}}, {4, 7, {"x4", "x3"}}, {4, 12, {"x4", "x4", "x4"}},
        {5, -1, {}},   {5, 0, {}},     {5, 3, {"x3"}}, {5, 7, {"x5", "x2"}}, {5, 12, {"x5", "x5", "x2"}},
    };
    // 99 is no cycle in the table, so the first case builds the world. The cases are grouped by
    // cycle, and a new world is built only when it changes.
    UInt started = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE("cycle " + std::to_string(c.cycle) + ", count " + std::to_string(c.count));
        if (c.cycle != started) {
            startWith(R"(matching_deley="0.1" ComboSoundsCycle=")" + std::to_string(c.cycle) + "\"");
            started = c.cycle;
        }
        game->playComboMatch(c.count);
        frame(0.05f);
        EXPECT_EQ(heard(), Journal{}) << "all wait for the matching delay";
        // The two frames add up to 0.15 s, past the matching delay of 0.1 s. The first, at 0.05 s,
        // was not.
        frame(0.1f);
        EXPECT_EQ(heard(), c.heard);
        finishAll();
    }
}

TEST_F(GameSounds, TheNamedSoundsPlayTheirNames)
{
    struct Case {
        const char* what;
        std::function<sSound*(cGameSounds&)> call;
        Journal heard;
    };
    // The numbers passed to the sun, comics and shop character calls count from 0 and the names
    // from 1, so 7 asks for EnemyAnimation8. The element move must stay first: its "m1" is the
    // first draw after the seed set in SetUp. Matching stays silent here because it is queued.
    const Case cases[] = {
        {"element move", [](cGameSounds& g) { g.playElementMove(); return nullptr; }, {"m1"}},
        {"matching", [](cGameSounds& g) { g.playMatching(3); return nullptr; }, {}},
        {"sun", [](cGameSounds& g) { g.playLevelFinishSunGet(0); return nullptr; }, {"sun1"}},
        {"achievement", [](cGameSounds& g) { g.playAchievementGet(); return nullptr; }, {"ach"}},
        {"comics", [](cGameSounds& g) { return g.playComicsMusic(0); }, {"comics1"}},
        {"shop character", [](cGameSounds& g) { return g.playEnemyAnimation(7); }, {"enemy8"}},
        {"comics without a sound", [](cGameSounds& g) { return g.playComicsMusic(4); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith();
        sSound* owned = c.call(*game);
        EXPECT_EQ(heard(), c.heard);
        // Null for the calls that return no sound and for Comics5, which the table lacks.
        // Otherwise the caller owns the sound and has to stop and delete it.
        if (owned) {
            EXPECT_FALSE(owned->loop);
            EXPECT_TRUE(sounds->isPlaying(owned));
            sounds->stop(owned);
            delete owned;
        }
    }

    startWith();
    game->playMatching(3);
    frame(0.05f);
    EXPECT_EQ(heard(), Journal{});
    // 0.05 is exactly half of 0.1 in binary as well, so the second frame lands on the delay
    // itself: an entry with no time left is already due.
    frame(0.05f);
    EXPECT_EQ(heard(), Journal{"match3"}) << "after the matching delay";
}

TEST_F(GameSounds, StopLoopedSoundsStopsOnlyTheLoopingOnes)
{
    startWith();
    // The second argument makes the sound loop and the third starts it at once.
    sSound* loop = game->createSound("Loop", true, true);
    sSound* once = game->createSound("A", false, true);
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(heard(), (Journal{"loop", "a"}));
    game->stopLoopedSounds();
    sounds->process();
    EXPECT_FALSE(sounds->isPlaying(loop));
    EXPECT_TRUE(sounds->isPlaying(once));
    // Stopping the looping sound a second time does no harm, so both take the same path out.
    for (sSound* sound : {loop, once}) {
        sounds->stop(sound);
        delete sound;
    }
}

TEST_F(GameSounds, WhatCannotPlayIsSilent)
{
    struct Case {
        const char* what;
        const char* name;
        eAudio output;
    };
    const Case cases[] = {
        {"a name without a sound", "Nope", AUDIO},
        {"a missing file", "Gone", AUDIO},
        {"no audio output", "A", NO_OUTPUT},
        {"no sound manager", "A", NO_SOUND_MANAGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith(kAttributes, kChildren, c.output);
        EXPECT_NO_THROW(game->play(c.name));
        EXPECT_EQ(game->createSound(c.name, false, true), nullptr);
        EXPECT_FALSE(game->playIfNotPlaying(c.name, 0, 2));
        // Three variants turn the name into one such as "A2", which the table lacks, so this stays
        // silent whatever the output.
        EXPECT_FALSE(game->playIfNotPlaying(c.name, 3, 2));
        game->playDelayed(c.name, 0.0f, 0);
        game->playDelayed(c.name, 0.0f, 2);
        EXPECT_NO_THROW(frame(0.1f));
        EXPECT_EQ(heard(), Journal{});
        // Where there is audio the theme exists and would really play, so playMusic is tried only
        // in the two cases without it.
        if (c.output != AUDIO) {
            EXPECT_NO_THROW(game->playMusic());
        }
        // Both calls have to cope with nothing playing and, in the last case, with no sound
        // manager at all.
        game->stopMusic();
        game->freeAll();
    }
}

TEST_F(GameSounds, AMissingFileIsLoggedOnceAndNeverLookedForAgain)
{
    startWith();
    for (int i = 0; i < 3; ++i) {
        game->play("Gone");
        game->playIfNotPlaying("Gone", 0, 2);
        // The table has no EnemyAnimation1. That gives null as well, but adds no "not found" line
        // to the count below.
        EXPECT_EQ(game->playEnemyAnimation(0), nullptr);
        // AlsoGone names the same file in other letter case, so it must share the one log line
        // with Gone and not add its own.
        EXPECT_EQ(game->createSound("AlsoGone", false, false), nullptr);
    }
    const std::string log = syslog();
    EXPECT_EQ(occurrences(log, "not found"), 1) << log;
    EXPECT_NE(log.find("Game sound \"Gone\": file \"sounds/gone.wav\" not found"), std::string::npos) << log;
    EXPECT_EQ(resources->getLoadedResource("sounds/gone.wav"), nullptr) << "never asked of the resource manager";
}

TEST_F(GameSounds, TheMainThemePlaysOnlyWhenItsFileExists)
{
    struct Case {
        const char* attributes;
        bool plays;
        const char* logged;
    };
    // The path is matched without regard to case and cut at the first space, so "Music/Theme.WAV
    // loud" still finds music/theme.wav. A null in the last column means that nothing may be
    // logged.
    const Case cases[] = {
        {R"(MainTheme="music/theme.wav")", true, nullptr},
        {R"(MainTheme="Music/Theme.WAV loud")", true, nullptr},
        {R"(MainTheme="")", false, "no MainTheme"},
        {"", false, "no MainTheme"},
        {R"(MainTheme="music/none.wav")", false, "main theme \"music/none.wav\" not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        startWith(c.attributes);
        // The log keeps growing across the cases, so only the part written after this point is
        // examined.
        const std::string before = syslog();
        EXPECT_NO_THROW(game->playMusic());
        EXPECT_EQ(heard(), c.plays ? Journal{"music:theme"} : Journal{});
        EXPECT_EQ(musicVoice().hasBuffer(), c.plays);
        const std::string log = syslog().substr(before.size());
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        game->stopMusic();
        // Checked for the themes that never played too: stopping leaves the music voice empty
        // either way.
        EXPECT_FALSE(musicVoice().hasBuffer());
    }
}

TEST_F(GameSounds, DeletingStopsTheReusableInstancesButNotTheMusic)
{
    startWith();
    game->playMusic();
    ASSERT_TRUE(game->playIfNotPlaying("A", 0, 2));
    ASSERT_TRUE(game->playIfNotPlaying("ElementMove", 3, 2));
    // Destroys the sounds object while its two reusable instances and the theme are still playing.
    game.reset();

    int voicesWithSamples = 0;
    for (auto& source : audio->sources)
        if (source.get() != &musicVoice() && source->hasBuffer())
            ++voicesWithSamples;
    EXPECT_EQ(voicesWithSamples, 0);
    EXPECT_TRUE(musicVoice().isPlaying());
    // The sounds' files are given back: only the music's buffer stays.
    sounds->process();
    // Buffers that nothing uses any more are dropped here, so an instance still holding its file
    // would raise the count above 1.
    resources->clearResources();
    EXPECT_EQ(audio->liveBuffers, 1);
}

TEST_F(GameSounds, ASecondInstanceIsRefused)
{
    startWith();
    try {
        // The fixture already holds the first instance. The constructor throws plain text, hence
        // the catch by const char*; an exception of another type would pass it by and fail the
        // test.
        cGameSounds second;
        FAIL() << "a second instance was made";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
}

TEST_F(GameSounds, TheShippedTableNamesEverySoundOfTheGame)
{
    // The generated files go first, so that none of them can stand in for a file absent from the
    // shipped folder.
    fs::remove_all(data / "sounds");
    fs::copy(fs::path(SHIPPED_DATA_DIR) / "sounds", data / "sounds", fs::copy_options::recursive);
    // startWith would overwrite the shipped gamesounds.xml with the test's own table, so the
    // managers are built on the folder as it is.
    startOnData();
    EXPECT_FLOAT_EQ(game->getMatchingDelay(), 0.1f);
    EXPECT_EQ(game->getComboCycle(), 5u);

    // The names are looked up as written here, so spellings like "BobmExplosion" have to match the
    // table's element names and must not be tidied up on one side only.
    std::vector<std::string> names = {
        "AchievementGet", "InformalMoving", "ItemCantMove", "LianaDamage", "LianaDestroy", "BreakInformal",
        "CageUnlock", "MatchingKey", "BobmExplosion", "BonusBrownExp", "BonusGoldPull1", "BonusGoldPull2",
        "BonusBlueExpReady", "BonusBlueExp", "LightningBolt", "LightningDraging", "LightningExplode",
        "BonusRedDragonExplode", "BonusRedDragon", "BonusGreenMix", "BonusGoldExpReady", "BonusGoldExp",
        "UseTimeBonus", "StartLevel", "BreakCrystal", "LevelFinishTheme", "EndLevel", "LevelFinishScoresGet",
        "LevelFinishStarsGet", "LevelFinishTimeSpend", "Waterfall", "BuildHouse", "StarsGet", "UpgradeOn",
        "PiramDown", "PiramDownFinal", "ShopElementAppears", "UpgradeClick", "UpgradeError", "StarsSpend",
        "CoinsSpend", "UpgradeEnd", "Comics1", "Comics2"};
    // Both ends of a range are included: Matching from 0 to 5 adds six names.
    const std::pair<const char*, std::pair<int, int>> numbered[] = {
        {"MatchComboX", {1, 5}}, {"Matching", {0, 5}}, {"ElementMove", {1, 3}}, {"ElementFalldown", {1, 3}},
        {"LevelFinishSunGet", {1, 3}}, {"EnemyAnimation", {1, 8}}, {"EnemyAnimanionClick", {1, 3}}};
    for (const auto& [stem, range] : numbered)
        for (int n = range.first; n <= range.second; ++n)
            names.push_back(stem + std::to_string(n));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Made only from a file that exists and is a WAV the engine accepts.
        sSound* sound = game->createSound(name, false, false);
        // Only expected, not asserted, so one run reports every name that fails. Deleting the null
        // that a failed name gives is harmless.
        EXPECT_NE(sound, nullptr);
        delete sound;
    }

    game->playMusic();
    ASSERT_TRUE(musicVoice().hasBuffer());
    const SoundTest::FakeBuffer& theme = *audio->buffers.front();
    // Bytes divided by bytes per second. At 8000 samples a second, one channel and 8 bits that is
    // 8000 bytes a second, so 480000 bytes would last 60 s.
    const Float seconds = Float(theme.uploaded) / Float(theme.rate * theme.channels * theme.bits / 8);
    // A composed piece of at least a minute, small enough to be held whole.
    EXPECT_GE(seconds, 60.0f);
    EXPECT_LE(seconds, 180.0f);
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << syslog();
}

} // namespace
