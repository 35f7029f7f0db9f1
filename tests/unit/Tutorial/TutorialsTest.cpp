// The tutorial manager: when a request is refused, when a tip becomes done and
// is stored with the player, the item form, hiding, and the load failures.

#include "unit/Tutorial/TutorialFixture.h"
#include "unit/support/FailureText.h"

#include "Game/cLevelLinks.h"
#include "engine/Ui/cTextAnimButton.h"

using namespace Engine;
using namespace TutorialTest;
using TestSupport::failureOf;

namespace {

// In the item form this target stands for the item's own position.
const Vector2 kNoTarget(-1.0f, -1.0f);

class TutorialsTest : public TutorialFixture {};

// Each case sets up its obstacles with Tip_SHOP in view 1, then makes one request for Tip_TIME_BAR
// in view 0 and checks the manager and both views.
TEST_F(TutorialsTest, RequestsAreRefusedByAnOpenTipThePauseAndThePopupUnlessForcedAndAlwaysByDarkCells)
{
    struct Case {
        const char* what;
        Bool force;
        Bool openTip, pause, popup, dark;
        Bool shown;
    };
    // The flags in each row are force, openTip, pause, popup, dark and shown. The last row sets
    // every obstacle that force can pass, so dark stays false there.
    const Case cases[] = {
        {"nothing in the way", false, false, false, false, false, true},
        {"a tip open in the other view", false, true, false, false, false, false},
        {"a tip open, forced", true, true, false, false, false, true},
        {"within the pause", false, false, true, false, false, false},
        {"within the pause, forced", true, false, true, false, false, true},
        {"the popup visible", false, false, false, true, false, false},
        {"the popup visible, forced", true, false, false, true, false, true},
        {"dark cells", false, false, false, false, true, false},
        {"dark cells, forced", true, false, false, false, true, false},
        {"everything, forced", true, true, true, true, false, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager drops the open tip, the done flags and the pause of the case before; the
        // link flags live outside it and are reset separately.
        restart();
        world() = World();
        letPauseRunOut();
        // Showing a tip and clearing it is what starts a pause: it leaves the timer running with
        // no tip open, so the pause alone can refuse the request.
        if (c.pause) {
            ASSERT_TRUE(show(Tip_SHOP, false, 1));
            tutorials->clear();
        }
        if (c.openTip) {
            // Forced, because in the last case the pause is already running.
            ASSERT_TRUE(show(Tip_SHOP, true, 1));
        }
        // The popup and dark cells are switched on only after the setup tips have opened. In the
        // last case the popup would otherwise refuse the unforced Tip_SHOP that starts the pause.
        world().popupVisible = c.popup;
        world().darkCells = c.dark;
        // A refused request must leave the open id as it was, which is Tip_SHOP when the other
        // view holds a tip.
        const eTip openBefore = tutorials->getOpenId();

        EXPECT_EQ(show(Tip_TIME_BAR, c.force), c.shown);
        EXPECT_EQ(tutorials->getOpenId(), c.shown ? Tip_TIME_BAR : openBefore);
        EXPECT_EQ(view(0)->isVisible(), c.shown);
        EXPECT_EQ(view(0)->getTipType(), c.shown ? Tip_TIME_BAR : Tip_Some);
        if (c.openTip) {
            EXPECT_TRUE(view(1)->isVisible()) << "the other view's tip stays on screen";
        }
    }
}

TEST_F(TutorialsTest, OnlyTheTwoViewsExist)
{
    start();
    // These are the indexes just outside 0 and 1. The requests are forced, so an open tip, the
    // pause or the popup cannot be the reason for the refusal.
    for (Int index : {-1, 2}) {
        EXPECT_FALSE(show(Tip_TIME_BAR, true, index)) << index;
        EXPECT_EQ(tutorials->getOpenTip(), nullptr);
    }
}

TEST_F(TutorialsTest, IsPossibleLooksAtTheDoneFlagTheOpenTipAndThePanelButShowingDoesNot)
{
    start();
    EXPECT_TRUE(tutorials->isPossible(Tip_TIME_BAR));
    world().panelVisible = true;
    EXPECT_FALSE(tutorials->isPossible(Tip_TIME_BAR));
    world().panelVisible = false;
    world().popupVisible = true;
    // Forced, because the popup flag set just above would refuse a plain request.
    tutorials->tryShowTip(Tip_SHOP, nullptr, true, 1, nullptr, kNoTarget, cRect());
    EXPECT_FALSE(tutorials->isPossible(Tip_TIME_BAR)) << "a tip is open";
    tutorials->hideTip(Tip_SHOP, false);
    EXPECT_TRUE(tutorials->isPossible(Tip_TIME_BAR)) << "the popup and the pause do not count";

    // complete() sets the done flag without the tip being shown.
    tutorials->complete(Tip_TIME_BAR);
    EXPECT_FALSE(tutorials->isPossible(Tip_TIME_BAR));
    world().popupVisible = false;
    letPauseRunOut();
    EXPECT_TRUE(show(Tip_TIME_BAR)) << "a done tip still shows when asked";
}

TEST_F(TutorialsTest, AViewIsConfiguredFromItsTipAndBlocksItsParentOnlyWhenTheTipSaysSo)
{
    // The two tips take opposite settings. Tip_TIME_BAR leaves BlockView, AutoClose and ShowButton
    // out, so its checks also cover their defaults; Tip_SHOP switches all three off.
    start(tutorialXml({{Tip_TIME_BAR, "Text=\"Time runs\" ShowArrow=\"0\" Angle=\"30\""},
                       {Tip_SHOP, "Text=\"Shop\" BlockView=\"0\" AutoClose=\"0\" ShowButton=\"0\" BlockCloseTimer=\"2\""}}));
    // The parent starts shown and enabled, so if it is found disabled later, the tip did it.
    cView* parent = new cView(root.get());
    parent->show();
    parent->enable();

    ASSERT_TRUE(show(Tip_TIME_BAR, true, 0, {600.0f, 100.0f}, {}, parent));
    EXPECT_EQ(view(0)->getText(), L"Time runs");
    EXPECT_FALSE(view(0)->isArrowShown());
    EXPECT_FLOAT_EQ(view(0)->getArrowAngle(), 30.0f);
    EXPECT_TRUE(view(0)->getOkButton()->isVisible());
    EXPECT_TRUE(view(0)->getAutoclose());
    EXPECT_TRUE(view(0)->isEnabled());
    EXPECT_FALSE(parent->isEnabled());
    tutorials->clear();
    EXPECT_TRUE(parent->isEnabled());

    // The clear() above restarted the pause, so this request has to be forced.
    ASSERT_TRUE(show(Tip_SHOP, true, 1, kNoTarget, {}, parent));
    EXPECT_TRUE(parent->isEnabled()) << "BlockView 0";
    EXPECT_TRUE(view(1)->getOkButton()->isVisible()) << "a tip that does not close by itself has its button";
    EXPECT_FALSE(view(1)->getAutoclose());
    EXPECT_FLOAT_EQ(view(1)->getBlockCloseTimer(), 2.0f);
}

// The damaged values are a negative number, one that is not a number and two far too large. Each
// must fall back to the default: 3 seconds for ShowDelay and 0 for BlockCloseTimer.
TEST_F(TutorialsTest, DamagedTimesKeepTheirDefaultsSoNoTipHoldsItsScreen)
{
    // A tip that cannot be closed for ever holds its screen; a pause that is no number never ends.
    for (const char* damaged : {"-1", "nan", "1e30", "4000000000"}) {
        SCOPED_TRACE(damaged);
        const std::string time = std::string("\"") + damaged + "\"";
        start(tutorialXml({{Tip_SHOP, "Text=\"Shop\" ShowButton=\"0\" BlockCloseTimer=" + time}},
                          "ShowDelay=" + time + " ArrowShowDelay=" + time));
        EXPECT_FLOAT_EQ(tutorials->getShowDelay(), 3.0f);
        cView* parent = new cView(root.get());
        parent->show();
        parent->enable();
        ASSERT_TRUE(show(Tip_SHOP, true, 1, kNoTarget, {}, parent));
        EXPECT_FLOAT_EQ(view(1)->getBlockCloseTimer(), 0.0f);
        // start() calls begin() and builds the managers again, so each value needs the whole
        // fixture afresh. The last SetUp() leaves a complete fixture for the test's own
        // TearDown().
        TearDown();
        SetUp();
    }
}

// A close by the button makes a tip done only when the pause timer is below 0. The test closes the
// tip three times: with the timer at 0, with part of a pause left, and after the pause.
TEST_F(TutorialsTest, ATipClosedByThePlayerIsDoneOnlyOnceThePauseHasRunOutAndIsStored)
{
    start();
    cPlayer& player = openPlayer();
    // The timer starts at 0 and only falls: a close in the first frame is too early.
    ASSERT_TRUE(show(Tip_TIME_BAR, true));
    cTextAnimButton* ok = nullptr;
    // The button is switched on explicitly so that the click does not depend on the tip's own
    // settings. The handler is then called directly, without mouse input.
    view(0)->setShowButton(true);
    ok = view(0)->getOkButton();
    cBlockingTip::onButtonClick(ok);
    EXPECT_FALSE(tutorials->isDone(Tip_TIME_BAR));
    EXPECT_EQ(tutorials->getOpenId(), TIP_COUNT);
    // The close frees the open id at once, but getOpenTip() keeps the view until it has faded out.
    // These 60 frames last 1.2 seconds.
    for (int i = 0; i < 60; ++i)
        step();
    EXPECT_EQ(tutorials->getOpenTip(), nullptr) << "cleared once the view is gone";
    EXPECT_FALSE(tutorials->isDone(Tip_TIME_BAR)) << "the clear of a tip already closed marks nothing";
    // The view had not yet had a frame, so its fade-out ends in the first of the 60 frames and
    // restarts the pause there. The other 59 take 59 * 0.02 = 1.18 seconds off, leaving 1.82 of 3.
    EXPECT_FLOAT_EQ(tutorials->getPauseTimer() + 59 * 0.02f, tutorials->getShowDelay() + 0.0f) << "pause restarted";

    ASSERT_TRUE(show(Tip_TIME_BAR, true));
    step();
    view(0)->setShowButton(true);
    cBlockingTip::onButtonClick(view(0)->getOkButton());
    EXPECT_FALSE(tutorials->isDone(Tip_TIME_BAR)) << "still within the pause";

    // 200 frames are 4 seconds, enough for the fade-out and the 3 second pause that starts after
    // it.
    for (int i = 0; i < 200; ++i)
        step();
    ASSERT_LT(tutorials->getPauseTimer(), 0.0f);
    ASSERT_TRUE(show(Tip_TIME_BAR));
    step();
    view(0)->setShowButton(true);
    cBlockingTip::onButtonClick(view(0)->getOkButton());
    EXPECT_TRUE(tutorials->isDone(Tip_TIME_BAR));
    EXPECT_TRUE(player.isTutorialShowed(Tip_TIME_BAR));
    EXPECT_FALSE(player.isTutorialShowed(Tip_SHOP));
}

// Unlike a click on the button, clear() makes the tip done even while the timer still stands at 0.
// NoAutocomplete holds back both ways, and only complete() gets past it.
TEST_F(TutorialsTest, ClearClosesTheTipMakesItDoneAndRestartsThePauseUnlessNoAutocomplete)
{
    start(tutorialXml({{Tip_SHOP, "NoAutocomplete=\"1\""}}));
    cPlayer& player = openPlayer();
    ASSERT_TRUE(show(Tip_TIME_BAR));
    tutorials->clear();
    EXPECT_TRUE(tutorials->isDone(Tip_TIME_BAR)) << "also within the first frame";
    EXPECT_TRUE(player.isTutorialShowed(Tip_TIME_BAR));
    EXPECT_EQ(tutorials->getOpenTip(), nullptr);
    EXPECT_FLOAT_EQ(tutorials->getPauseTimer(), 3.0f);
    EXPECT_EQ(view(0)->getFadeState(), 2) << "closed: fading out";

    // 4 seconds of frames outlast the 3 second pause, so the next request needs no force and the
    // click after it is not too early. Only NoAutocomplete can then keep Tip_SHOP from being done.
    for (int i = 0; i < 200; ++i)
        step();
    ASSERT_TRUE(show(Tip_SHOP, false, 1));
    step();
    cBlockingTip::onButtonClick(view(1)->getOkButton());
    EXPECT_FALSE(tutorials->isDone(Tip_SHOP));
    ASSERT_TRUE(show(Tip_SHOP, true, 1));
    tutorials->clear();
    EXPECT_FALSE(tutorials->isDone(Tip_SHOP));
    EXPECT_FALSE(player.isTutorialShowed(Tip_SHOP));
    tutorials->complete(Tip_SHOP);
    EXPECT_TRUE(tutorials->isDone(Tip_SHOP));
    EXPECT_TRUE(player.isTutorialShowed(Tip_SHOP));

    const Float pause = tutorials->getPauseTimer();
    tutorials->clear();
    EXPECT_FLOAT_EQ(tutorials->getPauseTimer(), pause) << "nothing open: no effect";
}

TEST_F(TutorialsTest, ThePauseRunsOnWhileTheLoopSleepsThroughIt)
{
    // With nothing moving the loop sleeps until the pause is due to end; the
    // frame after the wait brings the time slept, and a tip asked then shows.
    start();
    letPauseRunOut();
    ASSERT_TRUE(show(Tip_TIME_BAR));
    tutorials->clear();
    ASSERT_FLOAT_EQ(tutorials->getPauseTimer(), 3.0f);
    step();
    EXPECT_FALSE(show(Tip_SHOP, false, 1)) << "within the pause";
    // The step before left 3.0 - 0.02 = 2.98. The wait takes off 2.98 and the frame itself 0.02,
    // so the timer ends at about -0.02.
    stepAfterWait(2.98f);
    EXPECT_LT(tutorials->getPauseTimer(), 0.0f) << "the time slept did not count";
    EXPECT_TRUE(show(Tip_SHOP, false, 1));

    // A frame's own step counts once: the next frame follows no wait.
    tutorials->clear();
    stepAfterWait(1.0f);
    // 3.0 - 1.02 - 0.5 leaves 1.48. If the wait were counted again in this frame, only 0.48 would
    // be left.
    step(0.5f);
    EXPECT_NEAR(tutorials->getPauseTimer(), 3.0f - 1.02f - 0.5f, 1e-4);
}

TEST_F(TutorialsTest, APauseAPanelRestartsInTheFrameAfterTheLoopSleptBeginsWithThatFrame)
{
    // The player reads a tip while nothing moves and the loop sleeps, then a
    // click closes it through a panel (the shop's element, a finish panel):
    // the sleep came before the close and does not count towards the pause.
    start();
    letPauseRunOut();
    ASSERT_TRUE(show(Tip_TIME_BAR));
    // The waits are longer than the 3 second pause, a little shorter and much shorter. Each pass
    // clears the tip that the pass before opened.
    for (Float wait : {5.0f, 2.5f, 0.5f}) {
        // The frame is run directly, not through stepAfterWait(), so that clear() falls between
        // the frame and the manager's process(), as a click handled in that frame would.
        UiTest::runFrameAfterWait(timer, wait, 0.02f);
        tutorials->clear();
        tutorials->process();
        EXPECT_FLOAT_EQ(tutorials->getPauseTimer(), 3.0f) << "after a wait of " << wait << " s";
        EXPECT_FALSE(show(Tip_SHOP, false, 1)) << "the next tip opened as the last one closed";
        Float waited = 0.0f;
        // The loop runs 29 frames of 0.1 seconds and stops at 2.9, so about 0.1 is left and the
        // pause still refuses. The 0.22 seconds that follow end it.
        while (waited + 0.1f < 2.95f) {
            step(0.1f);
            waited += 0.1f;
        }
        EXPECT_FALSE(show(Tip_SHOP, false, 1)) << "within the pause";
        stepAfterWait(0.2f);
        ASSERT_TRUE(show(Tip_SHOP, false, 1)) << "the pause did not end";
    }

    // The frame that ends the closed tip's fade-out restarts the pause after
    // its own time; the frames after it count in full.
    ASSERT_TRUE(show(Tip_TIME_BAR, true));
    cBlockingTip::onButtonClick(view(0)->getOkButton());
    // getOpenTip() turns null in the frame that ends the fade-out, so the loop stops right at the
    // restart, before another frame can take time off.
    while (tutorials->getOpenTip())
        step();
    const Float restarted = tutorials->getPauseTimer();
    EXPECT_FLOAT_EQ(restarted, 3.0f);
    stepAfterWait(1.0f);
    // The wait of 1.0 and its frame of 0.02 both count, which leaves 1.98.
    EXPECT_NEAR(tutorials->getPauseTimer(), restarted - 1.02f, 1e-4);
}

TEST_F(TutorialsTest, AClickBegunBeforeATipShowsIsNotTakenByItForcedTipsAside)
{
    // A press whose release is still to come was aimed at the screen under
    // where the tip would show: the tip waits for the release, so the click
    // ends where it began; a forced tip (the answer to a click) does not wait.
    start();
    letPauseRunOut();
    // Queues one button record and runs one frame, so the views have seen the press or release
    // before the next request. A value of 0 is the release.
    const auto mouse = [this](Bool _down) {
        system->mouse->records.push_back({kMouseButtonOffset, _down ? UInt(kInputPressedBit) : 0u});
        step();
    };
    mouse(true);
    EXPECT_FALSE(show(Tip_SHOP, false, 1)) << "opened under a click underway";
    EXPECT_EQ(tutorials->getOpenTip(), nullptr);
    mouse(false);
    ASSERT_TRUE(show(Tip_SHOP, false, 1)) << "still held back after the release";
    tutorials->clear();
    // clear() restarted the pause. It has to run out here, or the later requests would meet the
    // pause as well as the mouse button.
    for (int i = 0; i < 200; ++i)
        step();
    mouse(true);
    EXPECT_TRUE(show(Tip_CLICK_NIBIRU, true, 1));
    // The release ends the press, so the last part starts with no click underway.
    mouse(false);
    tutorials->clear();
    for (int i = 0; i < 200; ++i)
        step();
    // A press and its release within one frame have ended before the views run.
    system->mouse->records.push_back({kMouseButtonOffset, UInt(kInputPressedBit)});
    // Both records are queued before the single step(), so no press is left underway when the tip
    // is asked for.
    system->mouse->records.push_back({kMouseButtonOffset, 0});
    step();
    EXPECT_TRUE(show(Tip_SHOP, false, 1));
}

TEST_F(TutorialsTest, OffMarksATipDoneUntilThePlayersFlagsAreRead)
{
    start(tutorialXml({{Tip_TIME_BAR, "Off=\"1\""}, {Tip_SHOP, "Off=\"0\""}}));
    EXPECT_TRUE(tutorials->isDone(Tip_TIME_BAR));
    EXPECT_FALSE(tutorials->isDone(Tip_SHOP));
    tutorials->updateTutorial();
    EXPECT_TRUE(tutorials->isDone(Tip_TIME_BAR)) << "no player: nothing changes";

    // Creating the player calls the hook, which replaces the manager's flags with the player's.
    // Tip_TIME_BAR was done only through Off, so it becomes open again.
    cPlayer& player = openPlayer();
    EXPECT_FALSE(tutorials->isDone(Tip_TIME_BAR)) << "the new player's flags, through the player's hook";
    EXPECT_FALSE(player.isTutorialShowed(Tip_TIME_BAR)) << "Off is not written to the profile";
    player.setTutorialShowed(Tip_SHOP, true);
    // The flag was set on the player, and updateTutorial() reads it into the manager.
    tutorials->updateTutorial();
    EXPECT_TRUE(tutorials->isDone(Tip_SHOP));
}

// Both views show a tip, but the manager tracks just one as open: the one shown last. A close from
// the other view must not touch the open id or either done flag.
TEST_F(TutorialsTest, AnOlderViewClosingLateDoesNotEndTheTipOpenNow)
{
    start();
    // Five frames take the timer to -0.1, so a close by the button would count, and the pause
    // cannot explain why the tips are not done.
    for (int i = 0; i < 5; ++i)
        step();
    ASSERT_TRUE(show(Tip_SHOP, false, 1));
    step();
    ASSERT_TRUE(show(Tip_TIME_BAR, true, 0));
    cBlockingTip::onButtonClick(view(1)->getOkButton());
    EXPECT_EQ(tutorials->getOpenId(), Tip_TIME_BAR);
    EXPECT_EQ(tutorials->getOpenTip(), view(0));
    EXPECT_FALSE(tutorials->isDone(Tip_TIME_BAR));
    EXPECT_FALSE(tutorials->isDone(Tip_SHOP)) << "no longer the open tip";
}

TEST_F(TutorialsTest, HideTipActsOnlyOnTheOpenIdAndLeavesTheFlagAlone)
{
    start(tutorialXml({{Tip_POSSIBLE_MOVE, "NoAutocomplete=\"1\""}}));
    ASSERT_TRUE(show(Tip_TIME_BAR));
    // Tip_POSSIBLE_MOVE is not the open tip, so the call must change nothing.
    tutorials->hideTip(Tip_POSSIBLE_MOVE, true);
    EXPECT_EQ(tutorials->getOpenId(), Tip_TIME_BAR);
    EXPECT_TRUE(view(0)->isVisible());

    // hideTip() differs from clear(): the view vanishes without a fade, the tip is not made done
    // and no pause starts. The unforced request at the end of the test relies on that.
    tutorials->hideTip(Tip_TIME_BAR, false);
    EXPECT_EQ(tutorials->getOpenTip(), nullptr);
    EXPECT_EQ(tutorials->getOpenId(), TIP_COUNT);
    EXPECT_FALSE(view(0)->isVisible()) << "hidden at once, not faded";
    EXPECT_FALSE(tutorials->isDone(Tip_TIME_BAR)) << "closed within the first frame";
    EXPECT_FLOAT_EQ(tutorials->getPauseTimer(), 0.0f) << "no pause after hiding";
    EXPECT_TRUE(show(Tip_POSSIBLE_MOVE));
}

TEST_F(TutorialsTest, APossibleMoveTipThePlayerClosedWaitsForTheirMove)
{
    // With NoAutocomplete the close does not set the done flag, so only the wait for a move can
    // make isPossible() refuse the tip.
    start(tutorialXml({{Tip_POSSIBLE_MOVE, "NoAutocomplete=\"1\""}}));
    // Hidden by the game (the board changed, the hint moves on): offered again.
    ASSERT_TRUE(show(Tip_POSSIBLE_MOVE));
    tutorials->hideTip(Tip_POSSIBLE_MOVE, false);
    EXPECT_TRUE(tutorials->isPossible(Tip_POSSIBLE_MOVE));

    // Closed by the player: not offered again, however long the wait, until a move.
    ASSERT_TRUE(show(Tip_POSSIBLE_MOVE));
    // This frame takes the timer below 0, so the close that follows is not too early.
    step();
    view(0)->setShowButton(true);
    cBlockingTip::onButtonClick(view(0)->getOkButton());
    // 1000 frames are 20 seconds, far beyond the 3 second pause, so time alone does not bring the
    // tip back.
    for (int i = 0; i < 1000; ++i)
        step();
    EXPECT_FALSE(tutorials->isPossible(Tip_POSSIBLE_MOVE));
    EXPECT_TRUE(tutorials->isPossible(Tip_TIME_BAR)) << "other tips do not wait";
    tutorials->noteMove();
    EXPECT_TRUE(tutorials->isPossible(Tip_POSSIBLE_MOVE));
}

TEST_F(TutorialsTest, TheItemFormPointsAtTheItemsCellAndFollowsTheItem)
{
    start();
    letPauseRunOut();
    // The fakes are passed as cItem pointers. The links set in SetUp() turn them back, so each
    // fake answers for its own position, cell and state.
    FakeItem item({130.0f, 470.0f});
    FakeItem other({190.0f, 470.0f});
    FakeItem loose({250.0f, 470.0f});
    loose.onCell = false;

    EXPECT_FALSE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, nullptr, kNoTarget, false)) << "no item";
    // Force does not help when the item has no cell.
    EXPECT_FALSE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, loose.item(), kNoTarget, true)) << "no cell";
    EXPECT_EQ(tutorials->getOpenTip(), nullptr);

    ASSERT_TRUE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), kNoTarget, false));
    EXPECT_EQ(view(0)->getTargetPosition(), item.position) << "(-1, -1) is the item's position";
    EXPECT_EQ(view(0)->getItem(), item.item());
    EXPECT_EQ(view(0)->getHighlightFrame()->getSize(), Vector2(60.0f, 60.0f));
    EXPECT_EQ(view(0)->getHighlightFrame()->getPosition(), item.cellCentre);

    // The same tip, item and point count as nothing new, whether the point is given or left to the
    // item, so even a forced request is refused.
    EXPECT_FALSE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), kNoTarget, true)) << "already pointing at it";
    EXPECT_FALSE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), item.position, true));
    // Nor can force move the open tip to a different item; only a new point for the same item gets
    // through.
    EXPECT_FALSE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, other.item(), kNoTarget, true)) << "the tip has its item";
    EXPECT_EQ(view(0)->getItem(), item.item());

    // The same item at another point is the open tip again: forced whatever was asked.
    EXPECT_TRUE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), {100.0f, 100.0f}, false));
    EXPECT_EQ(view(0)->getTargetPosition(), Vector2(100.0f, 100.0f));
    // Another tip while one is open is refused without force.
    EXPECT_FALSE(tutorials->tryShowTip(Tip_FROG_ELEMENT, other.item(), kNoTarget, false));
}

