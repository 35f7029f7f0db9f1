// The shop's element upgrades: which elements the hints light up, the medal's
// flight into the scroll and back, and a shop that stays usable when the
// medal cannot be made.

#include "unit/Shop/ShopFixture.h"

#include "Game/cCompositeButton.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cScroll.h"
#include "Tutorial/cTutorials.h"
#include "unit/Tutorial/TutorialData.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"

#include <algorithm>
#include <string>

using namespace Engine;
using namespace ShopTest;

namespace {

// Level 0, 1 and 2 steps per colour as "price:houses" lists. Steps after a
// "|" are in the rules only: the scroll's layout ends before them.
const char* const kSteps[6][3] = {
    {"0:0", "0:0,20:0", "5:0"},   // level 1 too dear, level 2 affordable
    {"0:0", "0:0,5:0", "5:1"},    // level 1 affordable, level 2 affordable without its house
    {"0:0,5:1", "5:0", "5:0"},    // level 1 opens for 5, as dear as level 0's step that waits for a house
    {"0:0", "5:0", "50:0|5:0"},   // only level 1 is open and affordable; level 2 has a step past the scroll's last
    {"0:0", "0:0", "0:0"},        // every step owned
    {"0:0", "10:2", "5:0"},       // level 1 costs exactly the stars but needs houses; level 2 closed
};

// Turns a list such as "0:0,20:0" into Upgrade0 with price 0 and Upgrade1 with price 20, both
// without houses, under a MaxUpgrade of 1, the index of the last step. The "|" is read as a comma,
// so the rules also get the steps that the scroll's layout leaves out. Each step needs its colon.
std::string levelXml(int _level, std::string _steps)
{
    std::replace(_steps.begin(), _steps.end(), '|', ',');
    std::string xml;
    int count = 0;
    size_t from = 0;
    while (from <= _steps.size()) {
        // The last step has no comma behind it, so a failed search is cut back to the end of the
        // string. For "0:0,20:0" the second step runs from 4 to 8, and from then becomes 9, which
        // ends the loop.
        const size_t comma = std::min(_steps.find(',', from), _steps.size());
        const std::string step = _steps.substr(from, comma - from);
        const size_t colon = step.find(':');
        xml += "<Upgrade" + std::to_string(count++) + " Price=\"" + step.substr(0, colon) + "\" NeedHouseCount=\""
               + step.substr(colon + 1) + "\"/>";
        from = comma + 1;
    }
    const std::string tag = "Level" + std::to_string(_level);
    return "<" + tag + " MaxUpgrade=\"" + std::to_string(count - 1) + "\">" + xml + "</" + tag + ">";
}

std::string rules()
{
    std::string upgrades = "<Upgrades>";
    for (int c = 0; c < 6; ++c) {
        upgrades += "<Color" + std::to_string(c) + ">";
        for (int l = 0; l < 3; ++l)
            upgrades += levelXml(l, kSteps[c][l]);
        upgrades += "</Color" + std::to_string(c) + ">";
    }
    upgrades += "</Upgrades>";
    std::string xml = PlayerTest::balanceXml();
    const std::string plain = PlayerTest::upgradesXml();
    // Only the upgrades part of the common balance is exchanged. It has to occur there word for
    // word, since replace throws when the search finds nothing.
    return xml.replace(xml.find(plain), plain.size(), upgrades);
}

// The scroll's levels have as many steps as the rules give them.
std::string scrollXml()
{
    std::string xml = "<Scroll Enable=\"1\" ScaleScrollSpeed=\"0.1\" OpenScrollSpeed=\"10000\" FadeOffTime=\"0.1\" CloseByMouse=\"0\">"
                      "<BackButton Visible=\"1\" Enable=\"1\"/><Upgrades>";
    for (int c = 0; c < 6; ++c) {
        xml += "<Color" + std::to_string(c) + "><Medal position=\"400,500\" size=\"100,100\"/>";
        for (int l = 0; l < 3; ++l) {
            const std::string tag = "Level" + std::to_string(l);
            const std::string all = kSteps[c][l];
            // Here the list is cut at the "|". Level 2 of colour 3, "50:0|5:0", keeps one step and
            // a MaxUpgrade of 0, while levelXml gives the rules two steps and a MaxUpgrade of 1.
            // Without a "|" the search fails and substr keeps the whole list.
            const std::string steps = all.substr(0, all.find('|'));
            // The number of commas is one less than the number of steps, which makes it the index
            // of the last step.
            const auto max = std::count(steps.begin(), steps.end(), ',');
            xml += "<" + tag + " MaxUpgrade=\"" + std::to_string(max) + "\">";
            for (int u = 0; u <= max; ++u)
                xml += "<Upgrade" + std::to_string(u) + "/>";
            xml += "</" + tag + ">";
        }
        xml += "</Color" + std::to_string(c) + ">";
    }
    return xml + "</Upgrades></Scroll>";
}

// Each test calls start() first, which brings up the managers, the player, the shop and the
// scroll; player and scroll are null until then.
class ShopUpgradesTest : public ShopFixture {
protected:
    void TearDown() override
    {
        // Both singletons are asked for first, because a test may have deleted the scroll itself
        // or never made the tutorials. They go before the fixture takes down what is beneath them.
        if (iScroll::exists())
            delete iScroll::getInstance();
        if (cTutorials::exists())
            delete cTutorials::getInstance();
        cScavenger::freeAll();
        ShopFixture::TearDown();
    }
    // The shop with its scroll over the rules above; `_medals` registers the flying medals.
    cShop& start(Bool _medals)
    {
        std::string registry = souls();
        // The closing tag is cut off so that more effects can be added before it is put back; this
        // relies on souls() ending with exactly that tag.
        registry.erase(registry.size() - std::string("</Effects>").size());
        registry += "<ShopMedalLighting LiveTime=\"1\"/>";
        // The flag is part of the loop condition: without medals the loop does not run at all and
        // the registry has no Medal0 to Medal5 to make one from.
        for (int c = 0; _medals && c < 6; ++c)
            registry += "<Medal" + std::to_string(c) + " anim_length=\"0.25\" size=\"50,50\"/>";
        registry += "</Effects>";
        TutorialTest::putTutorialData([this](const std::string& _path, const std::string& _xml) { putData(_path, _xml); });
        putData("effects/effects.xml", registry);
        putData("shop/scroll.xml", scrollXml());
        // The documents above are written before the managers start, and the balance is loaded
        // before the player and the shop that work with its prices.
        startWith("profiles=\"profiles\"", rules());
        StandIn::install(*resources);
        loadBalance();
        effects = std::make_unique<cEffectsManager>();
        player = &openPlayer(L"Ann");
        cShop& shop = makeShop();
        scroll = new cScroll(&shop);
        scroll->hide();
        return shop;
    }
    void run(Float _seconds, Float _step = 0.05f)
    {
        // The small margin absorbs the rounding of the added steps: run(0.45f) makes nine frames
        // of 0.05, where a sum slightly below 0.45 would otherwise add a tenth.
        for (Float t = 0.0f; t < _seconds - 1e-4f; t += _step)
            frame(_step);
    }

