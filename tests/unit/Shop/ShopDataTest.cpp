// The shipped shop: its layout builds the screen with every picture it names,
// one building per act of the shipped rules with as many stages as the act, a
// dust effect for every stage, and the souls and medals the shop asks for.

#include "unit/Shop/ShopFixture.h"

#include "unit/Game/FakeDeviceResources.h"

#include "Effects/cDynamicControl.h"
#include "Shop/cMirrorAnimPicture.h"
#include "Shop/iPyramid.h"

#include "engine/Ui/cPyroEffect.h"

#include <fstream>
#include <sstream>

using namespace Engine;
using namespace ShopTest;

namespace {

class ShopDataTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        putShippedShop();
        textures = std::make_unique<HudTest::FakeDeviceResources>();
    }
    void TearDown() override
    {
        ShopFixture::TearDown();
        textures.reset();
    }
    static std::string shippedBalance()
    {
        std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/balance.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace

TEST_F(ShopDataTest, EveryActHasABuildingWithItsStagesAndTheirDust)
{
    startWith("profiles=\"profiles\"", shippedBalance());
    StandIn::install(*resources);
    loadBalance();
    effects = std::make_unique<cEffectsManager>();
    openPlayer(L"Ann");
    cShop& shop = makeShop();
    const UInt acts = balance->getActsCount();
    ASSERT_EQ(shop.getPyramids().size(), acts);
    for (UInt act = 0; act < acts; ++act) {
        const iPyramid* building = shop.getPyramids()[act];
        const UInt stages = static_cast<UInt>(balance->getActData(act).stages.size());
        EXPECT_EQ(building->getStagesCount(), stages) << "act " << act;
        const char* dust = act + 1 < acts ? "PyramidDust" : "CalendarDust";
        for (UInt stage = 0; stage < building->getStagesCount(); ++stage) {
            cPyroEffect* effect = effects->createEffect<cPyroEffect>(dust + std::to_string(stage));
            ASSERT_NE(effect, nullptr) << dust << stage;
            EXPECT_GT(effect->getLiveTime(), 0.0f) << "dust ends by itself";
            discard(effect);
        }
    }
    for (UInt c = 0; c < cShop::kElements; ++c) {
        EXPECT_NE(shop.getElementSoul(c), nullptr) << c;
        auto* medal = effects->createEffect<cDynamicControl<cShop::cMirrorAnimPicture>>("Medal" + std::to_string(c));
        ASSERT_NE(medal, nullptr) << c;
        EXPECT_GT(medal->getAnimLength(), 0.0f);
        EXPECT_FALSE(medal->getAnimLoop());
        discard(medal);
    }
}
