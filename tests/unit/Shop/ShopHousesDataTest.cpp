// The shipped houses and shop character: every house belongs to an upgrade that
// its houses can unlock, every upgrade step that asks for houses has them, and the character has both groups with the animations
// the shop plays, made of keyframes that end.

#include "unit/Shop/ShippedHousesFixture.h"

#include "Game/cCompositeButton.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cEnemy.h"
#include "Shop/cScroll.h"
#include "Tutorial/cTutorials.h"
#include "unit/Tutorial/TutorialData.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

using namespace Engine;
using namespace ShopTest;

namespace {

// Runs the shop on the shipped layout, houses, tutorials and balance rules, with a new player
// opened before each test. Some tests check the data itself: the houses against the balance steps,
// the character's keyframes. Others drive the live screen: the build panel, the name tooltip, and
// the star hint that leads into the scroll. Each test makes its own shop, and the panel, scroll,
// character and tutorials are reached as single instances, so whatever a test creates has to be
// gone before the next one starts.
class ShopHousesDataTest : public ShippedHousesFixture {
protected:
    void SetUp() override
    {
        ShippedHousesFixture::SetUp();
        // The tutorial documents go into the test's data folder through the fixture's own putData,
        // before the shell starts and anything reads them.
        TutorialTest::putTutorialData([this](const std::string& _path, const std::string& _xml) { putData(_path, _xml); });
        std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/balance.xml", std::ios::binary);
        std::ostringstream rules;
        rules << in.rdbuf();
        startWith("profiles=\"profiles\"", rules.str());
        StandIn::install(*resources);
        loadBalance();
        effects = std::make_unique<cEffectsManager>();
        player = &openPlayer(L"Ann");
    }
    // The scroll, tutorials and character exist only in the tests that made them, hence the
    // question before each delete. They go before the base fixture takes down what they were built
    // on. A failed ASSERT in the hint test leaves its loop before the tutorials are deleted there;
    // this is where they are then released.
    void TearDown() override
    {
        if (iScroll::exists())
            delete iScroll::getInstance();
        if (cTutorials::exists())
            delete cTutorials::getInstance();
        if (cEnemy::exists())
            delete cEnemy::getInstance();
        ShippedHousesFixture::TearDown();
    }

    cPlayer* player = nullptr;
};

} // namespace

TEST_F(ShopHousesDataTest, EveryHouseServesAStepAndEveryGatedStepHasItsHouses)
{
    cShop& shop = makeShop();
    ASSERT_GE(shop.getHouses().size(), 6u);
    ASSERT_NE(cHousePanel::getInstance(), nullptr);
    // Counts houses per upgrade step, keyed by colour, level and upgrade number: two houses for
    // colour 3, level 0, upgrade 1 give the entry {3, 0, 1} the value 2.
    std::map<std::tuple<UInt, UInt, UInt>, UInt> houses;
    // At least one house has to be of type 1; which one does not matter.
    Bool monument = false;
    for (const iHouse* house : shop.getHouses()) {
        const auto* built = dynamic_cast<const cHouse*>(house);
        ASSERT_NE(built, nullptr);
        EXPECT_FALSE(built->getPictures().empty()) << "house " << house->getIndex() + 1;
        EXPECT_GT(built->getStarsCost(), 0u);
        monument = monument || built->getHouseType() == 1;
        ++houses[{house->getHouseColor(), house->getHouseLevel(), house->getHouseUpgrade()}];
    }
    EXPECT_TRUE(monument);
    for (const auto& [upgrade, count] : houses) {
        const auto [color, level, number] = upgrade;
        // Walks only steps that own a house. With a need of 3 and 2 houses counted, the second
        // check fails; with a need of 0, the first one does.
        const UInt need = balance->getUpgrade(color, level, number).NeedHouseCount;
        SCOPED_TRACE(std::to_string(color) + "/" + std::to_string(level) + "/" + std::to_string(number));
        EXPECT_GT(need, 0u) << "its houses would announce nothing";
        EXPECT_GE(count, need) << "too few houses to unlock it";
    }
    // The other way: a step that waits for houses the shop never offers stays locked for good.
    UInt gated = 0;
    // A step without a single house has no entry in the map, so the loop above cannot see it. This
    // one starts from the balance instead and takes every step up to and including getMaxUpgrade.
    for (UInt color = 0; color < cShop::kElements; ++color)
        for (UInt level = 0; level < 3; ++level)
            for (UInt number = 0; number <= balance->getMaxUpgrade(color, level); ++number) {
                const UInt need = balance->getUpgrade(color, level, number).NeedHouseCount;
                if (need == 0)
                    continue;
                ++gated;
                const auto found = houses.find({color, level, number});
                // A missing entry counts as zero houses, so a need of 2 with none in the shop
                // fails here instead of being skipped.
                EXPECT_GE(found == houses.end() ? 0u : found->second, need)
                    << "step " << color << "/" << level << "/" << number << " has too few houses in the shop";
            }
    // Without one gated step the loop would pass having compared nothing.
    EXPECT_GT(gated, 0u);
}

