// A shop layout damaged in the user folder: whatever its numbers say (none,
// below nothing, no number, far too many), the stages earned since the last
// visit are built and the way out of the shop (the hearts button) can be
// clicked again within seconds; the project's own layout does so at once.

#include "unit/Common/DamagedNumbers.h"
#include "unit/Shop/ShippedHousesFixture.h"

#include "Shop/cHeartsButton.h"
#include "Shop/iPyramid.h"

using namespace Engine;
using namespace ShopTest;
using DamagedNumbers::damaged;
using DamagedNumbers::shippedText;

namespace {

// The game's hearts button, which the shop takes into its controls layer.
cHeartsButton* hearts() { return cHeartsButton::getInstance(); }

class ShopDamagedNumbersTest : public ShippedHousesFixture {
protected:
    void SetUp() override
    {
        ShippedHousesFixture::SetUp();
        cShopLinks::takeHeartsButton = [](cView* _layer) -> cButtonPrototype* {
            if (!hearts())
                return new cHeartsButton(_layer);
            hearts()->setParent(_layer);
            return hearts();
        };
    }
    void TearDown() override
    {
        cShopLinks::takeHeartsButton = nullptr;
        ShippedHousesFixture::TearDown();
    }

    // The shop entered in that act with that many stages earned since the last visit.
    cShop& enter(UInt _act, UInt _stage)
    {
        startWith("profiles=\"profiles\"", shippedText("balance.xml"));
        StandIn::install(*resources);
        logic = std::make_unique<cLogic>();
        loadBalance();
        effects = std::make_unique<cEffectsManager>();
        cPlayer& player = openPlayer(L"Ann");
        player.setCurrentAct(_act);
        player.setCurrentStage(_stage);
        player.setLastPyramidStage(0);
        cShop& shop = makeShop();
        shop.resetShop();
        shop.showShop();
        return shop;
    }
    // The button and every view above it shown and enabled.
    static bool clickable(const cView* _view)
    {
        for (; _view; _view = _view->getParent())
            if (!_view->isVisible() || !_view->isEnabled())
                return false;
        return true;
    }
    // Frames of a tenth of a second until the hearts button can be clicked; -1 when it never could.
    int framesUntilClickable(int _limit)
    {
        for (int f = 0; f <= _limit; ++f) {
            if (hearts() && clickable(hearts()) && f > 0)
                return f;
            frame(0.1f);
            cScavenger::freeAll();
        }
        return -1;
    }
};

} // namespace

TEST_F(ShopDamagedNumbersTest, TheWayOutCanBeClickedAfterTheEarnedStagesWhateverTheLayoutsNumbers)
{
    const std::string shipped = shippedText("shop/shop.xml");
    struct Case {
        const char* number;
        const char* only; // the attribute damaged; none: every one
        int frames;       // at most, at a tenth of a second each
    };
    // The project's own layout first; a damaged one may take longer: two stages of
    // the longest move (10 s each), never more than 25 s.
    std::vector<Case> cases{{nullptr, "", 30}};
    for (const char* number : DamagedNumbers::kDamages)
        cases.push_back({number, "", 250});
    // Alone, each of these kept a stage in the air or carried it away for ever.
    cases.push_back({"0", "Gravity", 250});
    cases.push_back({"-900", "Gravity", 250});
    cases.push_back({"-900", "MoveAcceleration", 250});
    for (const Case& c : cases) {
        // The first act builds stages falling under gravity, the last one stages moving into place.
        for (UInt act : {0u, 3u}) {
            SCOPED_TRACE(std::string(c.number ? c.number : "shipped") + " " + c.only + ", act " + std::to_string(act));
            putData("shop/shop.xml", c.number ? damaged(shipped, c.number, c.only) : shipped);
            cShop& shop = enter(act, 2);
            ASSERT_NE(hearts(), nullptr);
            const int frames = framesUntilClickable(c.frames);
            EXPECT_GE(frames, 0) << "the hearts button stayed locked";
            if (!c.number) {
                EXPECT_GT(frames, 1) << "locked while it builds";
            }
            EXPECT_EQ(shop.getCurrentPyramid()->getBuiltStages(), 2u);
            TearDown();
            SetUp();
        }
    }
}