TEST_F(TutorialsTest, ABusyItemIsNotFollowedAndAnInvalidItemClosesItsTip)
{
    start();
    letPauseRunOut();
    FakeItem item({130.0f, 470.0f});
    // A busy item still gets its tip at its position, but the view does not keep the item.
    item.idle = false;
    ASSERT_TRUE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), kNoTarget, false));
    EXPECT_EQ(view(0)->getItem(), nullptr) << "only an idle item is followed";
    // The tip has to go first, because the same tip is asked for again, this time with the item
    // idle.
    tutorials->hideTip(Tip_BOMB_ELEMENT, true);

    item.idle = true;
    ASSERT_TRUE(tutorials->tryShowTip(Tip_BOMB_ELEMENT, item.item(), kNoTarget, true));
    step(1.0f);
    // The view notices the invalid item in its next frame, drops it and starts to fade out. The
    // open id stays, because the manager gives it up only for a close by the player or its own
    // calls.
    item.valid = false;
    step();
    EXPECT_EQ(view(0)->getFadeState(), 2) << "closing";
    EXPECT_EQ(view(0)->getItem(), nullptr);
    EXPECT_EQ(tutorials->getOpenId(), Tip_BOMB_ELEMENT) << "not a close by the player";
}

TEST_F(TutorialsTest, TheScreenCentreComesFromTheSettings)
{
    start();
    // The centre is half of the 800 by 600 screen set up by the fixture.
    EXPECT_EQ(tutorials->getScreenCentre(), Vector2(400.0f, 300.0f));
    tutorials.reset();
    settings.reset();
    // As in restart(), the old manager's leftovers are freed before the next one is built, here
    // with no settings to read.
    cScavenger::freeAll();
    tutorials = std::make_unique<cTutorials>();
    EXPECT_EQ(tutorials->getScreenCentre(), Vector2(250.0f, 200.0f)) << "no settings: a 500 x 400 screen";
}

