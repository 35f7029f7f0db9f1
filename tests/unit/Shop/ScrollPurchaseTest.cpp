// The upgrade scroll's rules over the shop screen: the level it opens at, what
// the medals, locks, build buttons and the buy button show for a selection,
// and what a purchase costs and records in the profile.

#include "unit/Shop/ShopFixture.h"
#include "unit/Tutorial/TutorialData.h"

#include "Game/cCurrencyText.h"
#include "Shop/cScroll.h"
#include "Shop/cUpgradeMedal.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/util/Conversions.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <string>

using namespace Engine;
using namespace ShopTest;

namespace {

// Steps per colour and level as "price:houses" lists.
// Colour 0, level 1 step 1 waits for two houses; colour 1 has free steps and a lone level 2.
const char* const kSteps[2][3] = {
    {"10:0,20:0", "15:0,30:2,40:0,50:0", "30:0,30:0"},
    {"0:0", "0:0,5:0", "7:0"},
};

// Colours 2 to 5 get one free step without a house condition on each level, so their levels are
// full as soon as they are open.
std::string steps(int _color, int _level) { return _color < 2 ? kSteps[_color][_level] : "0:0"; }

// Counts separators, so "15:0,30:2,40:0,50:0" with three commas gives 4. An empty list would still
// count as one step.
int stepCount(const std::string& _steps) { return int(std::count(_steps.begin(), _steps.end(), ',')) + 1; }

// Writes kSteps out as the balance's upgrades node and puts it in place of the one in the common
// test balance. The rest of that balance stays as the other player tests know it.
std::string rules()
{
    std::string upgrades = "<Upgrades>";
    for (int c = 0; c < 6; ++c) {
        upgrades += "<Color" + std::to_string(c) + ">";
        for (int l = 0; l < 3; ++l) {
            const std::string tag = "Level" + std::to_string(l);
            const std::string list = steps(c, l);
            // MaxUpgrade is the index of the last step, not the number of steps: the four steps of
            // colour 0, level 1 give 3.
            upgrades += "<" + tag + " MaxUpgrade=\"" + std::to_string(stepCount(list) - 1) + "\">";
            size_t from = 0;
            // Where no comma is left, find() returns npos and min() cuts it to the list's length.
            // For "10:0,20:0" the commas are 4 and then 9, the length, so from becomes 5 and then
            // 10, which ends the loop after two steps.
            for (int u = 0; from <= list.size(); ++u) {
                const size_t comma = std::min(list.find(',', from), list.size());
                const std::string step = list.substr(from, comma - from);
                // Each entry of the table needs its colon. Without one, colon would be npos, and
                // both the price and the house count would be the whole entry.
                const size_t colon = step.find(':');
                upgrades += "<Upgrade" + std::to_string(u) + " Price=\"" + step.substr(0, colon) + "\" NeedHouseCount=\""
                            + step.substr(colon + 1) + "\"/>";
                from = comma + 1;
            }
            upgrades += "</" + tag + ">";
        }
        upgrades += "</Color" + std::to_string(c) + ">";
    }
    upgrades += "</Upgrades>";
    std::string xml = PlayerTest::balanceXml();
    const std::string plain = PlayerTest::upgradesXml();
    // The common upgrades node must stand word for word in the common balance. If it did not,
    // find() would return npos and replace() would throw std::out_of_range.
    return xml.replace(xml.find(plain), plain.size(), upgrades);
}

std::string medalXml(const char* _tag, int _level, int _sockets)
{
    // The level moves the medal to the right, to x 200, 350 and 500, so a cursor position tells
    // the levels apart.
    std::string xml = std::string("<") + _tag + " position=\"" + std::to_string(200 + 150 * _level)
                      + ",200\" size=\"50,50\" Visible=\"1\" Enable=\"1\"><Sockets>";
    // Every socket has a lock picture for locked() to read, and a gem whose burst lives half a
    // second, so that a bought step has something to play.
    for (int i = 0; i < _sockets; ++i)
        xml += "<S Visible=\"1\" Enable=\"1\"><Gem><OpenEffect LiveTime=\"0.5\"/></Gem><LockPicture/></S>";
    return xml + "</Sockets></" + _tag + ">";
}

// Medals for colours 0 and 1 only, none for colour 1's level 0. Colour 0's
// level 1 has a socket short of its four steps; the levels 2 have cover medals.
std::string scrollXml(const std::string& _looks = "")
{
    // The looks carry just a frame grid: 4 columns for the normal one and 2 for the max one, the
    // numbers lookOf() tells apart. A test's further look goes in beside them.
    std::string xml = "<Scroll Enable=\"1\" CloseByMouse=\"0\">"
                      "<BuyButton position=\"500,450\" Enable=\"1\"/>"
                      "<BuyButtonNormal anim_columns=\"4\"/><BuyButtonMax anim_columns=\"2\"/>" + _looks + 
                      "<Lock buttonsPosition=\"100,500\" buttonsStep=\"50,0\" buttonsDeep=\"7\"/>"
                      "<BackButton Visible=\"1\" Enable=\"1\"/><Upgrades>";
    for (int c = 0; c < 6; ++c) {
        xml += "<Color" + std::to_string(c) + "><Medal position=\"400,100\" size=\"80,80\"/>";
        for (int l = 0; l < 3; ++l) {
            // The count comes from the same lists as rules(), so the layout and the balance agree
            // on the number of steps in each level.
            const int count = stepCount(steps(c, l));
            xml += "<Level" + std::to_string(l) + " MaxUpgrade=\"" + std::to_string(count - 1) + "\">";
            // Colour 0, level 1 is given 3 sockets for 4 steps on purpose; the medal test selects
            // the step that has no socket.
            if (c < 2 && !(c == 1 && l == 0))
                xml += medalXml("Button", l, c == 0 && l == 1 ? count - 1 : count);
            // The cover stands at the same place as the level's medal and has no sockets, since it
            // is shown instead of the medal while the level cannot be unlocked yet.
            if (c < 2 && l == 2)
                xml += medalXml("ButtonDisable", l, 0);
            for (int u = 0; u < count; ++u)
                xml += "<Upgrade" + std::to_string(u) + "/>";
            xml += "</Level" + std::to_string(l) + ">";
        }
        xml += "</Color" + std::to_string(c) + ">";
    }
    return xml + "</Upgrades></Scroll>";
}

// Colour 0, level 1, step 1: one house built, six waiting; two houses of other steps.
// House 4 has no picture.
const char* const kHouses = "<Houses><House1 l=\"1\" u=\"1\" built=\"1\" n=\"#1\"/>"
                            "<House2 l=\"1\" u=\"1\" n=\"#2\" p=\"h2.png\"/><House3 l=\"1\" u=\"2\" n=\"#3\"/>"
                            "<House4 l=\"1\" u=\"1\" n=\"#4\"/><House5 c=\"1\" l=\"1\" u=\"1\" n=\"#5\"/>"
                            "<House6 l=\"1\" u=\"1\" n=\"#6\" p=\"h6.png\"/><House7 l=\"1\" u=\"1\" n=\"#7\" p=\"h7.png\"/>"
                            "<House8 l=\"1\" u=\"1\" n=\"#8\" p=\"h8.png\"/><House9 l=\"1\" u=\"1\" n=\"#9\"/></Houses>";

// Stands in for the shop's house factory and builds a fake house from one node of kHouses. The
// view is not used.
iHouse* makeHouse(cView*, UInt _index, iXML* _node)
{
    // The defaults matter because kHouses leaves attributes out: House1 has no c and so belongs to
    // colour 0, and House2 has no built and so is still waiting.
    UInt color = 0, level = 0, upgrade = 0;
    Bool built = false;
    fromString((*_node)[L"c"], color);
    fromString((*_node)[L"l"], level);
    fromString((*_node)[L"u"], upgrade);
    fromString((*_node)[L"built"], built);
    // The links keep the ownership and the caller gets a plain pointer. The houses are held by
    // unique_ptr, so that pointer stays good when the vector grows.
    links().houses.push_back(std::make_unique<FakeHouse>(_index, color, level, upgrade, built));
    links().houses.back()->number = (*_node)[L"n"];
    links().houses.back()->picture = wideToNarrow((*_node)[L"p"]);
    return links().houses.back().get();
}

// The looks of the buy button differ in their frame grids.
const char* lookOf(const cControl* _control)
{
    // The numbers match the grids in scrollXml() and the 3 columns one test adds through looks.
    // Another grid gives "-", so a button that has taken on none of the looks fails the
    // comparison.
    switch (_control->getAnimColumns()) {
    case 4:
        return "normal";
    case 2:
        return "max";
    case 3:
        return "short";
    default:
        return "-";
    }
}

// Cuts each wide character to a char, which is enough for the plain digits and "#" marks these
// tests read.
std::string narrowField(const WString& _text) { return std::string(_text.begin(), _text.end()); }

// A test calls start() first, writes the profile with own() and the stars, and then calls show(),
// which brings the scroll up to date with them. A profile changed later needs another update()
// before the controls are read.
class ScrollPurchaseTest : public ShopFixture {
protected:
    // The scroll and the tutorials are made with a bare new and found again through their static
    // instance. They go before the fixture takes down the shop and the shell they were made over,
    // and before the next test makes its own.
    void TearDown() override
    {
        if (iScroll::exists())
            delete iScroll::getInstance();
        if (cTutorials::exists())
            delete cTutorials::getInstance();
        cScavenger::freeAll();
        ShopFixture::TearDown();
    }
    std::string shopXml() const override
    {
        std::string xml = ShopFixture::shopXml();
        // The node goes in front of the last closing tag, so it becomes a child of the shop. Its
        // animation is what isAnimated() sees on the stars counter after a purchase the player
        // cannot pay.
        return xml.insert(xml.rfind("</Shop>"), "<StarsText Font=\"fonts/body.fnt\" Texture=\"fonts/body.png\">"
                                                "<NotEnoughAnimation Amplitude=\"0.5\" Level=\"1\" Tetta=\"1\" "
                                                "Time=\"0.5\"/></StarsText>");
    }
    void start()
    {
        // The houses and their factory are set before makeShop(), and the data files are written
        // before the shell starts. The scroll comes last because it is built over the shop. A test
        // that wants further looks has to set them before this call, since scrollXml() reads them
        // here.
        houses = kHouses;
        cShopLinks::makeHouse = &makeHouse;
        putData("shop/shop.xml", shopXml());
        TutorialTest::putTutorialData([this](const std::string& _path, const std::string& _xml) { putData(_path, _xml); });
        putData("shop/scroll.xml", scrollXml(looks));
        startWith("profiles=\"profiles\"", rules());
        StandIn::install(*resources);
        logic = std::make_unique<cLogic>();
        loadBalance();
        effects = std::make_unique<cEffectsManager>();
        player = &openPlayer(L"Ann");
        shop = &makeShop();
        scroll = new cScroll(shop);
    }
    // The player's records of one colour: available levels and their upgrades.
    void own(UInt _color, std::initializer_list<Bool> _available, std::initializer_list<UInt> _upgrade)
    {
        // The place in each list is the level: {true, true, false} with {1, 2, 0} opens levels 0
        // and 1, owned up to steps 1 and 2. A list shorter than three leaves the later levels as
        // they were.
        UInt l = 0;
        for (Bool available : _available)
            player->setItemAvailable(_color, l++, available);
        l = 0;
        for (UInt upgrade : _upgrade)
            player->setItemUpgrade(_color, l++, upgrade);
    }
    // The scroll opened for the colour with a selection, refreshed as its opening phases do.
    void show(UInt _color, UInt _level, Int _upgrade)
    {
        // Cases follow each other on one scroll, so it is closed before it opens again. A step of
        // -1 leaves the choice to the scroll, which takes the level's next step, or the last one
        // when the level is full.
        scroll->closeImmediately();
        scroll->showModal(_color);
        scroll->selectLevel(_level, _upgrade);
        scroll->update();
    }
    // Null for a level without a Button node, such as colour 1, level 0, so a test may use the
    // result only where scrollXml() writes a medal.
    cUpgradeMedal* medal(UInt _color, UInt _level) { return scroll->getColorUpgrades(_color).levels[_level].medal; }
    cUpgradeMedal* cover(UInt _color, UInt _level)
    {
        return scroll->getColorUpgrades(_color).levels[_level].coverMedal;
    }
    Bool locked(UInt _color, UInt _level, UInt _socket)
    {
        // The level must have a medal and the medal this socket; the chain checks neither.
        return medal(_color, _level)->getSocket(_socket)->getLockPicture()->isVisible();
    }
    std::string price() { return narrowField(scroll->getBuyButton()->getCaption()->getText()); }
    // The texts of the build buttons shown, in order, each marked "+" where it shows its house's picture.
    std::string buildButtons()
    {
        std::string shown;
        const auto& buttons = scroll->getBuildButtons();
        // Buttons and pictures are two parallel lists with one index. A shown button without a
        // picture, as for house 4, gives "#4" with no plus.
        for (UInt j = 0; j < buttons.size(); ++j) {
            if (!buttons[j]->isVisible())
                continue;
            shown += (shown.empty() ? "" : " ") + narrowField(buttons[j]->getCaption()->getText());
            if (scroll->getBuildPictures()[j]->isVisible())
                shown += "+";
        }
        return shown;
    }
    // Goes through the button's click handler without mouse input, so it covers what the player
    // sees after a click. The tests that need the result of the purchase itself call
    // upgradeItem().
    void buy() { cScroll::onButton(scroll->getBuyButton()); }

