// The shipped effects of a typical match: every colour's strip of light loads
// with its picture, grows and shrinks in positive times and draws over the
// pieces; every colour has its burst, its wave and the dust the match flies.

#include "unit/Effects/EffectFixture.h"
#include "unit/Game/FakeDeviceResources.h"
#include "unit/support/FileManagerScratch.h"

#include "Game/Board/Effects/cScaleEffect.h"

#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Engine;

namespace {

namespace fs = std::filesystem;

// The deepest piece on the board: a clone stands at 45, plus 6 per colour and its level.
constexpr Float kTopPieceDeep = 45.0f + 6.0f * 5 + 2;

class MatchEffectsData : public EffectTest::EffectFixture {
protected:
    MatchEffectsData()
    {
        const std::string effects = TestSupport::readFile(fs::path(SHIPPED_DATA_DIR) / "effects/effects.xml");
        const size_t from = effects.find("<Effects>") + 9;
        document = effects.substr(from, effects.rfind("</Effects>") - from);
    }
    void putMoreData() override
    {
        EffectFixture::putMoreData();
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (int c = 0; c < 6; ++c) {
            const std::string picture = "textures/board/core" + std::to_string(c) + ".png";
            fs::create_directories((data / picture).parent_path());
            fs::copy_file(shipped / picture, data / picture, fs::copy_options::overwrite_existing);
        }
    }
    void SetUp() override
    {
        EffectFixture::SetUp();
        textures = std::make_unique<HudTest::FakeDeviceResources>();
    }
    void TearDown() override
    {
        EffectFixture::TearDown();
        textures.reset();
    }
    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace

TEST_F(MatchEffectsData, EveryColourLaysAStripOfLightOverThePieces)
{
    for (int c = 0; c < 6; ++c) {
        const std::string id = "MatchWaveCore" + std::to_string(c);
        cScaleEffect* strip = registry->createEffect<cScaleEffect>(id);
        ASSERT_NE(strip, nullptr) << id;
        EXPECT_EQ(strip->getPictures().size(), 1u) << id;
        EXPECT_GT(strip->getSize().x, 0.0f) << id;
        EXPECT_GT(strip->getSize().y, 0.0f) << id;
        EXPECT_GT(strip->getLength(), 0.0f) << id;
        EXPECT_GT(strip->getDeathLength(), 0.0f) << id;
        EXPECT_GT(strip->getDeep(), kTopPieceDeep) << id;
        discard(strip);
    }
    cScavenger::freeAll();
    EXPECT_EQ(syslog().find("not found"), std::string::npos) << syslog();
}

TEST_F(MatchEffectsData, EveryColourHasItsBurstWaveAndDust)
{
    // The match plays what exists; a colour without one of these would match with a piece missing.
    iXML* effects = resources->getXML("effects/effects.xml");
    ASSERT_NE(effects, nullptr);
    for (int c = 0; c < 6; ++c)
        for (const char* word : {"SimpleMatch", "MatchWave", "MatchDust"}) {
            const std::string id = word + std::to_string(c);
            iXML* node = nullptr;
            EXPECT_TRUE(effects->get(id, node)) << id;
        }
}
