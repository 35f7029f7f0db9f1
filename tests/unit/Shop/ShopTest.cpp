// The shop screen: its layout, what an entry shows of the player's progress,
// the element buttons and their souls, the grouping and counting of houses,
// the bobbing, the tooltip over the shop character, and leaving the shop.

#include "unit/Shop/ShopFixture.h"

#include "unit/support/FailureText.h"

#include "Game/cCompositeButton.h"
#include "Game/cCurrencyText.h"
#include "Shop/cUnbrokenCalendar.h"
#include "Shop/iPyramid.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/util/Random.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;
using namespace ShopTest;

namespace {

// The two helpers let the tests hold long rows of flags in compact form: building stages as a
// string of digits, available elements as a list of indices.
class ShopScreenTest : public ShopFixture {
protected:
    // Gives one digit per stage in index order, '1' for a visible one, so "100" is a building of
    // three stages with only the first shown. The length of the string checks the number of stages
    // at the same time. Each stage must be a cControl, since the result of the cast is used at
    // once.
    static std::string stagesShown(const iPyramid* _building)
    {
        std::string flags;
        for (UInt i = 0; i < _building->getStagesCount(); ++i)
            flags += dynamic_cast<cControl*>(_building->getStage(i))->isVisible() ? '1' : '0';
        return flags;
    }
    // The list is the whole set, not an addition: level 0 of each element is cleared before the
    // listed ones are given, so an empty list takes them all away. Levels 1 and 2 keep what they
    // had.
    static void available(cPlayer& _player, std::initializer_list<UInt> _colors)
    {
        for (UInt c = 0; c < cShop::kElements; ++c)
            _player.setItemAvailable(c, 0, false);
        for (UInt c : _colors)
            _player.setItemAvailable(c, 0, true);
    }
};

// Houses from "Houses": color, level and upgrade from the node, built when it says so.
iHouse* makeFakeHouse(cView*, UInt _index, iXML* _node)
{
    // The defaults matter because nodes leave attributes out: <House3 c="1"/> has to come out as
    // level 0, upgrade 0 and not built.
    UInt color = 0, level = 0, upgrade = 0;
    Bool built = false;
    fromString((*_node)[L"c"], color);
    fromString((*_node)[L"l"], level);
    fromString((*_node)[L"u"], upgrade);
    fromString((*_node)[L"built"], built);
    // The list in links() owns the house and the shop gets a bare pointer, so the list must not be
    // cleared while a shop still uses its houses.
    links().houses.push_back(std::make_unique<FakeHouse>(_index, color, level, upgrade, built));
    return links().houses.back().get();
}

} // namespace

