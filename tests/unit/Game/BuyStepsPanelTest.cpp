// The buy-steps panel: its texts with the price, the steps and the stars, the
// yes button against the stars, purchases with and without a flying effect
// (each credited exactly once, also when the effect dies on the way or the
// panel closes meanwhile), the Escape binding over repeated openings, and the
// single instance.

#include "unit/Game/LevelPanelFixture.h"

#include "Common/cAnimatedObject.h"
#include "Game/cBuyStepsPanel.h"
#include "Game/cGame.h"
#include "unit/Game/LevelScreenData.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cScavenger.h"

#include <string>

using namespace LevelPanelTest;

namespace {

// A global because the hide callback is a plain function without an object. SetUp sets it to zero,
// as it would otherwise carry over from one test to the next.
int hides = 0;
void countHide() { ++hides; }

// A live time of 5 s far outlasts the flight of about 0.7 s, so with this effect the arrival comes
// first.
const char* const kFlyingEffect = "<AppendStepsEffect LiveTime=\"5\"/>";

class BuyStepsPanelTest : public LevelPanelFixture {
protected:
    void SetUp() override
    {
        LevelPanelFixture::SetUp();
        hides = 0;
        // The usual offer of 5 steps for 10 stars. It is stored before any test makes a panel,
        // because the panel reads its document while it is constructed.
        layout("Cost=\"10\" StepsCount=\"5\"");
    }
    void TearDown() override
    {
        // The panel goes before the base fixture takes down what it stands on. A test may have
        // deleted its panel already, hence the question first.
        if (cBuyStepsPanel::exists())
            delete cBuyStepsPanel::getInstance();
        LevelPanelFixture::TearDown();
    }

