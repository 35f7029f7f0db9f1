// The story's progress on the shop screen: the chain of stage builds on an
// entry, the finale of a completed pyramid up to the unlock-element panel (also
// when its effects cannot call back), the finale of the calendar up to the
// closing comics, and the tips of the place buttons and the pyramids' stages;
// saves that fail on the way never stop the shop.

#include "unit/Shop/ShopFixture.h"
#include "unit/Tutorial/TutorialData.h"

#include "Comics/cComics.h"
#include "Game/cCompositeButton.h"
#include "Shop/cPyramid.h"
#include "Shop/cShopActs.h"
#include "Shop/cShopModule.h"
#include "Shop/cUnbrokenCalendar.h"
#include "Shop/iPyramid.h"
#include "Tutorial/cBlockingTip.h"
#include "Tutorial/cTutorials.h"
#include "Tutorial/iTip.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "unit/support/LiveViews.h"

#include <map>

using namespace Engine;
using namespace ShopTest;

namespace {

// Stands in for the unlock panel: a single instance that a deletion releases.
class FakePanel : public cYesNo {
public:
    // The newest panel registers itself here, so a bare new FakePanel(...) in a test is enough for
    // the getUnlockPanel hook to find it.
    FakePanel(const char* _xml, UInt _color, Int _act) : cYesNo(nullptr, _xml), color(_color), act(_act)
    {
        current() = this;
    }
    // Clears the pointer only while it still names this panel. When an older panel is deleted
    // after a newer one was made, the newer one stays current.
    ~FakePanel() noexcept(false) override
    {
        if (current() == this)
            current() = nullptr;
    }
    // Returned by reference so that the constructor, the destructor and the tests share one
    // pointer. It is null until the first panel is made.
    static FakePanel*& current()
    {
        static FakePanel* panel = nullptr;
        return panel;
    }
    UInt color;
    Int act;
    // Stays at -1 until the delayUnlockPanel hook writes it, so a panel that was never delayed can
    // be told from one delayed by 0.5.
    Float delay = -1.0f;
};

// What the act progress asked of the character and the panel.
struct sActCalls {
    // The stage number of each building report, in the order of arrival: a build from nothing to
    // stage two gives {1, 2}.
    std::vector<UInt> reports;
    // Animation index and delay of each request made to the character.
    std::vector<std::pair<UInt, Float>> queued;
    // The callback of the latest queued animation, null while none was queued. Nothing runs it by
    // itself: a test calls it to play the end of the animation, and so decides when the finale
    // goes on.
    void (*animEnd)(void*) = nullptr;
    int rests = 0;
    int panelsMade = 0;
    std::vector<Int> panelActs;
};

// The hooks below are lambdas without captures, so they cannot reach the fixture's members. They
// write into this one record, which lives as long as the program.
sActCalls& acts()
{
    static sActCalls calls;
    return calls;
}

// A test first writes its effects, then calls enter(), then runs frames. Tests with a table of
// cases call TearDown() and SetUp() themselves after each case, so both must work any number of
// times within one test.
class ShopActProgressTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The record is static and would otherwise carry the reports and panels of the previous
        // case into this one.
        acts() = sActCalls();
        putData("shop/unlockelementpanel.xml", "<Panel/>");
        putData("shop/unlockupgradepanel.xml", "<Panel/>");
        putData("comics/comics.xml", "<Comics/>");
        // The tip text has two number placeholders, so the calendar test can read back the values
        // that were filled in.
        TutorialTest::putTutorialData([this](const char* _path, const std::string& _text) { putData(_path, _text); },
                                      TutorialTest::tutorialXml({{Tip_CLICK_CALENDAR, "Text=\"Missing %d, %d\""}}));
        putData("tutorial/selecttipshop.xml", "<SelectTipShop><TipText Font=\"fonts/body.fnt\" Texture=\"fonts/body.png\" Visible=\"1\"/></SelectTipShop>");
        cShopLinks::restCharacter = [] { ++acts().rests; };
        // Only notes the request and keeps the callback. The callback's argument is dropped, which
        // is why the tests pass nullptr when they call it.
        cShopLinks::queueCharacterAnimation = [](UInt _index, Float _delay, void (*_onEnd)(void*), void*) {
            acts().queued.emplace_back(_index, _delay);
            acts().animEnd = _onEnd;
        };
        // The return type is written out because the lambda would otherwise return FakePanel*
        // instead of the cView* the shop works with.
        cShopLinks::getUnlockPanel = []() -> cView* { return FakePanel::current(); };
        cShopLinks::makeUnlockPanel = [](const char* _xml, UInt _color, Int _act) -> cYesNo* {
            ++acts().panelsMade;
            acts().panelActs.push_back(_act);
            return new FakePanel(_xml, _color, _act);
        };
        // The cast holds because the panels in these tests come from makeUnlockPanel above or from
        // a test's own new FakePanel. The delay is only stored, not waited for.
        cShopLinks::delayUnlockPanel = [](cView* _panel, Float _delay) {
            static_cast<FakePanel*>(_panel)->delay = _delay;
        };
    }
    void TearDown() override
    {
        // Deleting null does nothing, so tests without a panel need no check. The destructor
        // clears current(), and the next case starts with no panel covering the shop.
        delete FakePanel::current();
        if (cComics::exists())
            delete cComics::getInstance();
        // The panel, the comics and the tutorials go first, while the hooks are still set and the
        // base fixture has not yet been torn down.
        tutorials.reset();
        cShopLinks::restCharacter = nullptr;
        cShopLinks::queueCharacterAnimation = nullptr;
        cShopLinks::getUnlockPanel = nullptr;
        cShopLinks::makeUnlockPanel = nullptr;
        cShopLinks::delayUnlockPanel = nullptr;
        ShopFixture::TearDown();
    }

    // The effects: the souls and those given, id -> attributes.
    void putEffects(const std::map<std::string, std::string>& _effects)
    {
        // The closing tag is cut off by its length, ten characters, so the text of souls() has to
        // end with exactly that tag. The given effects go in before the tag is put back; an empty
        // map leaves the document as it was.
        std::string xml = souls();
        xml.erase(xml.size() - std::string("</Effects>").size());
        for (const auto& effect : _effects)
            xml += "<" + effect.first + " " + effect.second + "/>";
        putData("effects/effects.xml", xml + "</Effects>");
    }
    static std::map<std::string, std::string> finaleEffects()
    {
        // The times are short against the steps of 0.1: an effect of 0.3 is over well within the
        // ten frames the tests allow. The StartDelay of 0.25 comes back as the delay of the queued
        // character animation.
        return {{"PyramidLightning0", "LiveTime=\"0.3\""},
                {"PyramidLightningHit", "LiveTime=\"0.3\" StartDelay=\"0.25\""},
                {"IdolApearEffect1", "LiveTime=\"0.3\""},
                {"EnemyLeaves", "LiveTime=\"0.3\""}};
    }

    // The player in that act and stage with that much shown as built; the
    // shop entered, each building report noted on its way to the shop.
    cShop& enter(UInt _act, UInt _stage, UInt _lastStage, Bool _character = true)
    {
        // The progress goes into the player before the shop is made and reset, so that the shop is
        // built from these values.
        cPlayer& player = startShop();
        tutorials = std::make_unique<cTutorials>();
        player.setCurrentAct(_act);
        player.setCurrentStage(_stage);
        player.setLastPyramidStage(_lastStage);
        cShop& shop = makeShop();
        // Without this call there is no character to report the end of an animation, which is how
        // a test reaches the finale that must go on alone.
        if (_character)
            cShopLinks::prepareCharacter(&shop);
        // Sits between the building and the act progress: it notes the number and passes the call
        // on. Without the second step the chain would stop after its first stage, and no act would
        // end.
        cShopLinks::onBuildStage = [](iPyramid* _building, UInt _built) {
            acts().reports.push_back(_built);
            cShopActs::onBuildStage(_building, _built);
        };
        // The reset is the entry itself. It comes after the report hook is in place, so no build
        // can start unnoted.
        shop.resetShop();
        return shop;
    }
    void run(int _frames)
    {
        // Each frame advances 0.1, so run(30) covers 3.0. Emptying the scavenger after every frame
        // lets a test see deferred deletions without further steps.
        for (int f = 0; f < _frames; ++f) {
            frame(0.1f);
            cScavenger::freeAll();
        }
    }
    // Frames until the condition holds; false when it never did.
    template <class CONDITION>
    bool runUntil(CONDITION _condition, int _frames = 60)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more at the end, so a change in the last frame still counts.
        for (int f = 0; f < _frames && !_condition(); ++f)
            run(1);
        return _condition();
    }
    // The menu button stands for the whole shop here: disabled means locked.
    static Bool locked(const cShop& _shop) { return !_shop.getMenuButton()->isEnabled(); }

    std::unique_ptr<cTutorials> tutorials;
};

} // namespace