    // These are null until start(). The player and the shop are borrowed from the fixture, while
    // the scroll is deleted in TearDown().
    cPlayer* player = nullptr;
    cShop* shop = nullptr;
    cScroll* scroll = nullptr;
    // Further looks of the buy button in the scroll's layout.
    std::string looks;
};

} // namespace

TEST_F(ScrollPurchaseTest, OpeningShowsTheLevelWithTheCheapestNextStep)
{
    start();
    // The opening compares the price of the next step of each level that is open or can be
    // unlocked. In the third case level 0 is full, level 1 is owned up to step 2 and asks 50 for
    // step 3, and level 2 asks 30 for its unlocking, so level 2 wins.
    const struct {
        Bool available[3];
        UInt upgrade[3];
        UInt level;
        const char* why;
    } cases[] = {
        {{false, false, false}, {0, 0, 0}, 0, "nothing open: the scan stops at level 0"},
        {{true, false, false}, {0, 0, 0}, 1, "opening level 1 (15) is cheaper than level 0's next (20)"},
        {{true, true, false}, {1, 2, 0}, 2, "level 0 done keeps -1 and gives way; level 2's 30 beats level 1's 50"},
        {{true, true, false}, {1, 0, 0}, 1, "equal prices keep the earlier level"},
        {{true, true, true}, {0, 0, 0}, 0, "level 0's next step (20) beats 30 and 30"},
    };
    for (const auto& item : cases) {
        // All three levels are written each time, so nothing of the case before is left in the
        // profile.
        own(0, {item.available[0], item.available[1], item.available[2]},
            {item.upgrade[0], item.upgrade[1], item.upgrade[2]});
        scroll->showModal(UInt(0));
        EXPECT_EQ(scroll->getSelectedLevel(), item.level) << item.why;
        scroll->closeImmediately();
    }
}