TEST_F(ShopScreenTest, TheLayoutPlacesTheElementsAtRandomPhasesAndNeedsABuildingPerAct)
{
    startShop();
    // The seed has to be set right before the shop is made, because the phases are drawn while it
    // is built; a draw taken in between would shift the whole list expected below.
    seedRandom(1);
    cShop& shop = makeShop();
    EXPECT_FLOAT_EQ(shop.getIdolSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(shop.getIdolAmplitude(), 4.0f);
    EXPECT_FLOAT_EQ(shop.getFlyscoreTime(), 2.0f) << "absent: the default";
    // The engine's generator from seed 1: 41, 18467, 6334, ...
    const Float draws[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (UInt c = 0; c < cShop::kElements; ++c) {
        const Vector2 base(100.0f * Float(c + 1), 100.0f);
        EXPECT_EQ(shop.getElementButton(c)->getTag(), c);
        EXPECT_EQ(shop.getElementBase(c), base);
        // A draw from 0 to 32767 is scaled to a phase from 0 to 3.14: for element 1, 18467 * 3.14
        // / 32767 is about 1.77.
        EXPECT_FLOAT_EQ(shop.getElementPhase(c), draws[c] * 3.14f / 32767.0f) << c;
        // The base stays at y 100, but the button already stands at its phase before the first
        // frame: with phase 1.77 element 1 is at about 103.92.
        EXPECT_NEAR(shop.getElementButton(c)->getPosition().y, 100.0f + 4.0f * std::sin(shop.getElementPhase(c)), 1e-4f);
        EXPECT_TRUE(shop.getElementShadow(c)->isVisible()) << c;
    }
    ASSERT_EQ(shop.getPyramids().size(), 2u);
    EXPECT_EQ(shop.getPyramids()[0]->getStagesCount(), 3u);
    EXPECT_EQ(shop.getPyramids()[0]->getFinalEffect(), "PyramidLightning0");
    EXPECT_EQ(shop.getPyramids()[1]->getStagesCount(), 2u);
    EXPECT_FALSE(shop.getTooltip()->isVisible());
    EXPECT_TRUE(shop.getMenuButton()->getParent() == shop.getControlsLayer());
    delete &shop;

    putData("shop/shop.xml", "<Shop><Pyramid1/></Shop>");
    // The managers are dropped and started again so that the next shop reads the document just
    // written and not the one loaded for the shop above.
    resources.reset();
    files.reset();
    startManagers();
    // Only the constructor runs inside the lambda, so the failure has to come from building the
    // shop and not from a later use of it.
    EXPECT_NE(TestSupport::failureOf([] { new cShop(nullptr); }).find("Pyramid2 not found!"), std::string::npos);
    cScavenger::freeAll();

    // A building without the stages of its act would end the act (or, with
    // none, every act) before its levels are played: the document is named.
    struct Case {
        const char* stages1;
        const char* stages2;
        // The text that has to occur in the failure; null means that the shop must be built
        // without one.
        const char* failure;
    };
    const std::string stage = "<Stage Enable=\"1\"/>";
    // The acts want 3 and 2 stages. When both buildings fall short only Pyramid1 is named, as the
    // first one that fails ends the construction. Three stages for act 2 are refused too, so the
    // count has to match exactly and a surplus is no better than a lack.
    const Case cases[] = {
        {"", "", "Shop/Shop.xml: Pyramid1 has 0 stages for the 3 of act 1!"},
        {"<Stages/>", "<Stages/>", "Shop/Shop.xml: Pyramid1 has 0 stages for the 3 of act 1!"},
        {"SSS", "SSS", "Shop/Shop.xml: Pyramid2 has 3 stages for the 2 of act 2!"},
        {"SSS", "SS", nullptr},
    };
    for (const Case& c : cases) {
        // Markup goes into the document unchanged. In the short form only the number of letters
        // counts: "SS" becomes a <Stages> node with two enabled stages.
        const auto stages = [&stage](std::string _spec) {
            if (_spec.empty() || _spec[0] == '<')
                return _spec;
            std::string out = "<Stages>";
            for (std::size_t n = 0; n < _spec.size(); ++n)
                out += stage;
            return out + "</Stages>";
        };
        putData("shop/shop.xml", "<Shop><Pyramid1>" + stages(c.stages1) + "</Pyramid1><Pyramid2>" + stages(c.stages2)
                                     + "</Pyramid2></Shop>");
        resources.reset();
        files.reset();
        startManagers();
        // A shop that does get built is deleted inside the lambda, so the good case leaves nothing
        // behind for the next round.
        const std::string failure = TestSupport::failureOf([] { delete new cShop(nullptr); });
        // failureOf answers with this fixed text when nothing failed, so success is compared as a
        // whole string while a failure is only searched for its message.
        if (c.failure)
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        else
            EXPECT_EQ(failure, "<no failure>");
        cScavenger::freeAll();
    }
}

TEST_F(ShopScreenTest, AnEntryShowsPastActsCompleteTheCurrentBuildingAtItsLastStageAndWhatIsLeftToBuild)
{
    const struct {
        UInt act, lastStage, stage;
        // Flags as stagesShown gives them. Acts before the current one are complete, the current
        // one has as many stages as lastStage says, later ones none: act 1 with last stage 1 gives
        // "111" and "10".
        const char* first;
        const char* second;
        bool firstShown, secondShown;
        int current; // index of the current building, -1 none
        // The current stage less the last one shown, but not below 0: stage 3 after last stage 1
        // leaves 2, stage 1 after last stage 3 leaves 0.
        UInt toBuild;
        bool calendarInOnePiece;
    } cases[] = {
        {0, 0, 0, "000", "00", true, false, 0, 0, false},
        {0, 1, 3, "100", "00", true, false, 0, 2, false},
        {0, 3, 1, "111", "00", true, false, 0, 0, false}, // ahead of its stage: nothing to build
        {1, 0, 2, "111", "00", true, true, 1, 2, false},
        {1, 1, 1, "111", "10", true, true, 1, 0, false},
        {2, 0, 0, "111", "11", true, true, -1, 0, true},
    };
    cPlayer& player = startShop();
    // One shop serves all the rows, so each resetShop also has to replace what the row before left
    // on the screen.
    cShop& shop = makeShop();
    links().character = new cControl(&shop);
    for (const auto& c : cases) {
        SCOPED_TRACE("act " + std::to_string(c.act) + " last " + std::to_string(c.lastStage) + " stage "
                     + std::to_string(c.stage));
        player.setCurrentAct(c.act);
        player.setLastPyramidStage(c.lastStage);
        player.setCurrentStage(c.stage);
        // Hidden first, so that a visible character afterwards is the work of resetShop and not a
        // leftover of the previous row.
        links().character->hide();
        // The entry is worked out from the player's values at this moment, so act, last stage and
        // current stage must be set before the call.
        shop.resetShop();
        const auto& pyramids = shop.getPyramids();
        EXPECT_EQ(stagesShown(pyramids[0]), c.first);
        EXPECT_EQ(stagesShown(pyramids[1]), c.second);
        EXPECT_EQ(pyramids[0]->isVisible(), c.firstShown);
        EXPECT_EQ(pyramids[1]->isVisible(), c.secondShown);
        // The sign is tested before the index is used, as -1 turned into a UInt would reach far
        // beyond the list.
        EXPECT_EQ(shop.getCurrentPyramid(), c.current < 0 ? nullptr : pyramids[UInt(c.current)]);
        EXPECT_EQ(shop.getStagesToBuild(), c.toBuild);
        EXPECT_EQ(shop.getUnbrokenCalendar()->isVisible(), c.calendarInOnePiece);
        EXPECT_EQ(links().character->isVisible(), !c.calendarInOnePiece) << "the character leaves with the story";
    }
}

TEST_F(ShopScreenTest, AnEntryShowsTheLastCountsAtOnceClosesTheScrollAndCountsOnToTheCurrentOnes)
{
    cPlayer& player = startShop();
    cShop& shop = makeShop();
    links().scroll = new cView(&shop);
    links().scroll->show();
    player.setStars(30);
    player.setLastStars(12);
    player.setScores(500);
    player.setLastScores(400);
    // Disabled by hand, so that the enabled button at the end proves that the entry unlocked it.
    shop.getMenuButton()->disable();
    shop.resetShop();
    // getCurrent is the number on display and getValue the one it counts towards. No frame has run
    // yet, so the display still stands at the last visit's 12 while the target is already 30.
    EXPECT_EQ(shop.getStarsText()->getCurrent(), 12u);
    EXPECT_EQ(shop.getStarsText()->getValue(), 30u) << "counting on to the current stars";
    EXPECT_EQ(shop.getScoresText()->getCurrent(), 400u);
    EXPECT_EQ(shop.getScoresText()->getValue(), 500u);
    EXPECT_FALSE(links().scroll->isVisible());
    EXPECT_TRUE(shop.getMenuButton()->isEnabled()) << "every button unlocked";

    // Leaving makes the current values the last ones and saves them.
    std::filesystem::remove(user / "profiles/00000001.xml");
    // The profile was deleted just before, so finding the file again shows that hiding the shop
    // wrote it.
    shop.hide();
    EXPECT_EQ(player.getLastStars(), 30u);
    EXPECT_EQ(player.getLastScores(), 500u);
    EXPECT_TRUE(userHas("profiles/00000001.xml"));
}

TEST_F(ShopScreenTest, AnUnavailableElementShowsItsRunningSoulInsteadOfItsButton)
{
    cPlayer& player = startShop();
    available(player, {0, 3});
    cShop& shop = makeShop();
    shop.resetShop();
    for (UInt c = 0; c < cShop::kElements; ++c) {
        const bool has = c == 0 || c == 3;
        // A soul exists for available elements too; it is only hidden and stopped, which lets
        // displayElement switch between the two later.
        ASSERT_NE(shop.getElementSoul(c), nullptr);
        EXPECT_EQ(shop.getElementButton(c)->isVisible(), has) << c;
        EXPECT_EQ(shop.getElementSoul(c)->isVisible(), !has) << c;
        EXPECT_EQ(shop.getElementSoul(c)->isStarted(), !has) << c;
    }
    // The element arrives: the soul stops and hides; it goes again when shown again.
    shop.displayElement(1, true);
    EXPECT_FALSE(shop.getElementSoul(1)->isStarted());
    EXPECT_FALSE(shop.getElementSoul(1)->isVisible());
    EXPECT_TRUE(shop.getElementButton(1)->isVisible());
    shop.displayElement(1, false);
    EXPECT_TRUE(shop.getElementSoul(1)->isStarted());
    // A soul already shown is not restarted.
    shop.getElementSoul(1)->running() = false;
    // The soul is still visible but its running flag was cleared by hand, so a restart would show
    // up as a started soul.
    shop.displayElement(1, false);
    EXPECT_FALSE(shop.getElementSoul(1)->isStarted());
}

TEST_F(ShopScreenTest, HousesFromTheNodeByIndexGroupUpToTheAvailableElementsAndTheLimit)
{
    // The hook must be in place before the shop is made, because the houses are created during its
    // construction.
    cShopLinks::makeHouse = &makeFakeHouse;
    // Six children, numbered with a gap: House7 lies beyond the count, House2 is missing.
    houses = "<Houses><House1/><House3 built=\"1\"/><House4/><House5/><House6/><House7/></Houses>";
    const struct {
        std::initializer_list<UInt> colors;
        UInt limit;
        // The smallest of three numbers: the houses not yet built, the available elements and the
        // limit. Of the five houses made one is built, which leaves 4, so five colours with limit
        // 5 give 4, and six colours with limit 3 give 3.
        UInt grouped;
    } cases[] = {
        {{0, 1, 2, 3, 4}, 5, 4}, // every house offered; the built one does not join
        {{0, 1}, 5, 2},
        {{0, 1, 2, 3, 4, 5}, 3, 3},
        {{}, 5, 0},
    };
    for (const auto& c : cases) {
        // shopXml() is called after the limit is set, so each round writes a document of its own.
        maxHouses = c.limit;
        putData("shop/shop.xml", shopXml());
        cPlayer& player = startShop();
        // Grouping happens while the shop is made, so the player's elements have to be set before
        // that.
        available(player, c.colors);
        cShop& shop = makeShop();
        SCOPED_TRACE(std::to_string(c.colors.size()) + " colours, limit " + std::to_string(c.limit));
        // Six child nodes make the shop look for House1 to House6. House2 is not there and House7
        // is never asked for, which leaves five houses.
        EXPECT_EQ(shop.getHouseNodeCount(), 6u);
        ASSERT_EQ(shop.getHouses().size(), 5u);
        // findHouse takes the node number less one: 2 is House3, second in the list because of the
        // gap, and 1 is the missing House2.
        EXPECT_EQ(shop.findHouse(2), shop.getHouses()[1]) << "indices follow the node numbers";
        EXPECT_EQ(shop.findHouse(1), nullptr);
        EXPECT_EQ(shop.getGroupedHouses(), c.grouped);
        EXPECT_EQ(player.getHouseGruppedCount(), c.grouped);

        // A group that stands is recounted, not formed anew.
        links().houses[4]->grouped = false;
        links().houses[0]->grouped = true;
        // The shop's count is still the one from before the two flags were changed by hand. At 0
        // no group stands and regroupHouses may form one, so the recount is checked only for a
        // group that exists.
        const UInt before = shop.getGroupedHouses();
        shop.regroupHouses();
        if (before > 0) {
            UInt expected = 0;
            for (auto& house : links().houses)
                expected += house->grouped ? 1 : 0;
            EXPECT_EQ(shop.getGroupedHouses(), expected);
            EXPECT_EQ(links().houses[0]->offers.back(), true);
        }
        // The shop goes before the houses it points to, then the player and the managers, so that
        // the next round can start everything again from a new document.
        delete &shop;
        links().houses.clear();
        closePlayer();
        effects.reset();
        logic.reset();
        stop();
    }
}

TEST_F(ShopScreenTest, BuiltHousesAreCountedByColourLevelAndUpgrade)
{
    cShopLinks::makeHouse = &makeFakeHouse;
    houses = "<Houses><House1 c=\"1\" built=\"1\"/><House2 c=\"1\" built=\"1\"/><House3 c=\"1\"/>"
             "<House4 c=\"1\" l=\"1\" built=\"1\"/><House5 c=\"1\" u=\"1\" built=\"1\"/></Houses>";
    putData("shop/shop.xml", shopXml());
    startShop();
    cShop& shop = makeShop();
    const struct {
        UInt color, level, upgrade, count;
    } cases[] = {{1, 0, 0, 2}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}};
    // A house counts only if it is built and matches in all three values. For 1/0/0 that leaves
    // House1 and House2: House3 is not built, House4 is of level 1 and House5 has upgrade 1.
    for (const auto& c : cases)
        EXPECT_EQ(shop.countHouses(c.color, c.level, c.upgrade), c.count)
            << c.color << "/" << c.level << "/" << c.upgrade;
}

TEST_F(ShopScreenTest, ElementsBobAtTheirPhasesAndTheirShadowsPulse)
{
    startShop();
    cShop& shop = makeShop();
    frame(0.25f);
    frame(0.25f);
    for (UInt c = 0; c < cShop::kElements; ++c) {
        // Two frames of 0.25 make half a second, and at speed 2 that moves each element 1 radian
        // past its starting phase.
        const Float phase = 0.5f * 2.0f + shop.getElementPhase(c);
        EXPECT_NEAR(shop.getElementButton(c)->getPosition().y, 100.0f + 4.0f * std::sin(phase), 1e-3f) << c;
        // The shadow follows the sine of the button's own swing, not the phase directly. As the
        // inner sine stays within -1 and 1, the scale stays between about 0.83 and 1.17.
        const Float scale = 1.0f + 0.2f * std::sin(std::sin(phase));
        EXPECT_NEAR(shop.getElementShadow(c)->getSize().x, 40.0f * scale, 1e-3f) << c;
        // Only the size pulses; the shadow stays 30 below the element's base while the button
        // moves.
        EXPECT_EQ(shop.getElementShadow(c)->getPosition(), Vector2(100.0f * Float(c + 1), 130.0f)) << c;
    }
}

TEST_F(ShopScreenTest, TheTooltipFadesInOverTheCharacterAndOutFasterOnlyWhileTheShopTakesInput)
{
    startShop();
    cShop& shop = makeShop();
    frame(0.25f);
    EXPECT_FLOAT_EQ(shop.getTooltipAlpha(), 0.0f) << "no character, no tooltip";
    cControl* character = new cControl(&shop);
    character->setPosition(Vector2(400.0f, 400.0f));
    character->setSize(Vector2(100.0f, 100.0f)); // 350..450 both ways
    character->show();
    links().character = character;

    // The steps build on each other, each starting from the alpha the last one left. A frame of
    // 0.25 s adds 0.25 over the character and takes 0.5 away otherwise, stopping at 0 and 1: the
    // open scroll brings 0.5 down to 0, and the right edge brings 0.25 down to 0 as well.
    const struct {
        Vector2 cursor;
        bool scroll, locked;
        Float alpha;
        bool shown;
    } steps[] = {
        {{350.0f, 350.0f}, false, false, 0.25f, true}, // the top left corner is inside
        {{400.0f, 400.0f}, false, false, 0.5f, true},
        {{400.0f, 400.0f}, true, false, 0.0f, false}, // the scroll open: out at twice the speed
        {{400.0f, 400.0f}, false, false, 0.25f, true},
        {{400.0f, 400.0f}, false, true, 0.25f, true}, // locked: the alpha stays
        {{450.0f, 400.0f}, false, false, 0.0f, false}, // the right edge is outside
        {{400.0f, 400.0f}, false, false, 0.25f, true},
        {{400.0f, 400.0f}, false, false, 0.5f, true},
        {{400.0f, 400.0f}, false, false, 0.75f, true},
        {{400.0f, 400.0f}, false, false, 1.0f, true},
        {{400.0f, 400.0f}, false, false, 1.0f, true}, // clamped
    };
    int n = 0;
    for (const auto& s : steps) {
        ++n;
        cursor->cursor = s.cursor;
        if (s.scroll && !links().scroll) {
            links().scroll = new cView(&shop);
            links().scroll->show();
        } else if (!s.scroll && links().scroll) {
            // The link is cleared together with the scroll, or the following steps would still
            // take it for open.
            discard(links().scroll);
            links().scroll = nullptr;
        }
        // The lock covers this one frame only, so the next step starts with a shop that takes
        // input again.
        if (s.locked)
            shop.lock();
        frame(0.25f);
        if (s.locked)
            shop.unlock();
        EXPECT_FLOAT_EQ(shop.getTooltipAlpha(), s.alpha) << "step " << n;
        EXPECT_EQ(shop.getTooltip()->isVisible(), s.shown) << "step " << n;
    }
    EXPECT_FLOAT_EQ(shop.getTooltip()->getAlpha(), 1.0f);
}

TEST_F(ShopScreenTest, APointerLeftOnTheCharacterByAClickOnANoticeBringsNoNameUntilItMoves)
{
    startShop();
    cShop& shop = makeShop();
    cControl* character = new cControl(&shop);
    character->setPosition(Vector2(400.0f, 400.0f));
    character->setSize(Vector2(100.0f, 100.0f));
    character->show();
    links().character = character;
    // A notice over the shop locks it; its OK, over the character, is clicked.
    shop.lock();
    // The pointer reaches the character while the shop is locked, so it is already there, and at
    // rest, when the lock goes.
    cursor->cursor = Vector2(380.0f, 410.0f);
    frame(0.25f);
    shop.unlock();
    // Four frames of 0.25 s would be enough for a complete fade in, so an alpha of 0 means that
    // the fade did not begin at all.
    for (int f = 0; f < 4; ++f)
        frame(0.25f);
    EXPECT_FLOAT_EQ(shop.getTooltipAlpha(), 0.0f) << "the name came up under the pointer left by the click";
    EXPECT_FALSE(shop.getTooltip()->isVisible());
    // The player moves the pointer on the character: its name comes.
    cursor->cursor = Vector2(381.0f, 410.0f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(shop.getTooltipAlpha(), 0.25f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(shop.getTooltipAlpha(), 0.5f) << "it stays while the pointer rests on the character";
}

TEST_F(ShopScreenTest, TheMenuButtonLeavesForTheMenuAndTheHeartsButtonPlaysOn)
{
    startShop();
    offerHeartsButton();
    // Taken by reference, so that a button set while the shop is made is seen here; a copied
    // pointer would keep its earlier value.
    cButtonPrototype*& hearts = offeredHearts();
    cShop& shop = makeShop();
    ASSERT_NE(hearts, nullptr);
    EXPECT_EQ(hearts->getParent(), shop.getControlsLayer());
    EXPECT_EQ(hearts->getUnclickHandler(), &cShop::onButtonClick);
    // The handler is called directly with the button, which is how it tells what was clicked.
    cShop::onButtonClick(hearts);
    EXPECT_EQ(links().heartsPlayed, 1);
    shop.lockAllButtons();
    EXPECT_FALSE(hearts->isEnabled());
    EXPECT_FALSE(shop.getMenuButton()->isEnabled());
    shop.unlockAllButtons();
    EXPECT_TRUE(hearts->isEnabled());
}