TEST_F(ShopActProgressTest, AnEntryBuildsTheEarnedStagesOneAfterTheOtherAndThenUnlocks)
{
    struct Case {
        UInt stage, lastStage;
        std::vector<UInt> reports;
        UInt lastAfter;
    };
    // Each row gives the earned stage, the stage already shown, the expected reports and the shown
    // stage afterwards.
    const Case cases[] = {
        {2, 0, {1, 2}, 2}, // two stages earned since the last visit
        {1, 0, {1}, 1},
        {0, 0, {}, 0},     // nothing earned
        {1, 1, {}, 1},     // already shown
        {1, 2, {}, 2},     // a profile ahead of itself builds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " after " + std::to_string(c.lastStage));
        putEffects({});
        cShop& shop = enter(0, c.stage, c.lastStage);
        // The difference is taken only when the earned stage is ahead: 2 after 0 gives 2. For 1
        // after 2 the unsigned subtraction would wrap to a huge number, so 0 is expected.
        EXPECT_EQ(shop.getStagesToBuild(), c.stage > c.lastStage ? c.stage - c.lastStage : 0);
        run(1);
        EXPECT_EQ(shop.getStagesToBuild(), 0u) << "the trigger fires once per entry";
        EXPECT_EQ(locked(shop), !c.reports.empty()) << "locked while building";
        // Sixty frames leave room for the longest case, two builds in a row, to finish and unlock
        // the shop.
        run(60);
        EXPECT_EQ(acts().reports, c.reports);
        EXPECT_EQ(cPlayer::getInstance()->getLastPyramidStage(), c.lastAfter);
        // The building shows whichever is greater: a profile at stage 1 with 2 already shown keeps
        // both stages standing.
        EXPECT_EQ(shop.getCurrentPyramid()->getBuiltStages(), std::max(c.lastStage, c.stage));
        EXPECT_FALSE(locked(shop));
        EXPECT_EQ(cPlayer::getInstance()->getCurrentAct(), 0u);
        // Starts the next case from nothing. The SetUp() of the last round is matched by the
        // TearDown() that the test framework calls itself.
        TearDown();
        SetUp();
    }
}