TEST_F(ScrollPurchaseTest, TheFirstOpeningAtLevelZeroKeepsTheCursorAndUpdateFillsInTheStep)
{
    start();
    own(0, {true, true, true}, {0, 0, 0});
    // Taken before the opening, as the place the layout gave the cursor, to show that the opening
    // does not move it.
    const Vector2 loaded = scroll->getCursor()->getPosition();
    scroll->showModal(UInt(0));
    EXPECT_EQ(scroll->getSelectedUpgrade(), -1) << "level 0 and -1 were already the selection";
    EXPECT_EQ(scroll->getCursor()->getPosition(), loaded);
    // The selection is still -1 here. The update works out step 1 from the profile, marks the
    // medal and writes the price.
    scroll->update();
    EXPECT_TRUE(medal(0, 0)->isSelected());
    EXPECT_EQ(price(), "20") << "the next step of level 0";

    // This differs from the present selection, so it takes effect at once, without an update:
    // level 2 is owned up to step 0, so -1 turns into step 1 and the cursor starts at that medal.
    scroll->selectLevel(2, -1);
    EXPECT_EQ(scroll->getSelectedUpgrade(), 1);
    EXPECT_EQ(scroll->getCursor()->getPosition(), medal(0, 2)->getPosition());
    EXPECT_TRUE(scroll->getCursor()->isStarted());
    EXPECT_FALSE(medal(0, 0)->isSelected());
}

