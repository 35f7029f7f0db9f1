// The further-games screen: scrolling clamps to the screens and shows which
// ways are left, a drag snaps to a screen by its last direction, the roll
// eases to its target, the map buttons are laid out round their centre, link
// buttons only note their address, and the mouse bindings end with the screen.

#include "unit/MainMenu/MenuScreensFixture.h"

#include "Common/cUrlButton.h"
#include "MainMenu/cMoreGames.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"

#include <regex>

using namespace Engine;
using namespace MenuScreensTest;

namespace {

// Three screens 300 apart from x = 400; map buttons 20 wide, 10 apart, round x = 400.
const char* const kLayout = R"(<MoreGames Visible="0" Enable="1">
 <ReturnButton position="400,520" size="140,44" Visible="1" Enable="1"/>
 <PrevButton position="170,250" size="60,44" Visible="1" Enable="1"/>
 <NextButton position="630,250" size="60,44" Visible="1" Enable="1"/>
 <DragableRoll position="400,250" size="300,200" Visible="1" Enable="1"/>
 <Screenshots>
  <A size="280,180" Visible="1" Enable="1"><Button url="https://example.invalid/a" position="400,300" size="80,30" Visible="1" Enable="1"/></A>
  <B size="280,180" Visible="1" Enable="1"/>
  <C size="280,180" Visible="1" Enable="1"/>
 </Screenshots>
 <ScreenInfoPattern Texture="fonts/body.png" Font="fonts/body.fnt" Localized="0" Visible="1" Enable="1"/>
 <ScreenCaptionPattern Texture="fonts/body.png" Font="fonts/body.fnt" Localized="0" Visible="1" Enable="1"/>
 <ScreenInfos><I0 String="first" CaptionString="One"/><I1 String="second" CaptionString="Two"/><I2 String="third" CaptionString="Three"/></ScreenInfos>
 <RollMap position="400,470" margin="10"><Map size="20,14" Visible="1" Enable="1"/></RollMap>
</MoreGames>)";

// Drives the further-games screen through its static handlers and a simulated cursor, then
// compares the roll's position, the buttons shown and the bindings held. open() comes before any
// use of the screen: it writes the layout, starts the managers, builds the screen and shows it.
// Moving the roll to screen n means a target of 400 - 300 * n, so the targets are 400, 100 and
// -200. The target changes at once but the roll follows only as frames pass, so tests that need it
// at rest call settle() first.
class MoreGamesTest : public MenuScreensFixture {
protected:
    // The screen goes first because its destructor takes its bindings out of the input, which the
    // base fixture owns and tears down.
    void TearDown() override
    {
        delete cMoreGames::getInstance();
        MenuScreensFixture::TearDown();
    }
    cMoreGames* open(const std::string& _layout = kLayout)
    {
        // Replaces the shipped layout that SetUp put there, and must do so before the screen is
        // constructed from it. make() leaves the screen hidden, hence the show() that follows.
        putData("mainmenu/moregames.xml", _layout);
        startMenu();
        screen = make<cMoreGames>();
        screen->show();
        frame();
        return screen;
    }
    // Lets the roll arrive at its target.
    void settle()
    {
        // Four frames of 0.1 make 0.4, more than the 0.3 a full move takes, so the roll is home
        // whatever distance it had left.
        for (int i = 0; i < 4; ++i)
            frame(0.1f);
    }
    float rollX() const { return screen->getRoll()->getPosition().x; }
    // Press on the roll at x, moves by each step, release.
    void drag(float _x, const std::vector<float>& _moves)
    {
        // click() is given no position, so the cursor is placed and Process() run before it. The
        // mouse event with a zero step tells the screen where the drag begins.
        pointAt(Vector2(_x, 250.0f));
        cMoreGames::onMouse(CONTROL_MOUSE_X, 0, screen);
        cButtonPrototype::Process();
        cButtonPrototype::click(nullptr);
        for (float dx : _moves) {
            // Steps add up: from 500, moves of -120 and -80 put the cursor at 380 and then 300.
            // Each step is also passed as the event's own movement, cut to a whole number, so use
            // whole steps to keep the two in agreement.
            _x += dx;
            pointAt(Vector2(_x, 250.0f));
            cMoreGames::onMouse(CONTROL_MOUSE_X, Int(dx), screen);
        }
        // The screen's release handler is called directly, so the drag ends wherever the cursor
        // is, even at -400 after a move of -900 from 500. unclick() then ends the press that
        // click() began.
        cMoreGames::onRollRelease(screen);
        cButtonPrototype::unclick(nullptr);
    }

    // Null until open(); the screen is deleted in TearDown through its instance, not through this
    // pointer.
    cMoreGames* screen = nullptr;
};

} // namespace