TEST_F(ShopActProgressTest, ACompletedPyramidCompletesTheActAndAnnouncesTheNewElement)
{
    putEffects(finaleEffects());
    cShop& shop = enter(0, 3, 2);
    cPlayer& player = *cPlayer::getInstance();
    // Any value above zero will do: the check for 0 further down then proves that the end of the
    // act cleared it.
    player.setLastEarnedStars(7);
    run(30);
    ASSERT_EQ(acts().reports, std::vector<UInt>{3});
    EXPECT_EQ(acts().queued, (std::vector<std::pair<UInt, Float>>{{1, 0.25f}}))
        << "animation 1 after the strike's start delay";
    EXPECT_EQ(player.getCurrentAct(), 1u);
    EXPECT_TRUE(player.isActComplete(0));
    // The new act begins with nothing shown as built, so its first stage will count as new.
    EXPECT_EQ(player.getLastPyramidStage(), 0u);
    EXPECT_EQ(player.getLastEarnedStars(), 0u);
    EXPECT_TRUE(locked(shop));
    EXPECT_FALSE(shop.getElementButton(0)->isVisible()) << "the element waits for its appearance";

    ASSERT_NE(acts().animEnd, nullptr);
    // Plays the end of the character's animation by hand. Until then the finale stands still with
    // the shop locked, however many frames run.
    acts().animEnd(nullptr);
    EXPECT_EQ(acts().rests, 1);
    EXPECT_FALSE(links().character->isEnabled());
    EXPECT_EQ(acts().panelsMade, 0) << "the panel waits for the appearance effect";
    run(10);
    // The panel gets the number of the act that has just begun, 1, while the new element is button
    // 0 and colour 0.
    ASSERT_EQ(acts().panelActs, std::vector<Int>{1});
    EXPECT_TRUE(shop.getElementButton(0)->isVisible()) << "the shop was reset";
    EXPECT_EQ(shop.getCurrentPyramid(), shop.getPyramids()[1]);
    FakePanel* panel = FakePanel::current();
    EXPECT_EQ(panel->color, 0u);
    EXPECT_FLOAT_EQ(panel->delay, 0.5f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->confirmByEnter) << "Enter answers OK as in every question";
    EXPECT_TRUE(locked(shop));

    // The handler is called directly with the panel's own button. The answer frees the shop at
    // once, but the panel itself goes only after its fade, hence the extra frames before the last
    // check.
    cYesNo::onNo(panel->getNoButton());
    EXPECT_FALSE(locked(shop));
    EXPECT_TRUE(links().character->isEnabled());
    run(20);
    EXPECT_EQ(FakePanel::current(), nullptr) << "faded out and deleted";
}