TEST_F(ScrollPurchaseTest, TheBuyButtonShowsWhetherTheSelectedStepCanBeBought)
{
    start();
    // An empty price marks a case in which only the hidden button and the build buttons are
    // checked. In the case with houses, step 1 needs two and one is built. Houses 2, 4, 6, 7, 8
    // and 9 are waiting for it, so house 9 finds no button; house 3 belongs to another step and
    // house 5 to another colour.
    const struct {
        UInt color;
        Bool available[3];
        UInt upgrade[3];
        UInt level;
        Int step;
        Bool visible, enabled;
        const char* look;
        const char* price;
        const char* buildButtons;
        const char* why;
    } cases[] = {
        {0, {true, false, false}, {0, 0, 0}, 0, -1, true, true, "normal", "20", "", "the next step of an open level"},
        {0, {true, false, false}, {1, 0, 0}, 0, -1, false, false, "-", "", "", "a full level shows its last, owned step"},
        {0, {true, false, false}, {0, 0, 0}, 0, 0, false, false, "-", "", "", "the step owned last"},
        {0, {true, false, false}, {0, 0, 0}, 1, -1, true, true, "normal", "15", "", "unlocking the level after an open one"},
        {0, {true, true, false}, {0, 0, 0}, 1, -1, true, true, "max", "30", "#2+ #4 #6+ #7+ #8+",
         "waits for houses: at most five buttons, each with its house's picture, enabled again to tell why"},
        {0, {true, true, false}, {0, 0, 0}, 1, 2, true, false, "max", "40", "", "a step beyond the next one"},
        {0, {false, false, false}, {0, 0, 0}, 2, -1, true, false, "max", "30", "", "the level before is closed"},
        {1, {true, false, false}, {0, 0, 0}, 1, -1, false, true, "normal", "0", "", "a free step hides the button"},
        {1, {false, false, false}, {0, 0, 0}, 1, -1, false, false, "max", "0", "", "a free locked step as well"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.why);
        own(item.color, {item.available[0], item.available[1], item.available[2]},
            {item.upgrade[0], item.upgrade[1], item.upgrade[2]});
        show(item.color, item.level, item.step);
        cTextAnimButton* button = scroll->getBuyButton();
        EXPECT_EQ(button->isVisible(), item.visible);
        EXPECT_EQ(buildButtons(), item.buildButtons);
        // The text above the build buttons goes with them: it shows exactly when at least one
        // button is expected.
        EXPECT_EQ(scroll->getBuildButtonText()->isVisible(), *item.buildButtons != '\0');
        if (*item.price == '\0')
            continue;
        EXPECT_EQ(button->isEnabled(), item.enabled);
        EXPECT_EQ(lookOf(button), item.look);
        EXPECT_EQ(price(), item.price);
        // The looks have no position of their own, so changing from one to another must leave the
        // button where BuyButton put it.
        EXPECT_EQ(button->getPosition(), Vector2(500.0f, 450.0f));
    }
    // The case with build buttons again: they stand in a row at their depth, disabled.
    own(0, {true, true, false}, {0, 0, 0});
    show(0, 1, -1);
    const auto& buttons = scroll->getBuildButtons();
    for (UInt j = 0; j < buttons.size(); ++j) {
        // From buttonsPosition and buttonsStep: the five buttons stand at x 100, 150, 200, 250 and
        // 300.
        EXPECT_EQ(buttons[j]->getPosition(), Vector2(100.0f + 50.0f * Float(j), 500.0f)) << j;
        EXPECT_FLOAT_EQ(buttons[j]->getDeep(), 7.0f);
        EXPECT_FALSE(buttons[j]->isEnabled());
    }
}