TEST_F(MoreGamesTest, ScrollingClampsAndShowsOnlyTheWaysLeftAndTheCurrentMapButtonDisabled)
{
    struct sCase {
        // Signed, unlike the current screen, so that a request below zero can be made at all.
        Int asked;
        UInt current;
        bool prev, next;
    };
    open();
    // The cases run in order on one screen, each starting where the last one ended. Asking for 9
    // clamps to 2 and gives the target 400 - 600 = -200.
    for (const sCase& c : {sCase{-5, 0, false, true}, sCase{1, 1, true, true}, sCase{2, 2, true, false},
                           sCase{9, 2, true, false}, sCase{0, 0, false, true}}) {
        SCOPED_TRACE(c.asked);
        screen->scrollToScreen(c.asked);
        EXPECT_EQ(screen->getCurrent(), c.current);
        EXPECT_EQ(screen->getPrevButton()->isVisible(), c.prev);
        EXPECT_EQ(screen->getNextButton()->isVisible(), c.next);
        for (UInt k = 0; k < 3; ++k) {
            EXPECT_EQ(screen->getMapButtons()[k]->isEnabled(), k != c.current) << "map button " << k;
            EXPECT_EQ(screen->getInfos()[k]->isVisible(), k == c.current) << "info " << k;
            EXPECT_EQ(screen->getCaptions()[k]->isVisible(), k == c.current) << "caption " << k;
        }
        EXPECT_EQ(screen->getTargetX(), 400.0f - 300.0f * Float(c.current));
    }
}

TEST_F(MoreGamesTest, TheRollEasesByTheSquareRootOfTimeAndCarriesTheScreenshots)
{
    open();
    settle();
    ASSERT_FLOAT_EQ(rollX(), 400.0f);
    screen->scrollToScreen(1);
    // A quarter of the 0.3 a move takes. The square root of 0.25 is 0.5, so the roll has covered
    // 150 of its 300 and stands at 250.
    frame(0.075f);
    EXPECT_NEAR(rollX(), 400.0f - 300.0f * 0.5f, 0.01f) << "a quarter of the time, half of the way";
    settle();
    EXPECT_FLOAT_EQ(rollX(), 100.0f);
    // Screenshot 1 rests at 700 while the roll is home; the roll's shift of -300 brings it to 400.
    EXPECT_FLOAT_EQ(screen->getScreenshots()[1]->getPosition().x, 400.0f) << "screen 1 where screen 0 was";
    EXPECT_TRUE(screen->isAnimating()) << "the move starts again on arrival, towards the same place";
}

TEST_F(MoreGamesTest, ADragSnapsToAScreenByItsLastDirection)
{
    struct sCase {
        const char* name;
        Int from;
        std::vector<float> moves;
        UInt to;
    };
    open();
    // A drag leaves the roll between two screens and the last movement picks the one on its side.
    // Left then back right gives 400 - 100 + 10 = 310, between 400 and 100, and the final step to
    // the right chooses screen 0. Far left from screen 1 gives 100 - 900 = -800, beyond the last
    // screen, so it clamps to 2. No movement at all keeps the screen.
    for (const sCase& c : {sCase{"short left from 0", 0, {-40.0f}, 1}, sCase{"right from 0", 0, {40.0f}, 0},
                           sCase{"a click", 1, {}, 1}, sCase{"long left from 1", 1, {-120.0f, -80.0f}, 2},
                           sCase{"right from 2", 2, {40.0f}, 1}, sCase{"left then back right", 0, {-100.0f, 10.0f}, 0},
                           sCase{"far left past the end", 1, {-900.0f}, 2}}) {
        SCOPED_TRACE(c.name);
        screen->scrollToScreen(c.from);
        // The roll must be at rest before the press, or the drag would start from somewhere along
        // the way.
        settle();
        drag(500.0f, c.moves);
        EXPECT_FALSE(screen->isDragging());
        EXPECT_EQ(screen->getCurrent(), c.to);
        settle();
        EXPECT_FLOAT_EQ(rollX(), 400.0f - 300.0f * Float(c.to));
        EXPECT_TRUE(screen->getScreenshots()[0]->isEnabled()) << "usable again once the roll is home";
    }
}

TEST_F(MoreGamesTest, WhileDraggingTheRollFollowsTheCursorAndTheScreenshotsTakeNoClicks)
{
    open();
    settle();
    pointAt(Vector2(500.0f, 250.0f));
    cMoreGames::onMouse(CONTROL_MOUSE_X, 0, screen);
    cButtonPrototype::Process();
    cButtonPrototype::click(nullptr);
    ASSERT_TRUE(screen->isDragging());
    pointAt(Vector2(470.0f, 250.0f));
    cMoreGames::onMouse(CONTROL_MOUSE_X, -30, screen);
    frame(0.1f);
    // The roll keeps its distance to the cursor instead of centring on it: 400 + (470 - 500) =
    // 370. It is there after a single frame, with no easing during a drag.
    EXPECT_FLOAT_EQ(rollX(), 370.0f);
    EXPECT_FALSE(screen->getScreenshots()[0]->isEnabled());
    cMoreGames::onRollRelease(screen);
    cButtonPrototype::unclick(nullptr);
}