    cPlayer* player = nullptr;
    cScroll* scroll = nullptr;
};

} // namespace

TEST_F(ShopUpgradesTest, AnElementIsLitWhenItsDecidingLevelIsAffordableWithItsHouses)
{
    cShop& shop = start(false);
    const struct {
        UInt color;
        Bool available[3];
        // The index of the last step owned at each level: 0 means that only Upgrade0 is owned, so
        // the next one for sale is Upgrade1.
        UInt upgrade[3];
        Bool lit;
        const char* why;
    } cases[] = {
        {0, {true, true, false}, {0, 0, 0}, true, "level 1 too dear, level 2 affordable and needs no houses"},
        {1, {true, true, false}, {0, 0, 0}, false, "level 2 reached the price and lacks its house"},
        {2, {false, true, true}, {0, 0, 0}, false, "the element itself is not available"},
        {3, {true, true, true}, {0, 0, 0}, false,
         "the rules' next step of level 2 is affordable, but past the scroll's last: the scroll has nothing to sell"},
        {3, {true, false, false}, {0, 0, 0}, true, "level 1 opens for its price; level 2 waits for level 1"},
        {4, {true, true, true}, {0, 0, 0}, false, "nothing is left to buy"},
        {5, {true, false, false}, {0, 0, 0}, false, "the exact price is affordable, the missing houses are not"},
        {2, {true, false, false}, {0, 0, 0}, false,
         "level 1 opens for its price, but a click opens the scroll at level 0's step, which waits for a house"},
        {2, {true, false, false}, {1, 0, 0}, true, "level 0's last step is bought: the scroll opens at level 1"},
        {4, {true, false, false}, {0, 0, 0}, false, "level 1 opens for nothing: the scroll shows no buy button"},
    };
    player->setStars(10);
    // Colours 2, 3 and 4 come up more than once with the same player, so each row writes all three
    // levels of its colour and nothing carries over from an earlier row.
    for (const auto& item : cases) {
        for (UInt l = 0; l < 3; ++l) {
            player->setItemAvailable(item.color, l, item.available[l]);
            player->setItemUpgrade(item.color, l, item.upgrade[l]);
        }
        // Colour 1 shows that missing houses are not made up for by a lower level: its level 1 has
        // a step for 5 without houses, but level 2, also for 5, wants a house, and the answer is
        // no.
        EXPECT_EQ(cElementUpgrades::isUpgradable(item.color, 10.0f), item.lit) << item.color << ": " << item.why;
    }
    // The stars come from the argument, as the player still has 10. Colour 3 is as its second row
    // left it, with level 1 to be opened for 5.
    EXPECT_FALSE(cElementUpgrades::isUpgradable(3, 4.0f)) << "one star short";
    EXPECT_TRUE(cElementUpgrades::isUpgradable(3, 5.0f)) << "the exact price";
    (void)shop;
}