TEST_F(ScrollPurchaseTest, MedalsShowGemsLocksAndCoversFromTheProfileAndTheHouses)
{
    start();
    // The stored upgrade is the index of the last owned step, so an open level shows one gem more
    // than that number: 2 for level 0 and 1 for level 1. The closed level 2 shows none.
    own(0, {true, true, false}, {1, 0, 0});
    show(0, 0, -1);
    EXPECT_EQ(medal(0, 0)->getGemCount(), 2u);
    EXPECT_EQ(medal(0, 1)->getGemCount(), 1u);
    EXPECT_EQ(medal(0, 2)->getGemCount(), 0u);
    EXPECT_TRUE(locked(0, 1, 1)) << "two houses needed, one built";
    for (UInt s : {0u, 2u})
        EXPECT_FALSE(locked(0, 1, s)) << s;
    EXPECT_TRUE(medal(0, 2)->isVisible()) << "level 2 can be unlocked after level 1";
    EXPECT_FALSE(cover(0, 2)->isVisible());

    own(0, {true, false, false}, {1, 0, 0});
    // The scroll stays open while the profile changes, so the update alone has to swap the medal
    // for its cover.
    scroll->update();
    EXPECT_FALSE(medal(0, 2)->isVisible()) << "level 2 waits for level 1";
    EXPECT_TRUE(cover(0, 2)->isVisible());
    EXPECT_FALSE(medal(0, 2)->isSelected());

    // Level 1 has three sockets for four steps: its fourth step is shown without a lock.
    own(0, {true, true, false}, {1, 2, 0});
    show(0, 1, -1);
    // Owned up to step 2, the level shows gems for steps 0 to 2 and selects step 3. The sockets
    // end at index 2, so the scroll must manage without one for the selected step.
    EXPECT_EQ(scroll->getSelectedUpgrade(), 3);
    EXPECT_EQ(medal(0, 1)->getGemCount(), 3u);
    EXPECT_EQ(price(), "50");
}