TEST_F(MoreGamesTest, NoDragStartsWhileTheScreenIsDisabled)
{
    open();
    settle();
    screen->disable();
    // The same movement takes an enabled screen from 0 to 1, so staying at 0 is due to disable()
    // alone.
    drag(500.0f, {-40.0f});
    EXPECT_EQ(screen->getCurrent(), 0u);
    EXPECT_FLOAT_EQ(rollX(), 400.0f);
}

TEST_F(MoreGamesTest, TheNavigationButtonsAndTheMapMoveOneScreenOrToTheOneChosen)
{
    open();
    // The handler tells by the button it is given which way to go, so the buttons are passed in
    // directly without a cursor. The steps are 0, 1, 2, back to 1, then straight to 0 by the map.
    cMoreGames::onNavigate(screen->getNextButton());
    cMoreGames::onNavigate(screen->getNextButton());
    EXPECT_EQ(screen->getCurrent(), 2u);
    cMoreGames::onNavigate(screen->getPrevButton());
    EXPECT_EQ(screen->getCurrent(), 1u);
    cMoreGames::onNavigate(screen->getMapButtons()[0]);
    EXPECT_EQ(screen->getCurrent(), 0u);
    // At screen 0 this button is hidden, but the handler can still be called with it and must
    // clamp.
    cMoreGames::onNavigate(screen->getPrevButton());
    EXPECT_EQ(screen->getCurrent(), 0u);
}

TEST_F(MoreGamesTest, TheMapButtonsSitRoundTheMapPositionAndTheScreenshotsAlongTheRoll)
{
    open();
    // Three buttons of 20 with two gaps of 10 take 80, so the first is placed at 400 - 40 = 360
    // and each next one 30 further on.
    const std::vector<float> xs = {360.0f, 390.0f, 420.0f};
    ASSERT_EQ(screen->getMapButtons().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(screen->getMapButtons()[i]->getPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(screen->getMapButtons()[i]->getPosition().y, 470.0f);
        EXPECT_FLOAT_EQ(screen->getScreenshots()[i]->getPosition().x, 400.0f + 300.0f * Float(i));
        EXPECT_FLOAT_EQ(screen->getScreenshots()[i]->getPosition().y, 250.0f);
    }
    EXPECT_EQ(screen->getInfos()[1]->getText(), L"second");
    EXPECT_EQ(screen->getCaptions()[2]->getText(), L"Three");
}

TEST_F(MoreGamesTest, ALinkButtonOnlyNotesItsAddress)
{
    open();
    settle();
    cUrlButton* link = nullptr;
    // The link has no accessor of its own, so it is found by type among the children of screenshot
    // 0, the one entry in the layout that has a Button.
    for (cView* child : screen->getScreenshots()[0]->getChildren())
        if (auto* found = dynamic_cast<cUrlButton*>(child))
            link = found;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getUrl(), L"https://example.invalid/a");
    EXPECT_EQ(link->getUnclickHandler(), &cMoreGames::onClickUrlButton);
    // The press goes through the button code at the link's own place, which is why the roll had to
    // settle first.
    pointAt(link->getPosition());
    cButtonPrototype::Process();
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    frame();
    EXPECT_TRUE(screen->isVisible()) << "the screen stays";
}

TEST_F(MoreGamesTest, WithoutScreensNothingScrollsAndTheButtonsStay)
{
    open("<MoreGames Visible=\"0\" Enable=\"1\"><PrevButton Visible=\"1\"/><NextButton Visible=\"1\"/>"
         "<DragableRoll position=\"400,250\" size=\"300,200\" Visible=\"1\" Enable=\"1\"/></MoreGames>");
    EXPECT_EQ(screen->getScreenCount(), 0u);
    // With no screens there is no last index to clamp to, and an unsigned count minus one would
    // wrap round. Both calls must leave the current screen at 0, and Prev stays visible although
    // screen 0 hides it in the full layout.
    screen->scrollToScreen(1);
    drag(500.0f, {-40.0f});
    EXPECT_EQ(screen->getCurrent(), 0u);
    EXPECT_TRUE(screen->getPrevButton()->isVisible());
    EXPECT_TRUE(screen->getNextButton()->isVisible());
}

