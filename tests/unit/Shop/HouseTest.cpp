// Houses in the shop: what a house shows for each state of the shop, the
// blink of a selected house, selecting, paying and building through the
// house panel, the announcement of an unlocked upgrade, and houses found by
// their node numbers when the numbering has gaps.

#include "unit/Shop/ShopFixture.h"

#include "unit/input/FakeInputSystem.h"
#include "unit/support/FailureText.h"

#include "Shop/cHouse.h"
#include "Shop/cHousePanel.h"
#include "Shop/cHouseTip.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/input/cInput.h"

#include <memory>
#include <stdexcept>

using namespace Engine;
using namespace ShopTest;

namespace {

// Tests houses inside a whole shop, with a player, a price panel and a hover tip, because what a
// house shows depends on all of them. house composes one House node and open puts the nodes into
// the shop's document, starts the player, sets which colours are available and makes the shop. A
// test then changes the player's stars or built houses, acts through the static handlers select
// and confirm or through keys, and reads the houses, the panel and the player's profile. Houses
// are addressed by node number minus one, not by their place in the list.
std::string house(int _n, int _type, int _color, const std::string& _extra = "")
{
    const std::string tag = "House" + std::to_string(_n);
    return "<" + tag + " Visible=\"1\" Enable=\"1\" HouseType=\"" + std::to_string(_type) + "\" HouseColor=\"" + std::to_string(_color) + "\" "
         + _extra + "><Pictures><Picture size=\"30,30\"/></Pictures><BackPyro><Dust LiveTime=\"1\"/></BackPyro></"
         + tag + ">";
}

class HouseTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The shop creates its houses and panel through these function pointers, so they must be
        // set before open makes a shop.
        cShopLinks::makeHouse = &cHouse::make;
        cShopLinks::makeHousePanel = &cHousePanel::make;
        // A plain function pointer cannot carry a captured fixture, so the colours go into the
        // static list of announced.
        cHouse::announceUpgrade = [](UInt _color) { announced().push_back(_color); };
        // The static list outlives a test and would carry over its colours.
        announced().clear();
    }
    void TearDown() override
    {
        cShopLinks::makeHousePanel = nullptr;
        cHouse::announceUpgrade = nullptr;
        ShopFixture::TearDown();
    }
    static std::vector<UInt>& announced()
    {
        static std::vector<UInt> colors;
        return colors;
    }
    // The protos of the build buttons and the panel go with the houses into the shop's document.
    cShop& open(const std::string& _houses, std::initializer_list<UInt> _colors = {0, 1, 2},
                const std::string& _more = "")
    {
        // Only colours 0 to 2 have a proto for the build button. _more lands beside the Houses
        // node, not within it, which is where the tip tests put their HouseTooltip.
        houses = "<ButtonBuildProtoColor0 size=\"20,20\" Enable=\"1\"/><ButtonBuildProtoColor1 size=\"20,20\"/>"
                 "<ButtonBuildProtoColor2 size=\"20,20\"/>"
                 "<HousePanel Enable=\"1\"><YesButton Visible=\"1\" Enable=\"1\"/><NoButton Visible=\"1\" Enable=\"1\"/></HousePanel><Houses>"
               + _houses + "</Houses>" + _more;
        putData("shop/shop.xml", shopXml());
        cPlayer& player = startShop();
        // Everything is switched off first, so exactly the colours listed are available, whatever
        // the player started with.
        for (UInt c = 0; c < cShop::kElements; ++c)
            player.setItemAvailable(c, 0, false);
        for (UInt c : _colors)
            player.setItemAvailable(c, 0, true);
        cShop* shop = nullptr;
        // A failure while the shop is made leaves the pointer null. It is thrown on with its text,
        // so the test fails with the reason and does not go on without a shop.
        const std::string failure = TestSupport::failureOf([&] { shop = &makeShop(); });
        if (!shop)
            throw std::runtime_error(failure);
        return *shop;
    }
    // Index 2 means House3 even when House2 is missing. The house must exist, since the result is
    // dereferenced at once.
    static cHouse& at(cShop& _shop, UInt _index) { return *dynamic_cast<cHouse*>(_shop.findHouse(_index)); }
    static Bool buttonShown(const cHouse& _house) { return _house.getBuildButton()->isVisible(); }
    static Bool picturesShown(const cHouse& _house) { return _house.getPictures().front()->isVisible(); }
    static void select(cHouse& _house) { cHouse::onBuildClick(_house.getBuildButton()); }
    static void confirm() { cHousePanel::onYes(cHousePanel::getInstance()->getYesButton()); }
};

} // namespace