TEST_F(ScrollPurchaseTest, BuyingTheNextStepSpendsStarsRecordsItAndOpensItsGem)
{
    start();
    own(0, {true, false, false}, {0, 0, 0});
    // 5 stars more than the step's price of 20, so the rest shows that the price was taken once.
    player->setStars(25);
    // Made before the purchase, which reports its tips to this instance. TearDown() deletes it.
    cTutorials* tutorials = new cTutorials();
    show(0, 0, -1);
    // Counted just before the click, because the burst is added to the shop and not to the scroll.
    const size_t shopChildren = shop->getChildren().size();
    buy();
    EXPECT_EQ(player->getStars(), 5u);
    // Step 1 is the level's MaxUpgrade, so this one purchase also makes the level count as
    // upgraded and hides the button.
    EXPECT_EQ(player->getItemUpgrade(0, 0), 1u);
    EXPECT_TRUE(player->isItemUpgraded(0, 0)) << "the last step of level 0";
    EXPECT_EQ(medal(0, 0)->getGemCount(), 2u);
    EXPECT_EQ(shop->getChildren().size(), shopChildren + 1) << "the new gem bursts on the shop screen";
    for (eTip tip : {Tip_SHOP_SECOND, Tip_SUN_RISE, Tip_SUN_RISED, Tip_SHOP_AVAILABLE})
        EXPECT_TRUE(tutorials->isDone(tip)) << tip;
    EXPECT_FALSE(scroll->getBuyButton()->isVisible()) << "the level is full";
    // The other levels and colours are still closed, so a single full level must not count as the
    // whole set.
    EXPECT_FALSE(player->isAllItemsUpgraded());
}