TEST_F(ShopUpgradesTest, TheLitElementsAndTheTipWaitForThePendingBuildings)
{
    cShop& shop = start(false);
    player->setStars(10);
    // The same availability as in the first row of each colour in the test above, so with 10 stars
    // colours 0 and 3 are the ones to be lit.
    const Bool available[6][3] = {{true, true, false}, {true, true, false}, {false, true, true},
                                  {true, false, false}, {true, true, true}, {true, false, false}};
    for (UInt c = 0; c < 6; ++c) {
        for (UInt l = 0; l < 3; ++l)
            player->setItemAvailable(c, l, available[c][l]);
        shop.getElementButton(c)->show();
        // Enabled by hand, so that a button found disabled later was switched off by the tutorial.
        shop.getElementButton(c)->enable();
    }
    cTutorials* tutorials = new cTutorials();
    shop.setStagesToBuild(1);
    cElementUpgrades::updateTutorial();
    for (UInt c = 0; c < 6; ++c)
        EXPECT_EQ(cElementUpgrades::getLighting(c), nullptr) << "nothing is lit while a building is pending";
    EXPECT_EQ(tutorials->getOpenTip(), nullptr);

    shop.setStagesToBuild(0);
    cElementUpgrades::updateTutorial();
    for (UInt c = 0; c < 6; ++c) {
        const Bool lit = c == 0 || c == 3;
        cPyroEffect* lighting = cElementUpgrades::getLighting(c);
        // An element that is not lit may have no lighting or a hidden one; both are accepted.
        EXPECT_EQ(lighting != nullptr && lighting->isVisible(), lit) << c;
        if (lighting) {
            EXPECT_EQ(lighting->getParent(), shop.getElementButton(c));
        }
    }
    ASSERT_NE(tutorials->getOpenTip(), nullptr);
    EXPECT_EQ(tutorials->getOpenId(), Tip_SHOP_AVAILABLE);
    for (UInt c = 0; c < 6; ++c)
        EXPECT_EQ(shop.getElementButton(c)->isEnabled(), c == 3) << "only the last lit element takes clicks";
    // Closing the tip is played by calling its handler. Button 0 was lit but disabled in favour of
    // button 3, and now takes clicks again.
    cElementUpgrades::onCloseBuyTips(nullptr);
    EXPECT_TRUE(shop.getElementButton(0)->isEnabled());
}