    // A panel document: the root's attributes, the caption and the count.
    void layout(const std::string& _attributes, const std::string& _caption = "Buy %e steps for %d stars?",
                const std::string& _count = "Stars: %d", const std::string& _file = "game/buystepspanel.xml")
    {
        const std::string text = " Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" Localized=\"0\" Visible=\"1\" "
                                 "Enable=\"1\" size=\"400,40\"";
        const std::string button = " Picture=\"ui/button.png\" anim_columns=\"4\" anim_rows=\"1\" frames_count=\"4\" "
                                   "frame_disabled=\"3\" size=\"140,44\" Visible=\"1\" Enable=\"1\"";
        // Storing a document under the same name replaces the earlier one, so a test can call
        // layout() again to override the offer from SetUp.
        putData(_file,
                "<BuyStepsPanel Picture=\"ui/frame.png\" position=\"400,300\" size=\"460,240\" Visible=\"0\" "
                "Enable=\"1\" " + _attributes + ">"
                "<CaptionText String=\"" + _caption + "\" position=\"400,240\"" + text + "/>"
                "<CountText String=\"" + _count + "\" position=\"400,295\"" + text + "/>"
                "<YesButton position=\"320,365\"" + button + "/>"
                "<BackButton position=\"480,365\"" + button + "/>"
                "</BuyStepsPanel>");
    }
    // A panel opened as the level opens it, faded in.
    cBuyStepsPanel* opened()
    {
        // The document makes the panel hidden, so it has to be shown; one frame of a whole second
        // then carries the fade to its end.
        cBuyStepsPanel* panel = new cBuyStepsPanel();
        panel->setHideCallback(&countHide);
        panel->showTransparently();
        frame(1.0f);
        return panel;
    }
    // Goes the way of a real click: the pointer moves, a frame lets the button notice it, then
    // press and release. A disabled button therefore ignores it, unlike a direct call of
    // onBtnClick.
    void clickOn(cView* _button)
    {
        pointAt(static_cast<cControl*>(_button)->getPosition());
        frame();
        cButtonPrototype::click(nullptr);
        cButtonPrototype::unclick(nullptr);
        frame();
    }
    // The effects shown under the registry's root; its prototypes stay hidden.
    size_t flying() const
    {
        size_t count = 0;
        for (cView* effect : registry->getRootView()->getChildren())
            count += effect->isVisible() ? 1 : 0;
        return count;
    }
    // Narrows character by character, which is enough for the plain ASCII texts of these tests.
    static std::string text(const cMultilineText* _text)
    {
        const WString& wide = _text->getText();
        return std::string(wide.begin(), wide.end());
    }
};

// In the caption %d is the price and %e the steps, in whatever order and as often as they occur;
// in the count %d is the stars. A text without placeholders is shown as it is, and a price of 0x0C
// is read as hexadecimal 12.
TEST_F(BuyStepsPanelTest, CaptionTakesCostAndStepsAndCountTakesTheStars)
{
    struct Case {
        const char* attributes;
        const char* caption;
        const char* count;
        const char* captionShown;
        const char* countShown;
        const char* countWithFour;
    };
    // The first is the panel's own document: without Cost and StepsCount both are 0.
    const Case cases[] = {
        {"", "%d for %e", "%d", "0 for 0", "7", "4"},
        {"Cost=\"10\" StepsCount=\"5\"", "Buy %e steps for %d stars? %d/%e", "Stars: %d (%d)",
         "Buy 5 steps for 10 stars? 10/5", "Stars: 7 (7)", "Stars: 4 (4)"},
        {"Cost=\"0x0C\" StepsCount=\"3\"", "%d only", "Stars", "12 only", "Stars", "Stars"},
        {"Cost=\"10\" StepsCount=\"5\"", "No placeholders", "Stars: %d", "No placeholders", "Stars: 7", "Stars: 4"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        layout(cases[i].attributes, cases[i].caption, cases[i].count, "game/case" + std::to_string(i) + ".xml");
    // The first case is stored under the panel's own name, so the constructor itself reads it; the
    // others are loaded into the same panel from their own files.
    layout(cases[0].attributes, cases[0].caption, cases[0].count);
    open(7);
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.caption);
        // The round before left 4 stars. They go back to 7 before the load, since loading fills in
        // the count.
        cPlayer::getInstance()->setStars(7);
        if (i > 0)
            panel->loadXML(resources->getXML("game/case" + std::to_string(i) + ".xml"));
        EXPECT_EQ(text(panel->getCaptionText()), c.captionShown);
        EXPECT_EQ(text(panel->getCountText()), c.countShown);
        cPlayer::getInstance()->setStars(4);
        // The same text is filled a second time. Had the first filling overwritten the template,
        // the count would still show 7.
        panel->update();
        EXPECT_EQ(text(panel->getCaptionText()), c.captionShown) << "the caption is made once";
        EXPECT_EQ(text(panel->getCountText()), c.countWithFour) << "the count keeps its template";
    }
}

// Ten stars are exactly the price and nine are one short. The level's time starts at 10, so one
// purchase of 5 steps brings it to 15.
TEST_F(BuyStepsPanelTest, YesIsEnabledFromExactlyTheCost)
{
    open(10);
    cBuyStepsPanel* panel = opened();
    EXPECT_TRUE(panel->getYesButton()->isEnabled());
    clickOn(panel->getYesButton());
    EXPECT_EQ(stars(), 0u);
    EXPECT_FALSE(panel->getYesButton()->isEnabled()) << "no stars left for a second purchase";
    EXPECT_EQ(text(panel->getCountText()), "Stars: 0");
    EXPECT_EQ(levelBar->getTime(), 15.0f);

    cPlayer::getInstance()->setStars(9);
    panel->update();
    EXPECT_FALSE(panel->getYesButton()->isEnabled());
    EXPECT_EQ(text(panel->getCountText()), "Stars: 9");
    // A click that reaches the handler anyway buys nothing.
    cBuyStepsPanel::onBtnClick(panel->getYesButton());
    EXPECT_EQ(stars(), 9u);
    EXPECT_EQ(levelBar->getTime(), 15.0f);
    EXPECT_EQ(plays(), 1);
    EXPECT_TRUE(panel->isVisible()) << "a purchase leaves the panel open";
}

// No frame runs between the click and the checks: with no effect to wait for, the handler charges
// 25 - 10 = 15 and credits the steps before it returns.
TEST_F(BuyStepsPanelTest, WithoutAnEffectTheStepsAndTheSoundComeAtOnce)
{
    open(25);
    cBuyStepsPanel* panel = opened();
    cBuyStepsPanel::onBtnClick(panel->getYesButton());
    EXPECT_EQ(stars(), 15u);
    EXPECT_EQ(cPlayer::getInstance()->getLastStars(), 15u);
    EXPECT_EQ(levelBar->getTime(), 15.0f);
    EXPECT_EQ(plays(), 1);
}

// The stars go at the click, the steps at the arrival. Both purchases are under way together, so
// each effect has to carry its own credit: 25 stars fall to 5 at once and the time later rises
// from 10 to 20.
TEST_F(BuyStepsPanelTest, TwoPurchasesFlyTwoEffectsEachCreditedOnArrival)
{
    open(25, kFlyingEffect);
    cBuyStepsPanel* panel = opened();
    clickOn(panel->getYesButton());
    clickOn(panel->getYesButton());
    EXPECT_EQ(stars(), 5u) << "charged at once";
    EXPECT_EQ(cPlayer::getInstance()->getLastStars(), 5u);
    EXPECT_EQ(flying(), 2u);
    EXPECT_EQ(levelBar->getTime(), 10.0f) << "nothing before the effects arrive";
    EXPECT_EQ(plays(), 0);

    // From (320, 365) to (90, 100): 351 pixels at 500 a second.
    frames(6, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 10.0f);
    frames(2, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 20.0f);
    // Six more seconds pass the live time of 5 s, so the effects end now. That end must not credit
    // the steps a second time.
    frames(60, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 20.0f) << "credited once, also when the effects end";
    EXPECT_EQ(flying(), 0u) << "the effects end on their live time";
    EXPECT_TRUE(panel->isVisible());
}

// The credit hangs on the end of the effect as well as on its arrival, whichever comes first.
// Thirty stars pay for three purchases, one for each way an effect can be cut short here.
TEST_F(BuyStepsPanelTest, AnEffectThatDiesOnTheWayStillCreditsOnce)
{
    // Its own live time ends before the arrival.
    open(30, "<AppendStepsEffect LiveTime=\"0.2\"/>");
    cBuyStepsPanel* panel = opened();
    clickOn(panel->getYesButton());
    EXPECT_EQ(levelBar->getTime(), 10.0f);
    // The effect ends after 0.2 s, well before the 0.7 s of the flight, and its steps are credited
    // then.
    frames(4, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 15.0f);
    EXPECT_EQ(plays(), 1);
    frames(20, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 15.0f);

    // The registry frees every effect (a module change) while one flies.
    clickOn(panel->getYesButton());
    registry->freeAll();
    frame();
    EXPECT_EQ(levelBar->getTime(), 20.0f);

    // With no level left the steps go nowhere, and nothing fails.
    clickOn(panel->getYesButton());
    EXPECT_EQ(stars(), 0u);
    // The link is cut after the purchase and before the effect ends, so the credit finds no time
    // bar. The stars are spent and the time stays at 20.
    cLevelLinks::getLevelTimeBar = nullptr;
    frames(10, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 20.0f);
}

// A live time of 0 gives the effect no end of its own, so the arrival has to remove it. An effect
// with a live time may stay until that runs out.
TEST_F(BuyStepsPanelTest, AnEndlessEffectGoesOnArrival)
{
    open(10, "<AppendStepsEffect LiveTime=\"0\"/>");
    cBuyStepsPanel* panel = opened();
    clickOn(panel->getYesButton());
    EXPECT_EQ(flying(), 1u);
    frames(10, 0.1f);
    EXPECT_EQ(levelBar->getTime(), 15.0f);
    EXPECT_EQ(flying(), 0u) << "nothing stays on the time bar";
}

// The hide callback comes with the click on the back button, before the fade is over. The steps
// arrive later, so the credit must not depend on the panel still being open.
TEST_F(BuyStepsPanelTest, ClosingWhileTheEffectFliesStillAddsTheSteps)
{
    open(10, kFlyingEffect);
    cBuyStepsPanel* panel = opened();
    clickOn(panel->getYesButton());
    clickOn(panel->getBackButton());
    EXPECT_EQ(hides, 1);
    frames(10, 0.1f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(levelBar->getTime(), 15.0f);
    EXPECT_EQ(plays(), 1);
}

TEST_F(BuyStepsPanelTest, EscapeClosesOnlyAnOpenPanelAndIsBoundOnce)
{
    open(10);
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    panel->setHideCallback(&countHide);
    key(KEY_ESCAPE);
    EXPECT_EQ(hides, 0) << "hidden: Escape is not the panel's";

    panel->showTransparently();
    // Opened twice in a row on purpose. If each opening added a binding, closing would leave one
    // behind and the later Escape would count another hide.
    panel->showTransparently();
    frame(1.0f);
    key(KEY_ESCAPE);
    EXPECT_EQ(hides, 1);
    frame(1.0f);
    EXPECT_FALSE(panel->isVisible());
    key(KEY_ESCAPE);
    EXPECT_EQ(hides, 1) << "a second opening left no binding behind";

    panel->showTransparently();
    frame(1.0f);
    // The back button is the other way out and must release Escape just as the key itself does;
    // the press after it leaves the count at 2.
    clickOn(panel->getBackButton());
    EXPECT_EQ(hides, 2);
    frame(1.0f);
    key(KEY_ESCAPE);
    EXPECT_EQ(hides, 2);

    // Deleted while open and without closing, so the destructor alone has to give the key back. A
    // binding left behind would call into a freed panel.
    panel->showTransparently();
    delete panel;
    key(KEY_ESCAPE);
    EXPECT_EQ(hides, 2) << "the deleted panel let Escape go";
}

// The keys follow the same rule as the yes button: 25 stars pay twice, 15 and then 5 remaining,
// and the third press changes nothing because 5 is below the price.
TEST_F(BuyStepsPanelTest, EnterAndSpaceBuyAsYesDoesOnlyWhileThePanelIsOpenAndThePriceIsThere)
{
    open(25);
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    panel->setHideCallback(&countHide);
    key(KEY_RETURN);
    EXPECT_EQ(stars(), 25u) << "a hidden panel bought";

    panel->showTransparently();
    frame(1.0f);
    key(KEY_RETURN);
    EXPECT_EQ(stars(), 15u);
    key(KEY_SPACE);
    EXPECT_EQ(stars(), 5u);
    EXPECT_FALSE(panel->getYesButton()->isEnabled());
    key(KEY_RETURN);
    EXPECT_EQ(stars(), 5u) << "Enter paid what the player does not have";
    EXPECT_TRUE(panel->isVisible()) << "a purchase leaves the panel open";

    // With 30 stars the price is there again, so the presses below can be stopped only by the
    // panel being closed, and later by its being deleted.
    cPlayer::getInstance()->setStars(30);
    panel->update();
    key(KEY_ESCAPE);
    frame(1.0f);
    key(KEY_RETURN);
    EXPECT_EQ(stars(), 30u) << "a closed panel bought";
    delete panel;
    key(KEY_RETURN);
    EXPECT_EQ(stars(), 30u);
}

TEST_F(BuyStepsPanelTest, TheLevelIsDisabledWhileThePanelIsOpen)
{
    // The level reads both documents while it is built, so they are stored first.
    putData("game/game.xml", LevelScreenTest::kBareLevel);
    putData("shop/heartsbutton.xml", "<HeartsButton/>");
    open(10);
    cGame* game = new cGame(root.get());
    game->show();
    game->enable();
    cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
    ASSERT_NE(panel, nullptr) << "the level makes its panel";
    game->openBuyStepsPanel();
    frame(1.0f);
    EXPECT_FALSE(game->isEnabled());
    EXPECT_TRUE(panel->getYesButton()->isEnabled()) << "a root view keeps its input";
    // The level is enabled again as soon as Escape closes the panel, before the frame that
    // finishes the fade.
    key(KEY_ESCAPE);
    EXPECT_TRUE(game->isEnabled());
    frame(1.0f);
    EXPECT_FALSE(panel->isVisible());
}

// The constructor refuses by throwing a string literal, which is why a const char* is caught. The
// failed attempt must leave the registered instance as it was, so the first panel is still the one
// returned.
TEST_F(BuyStepsPanelTest, ASecondPanelIsRefused)
{
    open(10);
    cBuyStepsPanel* panel = new cBuyStepsPanel();
    try {
        new cBuyStepsPanel();
        ADD_FAILURE() << "a second panel was made";
    } catch (const char* e) {
        EXPECT_STREQ(e, "Object already exist.");
    }
    EXPECT_EQ(cBuyStepsPanel::getInstance(), panel);
}

} // namespace