TEST_F(ScrollPurchaseTest, UnlockingALevelOpensTheNextMedalAndTooFewStarsBuyNothing)
{
    start();
    own(0, {true, false, false}, {0, 0, 0});
    // One star short of the 15 that level 1 costs to unlock.
    player->setStars(14);
    show(0, 1, -1);
    buy();
    EXPECT_EQ(player->getStars(), 14u);
    EXPECT_FALSE(player->isItemAvailable(0, 1));
    EXPECT_TRUE(shop->getStarsText()->isAnimated()) << "the counter shows that the stars are short";
    // The same refusal without the click: the purchase itself reports false, so the check of the
    // stars does not depend on the button.
    EXPECT_FALSE(scroll->upgradeItem());

    // Exactly the price is enough and leaves zero.
    player->setStars(15);
    ASSERT_TRUE(scroll->upgradeItem());
    EXPECT_EQ(player->getStars(), 0u);
    EXPECT_TRUE(player->isItemAvailable(0, 1));
    // Unlocking a level hands over its step 0, which gives one gem. Three more steps follow, so
    // the level is not full.
    EXPECT_EQ(player->getItemUpgrade(0, 1), 0u);
    EXPECT_FALSE(player->isItemUpgraded(0, 1));
    EXPECT_EQ(medal(0, 1)->getGemCount(), 1u);
    // With level 1 open, level 2 can be unlocked next, so its cover gives way to the medal.
    EXPECT_FALSE(cover(0, 2)->isVisible());
    EXPECT_TRUE(medal(0, 2)->isVisible());
    EXPECT_TRUE(medal(0, 2)->isAnimated()) << "the next medal pops open";

    // Level 0 can never be unlocked in the scroll.
    own(0, {false, false, false}, {0, 0, 0});
    // Far more than the 10 that the table gives for step 0 of level 0, so the refusal cannot come
    // from the stars.
    player->setStars(100);
    show(0, 0, -1);
    EXPECT_FALSE(scroll->upgradeItem());
    EXPECT_EQ(player->getStars(), 100u);
}

