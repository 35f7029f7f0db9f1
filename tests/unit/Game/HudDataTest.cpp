// The shipped level layout and effects: the three panels load from
// "Game/Game.xml" with every picture they name, the count-down can end, and
// the effects the panels play once end by themselves.

#include "unit/Game/HudFixture.h"

#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"

#include <filesystem>

using namespace HudTest;

namespace {

class HudDataTest : public HudFixture {
protected:
    void putMoreData() override
    {
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game", "textures/game", "ui", "fonts", "particles", "effects"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
};

TEST_F(HudDataTest, ThePanelsLoadFromTheShippedLayout)
{
    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    bar->setMaxProgress(900);
    bar->putCrystal(450);
    EXPECT_GT(bar->getProgressControl()->getSize().y, 0);
    EXPECT_FALSE(bar->getSocketProto()->isVisible());
    EXPECT_EQ(bar->getSockets()[0]->getCrystal()->getFramesCount(), 4u);

    cTimeBar* timeBar = build<cTimeBar>("TimeBar");
    timeBar->setBronzeTime(5);
    timeBar->setSilverTime(10);
    timeBar->setGoldTime(20);
    timeBar->setTime(15);
    EXPECT_TRUE(timeBar->getGoldRing()->isVisible());
    EXPECT_FLOAT_EQ(timeBar->getGoldRing()->getValue(), 0.5f);

    static int ends = 0;
    cStartLevelCounter* counter = build<cStartLevelCounter>("StartLevelCounter");
    EXPECT_EQ(counter->getFramesCount(), 3u);
    counter->start([](void*) { ++ends; }, nullptr);
    frames(30, 0.125f);
    EXPECT_EQ(ends, 1) << "three numbers of one second";
}

TEST_F(HudDataTest, TheEffectsPlayedOnceEndByThemselves)
{
    for (const char* id : {"ProgressReached", "ProgressBarCrystalTip", "ProgressBarCrystal", "TimeBarCircleFlare"}) {
        cPyroEffect* effect = registry->createEffect<cPyroEffect>(id);
        ASSERT_NE(effect, nullptr) << id;
        EXPECT_GT(effect->getLiveTime(), 0) << id << " would run for ever";
        discard(effect);
    }
}

} // namespace