TEST_F(HouseTest, LoadingReadsTheNodeAndTheBuildButtonFromTheColoursProto)
{
    cShop& shop = open(house(1, 0, 1, "HouseStarsCost=\"7\" HouseNeedHouse=\"2\" ButtonBuildPosition=\"10,20\" "
                                      "numberString=\"IV\"")
                       + house(2, 0, 5) + house(3, 0, 0, "HouseNeedHouse=\"0\""));
    cHouse& first = at(shop, 0);
    EXPECT_EQ(first.getStarsCost(), 7u);
    EXPECT_EQ(first.getNeedHouse(), 1u) << "node numbers count from 1, indices from 0";
    EXPECT_EQ(at(shop, 2).getNeedHouse(), cHouse::kNoHouse);
    EXPECT_EQ(first.getBuildButton()->getPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(first.getBuildButton()->getSize(), Vector2(20.0f, 20.0f));
    EXPECT_EQ(first.getPictures().size(), 1u);
    EXPECT_EQ(first.getBackEffects().size(), 1u);
    // Without a proto for colour 5 the button keeps its defaults.
    EXPECT_NE(at(shop, 1).getBuildButton()->getSize(), Vector2(20.0f, 20.0f));
}

TEST_F(HouseTest, UpdateShowsEachStateOfTheShop)
{
    // Two type-0 houses, the second waiting for the first, and a type-1 house.
    const std::string layout = house(1, 0, 0) + house(2, 0, 1, "HouseNeedHouse=\"1\"") + house(3, 1, 2);
    // Each row sets the profile, the available colours, whether the shop offers the house and
    // whether it is selected, then lists what must show. In built, the character at position i
    // belongs to the house with index i: "110" means both type-0 houses stand and the type-1 house
    // does not.
    const struct {
        const char* what;
        const char* built; // per house
        std::initializer_list<UInt> colors;
        UInt index;
        Bool offer, selected;
        Bool button, pictures, grouped;
    } cases[] = {
        {"offered type 0", "000", {0, 1, 2}, 0, true, false, true, true, true},
        {"type 0 the shop does not offer now", "000", {0, 1, 2}, 0, false, false, false, true, false},
        {"type 0 of a colour not available", "000", {1, 2}, 0, true, false, false, true, false},
        {"type 0 waiting for its need house", "000", {0, 1, 2}, 1, true, false, false, true, false},
        {"type 0 whose need house stands", "100", {0, 1, 2}, 1, true, false, true, true, true},
        {"type 1 while a type-0 house is unbuilt", "100", {0, 1, 2}, 2, true, true, false, false, false},
        {"type 1 offered, not selected", "110", {0, 1, 2}, 2, true, false, true, false, true},
        {"type 1 offered and selected", "110", {0, 1, 2}, 2, true, true, true, true, true},
        {"type 1 the shop does not offer now", "110", {0, 1, 2}, 2, false, false, false, false, false},
        {"type 1 of a colour not available", "110", {0, 1}, 2, true, false, false, false, false},
        {"built type 0", "100", {0, 1, 2}, 0, true, false, false, false, false},
        {"built type 1", "111", {0, 1, 2}, 2, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cShop& shop = open(layout, c.colors);
        cPlayer& player = *cPlayer::getInstance();
        for (UInt i = 0; i < 3; ++i) {
            // The profile is written first and updateHouseBuilded then carries it into the house;
            // the other way round the house would keep its old state.
            player.setHouseBuilded(i, c.built[i] == '1');
            // Cleared so that a grouped flag found later can come only from the update under test.
            player.setHouseGrupped(i, false);
            at(shop, i).updateHouseBuilded();
        }
        cHouse& subject = at(shop, c.index);
        // Selecting comes before update, because the update decides by it whether the pictures
        // show and blink.
        if (c.selected)
            subject.hovered();
        subject.update(c.offer);
        EXPECT_EQ(buttonShown(subject), c.button);
        EXPECT_EQ(picturesShown(subject), c.pictures);
        EXPECT_EQ(subject.isGrupped(), c.grouped);
        EXPECT_EQ(player.isHouseGrupped(c.index), c.grouped) << "grouped is kept in the profile";
        // Being selected is not enough: the type-1 house that still waits for the type-0 houses is
        // selected, has no button and must not blink.
        EXPECT_EQ(subject.isBlinking(), c.selected && c.button);
        EXPECT_EQ(subject.getBackEffects().front()->isStarted(), subject.isBuilded());
        // Each row gets a new game. The shop goes first because it works on top of the player, the
        // effects and the logic released after it.
        delete &shop;
        closePlayer();
        effects.reset();
        logic.reset();
        stop();
    }
}

TEST_F(HouseTest, ASelectedHouseBlinksByTypeAndKeepsItsPhaseAcrossRestarts)
{
    cShop& shop = open(house(1, 0, 0) + house(2, 1, 1));
    cHouse& type0 = at(shop, 0);
    cHouse& type1 = at(shop, 1);
    // The blink is started directly, without a selection, so only its timing is tested.
    type0.startPicturesBlinkEffect(true);
    type1.startPicturesBlinkEffect(true);
    frame(0.25f);
    EXPECT_NEAR(type0.getBlinkAlpha(), 0.75f, 1e-4f) << "type 0 starts fading out";
    EXPECT_NEAR(type1.getBlinkAlpha(), 0.25f, 1e-4f) << "type 1 starts fading in";
    EXPECT_NEAR(type0.getPictures().front()->getAlpha(), 0.75f, 1e-4f);
    // 0.75 s into a fade-out of one second leaves an alpha of 0.25.
    frame(0.5f);
    EXPECT_NEAR(type0.getBlinkAlpha(), 0.25f, 1e-4f);
    // Past the period the half-wave turns and the alpha holds for that frame.
    frame(0.5f);
    EXPECT_NEAR(type0.getBlinkAlpha(), 0.25f, 1e-4f);
    frame(0.5f);
    // The turn began a new half-wave at 0, so 0.5 s later the rising alpha is 0.5.
    EXPECT_NEAR(type0.getBlinkAlpha(), 0.5f, 1e-4f) << "rising after the turn";

    // Stopped at 0.5 s into a half-wave: a restart goes on from there, from the type's direction.
    type0.startPicturesBlinkEffect(false);
    frame(0.3f);
    EXPECT_NEAR(type0.getBlinkAlpha(), 0.5f, 1e-4f) << "no blink while stopped";
    type0.startPicturesBlinkEffect(true);
    frame(0.25f);
    // The restart keeps the 0.5 s but falls again, as type 0 does at its start: 0.5 + 0.25 gives
    // 0.75 s, and 1 - 0.75 gives 0.25.
    EXPECT_NEAR(type0.getBlinkAlpha(), 0.25f, 1e-4f);
}

TEST_F(HouseTest, SelectingMovesTheBlinkAndThePanelShowsThePriceAndTypeText)
{
    cShop& shop = open(house(1, 0, 0, "HouseStarsCost=\"12\"") + house(2, 0, 1, "HouseStarsCost=\"30\""));
    cHouse& a = at(shop, 0);
    cHouse& b = at(shop, 1);
    ASSERT_TRUE(buttonShown(a) && buttonShown(b));
    cHousePanel& panel = *cHousePanel::getInstance();
    EXPECT_FALSE(panel.isVisible());

    select(a);
    EXPECT_TRUE(a.isBlinking());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.getYesButton()->getCaption()->getText(), L"12");
    // No answer is given for the first house; choosing another replaces it, and the panel stays
    // open with the new price.
    select(b);
    EXPECT_FALSE(a.isBlinking());
    EXPECT_TRUE(buttonShown(a)) << "the old choice stays offered";
    EXPECT_TRUE(b.isBlinking());
    EXPECT_EQ(shop.selectedHouse, 1u);
    EXPECT_EQ(panel.getYesButton()->getCaption()->getText(), L"30");
    EXPECT_TRUE(panel.getTextType0()->isVisible());
    EXPECT_FALSE(panel.getTextType1()->isVisible());

    // Declining clears the choice in the shop too, not just the panel and the blink.
    cHousePanel::onNo(panel.getNoButton());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(b.isBlinking());
    EXPECT_FALSE(shop.houseSelected);
}

TEST_F(HouseTest, ConfirmingPaysExactlyTheCostOrKeepsThePanelOpen)
{
    cShop& shop = open(house(1, 0, 0, "HouseStarsCost=\"12\"") + house(2, 0, 1));
    cPlayer& player = *cPlayer::getInstance();
    cHouse& target = at(shop, 0);
    // One star short of the price of 12.
    player.setStars(11);
    select(target);
    confirm();
    EXPECT_EQ(player.getStars(), 11u);
    EXPECT_FALSE(target.isBuilded());
    EXPECT_TRUE(cHousePanel::getInstance()->isVisible()) << "open for another try";

    player.setStars(12);
    // The house is not selected again: the refused attempt kept both the choice and the panel.
    confirm();
    EXPECT_EQ(player.getStars(), 0u);
    EXPECT_TRUE(target.isBuilded());
    // The house and the profile each hold the built state, and both must change, or the house
    // would be unbuilt in the next session.
    EXPECT_TRUE(player.isHouseBuilded(0));
    EXPECT_FALSE(player.isHouseGrupped(0));
    EXPECT_FALSE(picturesShown(target)) << "a built type-0 house is gone";
    EXPECT_FALSE(buttonShown(target));
    EXPECT_TRUE(target.getBackEffects().front()->isStarted());
    EXPECT_FALSE(cHousePanel::getInstance()->isVisible());
    EXPECT_FALSE(shop.houseSelected);
}

TEST_F(HouseTest, ThePanelTakesEnterAndSpaceForYesAndEscapeForNoWhileItIsShown)
{
    auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
    // Taken before the ownership moves to cInput below; it is valid as long as input lives.
    InputTest::FakeInputSystem* keys = owned.get();
    cInput input(std::move(owned));
    // Press and release both wait in the keyboard until the one process call delivers them.
    const auto press = [&](UInt _code) {
        keys->keyboard->press(_code);
        keys->keyboard->release(_code);
        input.process();
    };
    cShop& shop = open(house(1, 0, 0, "HouseStarsCost=\"12\"") + house(2, 0, 1, "HouseStarsCost=\"30\"")
                       + house(3, 0, 2, "HouseStarsCost=\"5\""));
    cPlayer& player = *cPlayer::getInstance();
    player.setStars(100);
    cHousePanel& panel = *cHousePanel::getInstance();
    // All three keys are tried with the panel hidden and 100 stars at hand, enough for any of the
    // houses.
    for (UInt code : {KEY_RETURN, KEY_SPACE, KEY_ESCAPE})
        press(code);
    EXPECT_EQ(player.getStars(), 100u) << "a hidden panel took a key";

    const struct {
        UInt key;
        UInt house;
        bool built;
        ULong starsAfter;
    } cases[] = {{KEY_RETURN, 0, true, 88}, {KEY_ESCAPE, 2, false, 88}, {KEY_SPACE, 1, true, 58}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        select(at(shop, c.house));
        ASSERT_TRUE(panel.isVisible());
        // Behind another question the shop takes no input, nor does its panel.
        shop.disable();
        // The key is dropped while the shop is disabled, not kept: the panel is still open and
        // needs the second press after enable.
        press(c.key);
        EXPECT_TRUE(panel.isVisible());
        shop.enable();
        press(c.key);
        EXPECT_EQ(at(shop, c.house).isBuilded(), c.built);
        EXPECT_EQ(player.getStars(), c.starsAfter);
        EXPECT_FALSE(panel.isVisible()) << "answered and closed";
        EXPECT_FALSE(shop.houseSelected);
    }

    // Too few stars: Enter keeps the question open, as the button does.
    player.setStars(4);
    // This house costs 5 and the player has 4. It is free to choose because the Escape case left
    // it unbuilt.
    select(at(shop, 2));
    press(KEY_RETURN);
    EXPECT_FALSE(at(shop, 2).isBuilded());
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(HouseTest, TheUpgradeIsAnnouncedWhenTheBuiltCountReachesItsNeed)
{
    // The fixture's rules: colour 2, level 1, upgrade 1 needs two houses; every other upgrade none.
    const std::string upgrade = "HouseLevel=\"1\" HouseUpgrade=\"1\"";
    cShop& shop = open(house(1, 0, 2, upgrade) + house(2, 0, 2, upgrade) + house(3, 0, 2, upgrade)
                       + house(4, 0, 1) + house(5, 0, 1));
    // These two houses have no level or upgrade of their own, so they fall under a need of 0.
    at(shop, 3).build();
    at(shop, 4).build();
    EXPECT_TRUE(announced().empty()) << "a need of 0 never announces";
    at(shop, 0).build();
    EXPECT_TRUE(announced().empty()) << "one of two";
    // The count goes from 1 to 2 and meets the need. The third house makes it 3, and a rule of "at
    // least" would announce a second time there.
    at(shop, 1).build();
    EXPECT_EQ(announced(), std::vector<UInt>{2});
    at(shop, 2).build();
    EXPECT_EQ(announced().size(), 1u) << "only when the count equals the need";
}

TEST_F(HouseTest, NeedHousesAreFoundByTheirNodeNumbersAcrossGaps)
{
    // House2 is missing: House3 has index 2 but stands second in the list.
    cShop& shop = open(house(1, 0, 0, "HouseNeedHouse=\"3\"") + house(3, 0, 1, "HouseNeedHouse=\"2\"") + "<Note/>");
    // The Note node among the houses is not counted as one.
    ASSERT_EQ(shop.getHouses().size(), 2u);
    cHouse& first = at(shop, 0);
    cHouse& third = at(shop, 2);
    EXPECT_FALSE(buttonShown(first)) << "waits for House3";
    // House3 names House2, which does not exist, so it can be built at once; otherwise it would
    // wait forever.
    EXPECT_TRUE(buttonShown(third)) << "an unknown need house counts as none";
    third.build();
    // The build changes what the first house waits for, and regrouping works out the offer again.
    shop.regroupHouses();
    EXPECT_TRUE(buttonShown(first));
}

TEST_F(HouseTest, AHouseWithoutAPriceSaysOnHoverWhatItWaitsFor)
{
    // One house at a time is offered: the first; the second waits for it, the third for its
    // piece, the fourth for the offer to move on.
    maxHouses = 1;
    // Unlike house, this gives the node and its picture the same place. The picture is 40 wide and
    // high, so a cursor 10 away, such as 510,90 for the house at 500,100, still lies on it.
    const auto placed = [](int _n, int _color, int _x, const std::string& _extra) {
        const std::string tag = "House" + std::to_string(_n);
        const std::string at = std::to_string(_x) + ",100";
        return "<" + tag + " Visible=\"1\" Enable=\"1\" position=\"" + at + "\" HouseColor=\"" + std::to_string(_color) + "\" " + _extra
             + "><Pictures><Picture Picture=\"h" + std::to_string(_n) + ".png\" position=\"" + at
             + "\" size=\"40,40\"/></Pictures></" + tag + ">";
    };
    // With an offset of 0,70 a house at y 100 gets its tip at y 170. The text moves from 400 to
    // 380 beside a picture, which is 20 to the left of the tip's centre.
    const std::string tip = "<HouseTooltip size=\"200,60\" position=\"400,300\" Offset=\"0,70\" FadeInTime=\"0.2\" "
                            "FadeOutTime=\"0.1\" TextBesidePicture=\"380,300\"><Text Visible=\"1\" Font=\"fonts/body.fnt\" Texture=\"fonts/body.png\" position=\"400,300\" "
                            "size=\"180,40\"/><Picture position=\"470,300\" size=\"20,20\"/></HouseTooltip>";
    // The third house has colour 3, which is not among the available 0, 1 and 2. The fourth has an
    // available colour but stands behind the first in an offer of one.
    cShop& shop = open(placed(1, 0, 60, "") + placed(2, 1, 300, "HouseNeedHouse=\"1\"") + placed(3, 3, 500, "")
                           + placed(4, 2, 740, ""),
                       {0, 1, 2}, tip);
    cHouseTip& houseTip = *shop.getHouseTip();
    const struct {
        const char* what;
        Vector2 cursor;
        const wchar_t* text; // null: no tip
        const char* picture; // the house to build first, null for none
        // Centred on the house at 740, the 200 wide tip would reach 840. It is moved left to 696,
        // where its right edge is at 796.
        Float x;             // where the tip stands: below the house, whole on the screen
    } cases[] = {
        {"an offered house says nothing", {60, 100}, nullptr, nullptr, 0},
        {"a house waiting for another shows that one", {300, 110}, L"HouseWaitsHouse", "h1.png", 300},
        {"a house whose piece is not in play", {510, 90}, L"HouseWaitsPiece", nullptr, 500},
        {"a house the shop does not offer yet", {740, 100}, L"HouseWaitsOffer", nullptr, 696},
        {"nowhere near a house", {300, 200}, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cursor->cursor = c.cursor;
        // 0.4 s leave room for the tip of the case before to fade out in 0.1 s and the new one to
        // fade in over 0.2 s.
        for (int i = 0; i < 4; ++i)
            frame(0.1f);
        if (!c.text) {
            EXPECT_FALSE(houseTip.isVisible());
            continue;
        }
        ASSERT_TRUE(houseTip.isVisible());
        EXPECT_FLOAT_EQ(houseTip.getTipAlpha(), 1.0f);
        EXPECT_EQ(houseTip.getText()->getText(), c.text);
        EXPECT_TRUE(houseTip.getText()->isVisible());
        EXPECT_EQ(houseTip.getPosition(), Vector2(c.x, 170.0f));
        EXPECT_EQ(houseTip.getHousePicture()->isVisible(), c.picture != nullptr);
        if (c.picture) {
            EXPECT_EQ(houseTip.getText()->getPosition(), Vector2(c.x - 20.0f, 170.0f)) << "the text makes room";
        } else {
            EXPECT_EQ(houseTip.getText()->getPosition(), Vector2(c.x, 170.0f));
        }
    }
    // The open house panel silences the tip.
    cursor->cursor = Vector2(500, 100);
    // The cursor rests on the third house, which had a tip in the table above, so only the open
    // panel can be keeping it away.
    select(at(shop, 0));
    for (int i = 0; i < 4; ++i)
        frame(0.1f);
    EXPECT_FALSE(houseTip.isVisible());
}

TEST_F(HouseTest, TheTipOverAHouseChangesItsWordsOnceTheHouseItWaitedForIsBuilt)
{
    // One house offered at a time: the first; the third waits for it, and once it is
    // built the offer has moved on to the second, so the third waits for the offer.
    maxHouses = 1;
    const auto placed = [](int _n, int _color, int _x, const std::string& _extra) {
        const std::string tag = "House" + std::to_string(_n);
        const std::string at = std::to_string(_x) + ",100";
        return "<" + tag + " Visible=\"1\" Enable=\"1\" position=\"" + at + "\" HouseColor=\"" + std::to_string(_color)
             + "\" " + _extra + "><Pictures><Picture Picture=\"h" + std::to_string(_n) + ".png\" position=\"" + at
             + "\" size=\"40,40\"/></Pictures></" + tag + ">";
    };
    const std::string tip = "<HouseTooltip size=\"200,60\" position=\"400,300\" Offset=\"0,70\" FadeInTime=\"0.2\" "
                            "FadeOutTime=\"0.1\" TextBesidePicture=\"380,300\"><Text Visible=\"1\" Font=\"fonts/body.fnt\" "
                            "Texture=\"fonts/body.png\" position=\"400,300\" size=\"180,40\"/><Picture position=\"470,300\" "
                            "size=\"20,20\"/></HouseTooltip>";
    // The third house waits for the first. The second has no such wait and stands before the third
    // in document order, so it takes over the single offer once the first is built.
    cShop& shop = open(placed(1, 0, 60, "HouseStarsCost=\"10\"") + placed(2, 2, 500, "")
                           + placed(3, 1, 300, "HouseNeedHouse=\"1\""),
                       {0, 1, 2}, tip);
    // Enough for the first house's price of 10, so the single confirm below builds it.
    cPlayer::getInstance()->setStars(100);
    cHouseTip& houseTip = *shop.getHouseTip();
    // The cursor does not move again in this test, so no new hover can refresh the tip; the change
    // has to come from the house's own state.
    cursor->cursor = Vector2(300, 100);
    for (int i = 0; i < 4; ++i)
        frame(0.1f);
    ASSERT_TRUE(houseTip.isVisible());
    EXPECT_EQ(houseTip.getText()->getText(), L"HouseWaitsHouse");
    EXPECT_TRUE(houseTip.getHousePicture()->isVisible());

    // Built with the pointer resting on the waiting house: the tip never fades between.
    select(at(shop, 0));
    confirm();
    ASSERT_TRUE(at(shop, 0).isBuilded());
    for (int i = 0; i < 4; ++i)
        frame(0.1f);
    // Makes sure the reason for waiting has really changed before the words are compared;
    // otherwise the old text would be the right one.
    ASSERT_EQ(at(shop, 2).getWait(), eHouseWait::group);
    ASSERT_TRUE(houseTip.isVisible());
    EXPECT_EQ(houseTip.getText()->getText(), L"HouseWaitsOffer") << "the tip kept the words of a wait that is over";
    EXPECT_FALSE(houseTip.getHousePicture()->isVisible()) << "the built house is still shown as one to build first";
}