TEST_F(TutorialsTest, TheCrystalSlotTipIsOfferedToTheLevelWhileTheManagerLives)
{
    start();
    letPauseRunOut();
    // The level reaches the manager only through these function pointers. They are set while it
    // exists and must be null after it, or the level would call into a destroyed manager.
    ASSERT_NE(cLevelLinks::isCrystalSlotTipPossible, nullptr);
    EXPECT_TRUE(cLevelLinks::isCrystalSlotTipPossible());
    cLevelLinks::showCrystalSlotTip({760.0f, 300.0f});
    EXPECT_EQ(tutorials->getOpenId(), Tip_CRYSTAL_SLOT);
    EXPECT_EQ(view(0)->getTargetPosition(), Vector2(760.0f, 300.0f));
    tutorials.reset();
    EXPECT_EQ(cLevelLinks::isCrystalSlotTipPossible, nullptr);
    EXPECT_EQ(cLevelLinks::showCrystalSlotTip, nullptr);
}

TEST_F(TutorialsTest, ADocumentWithoutTheTipsOrOneTipFailsWithItsText)
{
    struct Case {
        std::string document;
        std::string message;
    };
    // The first document has no Tips element at all. The second lists every tip but Tip_TIME_BAR,
    // and the message must name the one left out.
    const Case cases[] = {
        {"<Tutorial ShowDelay=\"2\"/>", "Tip strings are not found."},
        {tutorialXml({}, "", "Tip_TIME_BAR"), "Tip is not found.Tip_TIME_BAR"},
    };
    for (const Case& c : cases) {
        putData("tutorial/tutorial.xml", c.document);
        // The managers made by begin() in the first pass serve the second too, so begin() runs
        // just once.
        if (!cConstants::exists())
            begin();
        const std::string failure = failureOf([] { cTutorials tutorials; });
        const std::string tail = "\n" + c.message;
        // This check comes first because the subtraction in the next line would wrap around if the
        // failure text were shorter than the message.
        ASSERT_GE(failure.size(), tail.size()) << failure;
        EXPECT_EQ(failure.substr(failure.size() - c.message.size()), c.message) << failure;
        EXPECT_NE(failure.find("cTutorials::cTutorials"), std::string::npos) << failure;
        // The constructor failed, so no manager may be left registered.
        EXPECT_FALSE(cTutorials::exists());
        cScavenger::freeAll();
        // Both cases use the same path, so the second starts with a new resource manager, which
        // has nothing loaded from the first document.
        resources.reset();
        resources = std::make_unique<cResourceManager>();
    }
}

} // namespace