TEST_F(ShopHousesDataTest, TheCharacterHasBothGroupsWithKeyframesThatEnd)
{
    cShop& shop = makeShop();
    cEnemy* enemy = new cEnemy(&shop, "");
    for (UInt group : {0u, 1u}) {
        SCOPED_TRACE(group);
        // One character object is loaded twice, so the group is chosen before each load and the
        // checks below read that group's animations.
        enemy->setGroup(group);
        enemy->loadXML(String());
        for (UInt index : {0u, 1u, cEnemy::kTouchAnimation})
            EXPECT_TRUE(enemy->getAnimation(index).defined) << index;
        EXPECT_FALSE(enemy->getIdleAnimations().empty());
        // Every animation slot is visited, not just the three required above; a slot without
        // keyframes adds no checks.
        for (UInt index = 0; index < cEnemy::kAnimations; ++index)
            for (const cStoredState& key : enemy->getAnimation(index).keyframes) {
                // A looping keyframe would never reach its end, and the animation would stay on
                // it.
                EXPECT_FALSE(key.state.getAnimLoop()) << "animation " << index;
                EXPECT_GE(key.state.getFramesCount(), 2u) << "animation " << index;
            }
    }
    EXPECT_GT(enemy->getTouchCrop(), 0.0f);
}

TEST_F(ShopHousesDataTest, ThePanelsYesReadsAsThePriceInStarsInTheWeightOfNo)
{
    cShop& shop = makeShop();
    shop.resetShop();
    cHouse* offered = nullptr;
    // Takes the first house that resetShop put into the offered group; later ones are left alone.
    for (iHouse* house : shop.getHouses())
        if (!offered && house->isGrupped())
            offered = dynamic_cast<cHouse*>(house);
    ASSERT_NE(offered, nullptr);
    // Calls the click handler directly with the house's own button, so no cursor or frame is
    // needed to open the panel.
    cHouse::onBuildClick(offered->getBuildButton());
    cHousePanel& panel = *cHousePanel::getInstance();
    ASSERT_TRUE(panel.isVisible());
    cTextAnimButton* yes = panel.getYesButton();
    cTextLine* price = yes->getCaption();
    cPicture* star = panel.getYesStar();
    EXPECT_EQ(price->getText(), std::to_wstring(offered->getStarsCost()));
    // The No caption is drawn in DejaVu Sans Bold; the price's font is baked from the same face.
    EXPECT_EQ(price->getTexture(), "fonts/caption.png");
    ASSERT_TRUE(star->isVisible()) << "the price carries the star";
    const Float width = price->getWidth();
    // Positions are centres, so half a width leads to each edge. A price 40 wide at x 100 and a
    // star 20 wide at x 135 span 80 to 145; the star starts at 125, past the price's end at 120,
    // and the pair's middle is 112.5, which must lie within a pixel of the button's centre.
    const Float left = price->getPosition().x - width / 2.0f;
    const Float right = star->getPosition().x + star->getSize().x / 2.0f;
    EXPECT_GT(star->getPosition().x - star->getSize().x / 2.0f, price->getPosition().x + width / 2.0f)
        << "the star stands after the price";
    EXPECT_NEAR((left + right) / 2.0f, yes->getPosition().x, 1.0f) << "the pair is centred on the button";
    EXPECT_GT(left, yes->getPosition().x - yes->getSize().x / 2.0f);
    EXPECT_LT(right, yes->getPosition().x + yes->getSize().x / 2.0f);
}