TEST_F(ShopActProgressTest, SavesOnAFolderWhereWritesFailAreLoggedAndTheShopGoesOn)
{
    for (const auto fault : {Platform::eFolderFault::FULL, Platform::eFolderFault::READ_ONLY}) {
        SCOPED_TRACE(fault == Platform::eFolderFault::FULL ? "full" : "read-only");
        putEffects(finaleEffects());
        cShop& shop = enter(0, 3, 2);
        cPlayer& player = *cPlayer::getInstance();
        // Taken before the folder starts to fail, to be compared with the file after the failed
        // saves.
        const std::string file = userFile("profiles/00000001.xml");
        {
            // The fault lasts only for this block, so the file is read again afterwards from a
            // folder that works.
            TestSupport::FailingFolder failing(user, fault);
            // The act's end saves the player.
            EXPECT_NO_THROW(run(30));
            EXPECT_TRUE(player.isActComplete(0));
            EXPECT_EQ(player.getCurrentAct(), 1u);
            // The log names the function whose save failed, which tells the two places apart: the
            // end of the act here, the hiding of the shop below.
            EXPECT_NE(syslog().find("void finishAct()"), std::string::npos) << syslog();
            // So does the shop whenever it is hidden: entered after a level, or left.
            EXPECT_NO_THROW(shop.hide());
            EXPECT_NE(syslog().find("void cShop::hid()"), std::string::npos) << syslog();
            // The shop's own bookkeeping is done in memory even though it could not be written.
            EXPECT_EQ(player.getLastStars(), player.getStars());
        }
        EXPECT_EQ(userFile("profiles/00000001.xml"), file);
        TearDown();
        SetUp();
    }
}