TEST_F(ScrollPurchaseTest, AStepThePlayerCannotPayLooksSoAndItsClickShowsTheShortStars)
{
    // Set before start(), which writes the layout. Without this node the buy button has no look of
    // its own for a price the player cannot pay.
    looks = "<BuyButtonShort anim_columns=\"3\"/>";
    start();
    // Level 0 is owned up to step 0 and its next step costs 20, so 19 and 20 stars stand on either
    // side of the limit. The last two cases have no stars either, yet the lock decides the look.
    const struct {
        Bool available[3];
        UInt level;
        ULong stars;
        const char* look;
        Bool enabled;
        const char* why;
    } cases[] = {
        {{true, false, false}, 0, 19, "short", true, "one star short of the next step"},
        {{true, false, false}, 0, 20, "normal", true, "exactly its price"},
        {{true, false, false}, 1, 0, "short", true, "unlocking the next level, no stars"},
        {{true, true, false}, 1, 0, "max", true, "waiting for houses: locked whatever the stars"},
        {{false, false, false}, 2, 0, "max", false, "the level before is closed"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.why);
        own(0, {item.available[0], item.available[1], item.available[2]}, {0, 0, 0});
        // The stars are set before show(), whose update compares them with the price.
        player->setStars(item.stars);
        show(0, item.level, -1);
        cTextAnimButton* button = scroll->getBuyButton();
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(lookOf(button), std::string(item.look));
        // The short look stays enabled, because its click is what makes the stars counter explain
        // itself.
        EXPECT_EQ(button->isEnabled(), item.enabled);
    }

    // The click on the short price buys nothing and the stars counter says why;
    // once the stars are there the price looks as any other.
    own(0, {true, false, false}, {0, 0, 0});
    player->setStars(19);
    show(0, 0, -1);
    buy();
    EXPECT_EQ(player->getStars(), 19u);
    EXPECT_TRUE(shop->getStarsText()->isAnimated());
    EXPECT_EQ(lookOf(scroll->getBuyButton()), std::string("short"));
    player->setStars(60);
    // New stars change the look only after an update. The purchase then takes 20 of the 60.
    scroll->update();
    EXPECT_EQ(lookOf(scroll->getBuyButton()), std::string("normal"));
    buy();
    EXPECT_EQ(player->getStars(), 40u);
}

TEST_F(ScrollPurchaseTest, AStepWaitingForHousesShowsTheLockedTipInsteadOfBuying)
{
    start();
    own(0, {true, true, false}, {0, 0, 0});
    // More than the 30 stars of step 1, so the missing house is the sole reason left for not
    // buying.
    player->setStars(100);
    cTutorials* tutorials = new cTutorials();
    show(0, 1, -1);
    buy();
    EXPECT_EQ(player->getStars(), 100u);
    EXPECT_EQ(player->getItemUpgrade(0, 1), 0u);
    // Checked with an ASSERT first, so that the test stops here if no tip has opened.
    ASSERT_NE(tutorials->getOpenTip(), nullptr);
    EXPECT_EQ(tutorials->getOpenId(), Tip_UPGRADE_LOCKED);
}

TEST_F(ScrollPurchaseTest, ThePurchaseThatCompletesEveryLevelRecordsItOnce)
{
    start();
    // Colours 2 to 5 are complete with this alone, as their levels have step 0 and nothing else.
    for (UInt c = 0; c < 6; ++c)
        own(c, {true, true, true}, {0, 0, 0});
    // The last steps of colour 0, whose levels have 2, 4 and 2 steps.
    own(0, {true, true, true}, {1, 3, 1});
    // What is left to buy is step 1 of level 1 for 5 stars and the unlocking of level 2 for 7,
    // together the 12 stars given below.
    own(1, {true, true, false}, {0, 0, 0});
    player->setStars(12);

    show(1, 1, -1);
    ASSERT_TRUE(scroll->upgradeItem());
    EXPECT_TRUE(player->isItemUpgraded(1, 1));
    EXPECT_FALSE(player->isAllItemsUpgraded()) << "level 2 of colour 1 is still closed";

    show(1, 2, -1);
    // Level 2 of colour 1 has a single step, so unlocking it fills it, and with it the last gap in
    // the set.
    ASSERT_TRUE(scroll->upgradeItem());
    EXPECT_TRUE(player->isItemUpgraded(1, 2)) << "a level without further steps is full once unlocked";
    EXPECT_TRUE(player->isAllItemsUpgraded());
    EXPECT_EQ(player->getStars(), 0u);
    // A further call must find no step beyond the last one, and the record of the full set has to
    // survive it.
    EXPECT_FALSE(scroll->upgradeItem()) << "nothing is left to buy";
    EXPECT_TRUE(player->isAllItemsUpgraded());
}