TEST_F(ShopHousesDataTest, TheCharactersNameCoversNoHousesPrice)
{
    cShop& shop = makeShop();
    shop.resetShop();
    const cRect name = shop.getTooltip()->getRect();
    for (iHouse* house : shop.getHouses()) {
        // The cast to a reference throws if a house is of another class, which fails the test. Two
        // rectangles are apart when one ends before the other begins on either axis; touching
        // edges count as apart, so a name ending at x 200 clears a price starting at 200.
        const cRect price = dynamic_cast<cHouse&>(*house).getBuildButton()->getRect();
        EXPECT_TRUE(price.right <= name.left || name.right <= price.left || price.bottom <= name.top
                    || name.bottom <= price.top)
            << "the price of the house at " << price.left << "," << price.top << " lies under the name";
    }
}

// The hint about the stars locks every button but one element's: a click there
// opens the scroll, whose buy button must then take the stars.
TEST_F(ShopHousesDataTest, TheUpgradeHintLeadsOnlyToAStepTheScrollSells)
{
    const struct {
        ULong stars;
        Bool levelOneBought;
        Bool hint;
        const char* why;
    } cases[] = {
        {11, false, false, "too few stars for any step"},
        {40, true, false, "level 1 bought everywhere: the scroll opens at level 0's step, which waits for its house"},
        {20, false, true, "a new player after the first level"},
    };
    cShop& shop = makeShop();
    cScroll* scroll = new cScroll(&shop);
    scroll->hide();
    shop.resetShop();
    // Only elements whose level 0 the new player already has take part; the others keep their
    // state in every case.
    std::vector<UInt> inPlay;
    for (UInt c = 0; c < cShop::kElements; ++c)
        if (player->isItemAvailable(c, 0))
            inPlay.push_back(c);
    ASSERT_FALSE(inPlay.empty());
    for (const auto& item : cases) {
        SCOPED_TRACE(item.why);
        // Puts each element in play back to the same start, so a purchase in one case cannot
        // change the next. Only the availability of level 1 differs between cases.
        for (UInt c : inPlay) {
            player->setItemUpgrade(c, 0, 0);
            player->setItemAvailable(c, 1, item.levelOneBought);
            player->setItemUpgrade(c, 1, 0);
            player->setItemAvailable(c, 2, false);
        }
        player->setStars(item.stars);
        // An earlier hint may have left all buttons but one locked. Fresh tutorials per case
        // likewise start without an open tip from the case before.
        shop.unlockAllButtons();
        cTutorials* tutorials = new cTutorials();
        ASSERT_TRUE(shop.isEnabled() && !scroll->isVisible()) << "the shop would give no hint at all";
        cElementUpgrades::updateTutorial();
        // Another tip being open does not count as the hint.
        const Bool shown = tutorials->getOpenTip() != nullptr && tutorials->getOpenId() == Tip_SHOP_AVAILABLE;
        EXPECT_EQ(shown, item.hint);
        if (shown) {
            std::vector<UInt> clickable;
            for (UInt c = 0; c < cShop::kElements; ++c)
                if (shop.getElementButton(c)->isEnabled())
                    clickable.push_back(c);
            ASSERT_EQ(clickable.size(), 1u) << "the hint leaves one element to click";
            // Clicks through to the element the hint left enabled, then allows at most 200 frames
            // of 0.05 s, ten seconds, for the scroll to open.
            scroll->showModal(clickable[0]);
            // The buy button shows once the parchment has unrolled.
            for (int i = 0; i < 200 && scroll->isBusy(); ++i)
                frame(0.05f);
            ASSERT_FALSE(scroll->isBusy()) << "the scroll never came to rest open";
            EXPECT_TRUE(scroll->getBuyButton()->isVisible() && scroll->getBuyButton()->isEnabled())
                << "element " << clickable[0] << " opens at level " << scroll->getSelectedLevel() << " step "
                << scroll->getSelectedUpgrade();
            // A visible, enabled button is not enough: the purchase has to succeed and the stars
            // have to drop.
            EXPECT_TRUE(scroll->upgradeItem()) << "element " << clickable[0];
            EXPECT_LT(player->getStars(), item.stars);
            // Hides the scroll without waiting for it to roll up, since each case requires it
            // hidden at its start.
            scroll->closeImmediately();
        }
        delete tutorials;
    }
}
