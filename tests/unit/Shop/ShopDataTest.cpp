// The shipped shop: its layout builds the screen with every picture it names,
// one building per act of the shipped rules with as many stages as the act, a
// dust effect for every stage, and the souls and medals the shop asks for; the
// calendar in one piece is drawn over the stones it replaces; its counters have
// room for long numbers, clear of every button.

#include "unit/Shop/ShopFixture.h"

#include "unit/Game/FakeDeviceResources.h"

#include "Effects/cDynamicControl.h"
#include "Game/cCompositeButton.h"
#include "Game/cCurrencyText.h"
#include "Shop/cHeartsButton.h"
#include "Shop/cMirrorAnimPicture.h"
#include "Shop/cUnbrokenCalendar.h"
#include "Shop/iPyramid.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPicture.h"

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

    // The shop on the shipped rules and layout, for a new player.
    cShop& openShippedShop()
    {
        startWith("profiles=\"profiles\"", shippedBalance());
        StandIn::install(*resources);
        loadBalance();
        effects = std::make_unique<cEffectsManager>();
        openPlayer(L"Ann");
        return makeShop();
    }

    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace

TEST_F(ShopDataTest, EveryActHasABuildingWithItsStagesAndTheirDust)
{
    cShop& shop = openShippedShop();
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

// Once the story is complete the shop shows every stone of the calendar and the
// calendar in one piece: the whole one must be drawn nearer than each stone it
// stands on, or the stones hide it.
TEST_F(ShopDataTest, TheCalendarInOnePieceIsDrawnOverEveryStoneItReplaces)
{
    cShop& shop = openShippedShop();
    const iPyramid* stones = shop.getPyramids().back();
    const cControl* whole = shop.getUnbrokenCalendar();
    ASSERT_NE(whole, nullptr);
    ASSERT_GT(stones->getStagesCount(), 0u);
    const cRect area = whole->getRect();
    for (UInt stage = 0; stage < stones->getStagesCount(); ++stage) {
        const cControl* stone = dynamic_cast<const cControl*>(stones->getStage(stage));
        ASSERT_NE(stone, nullptr) << stage;
        const cRect r = stone->getRect();
        EXPECT_TRUE(r.left < area.right && area.left < r.right && r.top < area.bottom && area.top < r.bottom)
            << "stone " << stage << " lies outside the whole calendar";
        EXPECT_TRUE(UI::compareDrawOrder(stone, whole))
            << "stone " << stage << " at depth " << stone->getDeep() << " is drawn over the whole calendar at "
            << whole->getDeep();
    }
}

TEST_F(ShopDataTest, TheCountersHaveRoomForLongNumbersClearOfEveryButtonAndOnScreen)
{
    cShop& shop = openShippedShop();
    // The hearts button joins the shop's bottom row where its own layout places it.
    std::unique_ptr<cHeartsButton> hearts(new cHeartsButton(nullptr));
    std::vector<cControl*> buttons{shop.getMenuButton(), shop.getPhotoButton(), hearts.get()};
    for (cPicture* picture : hearts->getBackgroundPictures())
        buttons.push_back(picture);
    for (UInt c = 0; c < cShop::kElements; ++c)
        buttons.push_back(shop.getElementButton(c));
    // A counter is centred on its place; 110 pixels hold six digits of the body
    // font, and the counters round larger numbers to a few digits and a letter.
    const Float halfRoom = 55.0f;
    const auto overlap = [](const cRect& _a, const cRect& _b) {
        return _a.left < _b.right && _b.left < _a.right && _a.top < _b.bottom && _b.top < _a.bottom;
    };
    for (cCurrencyText* counter : {shop.getStarsText(), shop.getScoresText()}) {
        const Vector2 at = counter->getPosition();
        const cRect room(at.x - halfRoom, at.y - 12.0f, at.x + halfRoom, at.y + 12.0f);
        SCOPED_TRACE(testing::Message() << "a counter's room from " << room.left << " to " << room.right << " at "
                                        << at.y);
        EXPECT_GE(room.left, 0.0f);
        EXPECT_LE(room.right, 800.0f);
        EXPECT_GE(room.top, 0.0f);
        for (cControl* button : buttons) {
            const cRect r = button->getRect();
            EXPECT_FALSE(overlap(room, r)) << "a button from " << r.left << "," << r.top << " to " << r.right << ","
                                           << r.bottom;
        }
    }
}