TEST_F(MoreGamesTest, TheMouseBindingsLiveFromConstructionToDestructionAndEscapeWhileShown)
{
    open();
    EXPECT_EQ(bindings().count(screen, "mouse"), 1);
    // A control's kind is its number written as text, as CountingInput stores it.
    EXPECT_EQ(bindings().count(screen, "512"), 1);
    EXPECT_EQ(bindings().count(screen, "1"), 1) << "Escape while shown and enabled";
    screen->hide();
    EXPECT_EQ(bindings().count(screen, "mouse"), 1) << "also while hidden";
    EXPECT_EQ(bindings().count(screen, "1"), 0);
    // Kept only as a key for the count and not followed after the delete. countOf adds up every
    // kind of binding, so zero means that none is left under this address.
    cView* gone = screen;
    delete screen;
    screen = nullptr;
    EXPECT_EQ(bindings().countOf(gone), 0);
}

TEST_F(MoreGamesTest, TheShippedScreenHasItsScreenshotsTextsAndMap)
{
    // SetUp does not copy these two pictures, so they are added before the shipped layout is
    // opened.
    putData("textures/moregames/shot0.png", TextTest::shipped("textures/moregames/shot0.png"));
    putData("textures/moregames/shot1.png", TextTest::shipped("textures/moregames/shot1.png"));
    open(TextTest::shipped("mainmenu/moregames.xml"));
    EXPECT_EQ(screen->getScreenCount(), 2u);
    EXPECT_EQ(screen->getMapButtons().size(), 2u);
    EXPECT_FALSE(screen->getCaptions()[0]->getText().empty());
    // The key travels through the real binding, so this covers the whole way from Escape to hiding
    // the screen and calling showMainMenu. SetUp zeroes the counter.
    key(KEY_ESCAPE);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(menuShown, 1);
}

// The frame round the screenshots is drawn at the texts' depth: a caption that
// reached into it was cut. Each line of text takes its font's height round its
// place; the caption, the text and the page markers below it must not share a row.
TEST_F(MoreGamesTest, TheShippedCaptionTextAndMarkersStandApartBelowTheShotFrame)
{
    const std::string layout = TextTest::shipped("mainmenu/moregames.xml");
    open(layout);
    std::smatch frame;
    // The frame's numbers are read from the document text: the first group is the y of its centre,
    // the second its height. The pattern needs size to follow position directly, and a layout that
    // orders them differently fails the assertion below.
    const std::regex shotFrame(R"re(<ShotFrame[^>]*position="[0-9.]+,([0-9.]+)" size="[0-9.]+,([0-9.]+)")re");
    ASSERT_TRUE(std::regex_search(layout, frame, shotFrame));
    // y grows downwards, so the bottom is the centre plus half the height: a centre at 250 with a
    // height of 200 would end at 350.
    const float frameBottom = std::stof(frame[1]) + std::stof(frame[2]) / 2.0f;
    const auto top = [](cTextLine* _line) { return _line->getPosition().y - _line->getHeight() / 2.0f; };
    const auto bottom = [](cTextLine* _line) { return _line->getPosition().y + _line->getHeight() / 2.0f; };
    ASSERT_FALSE(screen->getMapButtons().empty());
    const float markersTop = screen->getMapButtons().front()->getRect().top;
    for (size_t i = 0; i < screen->getScreenCount(); ++i) {
        SCOPED_TRACE(i);
        const auto& caption = screen->getCaptions()[i]->getLines();
        const auto& info = screen->getInfos()[i]->getLines();
        // front() and back() below are undefined on an empty list, so these two must stop the
        // test.
        ASSERT_FALSE(caption.empty());
        ASSERT_FALSE(info.empty());
        // A line of zero height would pass the comparisons below even where the drawn text
        // overlaps.
        EXPECT_GT(caption.front()->getHeight(), 10.0f) << "a line takes its font's height";
        EXPECT_GE(top(caption.front()), frameBottom) << "the caption reaches into the shot frame";
        EXPECT_GE(top(info.front()), bottom(caption.back())) << "the text reaches into the caption";
        EXPECT_GE(markersTop, bottom(info.back())) << "the page markers reach into the text";
    }
}

TEST_F(MoreGamesTest, NoAchievementOpensWhileTheScreenShowsAndItHidesThePopup)
{
    open();
    screen->hide();
    // The popup is opened while the screen is hidden, so that only the show() after it can be what
    // closes it.
    popup().show(ACHIEVE_CRAZY_FROG);
    screen->show();
    EXPECT_FALSE(popup().isVisible());
    // The combo stays on the player, so the first check must hold the achievement back, and the
    // same check after hide() opens it: it is put off, not lost.
    player().setMaxComboLength(3);
    check();
    EXPECT_FALSE(manager().isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    screen->hide();
    check();
    EXPECT_TRUE(manager().isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
}