TEST_F(ShopActProgressTest, ALastStageSavedWhenItsBuildBeganRunsTheFinaleOnTheNextEntry)
{
    // The game ended during the last stage's build: all three stages are
    // recorded, the act is not complete.
    putEffects(finaleEffects());
    // Earned and shown are equal, so there are 3 - 3 = 0 stages to build and no building report
    // can start the finale. The entry has to notice the complete pyramid itself.
    cShop& shop = enter(0, 3, 3);
    cPlayer& player = *cPlayer::getInstance();
    ASSERT_FALSE(player.isActComplete(0));
    EXPECT_EQ(shop.getCurrentPyramid()->getBuiltStages(), 3u) << "shown whole at once";
    run(30);
    EXPECT_TRUE(acts().reports.empty()) << "nothing is built again";
    EXPECT_TRUE(player.isActComplete(0));
    EXPECT_EQ(player.getCurrentAct(), 1u);
    EXPECT_EQ(player.getLastPyramidStage(), 0u);
    ASSERT_NE(acts().animEnd, nullptr);
    acts().animEnd(nullptr);
    run(10);
    EXPECT_EQ(acts().panelActs, std::vector<Int>{1}) << "the next element is announced";
    // More frames give a second finale the chance to show itself: it would move the act on to 2 or
    // queue a second animation.
    run(30);
    EXPECT_EQ(player.getCurrentAct(), 1u) << "once";
    EXPECT_EQ(acts().queued.size(), 1u);
}

