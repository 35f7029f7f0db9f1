#pragma once
// Panels that trade the player's stars, over the dialog fixture's files, input
// and cursor: a player with a profile of its own, the game sounds on a fake
// audio output (counting what they start), the effect registry with particles
// off, and a level time bar at (90, 100) that the level links hand out.

#include "unit/Ui/DialogFixture.h"
#include "unit/sound/FakeAudio.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cEffectsManager.h"
#include "Game/cLevelLinks.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cProfile.h"
#include "engine/sound/cSoundManager.h"

#include <memory>
#include <string>

namespace LevelPanelTest {

using namespace Engine;

class LevelPanelFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        profileProperties().clear();
        cProfile::initFunc = nullptr;
        cPyroEffect::particlesOn() = false;
        putData("sounds/bonus.wav", SoundTest::wavFile(1, 8000, 8, 100));
        putData("sounds/gamesounds.xml",
                "<?xml version=\"1.0\"?>\n<GameSounds><UseTimeBonus>sounds/bonus.wav</UseTimeBonus></GameSounds>\n");
    }
    void TearDown() override
    {
        cLevelLinks::getLevelTimeBar = nullptr;
        levelBar = nullptr;
        registry.reset();
        gameSounds.reset();
        sounds.reset();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        cProfile::initFunc = nullptr;
        profileProperties().clear();
        cPyroEffect::particlesOn() = true;
        DialogFixture::TearDown();
    }

    // Starts the managers over the data written so far, with `_effects` as the
    // effect document's elements and a player holding `_stars`.
    void open(ULong _stars, const std::string& _effects = "")
    {
        putData("effects/effects.xml", "<Effects>" + _effects + "</Effects>");
        begin("profiles=\"profiles\"");
        registry = std::make_unique<cEffectsManager>();
        sounds = std::make_unique<cSoundManager>(std::make_unique<SoundTest::FakeDevice>(audio),
                                                 std::make_unique<SoundTest::FakeSettings>(volumes));
        gameSounds = std::make_unique<cGameSounds>();
        (new cPlayer(L"Tester"))->setStars(_stars);
        levelBar = new cTimeBar(root.get());
        levelBar->setPosition(Vector2(90, 100));
        levelBar->setTime(10);
        cLevelLinks::getLevelTimeBar = [] { return levelBar; };
    }
    // Frames without input: the dialog fixture's frame also reads the devices.
    void frames(int _count, Float _delta)
    {
        for (int i = 0; i < _count; ++i)
            frame(_delta);
    }
    static ULong stars() { return cPlayer::getInstance()->getStars(); }
    // Sounds started on the fake output so far.
    int plays() const
    {
        int count = 0;
        for (const auto& source : audio.sources)
            count += source->plays;
        return count;
    }

    static inline cTimeBar* levelBar = nullptr;
    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<cSoundManager> sounds;
    std::unique_ptr<cGameSounds> gameSounds;
    std::unique_ptr<cEffectsManager> registry;
};

} // namespace LevelPanelTest