// The shop of the next visit is a new one, often made where the last one was:
// it starts with no lighting of its own, not with the dead ones of the last.
TEST_F(ShopUpgradesTest, TheNextVisitsShopStartsWithoutTheLastOnesLightings)
{
    cShop* shop = &start(false);
    player->setStars(10);
    player->setItemAvailable(3, 0, true);
    shop->getElementButton(3)->show();
    shop->getElementButton(3)->enable();
    // Nothing keeps the pointer here: the tutorials are reached through their singleton, and
    // TearDown deletes them there.
    new cTutorials();
    cElementUpgrades::updateTutorial();
    ASSERT_NE(cElementUpgrades::getLighting(3), nullptr);
    // Kept only to compare addresses in the message below; it must not be followed once the shop
    // is deleted.
    const cShop* last = shop;
    // The scroll was made as a child of the shop, so it goes first and its pointer is cleared
    // before the parent is deleted.
    delete scroll;
    scroll = nullptr;
    delete shop;
    cScavenger::freeAll();
    // Only the shop is made anew, while player, managers and tutorials stay. A lighting found now
    // could only be one remembered from the deleted shop.
    shop = &makeShop();
    EXPECT_EQ(cElementUpgrades::getLighting(3), nullptr) << (shop == last ? "at the last shop's address" : "elsewhere");
}

TEST_F(ShopUpgradesTest, TheMedalFliesForTwiceItsAnimationFromEveryButtonAndBack)
{
    cShop& shop = start(true);
    // The first and the last element stand for the row. Both use the same shop, so the second
    // flight also shows that the first left it ready for another click.
    for (UInt color : {0u, 5u}) {
        SCOPED_TRACE(color);
        cCompositeButton* button = shop.getElementButton(color);
        button->show();
        button->enable();
        cElementUpgrades::onElementButtonClick(button);
        EXPECT_FALSE(button->isVisible()) << "the medal takes the button's place";
        EXPECT_FALSE(button->isEnabled()) << "the element buttons wait for the scroll";
        // With an anim_length of 0.25 the flight takes 0.5 s: nine frames end just short of it at
        // 0.45, and the two after that pass it at 0.55.
        run(0.45f);
        EXPECT_FALSE(scroll->isVisible()) << "still flying before 2 x anim_length";
        run(0.1f);
        EXPECT_TRUE(scroll->isVisible()) << "the scroll opens when the medal arrives";
        EXPECT_EQ(scroll->getCurrentColor(), color);
        run(1.0f);
        scroll->close();
        // Long enough for the scroll to finish closing, but not for the medal's 0.5 s home, so the
        // button must still be hidden. The further 0.5 s below covers the rest of the flight.
        run(0.2f);
        EXPECT_FALSE(scroll->isBusy());
        EXPECT_FALSE(button->isVisible()) << "the medal flies home first";
        run(0.5f);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(ShopUpgradesTest, WithoutAMedalTheScrollOpensAtOnceAndTheShopComesBack)
{
    // No medals are registered, so the click finds nothing that could fly.
    cShop& shop = start(false);
    cCompositeButton* button = shop.getElementButton(3);
    button->show();
    button->enable();
    cElementUpgrades::onElementButtonClick(button);
    // No frame has run since the click, so the scroll must have been opened within the handler
    // itself.
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_EQ(scroll->getCurrentColor(), 3u);
    run(0.5f);
    scroll->close();
    // With no flight home the button is back after the same 0.2 s at which the test above still
    // finds it hidden.
    run(0.2f);
    EXPECT_FALSE(scroll->isBusy());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    // Button 0 was neither clicked nor enabled by this test, so it shows that the other elements
    // take clicks again too.
    EXPECT_TRUE(shop.getElementButton(0)->isEnabled());
}