TEST_F(ShopActProgressTest, TheFinaleGoesOnWhenItsEffectsOrTheCharacterCannotCallBack)
{
    const std::map<std::string, std::string> variants[] = {
        {},                                     // no effects at all
        {{"IdolApearEffect1", "LiveTime=\"0\""}}, // an effect that never ends
    };
    for (const auto& effects : variants) {
        putEffects(effects);
        // The last argument leaves the character out, so neither an effect nor an animation can
        // carry the finale on.
        cShop& shop = enter(0, 3, 2, false);
        run(30);
        ASSERT_EQ(acts().reports, std::vector<UInt>{3});
        EXPECT_TRUE(acts().queued.empty());
        EXPECT_EQ(acts().panelActs, std::vector<Int>{1}) << "the panel comes without waiting";
        EXPECT_TRUE(shop.getElementButton(0)->isVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(ShopActProgressTest, EitherAnswerToTheElementPanelUnlocksTheShop)
{
    // Space answers yes on any panel: an answer the shop did not hear would
    // leave its buttons locked for good.
    for (Bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        putEffects({});
        // The panel is opened directly in act 1, with no stages to build, so the lock seen below
        // comes from the panel alone.
        cShop& shop = enter(1, 0, 0);
        cShopActs::showUnlockElementPanel(1);
        ASSERT_TRUE(locked(shop));
        FakePanel* panel = FakePanel::current();
        if (yes)
            cYesNo::onYes(panel->getYesButton());
        else
            cYesNo::onNo(panel->getNoButton());
        EXPECT_FALSE(locked(shop));
        TearDown();
        SetUp();
    }
}

TEST_F(ShopActProgressTest, AnOldUnlockPanelIsDeletedBeforeTheNewOneIsMade)
{
    putEffects({});
    enter(1, 0, 0);
    cShopActs::showUnlockElementPanel(1);
    FakePanel* first = FakePanel::current();
    ASSERT_NE(first, nullptr);
    // The first pointer is not read again after this call, since its panel may be gone. The count
    // shows that a second one was made.
    cShopActs::showUnlockElementPanel(1);
    EXPECT_EQ(acts().panelsMade, 2);
    EXPECT_NE(FakePanel::current(), nullptr);
}

TEST_F(ShopActProgressTest, TheCompletedCalendarSendsTheCharacterAwayAndStartsTheClosingComics)
{
    putEffects(finaleEffects());
    // The calendar has two stages. With one shown and two earned, a single build completes it.
    cShop& shop = enter(1, 2, 1);
    cPlayer& player = *cPlayer::getInstance();
    // Stops in the very frame the story completes, because the checks below look at the moment
    // between that and the comics. The EnemyLeaves effect of 0.3 keeps this gap open.
    ASSERT_TRUE(runUntil([&] { return player.isStoryComplete(); }));
    EXPECT_EQ(acts().reports, std::vector<UInt>{2});
    EXPECT_EQ(player.getCurrentAct(), 2u);
    EXPECT_EQ(player.getLastPyramidStage(), 0u);
    EXPECT_FALSE(links().character->isVisible());
    EXPECT_TRUE(shop.getUnbrokenCalendar()->isVisible());
    EXPECT_TRUE(locked(shop)) << "the shop waits for the comics";
    EXPECT_FALSE(cComics::exists()) << "the comics wait for the character to leave";
    ASSERT_TRUE(runUntil([] { return cComics::exists(); }, 10));
    EXPECT_EQ(cComics::getInstance()->getKind(), 1);
    EXPECT_TRUE(locked(shop));
    // Unlike the finale of a pyramid, this one asks the character for no animation.
    EXPECT_TRUE(acts().queued.empty());
}

TEST_F(ShopActProgressTest, TheCalendarFinaleWithoutItsEffectStartsTheComicsAtOnce)
{
    // A LiveTime of 0 means the effect never ends, so a finale that waited for its end would never
    // reach the comics.
    putEffects({{"EnemyLeaves", "LiveTime=\"0\""}});
    enter(1, 2, 1);
    ASSERT_TRUE(runUntil([] { return cPlayer::getInstance()->isStoryComplete(); }));
    EXPECT_EQ(acts().reports, std::vector<UInt>{2});
    // No frame runs between the end of the story and this check: the comics have to start in the
    // same frame.
    ASSERT_TRUE(cComics::exists());
    EXPECT_EQ(cComics::getInstance()->getKind(), 1);
}

TEST_F(ShopActProgressTest, TheCalendarPlaceTellsTheStarsStillMissing)
{
    putEffects({});
    cShop& shop = enter(1, 0, 0);
    // The two stages cost 10 + 20 = 30 together, so with 12 stars 18 are missing. The tip shows
    // that number in both of its places.
    cPlayer::getInstance()->setEarnedStars(12);
    cShop::onCalendarPlaceClick(shop.getPlaceButton(3));
    ASSERT_EQ(tutorials->getOpenId(), Tip_CLICK_CALENDAR);
    // The calendar act's stages cost 10 and 20.
    EXPECT_EQ(tutorials->getOpenTip()->getText(), L"Missing 18, 18");

    // From stage 1 up to 2 only the second price counts: 20 - 12 = 8. In the next check 40 stars
    // exceed the full price of 30, and the result stops at 0 instead of wrapping.
    EXPECT_EQ(cShopActs::missingStars(1, 1, 2, 12), 8u);
    EXPECT_EQ(cShopActs::missingStars(1, 0, 2, 40), 0u) << "never below 0";
}

TEST_F(ShopActProgressTest, PlaceButtonsOfferTheirTipsOnlyWhereSomethingIsLeftAndNothingCovers)
{
    struct Case {
        UInt act, stage;
        UInt button;
        Bool blocked;
        eTip tip;
        Bool tipOpen = false;
    };
    // TIP_COUNT stands for no open tip. The stage is used both as earned and as shown, so no build
    // runs and locks the shop during a case.
    const Case cases[] = {
        {0, 1, 0, false, Tip_SHOP_FIRST_ENTER, true}, // another tip stays
        {0, 1, 0, false, Tip_CLICK_PYRAMID},
        {1, 0, 0, false, TIP_COUNT},      // a complete pyramid while the story goes on
        {2, 0, 0, false, Tip_CLICK_ALL_BUILDED},
        {2, 0, 3, false, Tip_CLICK_ALL_BUILDED},
        {0, 1, 3, false, TIP_COUNT},      // the calendar before its act
        {0, 1, 0, true, TIP_COUNT},       // the shop under a panel
        {1, 0, 3, true, TIP_COUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.act) + " button " + std::to_string(c.button) + (c.blocked ? " blocked" : ""));
        putEffects({});
        cShop& shop = enter(c.act, c.stage, c.stage);
        // The panel needs no variable: it registers itself as the current one, which the shop asks
        // for, and TearDown() deletes it.
        if (c.blocked)
            new FakePanel("Shop/UnlockElementPanel.xml", 0, 1);
        if (c.tipOpen)
            tutorials->tryShowTip(Tip_SHOP_FIRST_ENTER, nullptr, true, 1, nullptr, Vector2(-1.0f, -1.0f), cRect());
        // Place 3 belongs to the calendar and has its own click handler; the other places belong
        // to the pyramids.
        if (c.button == 3)
            cShop::onCalendarPlaceClick(shop.getPlaceButton(c.button));
        else
            cShop::onPyramidPlaceClick(shop.getPlaceButton(c.button));
        EXPECT_EQ(tutorials->getOpenId(), c.tip);
        TearDown();
        SetUp();
    }
}

TEST_F(ShopActProgressTest, APyramidStageAsksForItsTipAsThePlaceButtonDoes)
{
    const struct {
        const char* what;
        bool pause, elementPanel;
        eTip tip;
    } cases[] = {
        {"in the pause after a tip", true, false, Tip_CLICK_PYRAMID},
        {"under the new element's panel", false, true, TIP_COUNT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putEffects({});
        cShop& shop = enter(0, 1, 1);
        // A closed tip starts the pause in which only forced tips come.
        if (c.pause) {
            // Opening a tip and clearing it leaves the pause timer running. The check on the timer
            // makes sure the case really tests a click during the pause.
            tutorials->tryShowTip(Tip_SHOP, nullptr, true, 1, nullptr, Vector2(-1.0f, -1.0f), cRect());
            tutorials->clear();
            ASSERT_GT(tutorials->getPauseTimer(), 0.0f);
        }
        if (c.elementPanel)
            new FakePanel("Shop/UnlockElementPanel.xml", 0, 1);
        iPyramid* pyramid = shop.getPyramids().front();
        cPyramid::onStageClick(dynamic_cast<cView*>(pyramid->getStage(0)));
        EXPECT_EQ(tutorials->getOpenId(), c.tip);
        if (c.tip != TIP_COUNT) {
            EXPECT_EQ(tutorials->getOpenTip(), tutorials->getTipView(1)) << "the shop's tip view";
        }
        TearDown();
        SetUp();
    }
}

// A first visit that earned no stage yet once went without the welcome, which
// then came on a later visit, with the first stage built.
TEST_F(ShopActProgressTest, TheWelcomeComesOnTheFirstVisitWhetherAStageIsBuiltOrNot)
{
    struct Case {
        UInt stage;
        Bool ready, done;
        eTip tip;
    };
    const Case cases[] = {
        {0, true, false, Tip_SHOP_FIRST_ENTER}, // nothing earned yet
        {1, true, false, Tip_SHOP_FIRST_ENTER}, // the first stage rises
        {0, false, false, TIP_COUNT},           // the module still switching
        {0, true, true, TIP_COUNT},             // welcomed before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + std::to_string(c.ready) + std::to_string(c.done));
        putEffects({});
        putData("modules/shopmodule.xml", "<ShopModule/>");
        cShop& shop = enter(0, c.stage, 0);
        // The test owns the module and deletes it before the shop is torn down. Only its ready
        // flag matters here.
        auto* module = new cShopModule();
        module->ready = c.ready;
        // The profile of an earlier case may keep the tip as shown.
        cPlayer::getInstance()->setTutorialShowed(Tip_SHOP_FIRST_ENTER, c.done);
        tutorials->updateTutorial();
        // A single frame is enough for the entry to fire. It also uses up the stages to build, so
        // the count is 0 even in the case that earned one.
        run(1);
        EXPECT_EQ(tutorials->getOpenId(), c.tip);
        EXPECT_EQ(shop.getStagesToBuild(), 0u);
        delete module;
        TearDown();
        SetUp();
    }
}

TEST_F(ShopActProgressTest, TheCalendarIsAnnouncedOnlyWhenTheLastElementsPanelCloses)
{
    struct Case {
        Bool lastElement, ready, stagesLeft;
        eTip tip;
    };
    const Case cases[] = {
        {true, true, false, Tip_BUILD_CALENDAR},
        {false, true, false, TIP_COUNT}, // an earlier element's panel
        {true, false, false, TIP_COUNT}, // the module still switching
        {true, true, true, TIP_COUNT},   // stages still to build
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastElement) + std::to_string(c.ready) + std::to_string(c.stagesLeft));
        putEffects({});
        putData("modules/shopmodule.xml", "<ShopModule/>");
        cShop& shop = enter(1, 0, 0);
        auto* module = new cShopModule();
        module->ready = c.ready;
        // This item decides whether the last element counts as unlocked. It is changed after
        // enter() has already reset the shop, so the shop is reset once more to take it in.
        cPlayer::getInstance()->setItemAvailable(5, 0, c.lastElement);
        shop.resetShop();
        // Set after the reset and with no frame run afterwards, so the count is still there when
        // the panel closes.
        shop.setStagesToBuild(c.stagesLeft ? 1 : 0);
        cShopActs::showUnlockElementPanel(1);
        EXPECT_EQ(tutorials->getOpenId(), TIP_COUNT) << "not while the panel is up";
        // The tip is expected straight from the answer, without a frame in between.
        cYesNo::onNo(FakePanel::current()->getNoButton());
        EXPECT_EQ(tutorials->getOpenId(), c.tip);
        delete module;
        TearDown();
        SetUp();
    }
}

// A built house's upgrade announcement once left the shop usable under it: Play
// then started the next level with the panel still over it.
TEST_F(ShopActProgressTest, AnUpgradeAnnouncementLocksTheShopUntilItsOk)
{
    putEffects({});
    // The hearts button plays the next level: it waits for the answer too.
    offerHeartsButton();
    // A reference to the fixture's pointer, not a copy: it is taken before the shop is entered and
    // still shows the button that the entry puts there.
    cButtonPrototype*& hearts = offeredHearts();
    cShop& shop = enter(1, 0, 0);
    run(10);
    ASSERT_FALSE(locked(shop));
    ASSERT_TRUE(viewLivesAt(hearts));
    EXPECT_TRUE(hearts->isEnabled());

    cShopActs::showUnlockUpgradePanel(2);
    FakePanel* panel = FakePanel::current();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->color, 2u);
    // An upgrade belongs to no act, so -1 is passed where the element panel gets the act's number.
    EXPECT_EQ(panel->act, -1);
    // This panel is up at once, while the one for a new element is still hidden when it has just
    // been made.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->confirmByEnter) << "Enter answers OK as in every question";
    EXPECT_TRUE(locked(shop));
    EXPECT_FALSE(hearts->isEnabled()) << "Play waits for the answer";
    EXPECT_FALSE(links().character->isEnabled());

    cYesNo::onYes(panel->getYesButton());
    EXPECT_FALSE(locked(shop));
    EXPECT_TRUE(hearts->isEnabled());
    EXPECT_TRUE(links().character->isEnabled());
    run(20);
    EXPECT_EQ(FakePanel::current(), nullptr) << "faded out and deleted";
}
